#pragma once
// What a popup menu would show a person, read off the menu instead of showing it: for the
// windows whose menu tests record rather than track.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct ShownMenu {
    std::vector<UINT> commands;
    std::vector<std::wstring> texts;
    std::vector<bool> enabled;
    POINT at{};
    UINT flags = 0;
};

// The menu's items in order (command, text, not grayed), with where and how it was to be shown.
inline ShownMenu DescribeMenu(HMENU menu, POINT at = {}, UINT flags = 0) {
    ShownMenu shown;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        shown.commands.push_back(GetMenuItemID(menu, i));
        shown.texts.push_back(text);
        shown.enabled.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) == 0);
    }
    shown.at = at;
    shown.flags = flags;
    return shown;
}

} // namespace testing_support
