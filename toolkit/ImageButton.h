#pragma once
// Turns an owner-drawn push button of a dialog template into a bitmap button of a fixed pixel
// size, with a normal and a disabled image. With visual styles it is drawn by the visual-style
// engine and lights up while the mouse is over it; otherwise it gets a classic frame.
//
// Sizes follow the dialog's DPI (WindowDpi): the button's size is given for 96 DPI and scaled, and
// the image is drawn at its own size scaled likewise, from the one of its drawings (100%, 125%,
// 150%, 200%: ResourceIds.h) that is the smallest at least that large, so that at those scales it
// is drawn pixel for pixel.
//
// Use, in the owning dialog:
//   WM_INITDIALOG: button.LoadImages(IDB_HELP, 0); button.Attach(dialog, IDC_HELP_BUTTON);
//   WM_DRAWITEM for the control: button.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
//   WM_DPICHANGED, once the dialog is laid out at its new DPI: button.Rescale();
// The object must outlive the button's window or be destroyed first; either order is safe.

#include "platform/OperatingSystem.h"
#include "toolkit/ThemeApi.h"
#include "toolkit/TransparentBitmap.h"

#include <windows.h>

class ImageButton {
public:
    ImageButton();
    ~ImageButton();
    ImageButton(const ImageButton&) = delete;
    ImageButton& operator=(const ImageButton&) = delete;

    // Takes the program's bitmaps `normalId` and `disabledId` (0: no disabled image). False when
    // the program lacks the normal image, or a disabled image asked for. Each image is read when a
    // state that shows it is first drawn: a window's buttons show only some of their images at
    // first (a disabled button never its normal one), and reading an image costs a mask of it.
    bool LoadImages(UINT normalId, UINT disabledId);
    // Binds the object to `button` of `dialog`: subclasses it, resizes it to buttonWidth x
    // buttonHeight and places the image area, both at the dialog's DPI. False when the button is
    // missing or already bound.
    bool Attach(HWND dialog, HWND button);
    bool Attach(HWND dialog, int controlId) { return Attach(dialog, GetDlgItem(dialog, controlId)); }
    // The dialog was laid out again at another DPI: the button takes its size and image area at
    // that DPI, the images are read again in the drawing that suits it, and the button repaints.
    void Rescale();
    // Paints the button for the dialog's owner-draw request.
    void Draw(const DRAWITEMSTRUCT& item);

    // Set these before Attach, in pixels at 96 DPI; the defaults suit a 15 x 14 dialog-unit
    // button of an 8-point font.
    int buttonWidth = 21;
    int buttonHeight = 22;

    // Computed by Attach and Rescale, in pixels: the image area, centred in the button.
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    int ImageLeft() const { return imageLeft_; }
    int ImageTop() const { return imageTop_; }
    // The size of the drawing of the image that is drawn into the area: the area's own size at
    // 100%, 125%, 150% and 200%, the 200% one shrunk at a scale between or above.
    SIZE DrawnImageSize() const { return drawnSize_; }

    HWND GetButton() const { return button_; }
    bool IsHot() const { return hot_; }
    bool IsThemed() const { return themed_; }
    bool HasDisabledImage() const { return disabledImageId_ != 0; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void InvalidateFrame() const;
    void Detach();
    // Sizes the button, places the image area and picks the drawings for the dialog's DPI.
    void FitToDpi();
    void DrawThemedBackground(HDC dc, const RECT& rect, UINT state) const;
    static void DrawRaisedFrame(HDC dc, const RECT& rect, bool focused);
    static void DrawPressedFrame(HDC dc, const RECT& rect);
    // The image of `id`, read on the first call; empty when it does not load.
    static const TransparentBitmap& Image(TransparentBitmap& image, UINT id);

    UINT normalImageId_ = 0; // the 100% drawings
    UINT disabledImageId_ = 0;
    SIZE imageSize_{0, 0};   // the image's size at 96 DPI: its 100% drawing's
    UINT drawnNormalId_ = 0; // the drawings of the dialog's DPI
    UINT drawnDisabledId_ = 0;
    SIZE drawnSize_{0, 0};
    TransparentBitmap normalImage_;
    TransparentBitmap disabledImage_;
    HWND button_ = nullptr;
    HWND dialog_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int imageLeft_ = 0;
    int imageTop_ = 0;
    bool hot_ = false;
    bool themed_ = false;
    OperatingSystem system_; // holds UxTheme.dll while themed
    ThemeApi themeApi_;      // its functions; all null when not themed
    WNDPROC previousProcedure_ = nullptr;
};
