#include "toolkit/ImageButton.h"

#include "resources/ResourceIds.h"
#include "toolkit/WindowDpi.h"

namespace {

// The drawings of a button image, smallest first: an image's id plus the offset is its drawing at
// 100%, 125%, 150% and 200%.
constexpr UINT kDrawingOffsets[] = {0, IDB_OFFSET_125, IDB_OFFSET_150, IDB_OFFSET_200};

// Visual-style part and states of a push button.
constexpr int kPushButtonPart = 1;
constexpr int kStateNormal = 1, kStateHot = 2, kStatePressed = 3, kStateDisabled = 4, kStateDefault = 5;

bool ProgramHasBitmap(UINT id) {
    return FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), RT_BITMAP) != nullptr;
}

// The offset of the smallest drawing of `id` that covers `area`, or of its largest one when none
// does; 0 for an image drawn at 100% only.
UINT DrawingOffsetFor(UINT id, SIZE area) {
    UINT chosen = 0;
    for (UINT offset : kDrawingOffsets) {
        const SIZE size = TransparentBitmap::ResourceSize(id + offset);
        if (size.cx == 0)
            continue;
        chosen = offset;
        if (size.cx >= area.cx && size.cy >= area.cy)
            break;
    }
    return chosen;
}

// The drawing of `id` at `offset`, or its 100% one when it has no such drawing (0 stays 0).
UINT DrawingOf(UINT id, UINT offset) {
    return id != 0 && offset != 0 && ProgramHasBitmap(id + offset) ? id + offset : id;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1); // the end point is not drawn
}

} // namespace

ImageButton::ImageButton() {
    themed_ = OperatingSystem::IsUiThemeEnabled();
    if (themed_)
        themeApi_ = ThemeApi::Load(system_);
}

ImageButton::~ImageButton() {
    Detach();
}

void ImageButton::Detach() {
    if (button_ && previousProcedure_ && IsWindow(button_)) {
        SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
        SetWindowLongPtrW(button_, GWLP_USERDATA, 0);
    }
    previousProcedure_ = nullptr;
    button_ = nullptr;
}

bool ImageButton::LoadImages(UINT normalId, UINT disabledId) {
    normalImage_.Release();
    disabledImage_.Release();
    normalImageId_ = ProgramHasBitmap(normalId) ? normalId : 0;
    disabledImageId_ =
        normalImageId_ != 0 && disabledId != 0 && ProgramHasBitmap(disabledId) ? disabledId : 0;
    imageSize_ = TransparentBitmap::ResourceSize(normalImageId_);
    if (button_)
        FitToDpi();
    return normalImageId_ != 0 && (disabledId == 0 || disabledImageId_ != 0);
}

const TransparentBitmap& ImageButton::Image(TransparentBitmap& image, UINT id) {
    if (image.IsEmpty() && id != 0)
        image.Load(id);
    return image;
}

bool ImageButton::Attach(HWND dialog, HWND button) {
    if (!button || !IsWindow(button) || button_)
        return false;
    dialog_ = dialog;
    button_ = button;
    SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ImageButton::WindowProcedure)));

    FitToDpi();
    return true;
}

void ImageButton::Rescale() {
    if (button_)
        FitToDpi();
}

void ImageButton::FitToDpi() {
    const UINT dpi = WindowDpi::Of(dialog_);
    const int width = WindowDpi::Scale(buttonWidth, dpi);
    const int height = WindowDpi::Scale(buttonHeight, dpi);
    // The image at its own size for the DPI, not a box of dialog units: the image is drawn at
    // the size it was made for, so at the scales it has a drawing of no pixel is stretched.
    imageWidth_ = WindowDpi::Scale(imageSize_.cx, dpi);
    imageHeight_ = WindowDpi::Scale(imageSize_.cy, dpi);
    imageLeft_ = (width - imageWidth_) / 2;
    imageTop_ = (height - imageHeight_) / 2;

    const UINT offset =
        normalImageId_ != 0 ? DrawingOffsetFor(normalImageId_, {imageWidth_, imageHeight_}) : 0;
    drawnNormalId_ = DrawingOf(normalImageId_, offset);
    drawnDisabledId_ = DrawingOf(disabledImageId_, offset);
    drawnSize_ = TransparentBitmap::ResourceSize(drawnNormalId_);
    // Read again, in the drawings just picked, when next drawn.
    normalImage_.Release();
    disabledImage_.Release();

    SetWindowPos(button_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    InvalidateRect(button_, nullptr, TRUE);
}

void ImageButton::InvalidateFrame() const {
    RECT rect{};
    GetClientRect(button_, &rect);
    InflateRect(&rect, 1, 1);
    InvalidateRect(button_, &rect, TRUE);
}

LRESULT CALLBACK ImageButton::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ImageButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || self->button_ != window)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT ImageButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = previousProcedure_;
    const HWND button = button_;
    switch (message) {
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
        hot_ = false;
        InvalidateFrame();
        break;
    case WM_ENABLE:
        InvalidateFrame();
        break;
    case WM_MOUSEMOVE:
        if (!themed_)
            break;
        if (GetActiveWindow() != nullptr) {
            if ((wParam & MK_LBUTTON) == 0 && !hot_) {
                hot_ = true;
                InvalidateFrame();
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button_, 0};
                TrackMouseEvent(&track);
                return 0;
            }
        } else if (hot_) {
            hot_ = false;
            InvalidateFrame();
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // An owner-drawn button tells the dialog manager only that it is a button, so Enter on
        // it would run the dialog's default (OK) instead of the button a keyboard user has
        // tabbed to. Like a push button, it is the default while it has the focus.
        return DLGC_BUTTON | (GetFocus() == button ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE:
        // The dialog manager gives the default push button's style to the button with the
        // focus and takes it back after; that style would end the owner drawing. The focused
        // look already shows that Enter presses it.
        InvalidateRect(button, nullptr, TRUE);
        return 0;
    case WindowDpi::kDpiChangedAfterParent:
        // The dialog was laid out at another DPI, which put the button back at its template size.
        Rescale();
        return 0;
    case WM_NCDESTROY:
        // The button goes first: give it back its own procedure and forget it.
        Detach();
        break;
    default:
        break;
    }
    return CallWindowProcW(previous, button, message, wParam, lParam);
}

void ImageButton::DrawThemedBackground(HDC dc, const RECT& rect, UINT state) const {
    const ThemeApi& api = themeApi_;
    if (!api.CanDraw())
        return;
    ThemeApi::Theme theme = api.OpenThemeData(button_, L"BUTTON");
    if (!theme)
        return;
    int part;
    if (state & ODS_FOCUS)
        part = hot_ ? kStateHot : kStateDefault;
    else if (hot_)
        part = kStateHot;
    else if (state & ODS_SELECTED)
        part = kStatePressed;
    else if (state & ODS_DISABLED)
        part = kStateDisabled;
    else
        part = kStateNormal;
    api.DrawThemeBackground(theme, dc, kPushButtonPart, part, &rect, nullptr);
    api.CloseThemeData(theme);
}

void ImageButton::Draw(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const RECT imageRect{r.left + imageLeft_, r.top + imageTop_, r.right - imageLeft_, r.bottom - imageTop_};

    if (themed_) {
        DrawThemedBackground(dc, r, item.itemState);
    } else {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (selected) {
            DrawPressedFrame(dc, r);
        } else if (disabled) {
            RECT edge = r;
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
        } else {
            DrawRaisedFrame(dc, r, focused);
        }
    }

    if (disabled)
        Image(disabledImage_, drawnDisabledId_).Draw(dc, imageLeft_, imageTop_, imageWidth_, imageHeight_);
    else if (selected)
        Image(normalImage_, drawnNormalId_).Draw(dc, imageLeft_, imageTop_ + 1, imageWidth_, imageHeight_);
    else
        Image(normalImage_, drawnNormalId_).Draw(dc, imageLeft_, imageTop_, imageWidth_, imageHeight_);

    if (focused)
        DrawFocusRect(dc, &imageRect);
}

void ImageButton::DrawRaisedFrame(HDC dc, const RECT& rect, bool focused) {
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
    RoundRect(dc, l, t, r, b, 2, 2);
    if (focused) {
        ++l, ++t, --r, --b;
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, l, t, r, b);
    }
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, light);
    Line(dc, l + 1, t + 1, r - 2, t + 1);
    Line(dc, l + 1, t + 2, r - 3, t + 2);
    Line(dc, l + 1, t + 1, l + 1, b - 2);
    Line(dc, l + 2, t + 1, l + 2, b - 3);
    SelectObject(dc, shadow);
    Line(dc, l + 1, b - 2, r - 1, b - 2);
    Line(dc, l + 2, b - 3, r - 1, b - 3);
    Line(dc, r - 2, t + 1, r - 2, b - 1);
    Line(dc, r - 3, t + 2, r - 3, b - 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(light);
    DeleteObject(shadow);
}

void ImageButton::DrawPressedFrame(HDC dc, const RECT& rect) {
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
    RoundRect(dc, l, t, r, b, 2, 2);
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, shadow);
    Line(dc, l + 1, t + 1, r - 1, t + 1);
    Line(dc, l + 1, t + 1, l + 1, b - 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(shadow);
}
