/*
 * Gives buttons their tooltips: each call makes one topmost tooltip window inside a
 * pb::ActivationScope, then registers buttons as tools with TTF_SUBCLASS, so the control watches
 * their mouse messages itself. One call serves either a single button or every button of a dialog.
 */
#include "toolkit/AddButtonTooltip.h"

#include "platform/ActivationScope.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kToolId = 1; // a tool is known by its button and this id
constexpr size_t kMaxTextLength = 259;

HWND CreateTooltipControl(HWND parent) {
    HWND tooltip;
    {
        pb::ActivationScope scope;
        tooltip = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    if (tooltip)
        SetWindowPos(tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return tooltip;
}

void AddTool(HWND tooltip, HWND button, UINT_PTR id, const std::wstring& text) {
    // Longer texts are cut, so a 300-character text shows only its first 259 characters; shorter
    // texts stay whole.
    std::wstring shown = text.substr(0, kMaxTextLength);
    TOOLINFOW tool{};
    // The size without the last member is understood by every version of the common controls.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = button;
    tool.uId = id;
    // Without TTF_IDISHWND, the tool is this rectangle in the button's client coordinates: 24 by
    // 24 pixels from (1, 1).
    tool.rect = RECT{1, 1, 25, 25};
    tool.hinst = nullptr;
    tool.lpszText = shown.data();
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace

HWND AddButtonTooltip(HWND button, const std::wstring& text) {
    if (!button)
        return nullptr;
    HWND tooltip = CreateTooltipControl(button);
    if (tooltip)
        AddTool(tooltip, button, kToolId, text);
    return tooltip;
}

HWND AddButtonTooltips(HWND dialog, const std::vector<ButtonTip>& tips) {
    if (!dialog)
        return nullptr;
    HWND tooltip = CreateTooltipControl(dialog);
    if (!tooltip)
        return nullptr;
    // Each tool is keyed by its button together with the shared id, so the buttons stay apart
    // within one control.
    for (const ButtonTip& tip : tips)
        if (tip.button)
            AddTool(tooltip, tip.button, kToolId, tip.text);
    return tooltip;
}
