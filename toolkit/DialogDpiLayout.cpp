#include "toolkit/DialogDpiLayout.h"

#include <cstring>
#include <string>

#include "platform/SystemLibrary.h"
#include "toolkit/RedrawOff.h"
#include "toolkit/WindowDpi.h"

namespace {

// Reads a dialog template (DIALOG or DIALOGEX) as the dialog manager reads it: the dialog's size
// and font, and each item's rectangle and id in the order the controls are made.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : at_(data), end_(data + size) {}

    bool Word(WORD& value) { return Read(&value, sizeof value); }
    bool DWord(DWORD& value) { return Read(&value, sizeof value); }
    bool Short(short& value) { return Read(&value, sizeof value); }
    bool Byte(BYTE& value) { return Read(&value, sizeof value); }

    // A string or an ordinal (0xFFFF and a number), passed over; the string kept in `text`.
    bool StringOrOrdinal(std::wstring* text = nullptr) {
        WORD first = 0;
        if (!Word(first))
            return false;
        if (first == 0xFFFF)
            return Word(first);
        std::wstring read;
        for (WORD c = first; c != 0;) {
            read.push_back(static_cast<wchar_t>(c));
            if (!Word(c))
                return false;
        }
        if (text)
            *text = read;
        return true;
    }

    bool AlignToDWord(const BYTE* base) {
        const size_t offset = static_cast<size_t>(at_ - base);
        const size_t padding = (4 - offset % 4) % 4;
        if (static_cast<size_t>(end_ - at_) < padding)
            return false;
        at_ += padding;
        return true;
    }

    bool Skip(size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes)
            return false;
        at_ += bytes;
        return true;
    }

private:
    bool Read(void* value, size_t bytes) {
        if (static_cast<size_t>(end_ - at_) < bytes)
            return false;
        std::memcpy(value, at_, bytes);
        at_ += bytes;
        return true;
    }

    const BYTE* at_;
    const BYTE* end_;
};

struct TemplateItem {
    int id;
    RECT dialogUnits;
};

struct ParsedTemplate {
    SIZE size{};
    std::wstring faceName;
    int points = 0;
    int weight = FW_DONTCARE;
    bool italic = false;
    BYTE charSet = DEFAULT_CHARSET;
    std::vector<TemplateItem> items;
};

bool ParseTemplate(const BYTE* data, size_t size, ParsedTemplate& parsed) {
    TemplateReader reader(data, size);
    WORD version = 0, signature = 0;
    if (!reader.Word(version) || !reader.Word(signature))
        return false;
    const bool extended = version == 1 && signature == 0xFFFF;
    DWORD style = 0, exStyle = 0, helpId = 0;
    if (extended) {
        if (!reader.DWord(helpId) || !reader.DWord(exStyle) || !reader.DWord(style))
            return false;
    } else {
        // The plain template starts with its style, of which the two words just read are the halves.
        reader = TemplateReader(data, size);
        if (!reader.DWord(style) || !reader.DWord(exStyle))
            return false;
    }
    WORD count = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    if (!reader.Word(count) || !reader.Short(x) || !reader.Short(y) || !reader.Short(cx) || !reader.Short(cy))
        return false;
    parsed.size = {cx, cy};
    if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.StringOrOrdinal())
        return false; // menu, class, caption
    if (style & DS_SETFONT) {
        WORD points = 0;
        if (!reader.Word(points))
            return false;
        parsed.points = points;
        if (extended) {
            WORD weight = 0;
            BYTE italic = 0, charSet = 0;
            if (!reader.Word(weight) || !reader.Byte(italic) || !reader.Byte(charSet))
                return false;
            parsed.weight = weight;
            parsed.italic = italic != 0;
            parsed.charSet = charSet;
        }
        if (!reader.StringOrOrdinal(&parsed.faceName))
            return false;
    }
    for (WORD i = 0; i < count; ++i) {
        if (!reader.AlignToDWord(data))
            return false;
        DWORD itemStyle = 0, itemExStyle = 0, itemHelpId = 0, id = 0;
        if (extended) {
            if (!reader.DWord(itemHelpId) || !reader.DWord(itemExStyle) || !reader.DWord(itemStyle))
                return false;
        } else if (!reader.DWord(itemStyle) || !reader.DWord(itemExStyle)) {
            return false;
        }
        if (!reader.Short(x) || !reader.Short(y) || !reader.Short(cx) || !reader.Short(cy))
            return false;
        if (extended) {
            if (!reader.DWord(id))
                return false;
        } else {
            WORD shortId = 0;
            if (!reader.Word(shortId))
                return false;
            id = shortId;
        }
        WORD extra = 0;
        if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.Word(extra) || !reader.Skip(extra))
            return false;
        parsed.items.push_back({static_cast<int>(static_cast<WORD>(id)), {x, y, x + cx, y + cy}});
    }
    return true;
}

// The dialog base units of `font` as the dialog manager measures them: the average width of the
// 52 Latin letters, rounded, and the height of a character.
SIZE BaseUnitsOf(HFONT font) {
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE units{};
    HDC dc = GetDC(nullptr);
    if (!dc)
        return units;
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    SIZE extent{};
    if (GetTextMetricsW(dc, &metrics) && GetTextExtentPoint32W(dc, kAlphabet, 52, &extent)) {
        units.cx = (extent.cx / 26 + 1) / 2;
        units.cy = metrics.tmHeight;
    }
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return units;
}

using DialogDpiBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
// SetDialogDpiChangeBehavior's "no automatic resizing of any kind": the program lays its dialogs
// out itself, the same way on every system.
constexpr int kDisableAllDialogDpiChanges = 1;

void TurnOffSystemDialogScaling(HWND dialog) {
    static const DialogDpiBehaviorFunction set = [] {
        DialogDpiBehaviorFunction resolved = nullptr;
        pb::ResolveExport(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior", resolved);
        return resolved;
    }();
    if (set)
        set(dialog, kDisableAllDialogDpiChanges, kDisableAllDialogDpiChanges);
}

} // namespace

DialogDpiLayout::~DialogDpiLayout() {
    if (dialog_ && IsWindow(dialog_))
        WindowDpi::Forget(dialog_);
    if (font_)
        DeleteObject(font_);
}

bool DialogDpiLayout::Attach(HWND dialog, HINSTANCE instance, UINT templateId, HWND follow) {
    dialog_ = dialog;
    dpi_ = WindowDpi::Of(dialog);
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(templateId), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    ParsedTemplate parsed;
    if (!data || !ParseTemplate(data, SizeofResource(instance, found), parsed) || parsed.points == 0)
        return false;

    // The dialog manager made the controls in the template's order, each below the ones before.
    std::vector<Item> items;
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const TemplateItem& item : parsed.items) {
        if (!child || GetDlgCtrlID(child) != item.id)
            return false;
        items.push_back({child, item.dialogUnits});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    items_ = std::move(items);
    templateSize_ = parsed.size;
    points_ = parsed.points;
    // The font the dialog manager chose for the template (it may have put another face in the
    // place of the template's), to be made again at other sizes.
    if (HFONT current = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)))
        GetObjectW(current, sizeof face_, &face_);
    else {
        face_ = {};
        face_.lfWeight = parsed.weight;
        face_.lfItalic = parsed.italic ? TRUE : FALSE;
        face_.lfCharSet = DEFAULT_CHARSET;
        face_.lfQuality = PROOF_QUALITY;
        lstrcpynW(face_.lfFaceName, parsed.faceName.c_str(), LF_FACESIZE);
    }
    baseUnits_ = BaseUnitsOf(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TurnOffSystemDialogScaling(dialog);

    HWND owner = follow ? follow : GetWindow(dialog, GW_OWNER);
    const UINT ownerDpi = owner ? WindowDpi::Of(owner) : dpi_;
    if (ownerDpi != dpi_)
        return Apply(ownerDpi, true);
    return true;
}

RECT DialogDpiLayout::ToPixels(const RECT& units) const {
    const int left = MulDiv(units.left, baseUnits_.cx, 4);
    const int top = MulDiv(units.top, baseUnits_.cy, 8);
    // Width and height are scaled on their own, as the dialog manager scales them.
    return {left, top, left + MulDiv(units.right - units.left, baseUnits_.cx, 4),
            top + MulDiv(units.bottom - units.top, baseUnits_.cy, 8)};
}

bool DialogDpiLayout::Place(UINT dpi, bool resize) {
    if (!dialog_ || items_.empty() || dpi == 0)
        return false;
    LOGFONTW face = face_;
    face.lfHeight = WindowDpi::FontHeight(points_, dpi);
    face.lfWidth = 0;
    HFONT font = CreateFontIndirectW(&face);
    if (!font)
        return false;
    const SIZE units = BaseUnitsOf(font);
    if (units.cx == 0 || units.cy == 0) {
        DeleteObject(font);
        return false;
    }
    dpi_ = dpi;
    baseUnits_ = units;
    WindowDpi::Record(dialog_, dpi_, baseUnits_);

    if (resize) {
        // The template's size at the new DPI, around the same centre.
        // The frame is the one the window has now: it is drawn at the DPI of the monitor the
        // window is on, which the system sizes.
        RECT now{}, inside{};
        GetWindowRect(dialog_, &now);
        GetClientRect(dialog_, &inside);
        const int width = MulDiv(templateSize_.cx, units.cx, 4) + (now.right - now.left) - inside.right;
        const int height = MulDiv(templateSize_.cy, units.cy, 8) + (now.bottom - now.top) - inside.bottom;
        SetWindowPos(dialog_, nullptr, (now.left + now.right - width) / 2, (now.top + now.bottom - height) / 2,
                     width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The controls go where the dialog manager would have put them, in the new font; the old
    // font goes only once no control holds it any more.
    // The dialog itself keeps the font the dialog manager made (it deletes that one when it
    // goes): only its controls take the new one.
    for (const Item& item : items_) {
        if (!IsWindow(item.control))
            continue;
        SendMessageW(item.control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const RECT place = ToPixels(item.dialogUnits);
        SetWindowPos(item.control, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (font_)
        DeleteObject(font_);
    font_ = font;
    // As the system tells a window's controls after a change of DPI; told here too, since not
    // every system does, nor when a dialog opens at its owner's DPI.
    for (const Item& item : items_)
        if (IsWindow(item.control))
            SendMessageW(item.control, WindowDpi::kDpiChangedAfterParent, 0, 0);
    return true;
}

bool DialogDpiLayout::Apply(UINT dpi, bool resize) {
    const RedrawOff off(dialog_);
    return Place(dpi, resize);
}

void DialogDpiLayout::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    // One paint at the end: the window's new size would otherwise be painted at the old DPI first.
    const RedrawOff off(dialog_);
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam))
        SetWindowPos(dialog_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    Place(HIWORD(wParam) ? HIWORD(wParam) : LOWORD(wParam), false);
}
