// qzfpd02.dll: the two tables of 11 exports and the three batch calls of each table (names
// fixed by qzfpd02.def). Each call wraps the header's handle in a Win32File and hands over to
// the portable core; nothing thrown leaves.
#include "EngineApi.h"
#include "PhonebookEngine.h"
#include "PlatformFiles.h"
#include "Win32File.h"
#include "text/CodePage.h"

#include <windows.h>

using namespace pbengine;

namespace {

// One core serves every export and every open file and keeps per-file state under the handle's
// key. It is built on first use with the system code page.
EngineCore& Core() {
    static EngineCore core(text::SystemCodePage());
    return core;
}

// Callers may pass a null rc.
void SetRc(int* rc, int value) {
    if (rc)
        *rc = value;
}

// Chooses by the width of file: the 8-bit header's 32-bit value is sign-extended back to a full
// handle.
template <class Table> HANDLE HandleOf(const typename Table::Header* h) {
    if constexpr (sizeof(h->file) == 4)
        return reinterpret_cast<HANDLE>(PbHeaderHandle(*h));
    else
        return reinterpret_cast<HANDLE>(WPbHeaderHandle(*h));
}

// Both -1 (set by Clear) and 0 (a header the store zeroed and never opened) mean no file.
template <class Table> bool HasFile(const typename Table::Header* h) {
    return h && h->file != -1 && h->file != 0;
}

// A failed open leaves the header zeroed with file at -1, which HasFile reads as no file.
template <class Table> void Clear(typename Table::Header* h) {
    if (!h)
        return;
    ZeroMemory(h, sizeof *h);
    h->file = -1;
}

template <class Table>
void Open(typename Table::Header* h, const std::u16string& path, bool create, bool oldFormat, int mode,
          int* rc) {
    if (!h) {
        SetRc(rc, PB_ERROR);
        return;
    }
    // Creating always opens read-write; mode counts only when an existing file is opened.
    const bool readOnly = !create && mode == PB_MODE_READ_ONLY;
    OpenedFile file;
    // A null path arrives here empty and is answered PB_NOT_FOUND without touching the disk.
    int result = path.empty() ? PB_NOT_FOUND
                 : create     ? CreatePhonebookFile(path, oldFormat ? Format::Old : Format::New, file)
                              : OpenFileHandle(path, readOnly, file);
    // The 8-bit header keeps the handle in 32 bits; 64-bit Windows hands out kernel handles
    // that fit, sign-extended. Anything else could not be closed by the store: refuse it.
    if (result == PB_OK && sizeof(h->file) == 4 &&
        static_cast<int64_t>(static_cast<int32_t>(file.handle)) != file.handle)
        result = PB_ERROR;
    // For the 8-bit header, a handle of 0x80000000 reads back as -2147483648 and widens to
    // 0xFFFFFFFF80000000, so the check above refuses it; 0x1A4 round-trips and passes.
    Format format = Format::New;
    // Core().Open reads the file and reports its format through format, which FillHeader records.
    if (result == PB_OK)
        result = Core().Open(*file.io, static_cast<uint64_t>(file.handle), format);
    if (result != PB_OK) {
        // A handle that was obtained is released here, also when only the 32-bit check refused it.
        // Before that, the core drops whatever it kept under that key.
        if (file.handle != -1) {
            Core().Forget(static_cast<uint64_t>(file.handle));
            CloseFileHandle(file.handle);
        }
        Clear<Table>(h);
        SetRc(rc, result);
        return;
    }
    // FillHeader stores the format, the handle value and the read-only flag in the caller's
    // header.
    EngineApi<Table>::FillHeader(h, format, file.handle, readOnly);
    SetRc(rc, PB_OK);
}

std::u16string PathW(const char16_t* path) {
    return path ? std::u16string(path) : std::u16string();
}
// Narrow paths are widened with the core's codec before reaching the shared open code.
std::u16string PathA(const char* path) {
    return path ? Core().codec().Widen(path) : std::u16string();
}

// Runs one call on the header's file; any exception becomes PB_ERROR.
template <class Table, class F> int OnFile(const typename Table::Header* h, F&& body) {
    // Runs nothing for a header without a file.
    if (!HasFile<Table>(h))
        return PB_ERROR;
    try {
        Win32File io(HandleOf<Table>(h));
        // The key is the handle value itself, the same number Open gave the core, so each call
        // finds the state kept for that open file. For 8-bit headers this holds because Open
        // refused handles that do not survive 32 bits.
        const uint64_t key = reinterpret_cast<uintptr_t>(HandleOf<Table>(h));
        return body(io, key);
    } catch (...) {
        return PB_ERROR;
    }
}

// Returns the count FindNext reports as delivered. done starts at 1, so a call that never reaches
// FindNext (no file, or an exception) ends the caller's walk with 0.
template <class Table>
int Find(typename Table::Header* h, typename Table::Entry* rec, const void* pattern, uint16_t* position,
         int* done) {
    int delivered = 0;
    if (done)
        *done = 1;
    OnFile<Table>(h, [&](FileIo& io, uint64_t key) {
        delivered = EngineApi<Table>::FindNext(Core(), io, key, rec, pattern, position, done);
        // OnFile's result code is dropped here; only delivered and done reach the caller.
        return PB_OK;
    });
    return delivered;
}

template <class Table> void BeginBatch(typename Table::Header* h, int* rc) {
    // Begin passes the header on as well, while Commit and Abandon work from the file and key
    // alone.
    SetRc(rc, OnFile<Table>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<Table>::BeginBatch(Core(), io, key, h);
          }));
}
template <class Table> void CommitBatch(typename Table::Header* h, int* rc) {
    SetRc(rc, OnFile<Table>(h, [&](FileIo& io, uint64_t key) { return Core().CommitBatch(io, key); }));
}
template <class Table> void AbandonBatch(typename Table::Header* h, int* rc) {
    // Abandoning needs no file access, only the key the batch was kept under.
    SetRc(rc, OnFile<Table>(h, [&](FileIo&, uint64_t key) { return Core().AbandonBatch(key); }));
}

} // namespace

// C linkage keeps the exported names unmangled, matching the names in the export tables.
#define PB_EXPORT extern "C" __declspec(dllexport)

// ---- Wide table ----
PB_EXPORT void WPbCreatePhonebook(WPBHEADER* h, const char16_t* path, int* rc) {
    try {
        // The wide table creates new-format files. The try also covers the path copy, which can
        // throw before Open runs.
        Open<WideTable>(h, PathW(path), true, false, PB_MODE_READ_WRITE, rc);
    } catch (...) {
        SetRc(rc, PB_ERROR);
    }
}
PB_EXPORT void WPbOpenPhonebook(WPBHEADER* h, const char16_t* path, int mode, int* rc) {
    try {
        // The format flag counts only when creating; opening takes either format, and Core().Open
        // reports which one it found.
        Open<WideTable>(h, PathW(path), false, false, mode, rc);
    } catch (...) {
        SetRc(rc, PB_ERROR);
    }
}
// Nothing to release: the record and its buffers belong to the caller.
PB_EXPORT void WPbFreePBE(WPBHEADER*, WPBE*) {}
PB_EXPORT int WPbFindFirstOrNext(WPBHEADER* h, WPBE* rec, uint16_t* position, int* done) {
    return Find<WideTable>(h, rec, nullptr, position, done);
}
PB_EXPORT int WPbFindFirstOrNext2(WPBHEADER* h, WPBE* rec, const void* pattern, uint16_t* position,
                                  int* done) {
    return Find<WideTable>(h, rec, pattern, position, done);
}
PB_EXPORT void WPbAddEntry(WPBHEADER* h, WPBE* rec, int* rc) {
    SetRc(rc, OnFile<WideTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<WideTable>::Add(Core(), io, key, h, rec);
          }));
}
PB_EXPORT void WPbGetEntry(WPBHEADER* h, WPBE* rec, const char16_t* name, const char16_t* fax, uint16_t id,
                           int* rc) {
    SetRc(rc, OnFile<WideTable>(h, [&](FileIo& io, uint64_t key) {
              // name and fax travel with id; PB_ID_BY_NAME as id selects the lookup by name and
              // fax.
              return EngineApi<WideTable>::Get(Core(), io, key, h, rec, name, fax, id);
          }));
}
PB_EXPORT void WPbAddToGroup(WPBHEADER* h, uint16_t groupId, uint16_t entryId, int* rc) {
    SetRc(rc, OnFile<WideTable>(h, [&](FileIo& io, uint64_t key) {
              // The three id-only changes test Writable here and answer PB_READ_ONLY without
              // reaching the core; Add and Modify pass the header on instead.
              return EngineApi<WideTable>::Writable(h) ? Core().AddToGroup(io, key, groupId, entryId)
                                                       : int(PB_READ_ONLY);
          }));
}
PB_EXPORT void WPbModifyEntry(WPBHEADER* h, uint16_t id, WPBE* rec, int* rc) {
    SetRc(rc, OnFile<WideTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<WideTable>::Modify(Core(), io, key, h, id, rec);
          }));
}
PB_EXPORT void WPbRemoveEntry(WPBHEADER* h, uint16_t id, int* rc) {
    SetRc(rc, OnFile<WideTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<WideTable>::Writable(h) ? Core().Remove(io, key, id) : int(PB_READ_ONLY);
          }));
}
PB_EXPORT void WPbRemoveFromGroup(WPBHEADER* h, uint16_t groupId, uint16_t entryId, int* rc) {
    SetRc(rc, OnFile<WideTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<WideTable>::Writable(h) ? Core().RemoveFromGroup(io, key, groupId, entryId)
                                                       : int(PB_READ_ONLY);
          }));
}

// ---- 8-bit table (texts in the ANSI code page) ----
PB_EXPORT void PbCreatePhonebook(PBHEADER* h, const char* path, int* rc) {
    try {
        // The 8-bit table creates old-format files.
        Open<NarrowTable>(h, PathA(path), true, true, PB_MODE_READ_WRITE, rc);
    } catch (...) {
        SetRc(rc, PB_ERROR);
    }
}
PB_EXPORT void PbOpenPhonebook(PBHEADER* h, const char* path, int mode, int* rc) {
    try {
        Open<NarrowTable>(h, PathA(path), false, true, mode, rc);
    } catch (...) {
        SetRc(rc, PB_ERROR);
    }
}
PB_EXPORT void PbFreePBE(PBHEADER*, PBE*) {}
PB_EXPORT int PbFindFirstOrNext(PBHEADER* h, PBE* rec, uint16_t* position, int* done) {
    return Find<NarrowTable>(h, rec, nullptr, position, done);
}
PB_EXPORT int PbFindFirstOrNext2(PBHEADER* h, PBE* rec, const void* pattern, uint16_t* position, int* done) {
    return Find<NarrowTable>(h, rec, pattern, position, done);
}
PB_EXPORT void PbAddEntry(PBHEADER* h, PBE* rec, int* rc) {
    SetRc(rc, OnFile<NarrowTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<NarrowTable>::Add(Core(), io, key, h, rec);
          }));
}
PB_EXPORT void PbGetEntry(PBHEADER* h, PBE* rec, const char* name, const char* fax, uint16_t id, int* rc) {
    SetRc(rc, OnFile<NarrowTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<NarrowTable>::Get(Core(), io, key, h, rec, name, fax, id);
          }));
}
PB_EXPORT void PbAddToGroup(PBHEADER* h, uint16_t groupId, uint16_t entryId, int* rc) {
    SetRc(rc, OnFile<NarrowTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<NarrowTable>::Writable(h) ? Core().AddToGroup(io, key, groupId, entryId)
                                                         : int(PB_READ_ONLY);
          }));
}
PB_EXPORT void PbModifyEntry(PBHEADER* h, uint16_t id, PBE* rec, int* rc) {
    SetRc(rc, OnFile<NarrowTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<NarrowTable>::Modify(Core(), io, key, h, id, rec);
          }));
}
PB_EXPORT void PbRemoveEntry(PBHEADER* h, uint16_t id, int* rc) {
    SetRc(rc, OnFile<NarrowTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<NarrowTable>::Writable(h) ? Core().Remove(io, key, id) : int(PB_READ_ONLY);
          }));
}
PB_EXPORT void PbRemoveFromGroup(PBHEADER* h, uint16_t groupId, uint16_t entryId, int* rc) {
    SetRc(rc, OnFile<NarrowTable>(h, [&](FileIo& io, uint64_t key) {
              return EngineApi<NarrowTable>::Writable(h) ? Core().RemoveFromGroup(io, key, groupId, entryId)
                                                         : int(PB_READ_ONLY);
          }));
}

// ---- Batches, one set per table (optional for the caller) ----
// PB_ENGINE_WITHOUT_BATCHES builds the engine with the two tables alone, as an engine written by
// others may be: the store's tests run their bulk work on it too.
#ifndef PB_ENGINE_WITHOUT_BATCHES
PB_EXPORT void WPbBeginBatch(WPBHEADER* h, int* rc) {
    // Each batch export only forwards to the shared template for its table; defining
    // PB_ENGINE_WITHOUT_BATCHES leaves all six out.
    BeginBatch<WideTable>(h, rc);
}
PB_EXPORT void WPbCommitBatch(WPBHEADER* h, int* rc) {
    CommitBatch<WideTable>(h, rc);
}
PB_EXPORT void WPbAbandonBatch(WPBHEADER* h, int* rc) {
    AbandonBatch<WideTable>(h, rc);
}
PB_EXPORT void PbBeginBatch(PBHEADER* h, int* rc) {
    BeginBatch<NarrowTable>(h, rc);
}
PB_EXPORT void PbCommitBatch(PBHEADER* h, int* rc) {
    CommitBatch<NarrowTable>(h, rc);
}
PB_EXPORT void PbAbandonBatch(PBHEADER* h, int* rc) {
    AbandonBatch<NarrowTable>(h, rc);
}
#endif
