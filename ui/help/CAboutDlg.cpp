#include "ui/help/CAboutDlg.h"

#include <cwchar>

#include "ui/Application.h"
#include "ui/help/BuildVersion.h"
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "toolkit/TransparentBitmap.h"
#include "toolkit/WindowDpi.h"

namespace {

// The about box closes with this result however it is closed.
constexpr INT_PTR kClosedResult = 1;

struct FontStyle {
    const wchar_t* face;
    int points;
    LONG weight;
};

constexpr FontStyle kTitleFont = {L"Arial", 24, FW_BOLD};
constexpr FontStyle kVersionFont = {L"Arial", 10, FW_BOLD};
constexpr FontStyle kTextFont = {L"Arial", 9, FW_NORMAL};
// The face name is copied up to this many characters, whatever LF_FACESIZE allows.
constexpr size_t kMaxFaceCharacters = 16;

constexpr COLORREF kTextColour = RGB(255, 255, 255);
// The dark blue of the picture's lower part (tools/make-art.py). Where a wider dialog font makes
// the box larger than its picture, the rest of the box takes this colour, so that white text
// never lands on a light background.
constexpr COLORREF kBackdropColour = RGB(16, 34, 72);

// Everything zero but face, weight, height and character set; the height in the device's pixels
// for the size in points, negative so that it is the character height rather than the cell
// height. The default character set lets the font mapper take a face that has the letters of the
// user's code page (Hebrew texts): asked for the ANSI set, a system whose face lacks them draws
// boxes.
HFONT MakeFont(UINT dpi, const FontStyle& style) {
    LOGFONTW font = {};
    font.lfHeight = WindowDpi::FontHeight(style.points, dpi);
    font.lfWeight = style.weight;
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, style.face, kMaxFaceCharacters);
    return CreateFontIndirectW(&font);
}

void DeleteFont(HFONT& font) {
    if (font)
        DeleteObject(font);
    font = nullptr;
}

} // namespace

CAboutDlg::~CAboutDlg() {
    // A box whose window was destroyed without a close request (its owner went first) still
    // leaves nothing behind.
    ReleaseGraphics();
}

INT_PTR CAboutDlg::Run(HWND owner, bool rightToLeft) {
    const UINT templateId = rightToLeft ? IDD_ABOUT_RTL : IDD_ABOUT;
    return RunModal(Application::Current().instance, templateId, owner);
}

std::wstring CAboutDlg::LoadText(unsigned id) const { return TextResourceLoader::LoadStringW(id); }

HBRUSH CAboutDlg::OnColor(UINT message, HDC dc, HWND control) {
    if (message == WM_CTLCOLORSTATIC)
        return OnColorStatic(dc, control);
    if (message != WM_CTLCOLORDLG)
        return nullptr;
    // The stock DC brush takes its colour from the device context: nothing to delete.
    SetDCBrushColor(dc, kBackdropColour);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

void CAboutDlg::OnCommand(int id, int /*code*/) {
    // Escape or Enter: the box has no buttons, so these come only from the keyboard.
    if (id == IDCANCEL || id == IDOK)
        OnClose();
}

bool CAboutDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE: // the close box and the system menu's Close
        OnClose();
        return true;
    case WM_DESTROY:
        ReleaseGraphics();
        return false;
    default:
        return false;
    }
}

void CAboutDlg::ShowPicture() {
    // The picture fills the box at 96 DPI; at another scale it is resized to fill it there too.
    HBITMAP made = nullptr;
    TransparentBitmap source;
    if (source.Load(IDB_ABOUT_PICTURE)) {
        const UINT dpi = WindowDpi::Of(window);
        made = source.MakeResizedCopy(WindowDpi::Scale(source.GetSize().cx, dpi),
                                      WindowDpi::Scale(source.GetSize().cy, dpi));
    }
    if (!made)
        return; // the picture there is kept
    SendDlgItemMessageW(window, IDC_ABOUT_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(made));
    if (picture)
        DeleteObject(picture);
    picture = made;
}

bool CAboutDlg::OnInit() {
    ShowPicture();

    SetWindowTextW(window, LoadText(TextId::AboutCaption).c_str());
    const std::wstring title = LoadText(TextId::AboutTitle);
    SetDlgItemTextW(window, IDC_ABOUT_TITLE, title.c_str());
    FitTitleHeight(title);

    const std::wstring version = LoadText(TextId::AboutVersionLabel) + L" " + BuildVersion::kVersion;
    SetDlgItemTextW(window, IDC_ABOUT_VERSION, version.c_str());
    // A translator's format: the safe formatter uses the one argument given and nothing else.
    const std::wstring copyright = pb::FormatW(LoadText(TextId::AboutCopyrightFormat), {BuildVersion::kCopyrightYears});
    SetDlgItemTextW(window, IDC_ABOUT_COPYRIGHT, copyright.c_str());
    SetDlgItemTextW(window, IDC_ABOUT_DESCRIPTION, LoadText(TextId::AboutDescription).c_str());
    return true;
}

void CAboutDlg::FitTitleHeight(const std::wstring& text) {
    // The title may be one line or several (a translation, a long product name): the control
    // keeps its bottom edge, left edge and width, and takes the height its text needs in the
    // title font, so that the title grows upwards, away from the lines below it.
    HWND title = GetDlgItem(window, IDC_ABOUT_TITLE);
    if (!title)
        return;
    RECT client = {};
    GetClientRect(title, &client);

    HDC dc = GetDC(window);
    if (!dc)
        return;
    const HFONT font = MakeFont(WindowDpi::Of(window), kTitleFont);
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    RECT measured = {0, 0, client.right - client.left, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    if (previous)
        SelectObject(dc, previous);
    if (font)
        DeleteObject(font);
    ReleaseDC(window, dc);

    const int height = measured.bottom - measured.top;
    RECT place = {};
    GetWindowRect(title, &place);
    // Two points make MapWindowPoints swap the edges for a mirrored box, so that left < right in
    // its own (right-to-left) client coordinates as SetWindowPos expects them.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(title, nullptr, place.left, place.bottom - height, place.right - place.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH CAboutDlg::OnColorStatic(HDC dc, HWND control) {
    HFONT* font = &textFont;
    const FontStyle* style = &kTextFont;
    switch (GetDlgCtrlID(control)) {
    case IDC_ABOUT_TITLE:
        font = &titleFont;
        style = &kTitleFont;
        break;
    case IDC_ABOUT_VERSION:
        font = &versionFont;
        style = &kVersionFont;
        break;
    default:
        break;
    }
    if (!*font)
        *font = MakeFont(WindowDpi::Of(window), *style);
    if (*font) {
        SelectObject(dc, *font);
        // A static control selects its own font (the dialog's) after asking for colours, which
        // would undo the selection above; given ours, it draws with it. No redraw: it is
        // drawing now.
        if (reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)) != *font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(*font), FALSE);
    }
    SetTextColor(dc, kTextColour);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

void CAboutDlg::OnDpiChanged() {
    // The layout gave every control its template place and font again: the fonts are made anew
    // at the new DPI when the controls are next drawn, and the title takes its height in them.
    for (HFONT* font : {&titleFont, &versionFont, &textFont}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
    ShowPicture();
    wchar_t title[512] = {};
    GetDlgItemTextW(window, IDC_ABOUT_TITLE, title, 512);
    FitTitleHeight(title);
    InvalidateRect(window, nullptr, TRUE);
}

void CAboutDlg::OnClose() {
    ReleaseGraphics();
    EndDialog(window, kClosedResult);
}

void CAboutDlg::ReleaseGraphics() {
    if (window) {
        // The controls must not keep handles that are about to be deleted: a last repaint before
        // the window goes would draw with them.
        const LPARAM noRedraw = FALSE;
        const WPARAM dialogFont = static_cast<WPARAM>(SendMessageW(window, WM_GETFONT, 0, 0));
        for (int id : {IDC_ABOUT_TITLE, IDC_ABOUT_VERSION, IDC_ABOUT_COPYRIGHT, IDC_ABOUT_DESCRIPTION})
            SendDlgItemMessageW(window, id, WM_SETFONT, dialogFont, noRedraw);
        if (picture)
            SendDlgItemMessageW(window, IDC_ABOUT_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, 0);
    }
    if (picture)
        DeleteObject(picture);
    picture = nullptr;
    DeleteFont(titleFont);
    DeleteFont(versionFont);
    DeleteFont(textFont);
}

INT_PTR ShowAboutBox(HWND owner, bool rightToLeft) {
    CAboutDlg box;
    return box.Run(owner, rightToLeft);
}
