// Shows the entry editor over a phonebook, for screenshots (tools/screenshot with
// PB_SCREENSHOT_PROGRAM): entry_editor_show new|edit PHONEBOOK [ROW]
// "edit" opens the editor on row ROW (0 when not given) of the phonebook's sorted list. The
// phonebook is opened read-only, so nothing a screenshot run does can change it. Texts follow the
// user's interface language, as in the program.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "app/Application.h"
#include "app/Startup.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/TextResourceLoader.h"
#include "ui/editors/CPhonebookEntryDlg.h"

namespace {
constexpr int kListId = 1045;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    const std::wstring mode = argv[1];
    const std::wstring path = argv[2];
    const int row = argc > 3 ? _wtoi(argv[3]) : 0;

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Application::Current().instance = instance;
    TextResourceLoader::Initialize(
        Startup::TextLibraryPath(Startup::ProgramFolder(), TextResourceLoader::GetCurrentUserUILanguage()),
        false);

    // The model needs a list to read rows from; a hidden one stands in for the main window's.
    HWND host =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 10, 10, host,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
    ListViewUIControl list(kListId);
    list.Attach(host);
    CPhonebook model(host);
    model.BindEntryList(&list);
    model.store.isNewFormat = 1;
    if (!model.store.Open(path, 0, true))
        return 1;
    model.Refresh(true);
    model.SelectRow(row);

    CPhonebookEntryDlg editor(host, mode == L"new", false, &model);
    editor.Run(TextResourceLoader::IsRightToLeftLanguage());
    model.ClosePhonebook();
    DestroyWindow(host);
    LocalFree(argv);
    return 0;
}
