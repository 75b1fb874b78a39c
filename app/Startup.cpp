/*
 * Runs the program from command line to exit. It reads the options and may hand the start over to
 * a window that already holds the same phonebook. Otherwise it picks the text library, then the
 * help path from that library's language, registers and creates the hidden owner, and opens either
 * a directory window or the phonebook dialog under one message loop. Shared state lives in
 * Application::Current(), which Run fills (instance, help path, name, windows) and clears at the
 * end.
 */
#include "app/Startup.h"

#include <memory>
#include <vector>

#include "ui/Application.h"
#include "app/OwnerWindow.h"
#include "directory/DirectoryUrl.h"
#include "directory/win/DirectoryRegistry.h"
#include "lang/TextIds.h"
#include "platform/ActivationScope.h"
#include "platform/Printer.h"
#include "platform/TextConversion.h"
#include "platform/RegistryKey.h"
#include "platform/ResourceLoader.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "platform/WideString.h"
#include "resources/ResourceIds.h"
#include "text/Utf8.h"
#include "ui/directory/CDirectoryDlg.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/main/CPhoneBookDlg.h"
#include "ui/main/RunningPhonebookWindow.h"

namespace Startup {
namespace {

const wchar_t kHelpPathKey[] = L"Software\\Quilo\\PhoneBookAppHelpPath";
const wchar_t kHelpPathValue[] = L"HelpPath";
const wchar_t kTextLibraryPathFormat[] = L"%sQuilo\\%s\\%s\\%s\\%s";
const wchar_t kLanguageDataFolder[] = L"Language Data";
const wchar_t kTextLibraryVersion[] = L"V5.0";
const wchar_t kTextLibraryName[] = L"qztxtOL.dll";
const wchar_t kHelpFolderFormat[] = L"%sHelp\\%s";
const wchar_t kHelpPageFormat[] = L"%s\\%%s.html"; // the topic's %s survives the formatting
const wchar_t kFallbackHelpLanguage[] = L"en-US";

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The language of a text library: the name of the folder that holds it
// (...\V5.0\he-IL\qztxtOL.dll gives he-IL).
std::wstring LanguageOfLibrary(const std::wstring& libraryPath) {
    const size_t file = libraryPath.find_last_of(L"\\/");
    // A separator at index 0, or none at all, leaves no folder name; without a second separator
    // the name runs from the start, so a\b.dll gives a.
    if (file == std::wstring::npos || file == 0)
        return {};
    const size_t folder = libraryPath.find_last_of(L"\\/", file - 1);
    const size_t start = folder == std::wstring::npos ? 0 : folder + 1;
    return libraryPath.substr(start, file - start);
}

int RunMessageLoop(HWND mainWindow, HACCEL accelerators) {
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW gives 0 on WM_QUIT, which the owner window posts, and -1 on error; both end
        // the loop rather than spinning on a failing call.
        if (got == 0 || got == -1)
            break;
        // Order: accelerators first, then IsDialogMessageW for the modeless dialog's keyboard
        // handling, then normal dispatch; a message that either of the first two handles is not
        // dispatched again.
        if (TranslateAcceleratorW(mainWindow, accelerators, &msg))
            continue;
        if (IsDialogMessageW(mainWindow, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

} // namespace

pb::StartupOptions ReadOptions(const wchar_t* commandLine) {
    // A null command line reads as empty, which gives the default options.
    return pb::ReadStartupOptions(pb::ToU16(commandLine ? commandLine : L""));
}

std::wstring DetermineHelpPath(const pb::StartupOptions& options) {
    std::wstring helpPath = pb::ToWide(options.helpPath);
    // Without -f the given value is returned as it is, even when blank; a non-blank -h always
    // wins.
    if (options.phonebookPath.empty() || !pb::IsBlank(helpPath))
        return helpPath;
    RegistryKey key;
    if (RegistryKey::OpenRegistryKey(key, RegistryKey::LocalMachine(), kHelpPathKey, KEY_READ))
        return key.GetStringValue(kHelpPathValue, L"");
    return helpPath;
}

std::wstring ProgramFolder() {
    // Grow the buffer instead of cutting a long path short: a cut path would name a folder
    // that does not exist and silently lose the text library.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A length too close to the buffer size means a cut name: with 261 slots, a length of 260
        // fails the test, so the buffer grows to 522 and the call is repeated.
        if (length < buffer.size() - 1)
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    const size_t slash = path.rfind(L'\\');
    // The trailing backslash is kept so the path formats can append to the folder directly.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring TextLibraryPath(const std::wstring& programFolder, const std::wstring& language) {
    return pb::FormatW(kTextLibraryPathFormat,
                   {programFolder, kLanguageDataFolder, kTextLibraryVersion, language, kTextLibraryName});
}

std::wstring LoadTextLibrary(const pb::StartupOptions& options) {
    ResourceLoader& library = Application::Current().TextLibrary();
    if (options.printerName.empty()) {
        const std::wstring path = TextLibraryPath(ProgramFolder(), TextResourceLoader::GetCurrentUserUILanguage());
        const bool loaded = TextResourceLoader::Initialize(path, false);
        // The path goes to the application's loader whether or not Initialize succeeded; only the
        // returned language depends on that result.
        library.LoadDll(path);
        return loaded ? LanguageOfLibrary(path) : std::wstring();
    }
    // With a printer named, the printer's handle picks the library instead of the user's interface
    // language.
    Printer printer;
    printer.CreateHandle(pb::ToWide(options.printerName));
    const HANDLE handle = printer.GetPrinterHandle(false);
    const bool loaded = TextResourceLoader::Initialize(handle, false);
    const std::wstring path = TextResourceLoader::GenerateTextDllFilePath(handle);
    library.LoadDll(path);
    return loaded ? LanguageOfLibrary(path) : std::wstring();
}

std::wstring InstalledHelpPath(const std::wstring& programFolder, const std::wstring& language) {
    for (const std::wstring& candidate : {language, std::wstring(kFallbackHelpLanguage)}) {
        if (candidate.empty())
            continue;
        const std::wstring folder = pb::FormatW(kHelpFolderFormat, {programFolder, candidate});
        if (FolderExists(folder))
            return pb::FormatW(kHelpPageFormat, {folder});
    }
    return {};
}

std::wstring ChooseHelpPath(const pb::StartupOptions& options, const std::wstring& programFolder,
                            const std::wstring& language) {
    const std::wstring given = DetermineHelpPath(options);
    return pb::IsBlank(given) ? InstalledHelpPath(programFolder, language) : given;
}

UINT MainWindowTemplate() { return TextResourceLoader::IsRightToLeftLanguage() ? IDD_MAIN_RTL : IDD_MAIN; }

pb::DirectorySettings DirectorySettingsFor(const std::string& url) {
    pb::DirectorySettings settings = pb::ReadDirectorySettings();
    const auto named = pb::ParseDirectoryUrl(url);
    const auto configured = pb::ParseDirectoryUrl(settings.url);
    // Credentials are kept only when both URLs parse and name the same server; a URL that fails to
    // parse counts as another server.
    if (!named || !configured || named->ServerUri() != configured->ServerUri()) {
        std::string& password = settings.credentials.password;
        // The password bytes are overwritten in place before the assignment, which by itself need
        // not clear the old buffer.
        SecureZeroMemory(password.data(), password.size());
        settings.credentials = {};
    }
    settings.url = url;
    return settings;
}

bool StartsOnHeldPhonebook(const pb::StartupOptions& options) {
    // openPersonal is set only when -f is empty, so this branch never sees a named phonebook.
    if (options.openPersonal) {
        // A second start from the Start menu while the first still has the personal phonebook.
        const std::wstring personal =
            CPhonebookEntryDlg::PersonalPhonebookPath(CPhonebookEntryDlg::FindUserProfileFolder());
        return !personal.empty() && RunningPhonebookWindow::BringForwardHolder(personal) != nullptr;
    }
    // Any of these marks a start that must keep its own window, so no holder is searched for.
    if (options.phonebookPath.empty() || options.openReadOnly || options.phonebookFixed ||
        !options.copyTargetPath.empty() || pb::IsDirectoryUrl(text::ToUtf8(options.phonebookPath)))
        return false;
    return RunningPhonebookWindow::BringForwardHolder(pb::ToWide(options.phonebookPath)) != nullptr;
}

int Run(HINSTANCE instance, const wchar_t* commandLine) {
    Application& app = Application::Current();
    app.instance = instance;

    const pb::StartupOptions options = ReadOptions(commandLine);
    // A double-click on a phonebook another window holds for changes: that window comes forward,
    // since this one would be refused the file. The fax driver's starts (read-only, a target, one
    // fixed phonebook) keep their own window.
    if (StartsOnHeldPhonebook(options))
        return 0;
    // The installed pages follow the language of the texts, so the help path is settled only
    // once the text library is chosen.
    const std::wstring language = LoadTextLibrary(options);
    app.helpPath = ChooseHelpPath(options, ProgramFolder(), language);
    // The name also becomes the owner's class name and title, so it must be loaded before
    // registration.
    app.applicationName = app.TextLibrary().LoadStringW(TextId::ApplicationName);

    // Failures here end the process quietly with 0, like every other return of Run.
    if (!OwnerWindow::Register(instance, app.applicationName))
        return 0;
    app.ownerWindow = OwnerWindow::Create(instance, app.applicationName);
    if (!app.ownerWindow)
        return 0;
    ShowWindow(app.ownerWindow, SW_HIDE);
    UpdateWindow(app.ownerWindow);

    const HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAIN_ACCELERATORS));
    const std::string directoryUrl = text::ToUtf8(options.phonebookPath);
    // The same -f value chooses between directory and phonebook; StartsOnHeldPhonebook has already
    // refused to hand over a directory URL.
    if (pb::IsDirectoryUrl(directoryUrl)) {
        // -f names a company directory: its window is the program's, read-only whatever the
        // options say, and copies into the fax driver's target as a read-only phonebook does.
        auto directory =
            std::make_unique<CDirectoryDlg>(DirectorySettingsFor(directoryUrl), pb::ToWide(options.copyTargetPath));
        app.mainWindow = directory->Create(instance, app.ownerWindow);
        if (app.mainWindow) {
            ShowWindow(app.mainWindow, SW_SHOW);
            RunMessageLoop(app.mainWindow, accelerators);
        }
        // The dialog object lives until the loop ends, then is released before the shared state is
        // cleared.
        directory.reset();
    } else {
        auto mainDialog = std::make_unique<CPhoneBookDlg>();
        mainDialog->phonebookFixed = options.phonebookFixed;
        mainDialog->openReadOnly = options.openReadOnly;
        mainDialog->phonebookPath = pb::ToWide(options.phonebookPath);
        mainDialog->copyTargetPath = pb::ToWide(options.copyTargetPath);
        mainDialog->openPersonalPhonebook = options.openPersonal;

        app.mainWindow = mainDialog->Create(instance, MainWindowTemplate(), app.ownerWindow);
        if (app.mainWindow) {
            ShowWindow(app.mainWindow, SW_SHOW);
            RunMessageLoop(app.mainWindow, accelerators);
        }
        mainDialog.reset();
    }
    // Cleared so Application no longer names a window whose dialog object is gone; the owner's
    // WM_DESTROY checks this handle.
    app.mainWindow = nullptr;
    if (accelerators)
        DestroyAcceleratorTable(accelerators);
    app.Reset();
    return 0;
}

} // namespace Startup
