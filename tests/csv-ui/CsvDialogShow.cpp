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

#include "app/Application.h"
#include "app/Startup.h"
#include "csv/dialog/CImportExportDlg.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kListId = 1045;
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
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring copy = std::wstring(temp) + L"csv dialog show.qpb";
    if (!CopyFileW(argv[2], copy.c_str(), FALSE))
        return 1;
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (argc > 3)
        gPath = argv[3];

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
    if (!model.store.Open(copy, 0, false))
        return 1;
    model.Refresh(true);

    CImportExportDlg dialog(host, exporting ? CImportExportDlg::kModeExport : CImportExportDlg::kModeImport,
                            &model, model.store.isNewFormat != 0);
    dialog.picture.Load(exporting ? IDB_CSV_EXPORT_PICTURE : IDB_CSV_IMPORT_PICTURE);
    if (!gPath.empty())
        SetTimer(nullptr, 0, 50, PutPath);
    dialog.Run(TextResourceLoader::IsRightToLeftLanguage());
    model.ClosePhonebook();
    DestroyWindow(host);
    DeleteFileW(copy.c_str());
    LocalFree(argv);
    return 0;
}
