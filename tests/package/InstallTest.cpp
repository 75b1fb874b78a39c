// The installer as a person runs it, in a Wine prefix made for this run alone: a silent install,
// the installed program started on a phonebook and asked for help, the Start-menu entry, and a
// silent uninstall that takes back everything the installer brought and nothing else.
// ctest names the installer in PB_SETUP and the version it was made for in PB_VERSION.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "ui/help/HelpTopic.h"
#include "resources/ResourceIds.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RemoteListView.h"
#include "tests/support/SavedRegistryKey.h"
#include "tests/support/Wait.h"

namespace {

using namespace std::chrono_literals;
using testing_support::CreateProcessPatiently;
using testing_support::ProgramProcess;
using testing_support::RemoteListRows;
using testing_support::SavedRegistryKey;
using testing_support::TestFolder;
using testing_support::WaitFor;

const wchar_t kHelpKey[] = L"Software\\Quilo\\PhoneBookAppHelpPath";
const wchar_t kMakerKey[] = L"Software\\Quilo";
// The machine's company directory settings, whose address the installer's /DIRECTORY= writes.
const wchar_t kDirectoryKey[] = L"Software\\Quilo\\PhoneBookDirectory";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\FaxPhonebook";
const wchar_t kShortcutName[] = L"Fax Phonebook.lnk";
const wchar_t kDefaultFolderName[] = L"Fax Phonebook";
const wchar_t kUninstaller[] = L"Uninstall.exe";
// Another product of the same maker, which the uninstaller must leave alone.
const wchar_t kOtherProductKey[] = L"Software\\Quilo\\FaxDriver";
const wchar_t kUsersPhonebook[] = L"Kept by the user.qpb";
// The Start-menu entry opens the person's own phonebook, below their profile folder.
const wchar_t kStartMenuArguments[] = L"-m \"1\"";
const wchar_t kPersonalPhonebook[] = L"\\My Documents\\default.pb";
// The phonebook file types, registered for all users: each extension names a type of ours.
const wchar_t kClasses[] = L"Software\\Classes\\";
const wchar_t kNewFormatExtension[] = L".qpb";
const wchar_t kNewFormatType[] = L"FaxPhonebook.Phonebook";
const wchar_t kOldFormatExtension[] = L".pb";
const wchar_t kOldFormatType[] = L"FaxPhonebook.OldPhonebook";
// Another program's type, which took an extension over after the install.
const wchar_t kOtherType[] = L"OtherFaxProgram.Book";
const wchar_t kOtherOpen[] = L"\"C:\\Other\\other.exe\" \"%1\"";

const wchar_t kPageClasses[] = L".html";
const wchar_t kRecorderClass[] = L"PhoneBookTest.Page";

std::wstring Environment(const wchar_t* name) {
    wchar_t value[4096] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(std::size(value)));
    return length > 0 && length < std::size(value) ? value : L"";
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    CoTaskMemFree(path);
    return result;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Every file under `folder` (ending in a backslash), relative to it.
void ListFiles(const std::wstring& folder, const std::wstring& prefix, std::set<std::wstring>& files) {
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((folder + prefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder, prefix + name + L"\\", files);
        else
            files.insert(prefix + name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The registry as a program of the given bitness sees it.
enum class View { Bits64, Bits32 };

REGSAM ViewFlag(View view) {
    return view == View::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

const char* ViewName(View view) {
    return view == View::Bits64 ? "64-bit view" : "32-bit view";
}

bool KeyExists(View view, const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | ViewFlag(view), &handle) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// A string value, or "<missing>" when it is not there, so that a mismatch reads well.
std::wstring StringValue(View view, const std::wstring& key, const wchar_t* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | ViewFlag(view), &handle) !=
        ERROR_SUCCESS)
        return L"<missing>";
    wchar_t value[2048] = {};
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(handle, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? value : L"<missing>";
}

bool SetDefaultValue(HKEY root, const std::wstring& key, const std::wstring& value) {
    return RegSetKeyValueW(root, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Runs a command line and waits until it and every process it started have ended: the
// uninstaller hands its work to a copy of itself in the temporary folder and returns at once.
bool RunToTheEnd(const std::wstring& commandLine, DWORD& exitCode) {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    bool ended = false;
    if (CreateProcessPatiently(nullptr, commandLine, FALSE, CREATE_SUSPENDED, nullptr, nullptr, startup, info)) {
        AssignProcessToJobObject(job, info.hProcess);
        ResumeThread(info.hThread);
        ended = WaitForSingleObject(info.hProcess, 120000) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(info.hProcess, &exitCode);
        ended = ended && WaitFor(
                             [&] {
                                 JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
                                 return QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                                                  &accounting, sizeof(accounting), nullptr) &&
                                        accounting.ActiveProcesses == 0;
                             },
                             120s);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    CloseHandle(job);
    return ended;
}

// The path an installed shortcut starts. Read from the shortcut's item list: Wine's GetPath
// answers the shortcut's 8-bit copy of the path, which loses letters outside the code page,
// while Windows and Wine both keep the item list whole.
std::wstring ShortcutTarget(const std::wstring& shortcut) {
    std::wstring target = L"<unreadable>";
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        PIDLIST_ABSOLUTE items = nullptr;
        wchar_t path[MAX_PATH * 2] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) && SUCCEEDED(link->GetIDList(&items)) &&
            SHGetPathFromIDListW(items, path))
            target = path;
        CoTaskMemFree(items);
        file->Release();
    }
    link->Release();
    return target;
}

// The arguments an installed shortcut passes to its program.
std::wstring ShortcutArguments(const std::wstring& shortcut) {
    std::wstring arguments = L"<unreadable>";
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return arguments;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t text[MAX_PATH * 2] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetArguments(text, static_cast<int>(std::size(text)))))
            arguments = text;
        file->Release();
    }
    link->Release();
    return arguments;
}

// The language whose help pages the installer registers: the one Windows speaks to the user,
// where the program has pages in it.
std::wstring HelpLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    return std::wstring(name) == L"he-IL" ? L"he-IL" : L"en-US";
}

// What the install tree must hold: the program, its engine, the text libraries, every help page
// in both languages and the uninstaller. Anything more (a test, a stand-in engine) is a fault.
std::set<std::wstring> ExpectedFiles() {
    std::set<std::wstring> files = {
        L"PhoneBook.exe",
        L"qzfpd02.dll",
        kUninstaller,
        L"Quilo\\Language Data\\V5.0\\en-US\\qztxtOL.dll",
        L"Quilo\\Language Data\\V5.0\\he-IL\\qztxtOL.dll",
        L"Help\\help.css",
    };
    for (const wchar_t* language : {L"en-US", L"he-IL"}) {
        for (const wchar_t* topic :
             {HelpTopic::kMainWindow, HelpTopic::kNewEntry, HelpTopic::kEntry, HelpTopic::kNewGroup,
              HelpTopic::kGroup, HelpTopic::kAddToGroup, HelpTopic::kImportCsv, HelpTopic::kExportCsv,
              HelpTopic::kConvertPhonebook, HelpTopic::kCompanyDirectory})
            files.insert(std::wstring(L"Help\\") + language + L"\\" + topic + L".html");
    }
    return files;
}

std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    return result;
}

struct Install {
    const char* what;
    const wchar_t* destination;   // after /D=; null: the installer's own choice
    bool userKeepsPhonebookThere; // a phonebook saved into the program's folder must survive
    bool otherProductOfTheMaker;  // a sibling key under the maker's key must survive
    const wchar_t* directory;     // after /DIRECTORY=; null: no directory named
    // After the install another program takes .pb over and re-points our current-format type's
    // "Open" at itself: the uninstaller must leave both as that program made them.
    bool otherProgramTakesTypesOver;
};

void PrintTo(const Install& install, std::ostream* os) {
    *os << install.what;
}

const Install kInstalls[] = {
    {"default folder under Program Files", nullptr, false, false, nullptr, false},
    // The URL's slashes and comma are its own, not the command line's separators.
    {"chosen folder with a blank and Greek letters, shared with the user's files, and a directory",
     L"C:\\Fax Tools\\\u03a4\u03b7\u03bb\u03ad\u03c6\u03c9\u03bd\u03b1 Phonebook", true, true,
     L"ldap://directory.example.com:3389/ou=people,dc=example,dc=com", true},
};

class Installer : public testing::TestWithParam<Install> {
protected:
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        setup_ = Environment(L"PB_SETUP");
        version_ = Environment(L"PB_VERSION");
        ASSERT_TRUE(FileExists(setup_)) << "no installer at PB_SETUP \"" << Narrow(setup_) << "\"";
        ASSERT_FALSE(version_.empty()) << "PB_VERSION names the version the installer was made for";
        // The prefix is made for this test: nothing of ours may be there before the install, or
        // the checks after the uninstall would prove nothing.
        for (View view : {View::Bits64, View::Bits32})
            ASSERT_FALSE(KeyExists(view, kMakerKey)) << ViewName(view) << ": the prefix is not fresh";
    }

    // The next install starts from a fresh prefix again, whatever this one left.
    void TearDown() override {
        for (View view : {View::Bits64, View::Bits32}) {
            HKEY software = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | ViewFlag(view),
                              &software) == ERROR_SUCCESS) {
                RegDeleteTreeW(software, L"Quilo");
                for (const wchar_t* key : {kNewFormatExtension, kNewFormatType, kOldFormatExtension, kOldFormatType})
                    RegDeleteTreeW(software, (std::wstring(L"Classes\\") + key).c_str());
                RegCloseKey(software);
            }
        }
    }

    std::wstring setup_;
    std::wstring version_;
};

TEST_P(Installer, InstallsStartsFindsItsHelpAndUninstallsCleanly) {
    const Install& install = GetParam();
    const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFilesX64);
    ASSERT_FALSE(programFiles.empty());
    const std::wstring folder = (install.destination ? std::wstring(install.destination)
                                                     : programFiles + L"\\" + kDefaultFolderName) +
                                L"\\";
    const std::wstring shortcut = KnownFolder(FOLDERID_CommonPrograms) + L"\\" + kShortcutName;
    const std::wstring helpPath = folder + L"Help\\" + HelpLanguage() + L"\\%s.html";
    const std::wstring program = folder + L"PhoneBook.exe";
    const std::wstring mainWindowPage =
        folder + L"Help\\" + HelpLanguage() + L"\\" + HelpTopic::kMainWindow + L".html";

    if (install.otherProductOfTheMaker) {
        ASSERT_TRUE(SetDefaultValue(HKEY_LOCAL_MACHINE, kOtherProductKey, L"another product's setting"));
    }

    // ---- Silent install ------------------------------------------------------------------------
    std::wstring commandLine = L"\"" + setup_ + L"\" /S";
    if (install.directory)
        commandLine += std::wstring(L" /DIRECTORY=") + install.directory;
    if (install.destination)
        commandLine +=
            std::wstring(L" /D=") + install.destination; // last, unquoted, as the installer wants it
    DWORD exitCode = 12345;
    ASSERT_TRUE(RunToTheEnd(commandLine, exitCode)) << "the installer did not finish";
    ASSERT_EQ(exitCode, 0u);

    std::set<std::wstring> installed;
    ListFiles(folder, L"", installed);
    EXPECT_EQ(installed, ExpectedFiles()) << "in " << Narrow(folder);

    // The program is 64-bit and reads the 64-bit view: a value that landed in the 32-bit view
    // would leave its help unfound.
    struct Registered {
        View view;
        const wchar_t* key;
        const wchar_t* name;
        std::wstring expected;
    } const registered[] = {
        {View::Bits64, kHelpKey, L"HelpPath", helpPath},
        {View::Bits32, kHelpKey, L"HelpPath", L"<missing>"},
        {View::Bits64, kUninstallKey, L"DisplayVersion", version_},
        {View::Bits64, kUninstallKey, L"UninstallString", L"\"" + folder + kUninstaller + L"\""},
        {View::Bits32, kUninstallKey, L"UninstallString", L"<missing>"},
        {View::Bits64, kDirectoryKey, L"Url", install.directory ? install.directory : L"<missing>"},
        {View::Bits32, kDirectoryKey, L"Url", L"<missing>"},
    };
    for (const Registered& r : registered) {
        EXPECT_EQ(StringValue(r.view, r.key, r.name), r.expected)
            << ViewName(r.view) << " " << Narrow(r.key) << " " << Narrow(r.name);
    }
    // Both phonebook formats open in the program by double-click, with its icon, for every user.
    const std::wstring open = L"\"" + program + L"\" -f \"%1\"";
    for (const auto& [extension, type] : {std::pair{kNewFormatExtension, kNewFormatType},
                                          std::pair{kOldFormatExtension, kOldFormatType}}) {
        const std::wstring typeKey = kClasses + std::wstring(type);
        EXPECT_EQ(StringValue(View::Bits64, kClasses + std::wstring(extension), nullptr), type) << Narrow(extension);
        EXPECT_EQ(StringValue(View::Bits64, typeKey + L"\\DefaultIcon", nullptr), program + L",0") << Narrow(type);
        EXPECT_EQ(StringValue(View::Bits64, typeKey + L"\\shell\\open\\command", nullptr), open) << Narrow(type);
    }
    EXPECT_TRUE(FileExists(mainWindowPage));

    ASSERT_TRUE(FileExists(shortcut)) << Narrow(shortcut);
    EXPECT_EQ(ShortcutTarget(shortcut), program);
    EXPECT_EQ(ShortcutArguments(shortcut), kStartMenuArguments);

    // ---- The installed program as the Start menu starts it: the person's own phonebook ---------
    {
        const std::wstring personal = KnownFolder(FOLDERID_Profile) + kPersonalPhonebook;
        DeleteFileW(personal.c_str()); // an earlier install's start made it
        ProgramProcess phoneBook;
        ASSERT_TRUE(phoneBook.Start(ShortcutArguments(shortcut), L"", program));
        const HWND main = phoneBook.WaitForMainWindow();
        ASSERT_NE(main, nullptr) << "the Start menu's start showed no window";
        EXPECT_TRUE(FileExists(personal)) << Narrow(personal);
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(main, IDC_NEW_ENTRY_BUTTON)) != FALSE; }))
            << "the personal phonebook did not open for changes";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(main, IDC_STATUS_TEXT))) << "nothing said it was made";

        // A second start from the Start menu finds the first window holding the phonebook, and
        // brings it forward instead of a window that could only look at it.
        ProgramProcess again;
        ASSERT_TRUE(again.Start(ShortcutArguments(shortcut), L"", program));
        EXPECT_TRUE(again.WaitForExit(20000, exitCode)) << "the second start stayed";
        EXPECT_EQ(GetForegroundWindow(), main);

        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(phoneBook.WaitForExit(20000, exitCode));
    }

    // ---- The installed program on a phonebook --------------------------------------------------
    {
        store_test::TempFolder temp(true);
        const std::wstring book = temp.File(L"book.qpb");
        {
            PhonebookDB db;
            ASSERT_TRUE(db.Create(book));
            for (const wchar_t* name : {L"Bert", L"Anna"})
                ASSERT_EQ(store_test::AddTestEntry(db, name, L"555 0100"), PB_OK);
        }

        // The shell opens pages with a recorder of our own instead of a browser, so that the
        // test sees which page the help key asked for.
        const std::wstring record = temp.File(L"opened page.txt");
        const SavedRegistryKey pages(HKEY_CLASSES_ROOT, kPageClasses);
        const SavedRegistryKey recorder(HKEY_CLASSES_ROOT, kRecorderClass);
        ASSERT_TRUE(SetDefaultValue(HKEY_CLASSES_ROOT, kPageClasses, kRecorderClass));
        ASSERT_TRUE(
            SetDefaultValue(HKEY_CLASSES_ROOT, std::wstring(kRecorderClass) + L"\\shell\\open\\command",
                            L"\"" + TestFolder() + L"help_page_recorder.exe\" \"" + record + L"\" \"%1\""));

        ProgramProcess phoneBook;
        ASSERT_TRUE(phoneBook.Start(L"-f \"" + book + L"\"", L"", program));
        const HWND main = phoneBook.WaitForMainWindow();
        ASSERT_NE(main, nullptr) << "the installed program showed no window";
        const HWND list = GetDlgItem(main, IDC_ENTRY_LIST);
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }))
            << "the list never filled";
        EXPECT_EQ(RemoteListRows(list), (std::vector<std::wstring>{L"Anna", L"Bert"}));

        PostMessageW(main, WM_KEYDOWN, VK_F1, 0);
        PostMessageW(main, WM_KEYUP, VK_F1, 0);
        ASSERT_TRUE(WaitFor([&] { return FileExists(record); })) << "F1 opened no page";
        const std::string opened = store_test::ReadBytes(record);
        const std::wstring page(reinterpret_cast<const wchar_t*>(opened.data()),
                                opened.size() / sizeof(wchar_t));
        EXPECT_EQ(page, mainWindowPage);

        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(phoneBook.WaitForExit(20000, exitCode))
            << "the program did not end after its close request";

        // A double-click: the shell's Open of the file, through the registered type.
        SHELLEXECUTEINFOW shellOpen = {};
        shellOpen.cbSize = sizeof(shellOpen);
        shellOpen.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        shellOpen.lpVerb = L"open";
        shellOpen.lpFile = book.c_str();
        shellOpen.nShow = SW_SHOWNORMAL;
        ASSERT_TRUE(ShellExecuteExW(&shellOpen)) << "the shell found no Open for " << Narrow(book);
        ASSERT_NE(shellOpen.hProcess, nullptr);
        const HWND doubleClicked = testing_support::WaitForMainWindowOf(GetProcessId(shellOpen.hProcess));
        EXPECT_NE(doubleClicked, nullptr) << "the shell's Open showed no window";
        if (doubleClicked) {
            const HWND doubleClickedList = GetDlgItem(doubleClicked, IDC_ENTRY_LIST);
            EXPECT_TRUE(WaitFor([&] { return SendMessageW(doubleClickedList, LVM_GETITEMCOUNT, 0, 0) == 2; }))
                << "the shell's Open did not hand the file over";
            PostMessageW(doubleClicked, WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(WaitForSingleObject(shellOpen.hProcess, 20000), WAIT_OBJECT_0);
        CloseHandle(shellOpen.hProcess);

        if (install.userKeepsPhonebookThere) {
            ASSERT_TRUE(CopyFileW(book.c_str(), (folder + kUsersPhonebook).c_str(), TRUE));
        }
    }

    if (install.otherProgramTakesTypesOver) {
        ASSERT_TRUE(SetDefaultValue(HKEY_LOCAL_MACHINE, kClasses + std::wstring(kOldFormatExtension), kOtherType));
        ASSERT_TRUE(SetDefaultValue(HKEY_LOCAL_MACHINE, kClasses + std::wstring(kNewFormatType) + L"\\shell\\open\\command",
                                    kOtherOpen));
    }

    // ---- Silent uninstall, as Windows' list of programs would start it -------------------------
    const std::wstring uninstall = StringValue(View::Bits64, kUninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(RunToTheEnd(uninstall, exitCode)) << "the uninstaller did not finish: " << Narrow(uninstall);
    EXPECT_EQ(exitCode, 0u);

    installed.clear();
    ListFiles(folder, L"", installed);
    if (install.userKeepsPhonebookThere) {
        EXPECT_EQ(installed, std::set<std::wstring>{kUsersPhonebook});
    } else {
        EXPECT_TRUE(installed.empty());
        EXPECT_FALSE(FolderExists(folder)) << Narrow(folder);
    }
    EXPECT_FALSE(FileExists(shortcut));

    for (View view : {View::Bits64, View::Bits32}) {
        EXPECT_FALSE(KeyExists(view, kHelpKey)) << ViewName(view);
        EXPECT_FALSE(KeyExists(view, kUninstallKey)) << ViewName(view);
        EXPECT_FALSE(KeyExists(view, kDirectoryKey)) << ViewName(view);
    }
    // The file types go where they are still ours, and stay as another program made them.
    const bool takenOver = install.otherProgramTakesTypesOver;
    EXPECT_EQ(StringValue(View::Bits64, kClasses + std::wstring(kOldFormatExtension), nullptr),
              takenOver ? kOtherType : L"<missing>");
    EXPECT_FALSE(KeyExists(View::Bits64, kClasses + std::wstring(kOldFormatType)));
    EXPECT_EQ(StringValue(View::Bits64, kClasses + std::wstring(kNewFormatExtension), nullptr),
              takenOver ? kNewFormatType : L"<missing>");
    EXPECT_EQ(StringValue(View::Bits64, kClasses + std::wstring(kNewFormatType) + L"\\shell\\open\\command", nullptr),
              takenOver ? kOtherOpen : L"<missing>");
    EXPECT_EQ(KeyExists(View::Bits64, kOtherProductKey), install.otherProductOfTheMaker);
    EXPECT_EQ(KeyExists(View::Bits64, kMakerKey), install.otherProductOfTheMaker);
}

INSTANTIATE_TEST_SUITE_P(Installs, Installer, testing::ValuesIn(kInstalls));

// A roll-out script's mistyped directory address stops the install before it changes anything,
// with an exit code the script sees.
TEST(InstallerDirectoryOption, AnAddressThatIsNotLdapEndsTheInstallUntouched) {
    const std::wstring setup = Environment(L"PB_SETUP");
    ASSERT_TRUE(FileExists(setup)) << "no installer at PB_SETUP \"" << Narrow(setup) << "\"";
    DWORD exitCode = 0;
    ASSERT_TRUE(RunToTheEnd(L"\"" + setup + L"\" /S /DIRECTORY=http://directory.example.com/", exitCode));
    EXPECT_EQ(exitCode, 2u);
    for (View view : {View::Bits64, View::Bits32})
        EXPECT_FALSE(KeyExists(view, kMakerKey)) << ViewName(view);
    EXPECT_FALSE(FolderExists(KnownFolder(FOLDERID_ProgramFilesX64) + L"\\" + kDefaultFolderName));
}

} // namespace
