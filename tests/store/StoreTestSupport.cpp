/*
 * Shared helpers for the store tests. They find files beside the test executable, load the English
 * texts, and make temporary folders that are deleted with everything in them. They also provide a
 * store subclass that hands out scripted group numbers and build old-format files through the
 * engine's own create export. Wrappers add an entry with the store's Init, Reset, ItemToRecord,
 * AddEntry and FreeRecord sequence. The listing helpers set an empty search pattern before
 * Enumerate, so an earlier test's pattern cannot hide records.
 */
#include "tests/store/StoreTestSupport.h"

#include <cstring>

#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace store_test {

std::wstring ExeFolder() {
    wchar_t file[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH * 4);
    std::wstring path(file);
    // The + 1 keeps the trailing backslash. If the path has no backslash, npos + 1 wraps to 0 and
    // the result is an empty string.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

void UseEnglishTexts() {
    TextResourceLoader::Initialize(ExeFolder() + L"Quilo\\Language Data\\V5.0\\en-US\\qztxtOL.dll", false);
}

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

namespace {

// Expects `folder` to end in a backslash, because both the search pattern and the child paths are
// made by appending to it. Failures are ignored, so anything left behind only makes
// RemoveDirectoryW fail.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = folder + name;
            // Clears read-only and similar attributes first, since DeleteFileW and
            // RemoveDirectoryW refuse read-only items.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full + L"\\");
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Runs only after the contents are gone, because RemoveDirectoryW removes empty folders only.
    RemoveDirectoryW(folder.c_str());
}

} // namespace

TempFolder::TempFolder(bool latinOnly) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id together with this counter gives each folder a name of its own, both within
    // one run and across test processes running at the same time.
    static unsigned counter = 0;
    // Old-format paths go through the ANSI code page, which may lack Greek letters.
    const std::wstring stem = latinOnly ? L"store test " : L"store test \u03a6\u03bf ";
    path_ = std::wstring(temp) + stem + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    // The path ends in a backslash so that File() can append bare names to it.
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

// Scripted numbers are used first, in the order they were queued. Once the queue is empty, the
// base class draws the number.
unsigned TestStore::DrawGroupNumber() {
    if (scriptedNumbers.empty())
        return PhonebookDB::DrawGroupNumber();
    const unsigned n = scriptedNumbers.front();
    scriptedNumbers.pop_front();
    return n;
}

std::wstring FakeEngineFolder() {
    return ExeFolder() + L"fake-engine-both\\";
}
std::wstring WideOnlyEngineFolder() {
    return ExeFolder() + L"fake-engine-wide\\";
}
void SetFakeEngineMode(const char* mode) {
    SetEnvironmentVariableA("PB_FAKE_ENGINE_MODE", mode);
}

bool CreateOldFormatFile(const std::wstring& path) {
    HMODULE engine = LoadLibraryW((ExeFolder() + L"qzfpd02.dll").c_str());
    if (!engine)
        return false;
    // Without the export, rc stays -1 and the function returns false.
    auto create = reinterpret_cast<PFN_PbCreatePhonebook>(
        reinterpret_cast<void (*)()>(GetProcAddress(engine, "PbCreatePhonebook")));
    PBHEADER header{};
    // A file value of -1 means no handle, so the handle is closed only when the create call
    // actually opened one.
    header.file = -1;
    int rc = -1;
    // The path goes through the ANSI code page, which is why the old-format tests use
    // TempFolder(true).
    if (create)
        create(&header, pb::ToAnsi(path).c_str(), &rc);
    if (header.file != -1)
        CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(header)));
    FreeLibrary(engine);
    return rc == PB_OK;
}

bool AddClashingOldFormatGroups(const std::wstring& path) {
    PhonebookDB db;
    db.isNewFormat = 1;
    // Open has to leave isNewFormat at 0. If the store ends up in the new format, nothing is
    // added.
    if (!db.Open(path, 0, false) || db.isNewFormat != 0)
        return false;
    PBE group{};
    db.InitRecord(group);
    bool added = true;
    for (const char* name : {"A", "[A]"}) {
        db.ResetRecord(group);
        group.kind = PB_KIND_GROUP;
        std::strcpy(group.name, name);
        // The && short-circuits: once one add fails, later groups are not attempted, and the
        // result stays false.
        added = added && db.AddEntry(group, false) == PB_OK;
    }
    db.FreeRecord(group);
    return added;
}

namespace {

template <class Record> int AddAs(PhonebookDB& db, const PhonebookItem& item, bool showMessages) {
    Record record{};
    db.InitRecord(record);
    db.ResetRecord(record);
    db.ItemToRecord(record, item);
    // rc is kept so that FreeRecord runs whether or not the add succeeded.
    const int rc = db.AddEntry(record, showMessages);
    db.FreeRecord(record);
    return rc;
}

} // namespace

int AddTestEntry(PhonebookDB& db, const std::wstring& name, const std::wstring& fax, bool showMessages,
                 int mailbox, const std::wstring& email) {
    PhonebookItem item{};
    // Copying at most Chars - 1 characters leaves the zero-initialised last slot as the
    // terminator, so overlong input is cut but still terminated.
    wcsncpy(item.name, name.c_str(), PhonebookItem::NameChars - 1);
    wcsncpy(item.fax, fax.c_str(), PhonebookItem::FaxChars - 1);
    wcsncpy(item.email, email.c_str(), PhonebookItem::EmailChars - 1);
    item.mailbox = mailbox;
    item.itemType = PB_ITEM_TYPE_ENTRY;
    // The record layout follows the store's current format: WPBE when isNewFormat is set, PBE
    // otherwise.
    return db.isNewFormat ? AddAs<WPBE>(db, item, showMessages) : AddAs<PBE>(db, item, showMessages);
}

std::vector<std::wstring> ListNames(PhonebookDB& db, bool includeGroups) {
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, includeGroups);
    std::vector<std::wstring> names;
    for (const auto& item : items)
        names.push_back(item->name);
    return names;
}

std::vector<std::wstring> MemberNames(PhonebookDB& db, uint16_t groupId) {
    PhonebookItemList members;
    // If the group cannot be loaded, the result is an empty list.
    if (db.LoadCurrent(groupId))
        db.ListMembers(members);
    std::vector<std::wstring> names;
    for (const auto& item : members)
        names.push_back(item->name);
    return names;
}

uint16_t IdOf(PhonebookDB& db, const std::wstring& name) {
    PhonebookItemList items;
    db.SetSearchPattern(L"");
    db.Enumerate(items, true);
    for (const auto& item : items)
        if (name == item->name)
            return static_cast<uint16_t>(item->id);
    return 0;
}

bool NobodyHolds(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    // Reads the whole file. A missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed, so this also returns false.
    return static_cast<bool>(out.flush());
}

bool Exists(const std::wstring& path) {
    // True for folders as well as files.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace store_test
