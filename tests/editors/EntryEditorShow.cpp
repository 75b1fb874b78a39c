// Shows the entry editor over a phonebook, for screenshots (tools/screenshot with
// PB_SCREENSHOT_PROGRAM): entry_editor_show new|edit PHONEBOOK [ROW]
// "edit" opens the editor on row ROW (0 when not given) of the phonebook's sorted list. The
// phonebook is opened read-only, so nothing a screenshot run does can change it. Texts follow the
// user's interface language, as in the program.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "platform/TextResourceLoader.h"
#include "tests/support/ShowHost.h"
#include "ui/editors/CPhonebookEntryDlg.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    const std::wstring mode = argv[1];
    const std::wstring path = argv[2];
    const int row = argc > 3 ? _wtoi(argv[3]) : 0;

    testing_support::ShowHost show(instance);
    if (!show.Open(path, true))
        return 1;
    show.model.SelectRow(row);

    CPhonebookEntryDlg editor(show.host, mode == L"new", false, &show.model);
    editor.Run(TextResourceLoader::IsRightToLeftLanguage());
    LocalFree(argv);
    return 0;
}
