#pragma once
// Fixtures of the store's Windows tests: a temporary folder, the real English texts, stores
// that load a stand-in engine, and phonebooks made by the engine itself.
#include "store/PhonebookDB.h"

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace store_test {

// Folder of the test program, ending in a backslash (the real engine lies there).
std::wstring ExeFolder();
// The English text library beside the test program; texts by id from it.
void UseEnglishTexts();
std::wstring Text(unsigned id);

// A fresh folder under the system's temporary folder whose name holds a blank and Greek
// letters, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(bool latinOnly = false);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& Path() const { return path_; } // ends in a backslash
    std::wstring File(const std::wstring& name) const { return path_ + name; }

private:
    std::wstring path_;
};

// A store that looks for the engine in `engineFolder` (a stand-in engine's folder, or one
// without any engine) and draws scripted numbers for generated group names when given some.
class TestStore : public PhonebookDB {
public:
    explicit TestStore(std::wstring engineFolder = ExeFolder()) : engineFolder_(std::move(engineFolder)) {}
    std::deque<unsigned> scriptedNumbers;

protected:
    std::wstring EngineFolder() const override { return engineFolder_; }
    unsigned DrawGroupNumber() override;

private:
    std::wstring engineFolder_;
};

// Folders of the stand-in engines (both tables / the wide table only).
std::wstring FakeEngineFolder();
std::wstring WideOnlyEngineFolder();
// Selects the stand-in's behaviour for the calls that follow ("" for its plain one).
void SetFakeEngineMode(const char* mode);

// An exported function of the stand-in engine that a store has loaded.
template <class F> F FakeEngineFunction(const char* name) {
    HMODULE engine = GetModuleHandleW(L"qzfpd02.dll");
    return engine ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(engine, name))) : nullptr;
}

// An empty old-format phonebook, made with the real engine's 8-bit table.
bool CreateOldFormatFile(const std::wstring& path);
// Adds the groups "A" and "[A]" to an old-format phonebook. The new format keeps no brackets in
// group names, so converting it stops part-way at the second group.
bool AddClashingOldFormatGroups(const std::wstring& path);

// Adds an entry to the store's open phonebook in its current format; the engine's code.
int AddTestEntry(PhonebookDB& db, const std::wstring& name, const std::wstring& fax,
                 bool showMessages = false, int mailbox = 0, const std::wstring& email = L"");
// Names of every record (groups in brackets), in the engine's listing order.
std::vector<std::wstring> ListNames(PhonebookDB& db, bool includeGroups = true);
// Names of the members of the group with that id.
std::vector<std::wstring> MemberNames(PhonebookDB& db, uint16_t groupId);
// Id of the record whose listed name is `name` (0 when there is none).
uint16_t IdOf(PhonebookDB& db, const std::wstring& name);

// True when nobody holds the file open (an exclusive open succeeds).
bool NobodyHolds(const std::wstring& path);
std::string ReadBytes(const std::wstring& path);
// Makes (or empties) the file and writes `bytes`; false when that failed.
bool WriteBytes(const std::wstring& path, const std::string& bytes);
bool Exists(const std::wstring& path);

} // namespace store_test
