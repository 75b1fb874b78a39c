#include "toolkit/CheckList.h"

#include "platform/OperatingSystem.h"
#include "toolkit/ThemeApi.h"
#include "toolkit/TransparentBitmap.h"
#include "toolkit/WindowDpi.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Visual-style part and states of a check box.
constexpr int kCheckBoxPart = 3;
constexpr int kUncheckedNormal = 1, kCheckedNormal = 5;
constexpr int kThemeSizeDraw = 2; // TS_DRAW
constexpr COLORREF kDisabledText = RGB(128, 128, 128);

// The check image strip: three 11 x 11 images side by side, image n for state n. Loaded at its
// first use on the user-interface thread and kept for the life of the process.
const TransparentBitmap& CheckStrip() {
    static TransparentBitmap strip;
    static bool loaded = strip.Load(IDB_CHECK_STRIP);
    (void)loaded;
    return strip;
}

// The strip for a list at `dpi`: each image the 11 x 11 one scaled to the DPI, and the strip
// resized smoothly to three of them (so they stay cut at whole pixels). Made at the first list
// drawn at that DPI and kept, like the strip, for the life of the process; at 96 DPI the strip's own.
struct StripAt {
    UINT dpi = 0;
    HBITMAP bitmap = nullptr;
    int checkWidth = 0;
    int checkHeight = 0;
};

StripAt CheckStripAt(UINT dpi) {
    static std::vector<StripAt> made; // one for each DPI a list was drawn at: a few at most
    for (const StripAt& strip : made)
        if (strip.dpi == dpi)
            return strip;
    const TransparentBitmap& own = CheckStrip();
    StripAt strip{dpi, own.GetHandle(), WindowDpi::Scale(own.GetSize().cx / 3, dpi),
                  WindowDpi::Scale(own.GetSize().cy, dpi)};
    if (!own.IsEmpty() && (strip.checkWidth * 3 != own.GetSize().cx || strip.checkHeight != own.GetSize().cy))
        strip.bitmap = own.MakeResizedCopy(strip.checkWidth * 3, strip.checkHeight);
    if (strip.bitmap)
        made.push_back(strip);
    return strip;
}

// The width of the check box column of `list`, its margin left out.
int CheckWidth(HWND list) {
    return WindowDpi::Scale(CheckStrip().GetSize().cx / 3, WindowDpi::Of(list));
}

// Draws the theme's check box into `where`. In a right-to-left list the mirrored device context
// would flip the check mark, so there the box is drawn into a left-to-right copy of what lies
// under it and copied back unmirrored, as the check strip is.
bool DrawThemePart(const ThemeApi& api, ThemeApi::Theme theme, HDC dc, int themeState, const RECT& where) {
    const DWORD layout = GetLayout(dc);
    if (layout == GDI_ERROR || (layout & LAYOUT_RTL) == 0)
        return SUCCEEDED(api.DrawThemeBackground(theme, dc, kCheckBoxPart, themeState, &where, nullptr));
    const int width = where.right - where.left;
    const int height = where.bottom - where.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (!bitmap) {
        if (memory)
            DeleteDC(memory);
        return false;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetLayout(memory, 0);
    BitBlt(memory, 0, 0, width, height, dc, where.left, where.top, SRCCOPY | NOMIRRORBITMAP);
    const RECT box{0, 0, width, height};
    const bool drawn =
        SUCCEEDED(api.DrawThemeBackground(theme, memory, kCheckBoxPart, themeState, &box, nullptr));
    if (drawn)
        BitBlt(dc, where.left, where.top, width, height, memory, 0, 0, SRCCOPY | NOMIRRORBITMAP);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return drawn;
}

} // namespace

CheckList::~CheckList() {
    Detach();
}

bool CheckList::Attach(HWND list) {
    if (!list || !IsWindow(list) || list_)
        return false;
    list_ = list;
    // Its rows were measured for the DPI it was made at; a dialog opened at its owner's DPI has
    // been laid out at another one since.
    dpi_ = WindowDpi::MadeFor(list);
    SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CheckList::WindowProcedure)));
    if (WindowDpi::Of(list) != dpi_)
        SendMessageW(list, WindowDpi::kDpiChangedAfterParent, 0, 0);
    return true;
}

void CheckList::Detach() {
    if (list_ && IsWindow(list_)) {
        FreeAllItems();
        if (previousProcedure_)
            SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
        SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
    }
    previousProcedure_ = nullptr;
    list_ = nullptr;
}

int CheckList::GetCheck(int index) const {
    if (!list_)
        return 0;
    const LRESULT data = SendMessageW(list_, LB_GETITEMDATA, index, 0);
    if (data == LB_ERR || data == 0)
        return 0;
    return reinterpret_cast<const CheckItem*>(data)->state;
}

void CheckList::SetCheck(int index, int state) {
    if (!list_)
        return;
    const LRESULT data = SendMessageW(list_, LB_GETITEMDATA, index, 0);
    if (data == LB_ERR)
        return;
    auto* item = reinterpret_cast<CheckItem*>(data);
    if (!item) {
        item = new CheckItem;
        if (SendMessageW(list_, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(item)) == LB_ERR) {
            delete item;
            return;
        }
    }
    item->state = state;
    InvalidateCheck(index);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, list_, OBJID_CLIENT, index + 1);
}

void CheckList::InvalidateCheck(int index) const {
    RECT rect{};
    if (!list_ || SendMessageW(list_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)) == LB_ERR)
        return;
    rect.right = rect.left + CheckWidth(list_) + 2;
    InvalidateRect(list_, &rect, FALSE);
}

void CheckList::Toggle(int index) {
    SetCheck(index, GetCheck(index) == 0 ? 1 : 0);
    NotifyOwner();
}

void CheckList::NotifyOwner() const {
    const int id = GetDlgCtrlID(list_);
    SendMessageW(GetParent(list_), WM_COMMAND, MAKEWPARAM(id, kCheckChanged),
                 reinterpret_cast<LPARAM>(list_));
}

void CheckList::FreeItem(int index) {
    const LRESULT data = SendMessageW(list_, LB_GETITEMDATA, index, 0);
    if (data == LB_ERR || data == 0)
        return;
    // Cleared first, so that the deletion notice the owner forwards finds nothing to free.
    SendMessageW(list_, LB_SETITEMDATA, index, 0);
    delete reinterpret_cast<CheckItem*>(data);
}

void CheckList::FreeAllItems() {
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        FreeItem(static_cast<int>(i));
}

LRESULT CALLBACK CheckList::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CheckList*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || self->list_ != window)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CheckList::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = previousProcedure_;
    const HWND list = list_;
    switch (message) {
    case WM_DRAWITEM: // forwarded by the owner
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_DELETEITEM: { // forwarded by the owner; normally already freed below
        auto* deleted = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        delete reinterpret_cast<CheckItem*>(deleted->itemData);
        break;
    }
    case LB_DELETESTRING:
        FreeItem(static_cast<int>(wParam));
        break;
    case LB_RESETCONTENT:
        FreeAllItems();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            const LRESULT selected = SendMessageW(list_, LB_GETCURSEL, 0, 0);
            if (selected != LB_ERR)
                Toggle(static_cast<int>(selected));
        }
        break;
    case WM_LBUTTONDOWN: {
        SetFocus(list_);
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        const int height = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
        const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
        if (height > 0 && y >= 0 && y < count * height && x < CheckWidth(list_) + 2) {
            const int index = static_cast<int>(SendMessageW(list_, LB_GETTOPINDEX, 0, 0)) + y / height;
            if (index < count)
                Toggle(index);
        }
        break;
    }
    case WindowDpi::kDpiChangedAfterParent: {
        // A fixed-height owner-drawn list measures its rows once, when it is made: at another DPI
        // the rows grow with it, and the text is measured again in the new font.
        const UINT dpi = WindowDpi::Of(list_);
        const int height = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
        if (dpi_ != 0 && dpi != dpi_ && height > 0)
            SendMessageW(list_, LB_SETITEMHEIGHT, 0, MulDiv(height, static_cast<int>(dpi), static_cast<int>(dpi_)));
        dpi_ = dpi;
        textHeight_ = 0;
        InvalidateRect(list_, nullptr, TRUE);
        return 0;
    }
    case WM_DESTROY: // before the list deletes its items
        FreeAllItems();
        break;
    case WM_NCDESTROY:
        Detach();
        break;
    default:
        break;
    }
    return CallWindowProcW(previous, list, message, wParam, lParam);
}

bool CheckList::DrawThemedCheck(HDC dc, RECT& rect, int state) const {
    if (!OperatingSystem::IsUiThemeEnabled())
        return false;
    // Resolved once, kept for the life of the process like the check strip.
    static OperatingSystem system;
    static const ThemeApi api = ThemeApi::Load(system);
    if (!api.CanDraw() || !api.GetThemePartSize)
        return false;
    ThemeApi::Theme theme = api.OpenThemeData(list_, L"Button");
    if (!theme)
        return false;
    const int themeState = state == 1 ? kCheckedNormal : kUncheckedNormal;
    SIZE box{};
    bool drawn = false;
    if (SUCCEEDED(
            api.GetThemePartSize(theme, dc, kCheckBoxPart, themeState, nullptr, kThemeSizeDraw, &box))) {
        const int itemHeight = rect.bottom - rect.top;
        RECT where;
        where.left = rect.left + 1;
        where.top = rect.top + (std::max)(0, static_cast<int>((itemHeight - box.cy) / 2)) + 1;
        where.right = where.left + box.cx;
        where.bottom = where.top + box.cy;
        if (DrawThemePart(api, theme, dc, themeState, where)) {
            rect.left += box.cx + 3;
            drawn = true;
        }
    }
    api.CloseThemeData(theme);
    return drawn;
}

void CheckList::DrawItem(const DRAWITEMSTRUCT& item) {
    const int index = static_cast<int>(item.itemID);
    if (index < 0 || !list_)
        return;
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        const int itemHeight = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, index, 0));
        const bool disabled = !IsWindowEnabled(list_);
        const bool selected = (item.itemState & ODS_SELECTED) != 0 && !disabled;
        const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        const int state = GetCheck(index);

        if (!DrawThemedCheck(dc, rect, state)) {
            const StripAt checks = CheckStripAt(WindowDpi::Of(list_));
            RECT strip{rect.left, rect.top, rect.left + checks.checkWidth + 2, rect.bottom};
            HBRUSH brush = CreateSolidBrush(background);
            FillRect(dc, &strip, brush);
            DeleteObject(brush);
            if (checks.bitmap) {
                HDC memory = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(memory, checks.bitmap);
                const int y = rect.top + (std::max)(0, (itemHeight - checks.checkHeight) / 2) + 1;
                // The strip keeps its drawing in a right-to-left list.
                BitBlt(dc, rect.left + 1, y, checks.checkWidth, checks.checkHeight, memory,
                       state * checks.checkWidth, 0, SRCCOPY | NOMIRRORBITMAP);
                SelectObject(memory, old);
                DeleteDC(memory);
            }
            rect.left += checks.checkWidth + 2;
        }

        SetTextColor(dc, disabled ? kDisabledText
                                  : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, background);
        if (textHeight_ == 0) {
            HDC listDc = GetDC(list_);
            HGDIOBJ oldFont =
                SelectObject(listDc, reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0)));
            TEXTMETRICW metrics{};
            GetTextMetricsW(listDc, &metrics);
            textHeight_ = metrics.tmHeight;
            SelectObject(listDc, oldFont);
            ReleaseDC(list_, listDc);
        }
        const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, index, 0);
        std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        const LRESULT got =
            length > 0 ? SendMessageW(list_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data())) : 0;
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        const int y = rect.top + (std::max)(0, (itemHeight - textHeight_) / 2);
        ExtTextOutW(dc, rect.left, y, ETO_OPAQUE, &rect, text.c_str(), static_cast<UINT>(text.size()),
                    nullptr);
    } else {
        rect.left += CheckWidth(list_) + 2;
    }
    // A focus change toggles the (exclusive-or) focus rectangle; a full redraw of the focused
    // item draws it anew.
    const bool focusChanged = (item.itemAction & ODA_FOCUS) != 0;
    const bool redrawnWithFocus =
        (item.itemState & ODS_FOCUS) != 0 && (item.itemAction & ODA_DRAWENTIRE) != 0;
    if (focusChanged || redrawnWithFocus)
        DrawFocusRect(dc, &rect);
}
