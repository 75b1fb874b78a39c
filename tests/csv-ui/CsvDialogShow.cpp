// Shows the CSV settings dialog over a phonebook, for screenshots (tools/screenshot with
// PB_SCREENSHOT_PROGRAM): csv_dialog_show import|export PHONEBOOK [CSVFILE]
// The phonebook is copied to the temporary folder first and the copy is used, so nothing a
// screenshot run does (an import confirmed with PB_SCREENSHOT_KEYS=Return) changes it. CSVFILE,
// when given, is put into the dialog's path. Texts follow the user's interface language, as in
// the program.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "ui/csv/CImportExportDlg.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/ShowHost.h"

namespace {

std::wstring gPath;

// Runs inside the dialog's own loop: once the dialog is up, the path goes into its edit.
void CALLBACK PutPath(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            if (!GetDlgItem(window, IDC_CSV_PATH))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    SetDlgItemTextW(dialog, IDC_CSV_PATH, gPath.c_str());
    KillTimer(nullptr, timer);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    const bool exporting = std::wstring(argv[1]) == L"export";
    if (argc > 3)
        gPath = argv[3];

    testing_support::ShowHost show(instance);
    const std::wstring copy = show.TemporaryCopy(argv[2], L"csv dialog show.qpb");
    if (copy.empty() || !show.Open(copy, false))
        return 1;

    CImportExportDlg dialog(show.host,
                            exporting ? CImportExportDlg::kModeExport : CImportExportDlg::kModeImport,
                            &show.model, show.model.store.isNewFormat != 0);
    dialog.picture.Load(exporting ? IDB_CSV_EXPORT_PICTURE : IDB_CSV_IMPORT_PICTURE);
    if (!gPath.empty())
        SetTimer(nullptr, 0, 50, PutPath);
    dialog.Run(TextResourceLoader::IsRightToLeftLanguage());
    LocalFree(argv);
    return 0;
}
