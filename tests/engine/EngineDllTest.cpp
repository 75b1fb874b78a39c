// qzfpd02.dll as the store uses it: loaded at run time, its 22 exports and the 6 optional
// batch exports resolved by name.
#include "PhonebookEngine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Holds what one load of the DLL yields: the module and four tables of raw export addresses,
// indexed in the order of the matching PB_*_EXPORTS name arrays. Any name that did not resolve
// stays nullptr.
struct Tables {
    HMODULE module = nullptr;
    FARPROC wide[PB_TABLE_SIZE] = {};
    FARPROC narrow[PB_TABLE_SIZE] = {};
    FARPROC wideBatch[PB_BATCH_TABLE_SIZE] = {};
    FARPROC narrowBatch[PB_BATCH_TABLE_SIZE] = {};
};

// Loads the DLL and resolves every export once, on first use. The function-local static makes
// every later call return the same tables, and the DLL is never unloaded while the tests run. If
// the load fails, module and all four tables stay null, which the first test reports.
const Tables& Engine() {
    static Tables t = [] {
        Tables t;
        // A plain file name, so Windows searches its usual places, the executable's folder first.
        t.module = LoadLibraryW(L"qzfpd02.dll");
        if (t.module)
            for (int i = 0; i < PB_TABLE_SIZE; ++i) {
                t.wide[i] = GetProcAddress(t.module, PB_WIDE_EXPORTS[i]);
                t.narrow[i] = GetProcAddress(t.module, PB_NARROW_EXPORTS[i]);
            }
        // The batch exports are resolved in their own loop. One that is missing leaves only its
        // slot null and does not keep the 22 main exports from resolving.
        if (t.module)
            for (int i = 0; i < PB_BATCH_TABLE_SIZE; ++i) {
                t.wideBatch[i] = GetProcAddress(t.module, PB_WIDE_BATCH_EXPORTS[i]);
                t.narrowBatch[i] = GetProcAddress(t.module, PB_NARROW_BATCH_EXPORTS[i]);
            }
        return t;
    }();
    return t;
}

// Turns slot i of the wide table into the function type F. The caller must pick the F that matches
// the export at that index, as in W<PFN_WPbAddEntry>(5). Going through void* converts FARPROC to
// an unrelated function pointer type in two steps.
template <class F> F W(int i) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(Engine().wide[i]));
}
// The same conversion for the 8-bit table, whose indices name the same calls as the wide one.
template <class F> F N(int i) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(Engine().narrow[i]));
}
// The batch calls of each table, in PB_*_BATCH_EXPORTS order: begin, commit, abandon.
enum { kBegin, kCommit, kAbandon };
// Calls begin, commit or abandon of the wide batch table through the begin call's function type,
// which takes a header pointer and a result pointer. rc starts at -1, so a call that never writes
// its result is not read as PB_OK.
int WBatch(int call, WPBHEADER* h) {
    int rc = -1;
    reinterpret_cast<PFN_WPbBeginBatch>(reinterpret_cast<void*>(Engine().wideBatch[call]))(h, &rc);
    return rc;
}
// The 8-bit counterpart of WBatch, with the same index order and the same -1 start.
int NBatch(int call, PBHEADER* h) {
    int rc = -1;
    reinterpret_cast<PFN_PbBeginBatch>(reinterpret_cast<void*>(Engine().narrowBatch[call]))(h, &rc);
    return rc;
}

// Builds a path in the temp folder that includes this process's id, so runs in parallel do not
// share files. It deletes any leftover from an earlier run, so every test starts without the file.
// GetTempPathW returns the folder with its trailing separator.
std::wstring TempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring p = std::wstring(dir) + L"pbdll-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    DeleteFileW(p.c_str());
    return p;
}
// On Windows wchar_t is a 16-bit UTF-16 unit, so the same buffer can be viewed as char16_t for the
// wide table's parameters.
const char16_t* U(const std::wstring& s) {
    return reinterpret_cast<const char16_t*>(s.c_str());
}

// A wide record that owns all the storage the DLL may fill. Each field pointer aims at its own
// fixed buffer, and the members array has room for PB_MAX_RECORDS ids, so a group of any allowed
// size fits.
struct WideRecord {
    WPBE rec{};
    char16_t buffers[PB_FIELD_COUNT][PB_FIELD_BUFFER_CHARS]{};
    char16_t* fields[PB_FIELD_COUNT];
    uint16_t members[PB_MAX_RECORDS]{};
    WideRecord(const char16_t* name = u"", const char16_t* fax = u"", uint8_t kind = PB_KIND_ENTRY) {
        for (int i = 0; i < PB_FIELD_COUNT; ++i)
            fields[i] = buffers[i];
        // rec only points into this object, so a WideRecord must not be copied or moved while the
        // DLL uses rec.
        rec.fields = fields;
        rec.members = members;
        rec.kind = kind;
        // Copies length + 1 characters, so the terminator comes along.
        std::char_traits<char16_t>::copy(rec.name, name, std::char_traits<char16_t>::length(name) + 1);
        std::char_traits<char16_t>::copy(rec.fax, fax, std::char_traits<char16_t>::length(fax) + 1);
    }
};

// The 8-bit record with the same layout as WideRecord. Name, fax and kind are left for the caller
// to fill.
struct NarrowRecord {
    PBE rec{};
    char buffers[PB_FIELD_COUNT][PB_FIELD_BUFFER_CHARS]{};
    char* fields[PB_FIELD_COUNT];
    uint16_t members[PB_MAX_RECORDS]{};
    NarrowRecord() {
        for (int i = 0; i < PB_FIELD_COUNT; ++i)
            fields[i] = buffers[i];
        rec.fields = fields;
        rec.members = members;
    }
};

// Closes the OS handle the header carries and sets file to -1, so a second close does nothing.
// Tests check for -1 after a refused open.
void CloseWide(WPBHEADER& h) {
    if (h.file != -1)
        CloseHandle(reinterpret_cast<HANDLE>(WPbHeaderHandle(h)));
    h.file = -1;
}

// Clears the header first, so a failed open cannot leave a handle from an earlier open behind in
// it.
int OpenWide(WPBHEADER& h, const std::wstring& path, int mode) {
    int rc = -1;
    h = WPBHEADER{};
    W<PFN_WPbOpenPhonebook>(1)(&h, U(path), mode, &rc);
    return rc;
}

// The id the DLL writes into r.rec.id is lost with r. Only the result code comes back.
int AddWide(WPBHEADER& h, const char16_t* name, const char16_t* fax, uint8_t kind = PB_KIND_ENTRY) {
    WideRecord r(name, fax, kind);
    int rc = -1;
    W<PFN_WPbAddEntry>(5)(&h, &r.rec, &rc);
    return rc;
}

// Exit code of pbtool.exe (beside this test) run with the given arguments, as another process.
DWORD RunTool(const std::wstring& args) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = self;
    // Keeps the folder of this test's executable, up to and including its last slash or backslash,
    // and names pbtool.exe in that folder.
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"pbtool.exe";
    // The command line repeats the quoted program path as its first word, because CreateProcessW
    // passes the whole line to the child as its arguments.
    std::wstring command = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command buffer, so it gets command.data() and not a const
    // string.
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi))
        return 9999;
    DWORD code = 9998;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

// Checks that the load worked and that every name in the four name arrays resolved, with the name
// of any missing one in the failure message.
TEST(EngineDll, AllExportsResolveByName) {
    ASSERT_NE(Engine().module, nullptr);
    for (int i = 0; i < PB_TABLE_SIZE; ++i) {
        EXPECT_NE(Engine().wide[i], nullptr) << PB_WIDE_EXPORTS[i];
        EXPECT_NE(Engine().narrow[i], nullptr) << PB_NARROW_EXPORTS[i];
    }
    for (int i = 0; i < PB_BATCH_TABLE_SIZE; ++i) {
        EXPECT_NE(Engine().wideBatch[i], nullptr) << PB_WIDE_BATCH_EXPORTS[i];
        EXPECT_NE(Engine().narrowBatch[i], nullptr) << PB_NARROW_BATCH_EXPORTS[i];
    }
}

// Adds and group membership in one batch: the header that made them sees them at once,
// another open of the file only after the commit, and the file then checks clean.
TEST(EngineDll, ABatchOfAddsAndMembersIsOneCommit) {
    // Anna is committed before the batch, so ids in the batch start at 2. The read-only reader is
    // a second open of the file and does not share the batch.
    const std::wstring path = TempPath(L"batch.qpb");
    WPBHEADER h{}, reader{};
    int rc = -1;
    W<PFN_WPbCreatePhonebook>(0)(&h, U(path), &rc);
    ASSERT_EQ(rc, PB_OK);
    ASSERT_EQ(AddWide(h, u"Anna", u"1"), PB_OK);
    ASSERT_EQ(OpenWide(reader, path, PB_MODE_READ_ONLY), PB_OK);

    ASSERT_EQ(WBatch(kBegin, &h), PB_OK);
    // A second begin while a batch is open is refused, and the batch already open goes on.
    EXPECT_EQ(WBatch(kBegin, &h), PB_ERROR);
    WideRecord bob(u"Bob", u"2"), carl(u"Carl", u"3"), team(u"Team", u"", PB_KIND_GROUP);
    for (WideRecord* r : {&bob, &carl, &team}) {
        W<PFN_WPbAddEntry>(5)(&h, &r->rec, &rc);
        ASSERT_EQ(rc, PB_OK);
    }
    // Anna holds id 1, so the three adds get 2, 3 and 4 in the order they were made.
    EXPECT_EQ(bob.rec.id, 2);
    EXPECT_EQ(carl.rec.id, 3);
    EXPECT_EQ(team.rec.id, 4);
    // The duplicate is found against a record that exists only in the batch.
    EXPECT_EQ(AddWide(h, u"Bob", u"2"), PB_DUPLICATE);
    for (uint16_t member : {uint16_t(1), bob.rec.id}) {
        W<PFN_WPbAddToGroup>(7)(&h, team.rec.id, member, &rc);
        ASSERT_EQ(rc, PB_OK);
    }
    WideRecord got;
    // With PB_ID_BY_NAME the lookup goes by name and fax. Later calls pass an id and empty strings
    // instead.
    W<PFN_WPbGetEntry>(6)(&h, &got.rec, u"Carl", u"3", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK) << "the batch's own header sees it";
    W<PFN_WPbGetEntry>(6)(&reader, &got.rec, u"Carl", u"3", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_NOT_FOUND) << "another open does not, before the commit";

    ASSERT_EQ(WBatch(kCommit, &h), PB_OK);
    // After a commit no batch is open, so a second commit is refused.
    EXPECT_EQ(WBatch(kCommit, &h), PB_ERROR);
    W<PFN_WPbGetEntry>(6)(&reader, &got.rec, u"", u"", team.rec.id, &rc);
    ASSERT_EQ(rc, PB_OK);
    // The members come back in the order they were added: Anna (id 1), then Bob.
    ASSERT_EQ(got.rec.memberCount, 2);
    EXPECT_EQ(got.members[0], 1);
    EXPECT_EQ(got.members[1], bob.rec.id);
    CloseWide(h);
    CloseWide(reader);
    // With both handles closed, pbtool must find the file consistent, which exit code 0 shows.
    EXPECT_EQ(RunTool(L"check \"" + path + L"\""), 0u);
    DeleteFileW(path.c_str());
}

// Abandon, closing with a batch open, a read-only open, the 8-bit table, no header.
TEST(EngineDll, BatchesAbandonedRefusedAndThroughTheEightBitTable) {
    const std::wstring path = TempPath(L"abandon.pb");
    const std::string pathA(path.begin(), path.end()); // temp paths are ASCII here
    PBHEADER p{};
    int rc = -1;
    // The 8-bit create, used here to drive the narrow batch table.
    N<PFN_PbCreatePhonebook>(0)(&p, pathA.c_str(), &rc);
    ASSERT_EQ(rc, PB_OK);
    NarrowRecord e;
    // Reuses one record e for every call, so each add overwrites the id, name and fax of the one
    // before it.
    auto add = [&](const char* name) {
        strcpy(e.rec.name, name);
        strcpy(e.rec.fax, "1");
        e.rec.kind = PB_KIND_ENTRY;
        N<PFN_PbAddEntry>(5)(&p, &e.rec, &rc);
        return rc;
    };
    auto find = [&](const char* name) {
        N<PFN_PbGetEntry>(6)(&p, &e.rec, name, "1", PB_ID_BY_NAME, &rc);
        return rc;
    };
    ASSERT_EQ(NBatch(kBegin, &p), PB_OK);
    ASSERT_EQ(add("Anna"), PB_OK);
    ASSERT_EQ(NBatch(kAbandon, &p), PB_OK);
    // Anna was added only inside the abandoned batch, so the lookup must miss her.
    EXPECT_EQ(find("Anna"), PB_NOT_FOUND);
    EXPECT_EQ(NBatch(kAbandon, &p), PB_ERROR);
    // After an abandon, a further abandon or a commit finds no batch and is refused.
    EXPECT_EQ(NBatch(kCommit, &p), PB_ERROR);

    ASSERT_EQ(NBatch(kBegin, &p), PB_OK);
    ASSERT_EQ(add("Bob"), PB_OK);
    ASSERT_EQ(add("Carl"), PB_OK);
    ASSERT_EQ(NBatch(kCommit, &p), PB_OK);
    EXPECT_EQ(find("Carl"), PB_OK);
    // Anna took id 1 in the abandoned batch, which was never stored. Bob gets 1 again and Carl 2.
    EXPECT_EQ(e.rec.id, 2) << "the abandoned batch's id came again";

    // Closing the file with a batch open abandons it.
    ASSERT_EQ(NBatch(kBegin, &p), PB_OK);
    ASSERT_EQ(add("Dora"), PB_OK);
    // Closes the OS handle directly while a batch holds Dora, then reopens read-only to see what
    // reached the file.
    CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));
    p = PBHEADER{};
    N<PFN_PbOpenPhonebook>(1)(&p, pathA.c_str(), PB_MODE_READ_ONLY, &rc);
    ASSERT_EQ(rc, PB_OK);
    EXPECT_EQ(find("Dora"), PB_NOT_FOUND);
    // A read-only header cannot begin a batch. The commit after it finds no batch.
    EXPECT_EQ(NBatch(kBegin, &p), PB_READ_ONLY);
    EXPECT_EQ(NBatch(kCommit, &p), PB_ERROR);
    CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));

    WPBHEADER readOnly{};
    ASSERT_EQ(OpenWide(readOnly, path, PB_MODE_READ_ONLY), PB_OK);
    EXPECT_EQ(WBatch(kBegin, &readOnly), PB_READ_ONLY);
    CloseWide(readOnly);
    for (int call : {kBegin, kCommit, kAbandon}) {
        // A null header is refused by every batch call of both tables.
        EXPECT_EQ(WBatch(call, nullptr), PB_ERROR);
        EXPECT_EQ(NBatch(call, nullptr), PB_ERROR);
    }
    EXPECT_EQ(RunTool(L"check \"" + path + L"\""), 0u);
    DeleteFileW(path.c_str());
}

TEST(EngineDll, CreateAddFindAndReopen) {
    const std::wstring path = TempPath(L"a.qpb");
    WPBHEADER h{};
    int rc = -1;
    W<PFN_WPbCreatePhonebook>(0)(&h, U(path), &rc);
    ASSERT_EQ(rc, PB_OK);
    // A create through the wide table gives a new-format file and fills the header's magic, format
    // flag and field count.
    EXPECT_EQ(h.magic, PB_MAGIC_NEW);
    EXPECT_EQ(h.isNewFormat, 1u);
    EXPECT_EQ(h.fieldCount, PB_FIELD_COUNT);
    EXPECT_EQ(AddWide(h, u"Anna Berg", u"+49 30 1234"), PB_OK);
    EXPECT_EQ(AddWide(h, u"Bob", u"0815"), PB_OK);
    EXPECT_EQ(AddWide(h, u"Team", u"", PB_KIND_GROUP), PB_OK);
    EXPECT_EQ(AddWide(h, u"Bob", u"0815"), PB_DUPLICATE);
    // Team got id 3 and Bob id 2 from the adds above.
    W<PFN_WPbAddToGroup>(7)(&h, 3, 2, &rc);
    EXPECT_EQ(rc, PB_OK);

    // "berg*" matches only "Anna Berg" here, although the case differs. The test expects exactly
    // that one match.
    char16_t piece[PB_PATTERN_PIECE_CHARS] = u"berg*";
    // Element 0 points to a piece block with count 1 and owns flag 1. Element 1 has a null piece
    // and ends the pattern.
    PbPatternBlock blocks[2] = {{piece, 1, 1, {}}, {nullptr, 1, 0, {}}};
    PbPatternElement pattern[2] = {&blocks[0], &blocks[1]};
    WideRecord r;
    uint16_t position = PB_POSITION_FIRST;
    int done = 0, found = 0;
    // Each call returns 1 when it delivered a match. The loop runs until the DLL sets done, and
    // position carries the walk between calls.
    while (!done)
        found += W<PFN_WPbFindFirstOrNext2>(4)(&h, &r.rec, pattern, &position, &done);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::u16string(r.rec.name), u"Anna Berg");
    CloseWide(h);

    // The reopen checks that the group and its member were stored in the file.
    ASSERT_EQ(OpenWide(h, path, PB_MODE_READ_WRITE), PB_OK);
    WideRecord g;
    W<PFN_WPbGetEntry>(6)(&h, &g.rec, u"", u"", 3, &rc);
    ASSERT_EQ(rc, PB_OK);
    EXPECT_EQ(g.rec.kind, PB_KIND_GROUP);
    ASSERT_EQ(g.rec.memberCount, 1);
    EXPECT_EQ(g.members[0], 2);
    // Rename through ModifyEntry; the walk without a pattern sees the new name.
    WideRecord renamed(u"Robert", u"0815");
    W<PFN_WPbModifyEntry>(8)(&h, 2, &renamed.rec, &rc);
    EXPECT_EQ(rc, PB_OK);
    WideRecord any;
    position = PB_POSITION_FIRST;
    done = 0;
    std::u16string names;
    while (!done)
        if (W<PFN_WPbFindFirstOrNext>(3)(&h, &any.rec, &position, &done))
            names += std::u16string(any.rec.name) + u";";
    // The unfiltered walk lists entries before groups and shows Bob under his new name.
    EXPECT_EQ(names, u"Anna Berg;Robert;Team;");
    W<PFN_WPbFreePBE>(2)(&h, &any.rec); // frees nothing of ours
    // Removing Bob also takes him out of Team, which the member count of 0 then shows.
    W<PFN_WPbRemoveEntry>(9)(&h, 2, &rc);
    EXPECT_EQ(rc, PB_OK);
    W<PFN_WPbGetEntry>(6)(&h, &g.rec, u"", u"", 3, &rc);
    EXPECT_EQ(g.rec.memberCount, 0);
    CloseWide(h);
    EXPECT_EQ(RunTool(L"check \"" + path + L"\""), 0u);
    DeleteFileW(path.c_str());
}

TEST(EngineDll, BothTablesOpenBothFormats) {
    const std::wstring oldPath = TempPath(L"b.pb"), newPath = TempPath(L"b.qpb");
    std::string oldA(oldPath.begin(), oldPath.end()); // temp paths are ASCII here
    PBHEADER p{};
    int rc = -1;
    // An 8-bit create makes an old-format file: the magic is the old one and the format flag is 0.
    N<PFN_PbCreatePhonebook>(0)(&p, oldA.c_str(), &rc);
    ASSERT_EQ(rc, PB_OK);
    EXPECT_EQ(p.magic, PB_MAGIC_OLD);
    EXPECT_EQ(p.isNewFormat, 0u);
    PBE e{};
    e.kind = PB_KIND_ENTRY;
    strcpy(e.name, "Ren\xE9"); // Windows-1252 in the ANSI code page of the test prefix
    strcpy(e.fax, "1");
    N<PFN_PbAddEntry>(5)(&p, &e, &rc);
    EXPECT_EQ(rc, PB_OK);
    CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));

    WPBHEADER h{};
    W<PFN_WPbCreatePhonebook>(0)(&h, U(newPath), &rc);
    CloseWide(h);

    // The wide table on the old file: its magic, the file's format.
    ASSERT_EQ(OpenWide(h, oldPath, PB_MODE_READ_ONLY), PB_OK);
    // The magic follows the table used, and isNewFormat follows the file. The wide table on the
    // old file reports the new magic with a format flag of 0.
    EXPECT_EQ(h.magic, PB_MAGIC_NEW);
    EXPECT_EQ(h.isNewFormat, 0u);
    WideRecord r;
    // The entry stored as a Windows-1252 byte is found by its wide name.
    W<PFN_WPbGetEntry>(6)(&h, &r.rec, u"René", u"1", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK);
    CloseWide(h);

    PBHEADER q{};
    N<PFN_PbOpenPhonebook>(1)(&q, std::string(newPath.begin(), newPath.end()).c_str(), PB_MODE_READ_WRITE,
                              &rc);
    ASSERT_EQ(rc, PB_OK);
    // The mirror case: the 8-bit table on a new-format file reports the old magic with a format
    // flag of 1.
    EXPECT_EQ(q.magic, PB_MAGIC_OLD);
    EXPECT_EQ(q.isNewFormat, 1u);
    // A successful CloseHandle shows the header carried a real, open OS handle.
    EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(q))));
    DeleteFileW(oldPath.c_str());
    DeleteFileW(newPath.c_str());
}

// Every call of the 8-bit table on an old-format file.
TEST(EngineDll, EightBitTableEditsAndWalks) {
    const std::wstring path = TempPath(L"e.pb");
    const std::string pathA(path.begin(), path.end());
    PBHEADER p{};
    int rc = -1;
    N<PFN_PbCreatePhonebook>(0)(&p, pathA.c_str(), &rc);
    ASSERT_EQ(rc, PB_OK);
    // The file is closed and reopened read-write, so the edits below go through an open rather
    // than the header from create.
    CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));
    p = PBHEADER{};
    N<PFN_PbOpenPhonebook>(1)(&p, pathA.c_str(), PB_MODE_READ_WRITE, &rc);
    ASSERT_EQ(rc, PB_OK);

    NarrowRecord narrow;
    PBE& e = narrow.rec;
    auto& buffers = narrow.buffers;
    auto add = [&](const char* name, const char* fax, uint8_t kind) {
        e.kind = kind;
        strcpy(e.name, name);
        strcpy(e.fax, fax);
        // The phone field is filled only for entries. The group add leaves that buffer empty, and
        // the modify then sends it empty.
        strcpy(buffers[PB_FIELD_PHONE], kind == PB_KIND_ENTRY ? "555 0100" : "");
        N<PFN_PbAddEntry>(5)(&p, &e, &rc);
        // Returns 0 on failure, so the ASSERT_NE checks below catch a failed add.
        return rc == PB_OK ? e.id : 0;
    };
    const uint16_t anna = add("Anna", "1", PB_KIND_ENTRY);
    const uint16_t team = add("Team", "", PB_KIND_GROUP);
    ASSERT_NE(anna, 0);
    ASSERT_NE(team, 0);
    N<PFN_PbAddToGroup>(7)(&p, team, anna, &rc);
    EXPECT_EQ(rc, PB_OK);
    // The modify reuses e as it was left after the group add, only with a new name and fax.
    strcpy(e.name, "Anna Maria");
    strcpy(e.fax, "1");
    N<PFN_PbModifyEntry>(8)(&p, anna, &e, &rc);
    EXPECT_EQ(rc, PB_OK);

    // "maria*" matches only "Anna Maria", after the modify above.
    char piece[PB_PATTERN_PIECE_CHARS] = "maria*";
    PbPatternBlock blocks[2] = {{piece, 1, 1, {}}, {nullptr, 1, 0, {}}};
    PbPatternElement pattern[2] = {&blocks[0], &blocks[1]};
    uint16_t position = PB_POSITION_FIRST;
    int done = 0, found = 0;
    while (!done)
        found += N<PFN_PbFindFirstOrNext2>(4)(&p, &e, pattern, &position, &done);
    EXPECT_EQ(found, 1);
    position = PB_POSITION_FIRST;
    done = 0;
    found = 0;
    // Without a pattern the walk delivers both records, Anna Maria and Team.
    while (!done)
        found += N<PFN_PbFindFirstOrNext>(3)(&p, &e, &position, &done);
    EXPECT_EQ(found, 2);

    N<PFN_PbGetEntry>(6)(&p, &e, "", "", team, &rc);
    ASSERT_EQ(rc, PB_OK);
    EXPECT_EQ(e.memberCount, 1);
    N<PFN_PbRemoveFromGroup>(10)(&p, team, anna, &rc);
    EXPECT_EQ(rc, PB_OK);
    // The lookup by name loads the fields into buffers, so the empty phone below is what the file
    // holds.
    N<PFN_PbGetEntry>(6)(&p, &e, "Anna Maria", "1", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK);
    EXPECT_STREQ(buffers[PB_FIELD_PHONE], ""); // the modify sent an empty phone
    N<PFN_PbRemoveEntry>(9)(&p, anna, &rc);
    EXPECT_EQ(rc, PB_OK);
    N<PFN_PbFreePBE>(2)(&p, &e);
    CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));
    EXPECT_EQ(RunTool(L"check \"" + path + L"\""), 0u);
    DeleteFileW(path.c_str());
}

TEST(EngineDll, OneWriterAndReadersWhoSeeItsChanges) {
    const std::wstring path = TempPath(L"c.qpb");
    WPBHEADER writer{}, second{}, reader{};
    int rc = -1;
    W<PFN_WPbCreatePhonebook>(0)(&writer, U(path), &rc);
    ASSERT_EQ(rc, PB_OK);
    // A second read-write open is refused while the writer holds the file, and the header's file
    // stays -1.
    EXPECT_EQ(OpenWide(second, path, PB_MODE_READ_WRITE), PB_ACCESS_DENIED);
    EXPECT_EQ(second.file, -1);
    ASSERT_EQ(OpenWide(reader, path, PB_MODE_READ_ONLY), PB_OK);
    // Another process cannot write while we do.
    EXPECT_NE(RunTool(L"add-entry \"" + path + L"\" Other 1"), 0u);
    EXPECT_EQ(AddWide(writer, u"Anna", u"1"), PB_OK);
    WideRecord r;
    W<PFN_WPbGetEntry>(6)(&reader, &r.rec, u"Anna", u"1", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK);
    // An add through a read-only header is refused, even when the file is open for writing
    // elsewhere.
    EXPECT_EQ(AddWide(reader, u"Bob", u"2"), PB_READ_ONLY);
    CloseWide(writer);

    // With only a reader left, another process may write, and the reader sees it next call.
    EXPECT_EQ(RunTool(L"add-entry \"" + path + L"\" Carl 3"), 0u);
    W<PFN_WPbGetEntry>(6)(&reader, &r.rec, u"Carl", u"3", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK);
    CloseWide(reader);
    DeleteFileW(path.c_str());
}

TEST(EngineDll, WriteProtectedAndForeignFiles) {
    const std::wstring path = TempPath(L"d.qpb");
    WPBHEADER h{};
    int rc = -1;
    W<PFN_WPbCreatePhonebook>(0)(&h, U(path), &rc);
    CloseWide(h);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // Windows refuses a read-write open of a write-protected file (the store then retries
    // read-only). Wine running as root maps the attribute to Unix permissions that root
    // ignores, so only the read-only open is checked on both.
    if (OpenWide(h, path, PB_MODE_READ_WRITE) == PB_OK)
        CloseWide(h);
    else
        EXPECT_EQ(h.file, -1);
    EXPECT_EQ(OpenWide(h, path, PB_MODE_READ_ONLY), PB_OK);
    CloseWide(h);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Overwrites the phonebook with 77 bytes of plain text, so the open finds a file that exists
    // but is not a phonebook.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(f, "this is not a phonebook at all, just some words long enough to look like one", 77, &written,
              nullptr);
    CloseHandle(f);
    EXPECT_EQ(OpenWide(h, path, PB_MODE_READ_WRITE), PB_BAD_FILE);
    EXPECT_EQ(h.file, -1);
    // A path that does not exist gives PB_NOT_FOUND, unlike the foreign file's PB_BAD_FILE.
    EXPECT_EQ(OpenWide(h, TempPath(L"missing.qpb"), PB_MODE_READ_ONLY), PB_NOT_FOUND);
    DeleteFileW(path.c_str());
}

// The search pattern built byte by byte as the store's call site lays it out: the argument is
// the address of an array of 8-byte pointers, each to a 16-byte control block (piece pointer,
// count 1, owns flag 1) that lies wherever its allocator put it, ending in an element whose
// block has a null piece pointer. Nothing here uses the engine header's pattern types.
TEST(EngineDll, SearchPatternIsAnArrayOfPointersToScatteredBlocks) {
    const std::wstring path = TempPath(L"pattern.qpb");
    WPBHEADER h{};
    int rc = -1;
    W<PFN_WPbCreatePhonebook>(0)(&h, U(path), &rc);
    ASSERT_EQ(rc, PB_OK);
    EXPECT_EQ(AddWide(h, u"Anna Berg", u"+49 30 1234"), PB_OK);
    EXPECT_EQ(AddWide(h, u"Anna Koch", u"0815"), PB_OK);
    EXPECT_EQ(AddWide(h, u"Bernd Berg", u"0816"), PB_OK);

    // Each piece is zero-filled past its text and aligned like the store's buffers.
    alignas(8) char16_t wide[3][32] = {u"anna*", u"berg*", u"zzz*"};
    alignas(8) char narrow[3][32] = {"anna*", "berg*", "zzz*"};
    // One arena; blocks at scattered 16-byte slots, out of order and with gaps between them.
    alignas(16) unsigned char arena[512];
    // The arena is filled with a nonzero byte, so no slot outside the written blocks reads as a
    // zero pointer or a terminator.
    std::memset(arena, 0xCD, sizeof arena);
    // Writes one 16-byte block at the given offset: the piece pointer in bytes 0 to 7, a 32-bit
    // count of 1 in bytes 8 to 11, the owns flag in byte 12 (1 with a piece, 0 for the
    // terminator), then three zero bytes. It returns the block's address.
    const auto block = [&](size_t offset, const void* piece) -> void* {
        unsigned char* b = arena + offset;
        std::memcpy(b, &piece, 8);
        const int32_t count = 1;
        std::memcpy(b + 8, &count, 4);
        b[12] = piece ? 1 : 0;
        std::memset(b + 13, 0, 3);
        return b;
    };
    struct Case {
        const char* label;
        int table; // 0 wide, 1 8-bit
        const void* pieces[3];
        int expected;
    };
    // Two pieces must both match, so "anna*" with "berg*" finds only Anna Berg. "berg*" alone
    // finds Anna Berg and Bernd Berg.
    const Case cases[] = {
        {"wide, two pieces", 0, {wide[0], wide[1], wide[2]}, 1},
        {"8-bit, two pieces", 1, {narrow[0], narrow[1], narrow[2]}, 1},
        {"wide, one piece", 0, {wide[1], nullptr, wide[2]}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Elements: piece blocks at offsets 320 and 48, the terminator at 192; after the
        // terminator comes an element whose piece ("zzz*") would match nothing if the engine
        // read past the end.
        void* elements[4];
        size_t n = 0;
        elements[n++] = block(320, c.pieces[0]);
        if (c.pieces[1])
            elements[n++] = block(48, c.pieces[1]);
        // Whatever the case, the terminator follows the pieces, and the "zzz*" element after it
        // must be ignored.
        elements[n++] = block(192, nullptr);
        elements[n++] = block(448, c.pieces[2]);

        int found = 0, done = 0;
        uint16_t position = PB_POSITION_FIRST;
        if (c.table == 0) {
            WideRecord r;
            // found <= 3 stops the loop if the walk never sets done, so a runaway walk fails the
            // count instead of hanging.
            while (!done && found <= 3)
                found += W<PFN_WPbFindFirstOrNext2>(4)(&h, &r.rec, elements, &position, &done);
        } else {
            // The 8-bit case opens its own read-only header on the same file while h stays open
            // read-write.
            PBHEADER p{};
            N<PFN_PbOpenPhonebook>(1)(&p, std::string(path.begin(), path.end()).c_str(), PB_MODE_READ_ONLY, &rc);
            ASSERT_EQ(rc, PB_OK);
            PBE e{};
            char buffers[PB_FIELD_COUNT][PB_FIELD_BUFFER_CHARS]{};
            char* fields[PB_FIELD_COUNT];
            for (int i = 0; i < PB_FIELD_COUNT; ++i)
                fields[i] = buffers[i];
            uint16_t members[PB_MAX_RECORDS]{};
            e.fields = fields;
            e.members = members;
            while (!done && found <= 3)
                found += N<PFN_PbFindFirstOrNext2>(4)(&p, &e, elements, &position, &done);
            CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));
        }
        EXPECT_EQ(found, c.expected);
    }
    CloseWide(h);
    DeleteFileW(path.c_str());
}

// pbtool.exe writes old-format texts in the system's page, as the program does: "€" and "é"
// are the page's own bytes, which the 8-bit table reads back as they are, and the wide table
// finds the entry by its wide name.
TEST(EngineDll, PbtoolKeepsTheEuroInAnOldFormatPhonebook) {
    // The bytes in this test are the Windows-1252 forms of the two characters, so it runs only
    // where that is the ANSI code page.
    if (GetACP() != 1252)
        GTEST_SKIP() << "the bytes are the Western page's";
    const std::wstring path = TempPath(L"euro.pb");
    ASSERT_EQ(RunTool(L"create \"" + path + L"\" --old"), 0u);
    ASSERT_EQ(RunTool(L"add-entry \"" + path + L"\" \"Caf\u00E9 \u20ACuro\" 100"), 0u);

    PBHEADER p{};
    int rc = -1;
    const std::string narrowPath(path.begin(), path.end()); // a temp folder of Latin letters
    N<PFN_PbOpenPhonebook>(1)(&p, narrowPath.c_str(), PB_MODE_READ_ONLY, &rc);
    ASSERT_EQ(rc, PB_OK);
    NarrowRecord narrow;
    PBE& e = narrow.rec;
    // The narrow lookup passes the name as the page's own bytes, so it matches only if pbtool
    // stored them unchanged.
    N<PFN_PbGetEntry>(6)(&p, &e, "Caf\xE9 \x80uro", "100", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK);
    EXPECT_STREQ(e.name, "Caf\xE9 \x80uro");
    CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(p)));

    WPBHEADER h{};
    ASSERT_EQ(OpenWide(h, path, PB_MODE_READ_ONLY), PB_OK);
    WideRecord r;
    W<PFN_WPbGetEntry>(6)(&h, &r.rec, u"Caf\u00E9 \u20ACuro", u"100", PB_ID_BY_NAME, &rc);
    EXPECT_EQ(rc, PB_OK);
    CloseWide(h);
    DeleteFileW(path.c_str());
}

// pbtool.exe recover on Windows files: NEW is made with CREATE_NEW, so an existing file is
// refused and left alone, and the damaged file is only ever read.
TEST(EngineDll, RecoverMakesANewPhonebookAndNeverReplacesOne) {
    const std::wstring book = TempPath(L"r.qpb"), damaged = TempPath(L"r-damaged.qpb"),
                       cut = TempPath(L"r-cut.qpb"), rescued = TempPath(L"r-new.qpb"),
                       fromDamaged = TempPath(L"r-new2.qpb"), fromCut = TempPath(L"r-new3.qpb");
    WPBHEADER h{};
    int rc = -1;
    W<PFN_WPbCreatePhonebook>(0)(&h, U(book), &rc);
    ASSERT_EQ(rc, PB_OK);
    ASSERT_EQ(AddWide(h, u"Anna", u"1"), PB_OK);
    ASSERT_EQ(AddWide(h, u"Bob", u"2"), PB_OK);
    CloseWide(h);
    // Returns an empty string when the file cannot be opened, so a missing file compares unequal
    // to any real content.
    auto bytesOf = [](const std::wstring& path) {
        std::string bytes;
        HANDLE f =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n)
            bytes.append(buffer, n);
        CloseHandle(f);
        return bytes;
    };
    auto write = [](const std::wstring& path, const std::string& bytes) {
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(f);
    };
    std::string bytes = bytesOf(book);
    // The file must be longer than 200 bytes, so the flipped byte at 134 and the 100-byte cut both
    // fall inside it.
    ASSERT_GT(bytes.size(), 200u);
    bytes[128 + 6] ^= 0x40; // inside Anna, the first record written, which sits right after the header
    write(damaged, bytes);
    // Keeps only the first 100 bytes, fewer than the 128 that come before the first record.
    write(cut, bytes.substr(0, 100));

    EXPECT_EQ(RunTool(L"recover \"" + book + L"\" \"" + rescued + L"\""), 0u);
    EXPECT_EQ(RunTool(L"check \"" + rescued + L"\""), 0u);
    const std::string made = bytesOf(rescued);
    // A second recover to an existing NEW path exits with 1 and must leave the rescued file byte
    // for byte as it was.
    EXPECT_EQ(RunTool(L"recover \"" + book + L"\" \"" + rescued + L"\""), 1u);
    EXPECT_EQ(bytesOf(rescued), made);
    // The damaged source gives exit code 3, yet its output still checks clean, and the source
    // itself must be unchanged afterwards.
    EXPECT_EQ(RunTool(L"recover \"" + damaged + L"\" \"" + fromDamaged + L"\""), 3u);
    EXPECT_EQ(RunTool(L"check \"" + fromDamaged + L"\""), 0u);
    EXPECT_EQ(bytesOf(damaged), bytes);
    // The cut source gives exit code 4, and no output file may exist after it.
    EXPECT_EQ(RunTool(L"recover \"" + cut + L"\" \"" + fromCut + L"\""), 4u);
    EXPECT_EQ(GetFileAttributesW(fromCut.c_str()), INVALID_FILE_ATTRIBUTES);
    // Removes every file, including those the test expects never to exist, since DeleteFileW on a
    // missing path simply fails.
    for (const std::wstring* path : {&book, &damaged, &cut, &rescued, &fromDamaged, &fromCut})
        DeleteFileW(path->c_str());
}

} // namespace
