// Shows the import and export dialog over a phonebook, for screenshots (tools/screenshot with
// PB_SCREENSHOT_PROGRAM): csv_dialog_show import|export PHONEBOOK [FILE]
// The phonebook is copied to the temporary folder first and the copy is used, so nothing a
// screenshot run does (an import confirmed with PB_SCREENSHOT_KEYS=Return) changes it. FILE (CSV
// or vCard), when given, is in the dialog's path as it opens, as a dropped file is. Texts follow
// the user's interface language, as in the program.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "ui/csv/CImportExportDlg.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "tests/support/ShowHost.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3)
        return 2;
    const bool exporting = std::wstring(argv[1]) == L"export";

    testing_support::ShowHost show(instance);
    const std::wstring copy = show.TemporaryCopy(argv[2], L"csv dialog show.qpb");
    if (copy.empty() || !show.Open(copy, false))
        return 1;

    CImportExportDlg dialog(show.host,
                            exporting ? CImportExportDlg::kModeExport : CImportExportDlg::kModeImport,
                            &show.model, show.model.store.isNewFormat != 0);
    dialog.picture.Load(exporting ? IDB_CSV_EXPORT_PICTURE : IDB_CSV_IMPORT_PICTURE);
    // The file as a dropped one comes in: looked at, so that the dialog shows what OK would use.
    if (argc > 3)
        dialog.initialPath = argv[3];
    dialog.Run(TextResourceLoader::IsRightToLeftLanguage());
    LocalFree(argv);
    return 0;
}
