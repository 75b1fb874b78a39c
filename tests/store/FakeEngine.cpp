// A stand-in phonebook engine for the store's tests: the cases the real engine never makes.
// Built twice: with both tables (FAKE_ENGINE_BOTH_TABLES) and with the wide table only. The
// environment variable PB_FAKE_ENGINE_MODE, read at each call, picks the behaviour:
//   contradict  the wide table calls every file old-format, the 8-bit table new-format
//   wrongmagic  opens succeed with the right format flag but a wrong magic
//   endless     every walk delivers one more entry and is never done
//   addfails    every add answers a generic error
//   writefails  lookups and removals succeed, batches begin, and every commit fails as a full
//               disk would (in the other modes a batch is refused, and the store goes on
//               without)
// The wide-only build opens any file; it reports the new format only for a ".qpb" name.
// Opens hold a real handle on the file, so the store's close can be checked.
#include "engine/include/PhonebookEngine.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

long openCalls = 0;
long addCalls = 0;
long lookupCalls = 0; // GetEntry and AddToGroup

std::string Mode() {
    char value[64] = {};
    const DWORD n = GetEnvironmentVariableA("PB_FAKE_ENGINE_MODE", value, sizeof(value));
    return n > 0 && n < sizeof(value) ? std::string(value, n) : std::string();
}

HANDLE OpenFileHandle(const wchar_t* path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

[[maybe_unused]] bool EndsWithQpb(const std::wstring& path) {
    return path.size() >= 4 && _wcsicmp(path.c_str() + path.size() - 4, L".qpb") == 0;
}

template <class Header> void Fill(Header& header, HANDLE file, uint16_t magic, bool newFormat) {
    std::memset(static_cast<void*>(&header), 0, sizeof(header));
    header.magic = magic;
    header.fieldCount = PB_FIELD_COUNT;
    header.isNewFormat = newFormat ? 1 : 0;
    if constexpr (sizeof(header.file) == 8)
        header.file = reinterpret_cast<intptr_t>(file);
    else
        header.file = static_cast<int32_t>(reinterpret_cast<intptr_t>(file));
}

template <class Header> void OpenAny(Header* h, const std::wstring& path, bool wide, int* rc) {
    ++openCalls;
    const HANDLE file = OpenFileHandle(path.c_str());
    if (file == INVALID_HANDLE_VALUE) {
        h->file = -1;
        *rc = PB_ACCESS_DENIED;
        return;
    }
    const std::string mode = Mode();
    bool newFormat = wide;
    uint16_t magic = wide ? PB_MAGIC_NEW : PB_MAGIC_OLD;
#ifdef FAKE_ENGINE_BOTH_TABLES
    if (mode == "contradict")
        newFormat = !wide;
    if (mode == "wrongmagic")
        magic = 1;
#else
    newFormat = EndsWithQpb(path);
#endif
    Fill(*h, file, magic, newFormat);
    *rc = PB_OK;
}

template <class Record> int Find(Record* rec, uint16_t* position, int* done) {
    if (Mode() == "endless") {
        rec->id = ++*position == PB_POSITION_FIRST ? 1 : *position;
        rec->kind = PB_KIND_ENTRY;
        rec->name[0] = 'E';
        rec->name[1] = 0;
        *done = 0;
        return 1;
    }
    *done = 1;
    return 0;
}

template <class Record> void Add(Record* rec, int* rc) {
    ++addCalls;
    if (Mode() == "addfails") {
        *rc = PB_ERROR;
        return;
    }
    rec->id = static_cast<uint16_t>(addCalls);
    *rc = PB_OK;
}

// A lookup: in the writefails mode every id is an entry (so that removals go ahead), in the
// others nothing is found.
template <class Record> int Found(Record* rec, uint16_t id) {
    if (Mode() != "writefails")
        return PB_NOT_FOUND;
    rec->id = id;
    rec->kind = PB_KIND_ENTRY;
    rec->memberCount = 0;
    return PB_OK;
}

} // namespace

#define FAKE_EXPORT extern "C" __declspec(dllexport)

FAKE_EXPORT long FakeEngineOpenCalls() {
    return openCalls;
}
FAKE_EXPORT long FakeEngineAddCalls() {
    return addCalls;
}
FAKE_EXPORT long FakeEngineLookupCalls() {
    return lookupCalls;
}
FAKE_EXPORT void FakeEngineResetCounters() {
    openCalls = addCalls = lookupCalls = 0;
}

FAKE_EXPORT void WPbCreatePhonebook(WPBHEADER* h, const char16_t*, int* rc) {
    h->file = -1;
    *rc = PB_ERROR;
}
FAKE_EXPORT void WPbOpenPhonebook(WPBHEADER* h, const char16_t* path, int, int* rc) {
    OpenAny(h, reinterpret_cast<const wchar_t*>(path), true, rc);
}
FAKE_EXPORT void WPbFreePBE(WPBHEADER*, WPBE*) {}
FAKE_EXPORT int WPbFindFirstOrNext(WPBHEADER*, WPBE* rec, uint16_t* position, int* done) {
    return Find(rec, position, done);
}
FAKE_EXPORT int WPbFindFirstOrNext2(WPBHEADER*, WPBE* rec, const void*, uint16_t* position, int* done) {
    return Find(rec, position, done);
}
FAKE_EXPORT void WPbAddEntry(WPBHEADER*, WPBE* rec, int* rc) {
    Add(rec, rc);
}
FAKE_EXPORT void WPbGetEntry(WPBHEADER*, WPBE* rec, const char16_t*, const char16_t*, uint16_t id, int* rc) {
    ++lookupCalls;
    *rc = Found(rec, id);
}
FAKE_EXPORT void WPbAddToGroup(WPBHEADER*, uint16_t, uint16_t, int* rc) {
    ++lookupCalls;
    *rc = PB_ERROR;
}
FAKE_EXPORT void WPbModifyEntry(WPBHEADER*, uint16_t, WPBE*, int* rc) {
    *rc = PB_ERROR;
}
FAKE_EXPORT void WPbRemoveEntry(WPBHEADER*, uint16_t, int* rc) {
    *rc = Mode() == "writefails" ? PB_OK : PB_ERROR;
}
FAKE_EXPORT void WPbBeginBatch(WPBHEADER*, int* rc) {
    *rc = Mode() == "writefails" ? PB_OK : PB_ERROR;
}
FAKE_EXPORT void WPbCommitBatch(WPBHEADER*, int* rc) {
    *rc = PB_IO_ERROR;
}
FAKE_EXPORT void WPbAbandonBatch(WPBHEADER*, int* rc) {
    *rc = PB_OK;
}
FAKE_EXPORT void WPbRemoveFromGroup(WPBHEADER*, uint16_t, uint16_t, int* rc) {
    *rc = PB_ERROR;
}

#ifdef FAKE_ENGINE_BOTH_TABLES
FAKE_EXPORT void PbCreatePhonebook(PBHEADER* h, const char*, int* rc) {
    h->file = -1;
    *rc = PB_ERROR;
}
FAKE_EXPORT void PbOpenPhonebook(PBHEADER* h, const char* path, int, int* rc) {
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
    OpenAny(h, wide, false, rc);
}
FAKE_EXPORT void PbFreePBE(PBHEADER*, PBE*) {}
FAKE_EXPORT int PbFindFirstOrNext(PBHEADER*, PBE* rec, uint16_t* position, int* done) {
    return Find(rec, position, done);
}
FAKE_EXPORT int PbFindFirstOrNext2(PBHEADER*, PBE* rec, const void*, uint16_t* position, int* done) {
    return Find(rec, position, done);
}
FAKE_EXPORT void PbAddEntry(PBHEADER*, PBE* rec, int* rc) {
    Add(rec, rc);
}
FAKE_EXPORT void PbGetEntry(PBHEADER*, PBE* rec, const char*, const char*, uint16_t id, int* rc) {
    ++lookupCalls;
    *rc = Found(rec, id);
}
FAKE_EXPORT void PbAddToGroup(PBHEADER*, uint16_t, uint16_t, int* rc) {
    ++lookupCalls;
    *rc = PB_ERROR;
}
FAKE_EXPORT void PbModifyEntry(PBHEADER*, uint16_t, PBE*, int* rc) {
    *rc = PB_ERROR;
}
FAKE_EXPORT void PbRemoveEntry(PBHEADER*, uint16_t, int* rc) {
    *rc = Mode() == "writefails" ? PB_OK : PB_ERROR;
}
FAKE_EXPORT void PbBeginBatch(PBHEADER*, int* rc) {
    *rc = Mode() == "writefails" ? PB_OK : PB_ERROR;
}
FAKE_EXPORT void PbCommitBatch(PBHEADER*, int* rc) {
    *rc = PB_IO_ERROR;
}
FAKE_EXPORT void PbAbandonBatch(PBHEADER*, int* rc) {
    *rc = PB_OK;
}
FAKE_EXPORT void PbRemoveFromGroup(PBHEADER*, uint16_t, uint16_t, int* rc) {
    *rc = PB_ERROR;
}
#endif
