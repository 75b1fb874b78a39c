#pragma once
// Lays a dialog out again, from its own template, at another DPI: the controls' places and sizes
// and the template's font, as the dialog manager would have made them had the dialog been created
// at that DPI. Used when a window moves to a monitor of another scale (WM_DPICHANGED) and when a
// dialog opens at another DPI than its owner's (a dialog follows its owner's).
//
// Use, in the dialog:
//   WM_INITDIALOG, before the dialog moves or sizes anything of its own:
//       layout.Attach(dialog, instance, templateId);   // may lay it out at the owner's DPI
//   WM_DPICHANGED: layout.OnDpiChanged(wParam, lParam); then what the dialog sizes itself
//       (image buttons, columns, fonts of its own) at WindowDpi::Of(dialog).
#include <windows.h>

#include <vector>

class DialogDpiLayout {
public:
    DialogDpiLayout() = default;
    ~DialogDpiLayout();
    DialogDpiLayout(const DialogDpiLayout&) = delete;
    DialogDpiLayout& operator=(const DialogDpiLayout&) = delete;

    // Reads template `templateId` of `instance` and pairs its items with the dialog's controls
    // (in creation order, as the dialog manager made them). When the window it follows (`follow`,
    // else its owner) is laid out for another DPI than the dialog got, the dialog is laid out at
    // that DPI, its size included, keeping its centre. False when the template cannot be read or
    // does not match the controls; the dialog then stays as the dialog manager made it.
    bool Attach(HWND dialog, HINSTANCE instance, UINT templateId, HWND follow = nullptr);

    // Lays the controls out at `dpi` with the template's font made for that DPI, and records the
    // DPI and the base units on the dialog (WindowDpi). With `resize`, the dialog's window gets the
    // template's size at that DPI. Controls destroyed since Attach are passed over.
    bool Apply(UINT dpi, bool resize);

    // WM_DPICHANGED: the window takes the suggested rectangle (lParam) and is laid out at the new
    // DPI (HIWORD or LOWORD of wParam).
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);

    // The dialog's DPI as laid out; 0 before Attach.
    UINT Dpi() const { return dpi_; }
    // Dialog base units at that DPI, in pixels.
    SIZE BaseUnits() const { return baseUnits_; }
    // A template's dialog-unit rectangle in pixels at the current DPI.
    RECT ToPixels(const RECT& dialogUnits) const;

private:
    struct Item {
        HWND control;
        RECT dialogUnits; // left, top, right, bottom
    };

    // Apply's work, with the dialog's painting left to the caller.
    bool Place(UINT dpi, bool resize);

    HWND dialog_ = nullptr;
    UINT dpi_ = 0;
    SIZE baseUnits_{};
    SIZE templateSize_{}; // dialog units
    std::vector<Item> items_;
    // The font the dialog manager made for the template, and its size in points: made again at
    // each DPI (the one made for a DPI other than the first is ours, and so is deleted by us).
    LOGFONTW face_{};
    int points_ = 0;
    HFONT font_ = nullptr;
};
