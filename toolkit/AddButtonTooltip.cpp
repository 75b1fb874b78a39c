#include "toolkit/AddButtonTooltip.h"

#include "platform/ActivationScope.h"

#include <commctrl.h>

namespace {
constexpr UINT_PTR kToolId = 1;
constexpr size_t kMaxTextLength = 259;
} // namespace

HWND AddButtonTooltip(HWND button, const std::wstring& text) {
    if (!button)
        return nullptr;
    HWND tooltip;
    {
        pb::ActivationScope scope;
        tooltip = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    if (!tooltip)
        return nullptr;
    SetWindowPos(tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    std::wstring shown = text.substr(0, kMaxTextLength);
    TOOLINFOW tool{};
    // The size without the last member is understood by every version of the common controls.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = button;
    tool.uId = kToolId;
    tool.rect = RECT{1, 1, 25, 25};
    tool.hinst = nullptr;
    tool.lpszText = shown.data();
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tooltip;
}
