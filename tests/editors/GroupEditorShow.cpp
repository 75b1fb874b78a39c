// Shows the group editor over a phonebook, for screenshots (tools/screenshot with
// PB_SCREENSHOT_PROGRAM): group_editor_show edit|pick PHONEBOOK GROUP [SEARCH]
// "edit" opens the editor on the group named GROUP; "pick" also opens its member picker and,
// when SEARCH is given, types it into the picker's search. Trailing blanks of the arguments
// are dropped. The editor works on a copy of the phonebook in the temporary folder, so nothing a
// screenshot run does can change the original.
// Texts follow the user's interface language, as in the program.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/ShowHost.h"
#include "ui/editors/CPhonebookGroupDlg.h"

namespace {

// What happens as each dialog comes up: the editor presses its add button, the picker gets the
// search typed in. Done from a timer, once the dialog's own loop runs.
bool gOpenPicker = false;
std::wstring gSearch;
int gDialogsSeen = 0;
HWND gLatestDialog = nullptr;
HHOOK gHook = nullptr;

void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (gDialogsSeen == 1 && gOpenPicker)
        PostMessageW(gLatestDialog, WM_COMMAND, MAKEWPARAM(IDC_GROUP_ADD, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(gLatestDialog, IDC_GROUP_ADD)));
    else if (gDialogsSeen == 2 && !gSearch.empty())
        SetDlgItemTextW(gLatestDialog, IDC_PICKER_SEARCH, gSearch.c_str());
}

LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (std::wstring(className) == L"#32770" && window != gLatestDialog) {
            gLatestDialog = window;
            ++gDialogsSeen;
            SetTimer(nullptr, 0, 0, ActOnDialog);
        }
    }
    return CallNextHookEx(gHook, code, wParam, lParam);
}

// Wine quotes only arguments with a blank, so callers add one to values that must arrive whole.
std::wstring Argument(const wchar_t* text) {
    std::wstring value = text;
    while (!value.empty() && value.back() == L' ')
        value.pop_back();
    return value;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4)
        return 2;
    const std::wstring mode = Argument(argv[1]);
    const std::wstring path = Argument(argv[2]);
    const std::wstring group = L"[" + Argument(argv[3]) + L"]";
    gOpenPicker = mode == L"pick";
    gSearch = argc > 4 ? Argument(argv[4]) : L"";

    testing_support::ShowHost show(instance);
    const std::wstring copy = show.TemporaryCopy(path, L"group_editor_show.qpb");
    if (copy.empty() || !show.Open(copy, false))
        return 1;
    for (int row = 0; row < show.list.GetItemCount(); ++row)
        if (show.list.GetItemText(row, 0, 260) == group)
            show.model.SelectRow(row);
    int result = 1;
    CPhonebookGroupDlg editor(show.list.GetItemId(show.model.GetSelectedRow()), show.host);
    if (editor.Prepare(show.model, false)) {
        gHook = SetWindowsHookExW(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
        editor.Run(TextResourceLoader::IsRightToLeftLanguage());
        UnhookWindowsHookEx(gHook);
        result = 0;
    }
    LocalFree(argv);
    return result;
}
