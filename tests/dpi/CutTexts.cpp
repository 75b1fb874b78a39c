#include "tests/dpi/CutTexts.h"

#include "text/Utf8.h"

#include <cwchar>

namespace dpi_test {

namespace {

// A push button draws its text inside its frame: the frame and a gap of 2 pixels each side, one
// more for the default button's outline.
constexpr int kPushButtonInset = 3;
// A check box's mark is 12 pixels at 96 DPI, plus one, whatever the font.
constexpr int kCheckMarkAt96 = 12;

// The program's one text layer, for the failure messages (wchar_t is UTF-16 on Windows).
std::string Utf8(const std::wstring& text) {
    return text::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

bool IsClass(HWND control, const wchar_t* name) {
    wchar_t found[32] = {};
    GetClassNameW(control, found, 32);
    return _wcsicmp(found, name) == 0;
}

// How the control lays its text out, and the room it leaves for it.
struct Room {
    UINT format = 0; // DrawText's flags as the control draws the text
    SIZE size{};     // pixels
};

// The room of a static or a button of this style and client size; false for a control whose text
// is not checked.
bool StaticRoom(DWORD style, SIZE client, Room& room) {
    if (style & SS_ELLIPSISMASK)
        return false;
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
        room.format = DT_WORDBREAK | DT_EXPANDTABS;
        break;
    case SS_LEFTNOWORDWRAP:
        room.format = DT_EXPANDTABS;
        break;
    case SS_SIMPLE:
        room.format = DT_SINGLELINE;
        break;
    default:
        return false; // pictures, frames, owner-drawn
    }
    if (style & SS_NOPREFIX)
        room.format |= DT_NOPREFIX;
    room.size = client;
    return true;
}

bool ButtonRoom(HDC dc, DWORD style, SIZE client, Room& room) {
    room.format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    room.size = client;
    const DWORD type = style & BS_TYPEMASK;
    const bool checkMark = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                           type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (checkMark && !(style & BS_PUSHLIKE)) {
        // The mark, then half a digit's width of gap before the text.
        INT digit = 0;
        GetCharWidth32W(dc, L'0', L'0', &digit);
        room.size.cx -= MulDiv(kCheckMarkAt96, GetDeviceCaps(dc, LOGPIXELSY), USER_DEFAULT_SCREEN_DPI) + 1 + digit / 2;
        return true;
    }
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || checkMark) {
        room.size.cx -= 2 * kPushButtonInset;
        room.size.cy -= 2 * kPushButtonInset;
        return true;
    }
    return false; // owner-drawn (an image button), group box, and the rest
}

} // namespace

std::vector<std::string> CutTexts(HWND window) {
    std::vector<std::string> faults;
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
        const std::wstring text = TextOf(control);
        if (!(style & WS_VISIBLE) || text.empty())
            continue;
        RECT client{};
        GetClientRect(control, &client);
        const SIZE clientSize{client.right - client.left, client.bottom - client.top};

        HDC dc = GetDC(control);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        const HGDIOBJ previous = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        Room room;
        const bool checked = IsClass(control, L"Static")   ? StaticRoom(style, clientSize, room)
                             : IsClass(control, L"Button") ? ButtonRoom(dc, style, clientSize, room)
                                                           : false;
        RECT needed{0, 0, room.size.cx, 0};
        if (checked)
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, room.format | DT_CALCRECT);
        SelectObject(dc, previous);
        ReleaseDC(control, dc);

        if (checked && (needed.right > room.size.cx || needed.bottom > room.size.cy))
            faults.push_back(std::to_string(GetDlgCtrlID(control)) + " \"" + Utf8(text) +
                             "\": needs " + std::to_string(needed.right) + " x " + std::to_string(needed.bottom) +
                             ", has " + std::to_string(room.size.cx) + " x " + std::to_string(room.size.cy));
    }
    return faults;
}

} // namespace dpi_test
