// The phonebook engine's interface (qzfpd02.dll), as the store sees it.
//
// The store loads the DLL at run time and resolves two tables of 11 functions by name:
// "WPb..." (wide texts) and "Pb..." (8-bit texts in the Windows ANSI code page). Both tables
// open both file formats; the header's isNewFormat tells which format the open file has.
//
// Plain C++ types only, so this header is usable without <windows.h>. The layouts below are
// fixed by the store's call sites; the static_asserts at the end pin every offset and size.
#pragma once

#include <cstdint>

// ---- Result codes (rc) ----
enum : int {
    PB_OK = 0,
    PB_ERROR = 1,         // generic failure (bad argument, no such record, ...)
    PB_NOT_FOUND = 2,     // no record with that id, or with that name and fax number
    PB_BAD_FILE = 3,      // not a phonebook, or a damaged one (a checksum or invariant failed)
    PB_IO_ERROR = 4,      // a read, write or flush failed; the file holds the state before or after
    PB_ACCESS_DENIED = 5, // the file cannot be opened in that mode (in use by a writer, read-only file)
    PB_READ_ONLY = 6,     // a change was asked of a phonebook opened read-only
    PB_FULL = 16,         // the phonebook already holds PB_MAX_RECORDS records
    PB_DUPLICATE = 18,    // a group of that name, or an entry with that name and fax, exists
};

// ---- Constants ----
enum : uint16_t {
    PB_MAGIC_OLD = 47898,       // 8-bit texts (".pb"); also the magic PbOpenPhonebook puts into PBHEADER
    PB_MAGIC_NEW = 21319,       // wide texts (".qpb"); also the magic WPbOpenPhonebook puts into WPBHEADER
    PB_ID_BY_NAME = 0xFFFF,     // GetEntry: find by name and fax number instead of by id
    PB_POSITION_FIRST = 0xFFFF, // FindFirstOrNext(2): start of a walk
    PB_MAX_RECORDS = 1000,      // entries and groups together
};

enum : int { PB_MODE_READ_WRITE = 0, PB_MODE_READ_ONLY = 1 };
enum : uint8_t { PB_KIND_ENTRY = 1, PB_KIND_GROUP = 2 };

// Indices into a record's `fields`; index 1 is not used.
enum : int {
    PB_FIELD_ORGANIZATION = 0,
    PB_FIELD_MAILBOX = 2,
    PB_FIELD_PHONE = 3,
    PB_FIELD_EMAIL = 4,
    PB_FIELD_COUNT = 5, // the fieldCount the engine reports in both headers
};

// Buffer sizes, each counting the terminator.
enum : int {
    PB_NAME_CHARS = 32,
    PB_FAX_CHARS = 47,
    PB_FIELD_BUFFER_CHARS = 60, // every fields[] buffer: 60 bytes (PBE) or 60 char16_t (WPBE)
    PB_ORGANIZATION_CHARS = 60,
    PB_MAILBOX_CHARS = 4, // three digits
    PB_PHONE_CHARS = 47,
    PB_EMAIL_CHARS = 60,
    PB_MEMBERS_BUFFER_BYTES = 2000, // room for 1000 ids
    PB_PATTERN_PIECE_CHARS = 32,    // a search piece buffer: 32 char16_t (wide) or 32 bytes (8-bit)
};

// ---- Open-phonebook headers (allocated and zeroed by the store, filled by Open/Create) ----
//
// `file` is the open file, closed by the store itself (-1: none):
//  - WPBHEADER: the Win32 HANDLE as a 64-bit integer; close with CloseHandle((HANDLE)file).
//  - PBHEADER: the same Win32 HANDLE truncated to 32 bits (kernel handles of 64-bit Windows fit
//    in 32 bits, sign-extended); close with CloseHandle((HANDLE)(intptr_t)(int32_t)file).
// PbHeaderHandle() and WPbHeaderHandle() below give the value to cast to HANDLE.
// The reserved bytes are the engine's; the store leaves them alone.
struct PBHEADER {
    uint16_t magic;         // @0
    uint8_t reserved0[6];   // @2
    uint16_t fieldCount;    // @8
    uint8_t reserved1[150]; // @10
    int32_t file;           // @160
    uint8_t reserved2[16];  // @164
    uint32_t isNewFormat;   // @180: 1 when the open file is of the new (wide) format
};

struct WPBHEADER {
    uint16_t magic;         // @0
    uint8_t reserved0[6];   // @2
    uint16_t fieldCount;    // @8
    uint8_t reserved1[302]; // @10
    int64_t file;           // @312
    uint8_t reserved2[20];  // @320
    uint32_t isNewFormat;   // @340
};

// The value of `file` widened back to a pointer-sized handle value (cast it to HANDLE).
inline intptr_t PbHeaderHandle(const PBHEADER& header) {
    return static_cast<intptr_t>(header.file);
}
inline intptr_t WPbHeaderHandle(const WPBHEADER& header) {
    return static_cast<intptr_t>(header.file);
}

// ---- Records (allocated by the store; the engine fills the texts and the buffers) ----
//
// `fields` points at PB_FIELD_COUNT buffers of PB_FIELD_BUFFER_CHARS characters each;
// `members` at a PB_MEMBERS_BUFFER_BYTES buffer of ids, of which memberCount are valid.
// Either pointer may be null: the engine then skips what it would have written there.
struct PBE {
    uint16_t id;              // @0
    uint16_t memberCount;     // @2
    uint8_t reserved0[2];     // @4
    uint8_t kind;             // @6: PB_KIND_ENTRY or PB_KIND_GROUP
    uint8_t reserved1;        // @7
    char name[PB_NAME_CHARS]; // @8
    char fax[PB_FAX_CHARS];   // @40
    uint8_t reserved2;        // @87
    char** fields;            // @88
    uint16_t* members;        // @96
};

struct WPBE {
    uint16_t id;                  // @0
    uint16_t memberCount;         // @2
    uint8_t reserved0[2];         // @4
    uint8_t kind;                 // @6
    uint8_t reserved1;            // @7
    char16_t name[PB_NAME_CHARS]; // @8
    char16_t fax[PB_FAX_CHARS];   // @72
    uint8_t reserved2[2];         // @166
    char16_t** fields;            // @168
    uint16_t* members;            // @176
};

// ---- Search pattern ----
// FindFirstOrNext2 takes the address of the first element of the store's search pattern: an
// array of shared pointers, each 8 bytes and pointing at a 16-byte control block (PbPatternBlock)
// from the store's pool; the blocks lie wherever the pool put them. Each block's first member
// points at a piece buffer (PB_PATTERN_PIECE_CHARS wide or 8-bit characters, lower-case, ending
// in '*'). The array ends with an element whose block's piece pointer is null.
// A record matches when every piece matches (see engine/FORMAT.md, "Matching").
struct PbPatternBlock {
    const void* piece; // @0
    int32_t refCount;  // @8 (the store's; the engine ignores it)
    uint8_t ownsPiece; // @12
    uint8_t reserved[3];
};
// One element of the pattern array: the pointer to its block.
typedef const PbPatternBlock* PbPatternElement;

// ---- The two tables (default x64 calling convention, C linkage, exported by name) ----
extern "C" {
typedef void (*PFN_WPbCreatePhonebook)(WPBHEADER* header, const char16_t* path, int* rc);
typedef void (*PFN_WPbOpenPhonebook)(WPBHEADER* header, const char16_t* path, int mode, int* rc);
typedef void (*PFN_WPbFreePBE)(WPBHEADER* header, WPBE* record);
typedef int (*PFN_WPbFindFirstOrNext)(WPBHEADER* header, WPBE* record, uint16_t* position, int* done);
typedef int (*PFN_WPbFindFirstOrNext2)(WPBHEADER* header, WPBE* record, const void* pattern,
                                       uint16_t* position, int* done);
typedef void (*PFN_WPbAddEntry)(WPBHEADER* header, WPBE* record, int* rc);
typedef void (*PFN_WPbGetEntry)(WPBHEADER* header, WPBE* record, const char16_t* name, const char16_t* fax,
                                uint16_t id, int* rc);
typedef void (*PFN_WPbAddToGroup)(WPBHEADER* header, uint16_t groupId, uint16_t entryId, int* rc);
typedef void (*PFN_WPbModifyEntry)(WPBHEADER* header, uint16_t id, WPBE* record, int* rc);
typedef void (*PFN_WPbRemoveEntry)(WPBHEADER* header, uint16_t id, int* rc);
typedef void (*PFN_WPbRemoveFromGroup)(WPBHEADER* header, uint16_t groupId, uint16_t entryId, int* rc);

typedef void (*PFN_PbCreatePhonebook)(PBHEADER* header, const char* path, int* rc);
typedef void (*PFN_PbOpenPhonebook)(PBHEADER* header, const char* path, int mode, int* rc);
typedef void (*PFN_PbFreePBE)(PBHEADER* header, PBE* record);
typedef int (*PFN_PbFindFirstOrNext)(PBHEADER* header, PBE* record, uint16_t* position, int* done);
typedef int (*PFN_PbFindFirstOrNext2)(PBHEADER* header, PBE* record, const void* pattern, uint16_t* position,
                                      int* done);
typedef void (*PFN_PbAddEntry)(PBHEADER* header, PBE* record, int* rc);
typedef void (*PFN_PbGetEntry)(PBHEADER* header, PBE* record, const char* name, const char* fax, uint16_t id,
                               int* rc);
typedef void (*PFN_PbAddToGroup)(PBHEADER* header, uint16_t groupId, uint16_t entryId, int* rc);
typedef void (*PFN_PbModifyEntry)(PBHEADER* header, uint16_t id, PBE* record, int* rc);
typedef void (*PFN_PbRemoveEntry)(PBHEADER* header, uint16_t id, int* rc);
typedef void (*PFN_PbRemoveFromGroup)(PBHEADER* header, uint16_t groupId, uint16_t entryId, int* rc);
}

// ---- Batches: optional exports beside the two tables ----
// A caller resolves all three of a table's batch names or uses none; an engine without them
// still serves every caller, one durable change per call.
//
// Between Begin and Commit the changes made through that header (add, modify, remove, group
// membership) are kept by the engine: its lookups and walks through that header see them, the
// file does not. Commit writes them all as one atomic change; Abandon drops them. A process that
// stops anywhere inside a batch leaves the file as it was before Begin; a commit answered
// PB_IO_ERROR leaves it so too, unless only its last flush failed, after which the file holds
// the batch (as a single change's PB_IO_ERROR means "before or after"). A change refused
// inside a batch (a duplicate, a full phonebook) leaves the batch open with the changes before
// it. Closing the file with a batch open abandons it (the engine drops
// what it kept when that handle value is opened next; a caller commits or abandons first).
//   Begin:   PB_OK; PB_READ_ONLY on a read-only open; PB_ERROR when a batch is open already.
//   Commit:  PB_OK; PB_ERROR when no batch is open; PB_IO_ERROR when the write failed, or
//            PB_BAD_FILE when the file could not be read (the batch is over either way and
//            the engine holds the file's state again).
//   Abandon: PB_OK; PB_ERROR when no batch is open.
// The calls inside a batch do not look at the file again; the commit does: a change by
// another process found there ends the batch abandoned, and the commit answers PB_ERROR.
extern "C" {
typedef void (*PFN_WPbBeginBatch)(WPBHEADER* header, int* rc);
typedef void (*PFN_WPbCommitBatch)(WPBHEADER* header, int* rc);
typedef void (*PFN_WPbAbandonBatch)(WPBHEADER* header, int* rc);
typedef void (*PFN_PbBeginBatch)(PBHEADER* header, int* rc);
typedef void (*PFN_PbCommitBatch)(PBHEADER* header, int* rc);
typedef void (*PFN_PbAbandonBatch)(PBHEADER* header, int* rc);
}
inline constexpr int PB_BATCH_TABLE_SIZE = 3;
inline constexpr const char* PB_WIDE_BATCH_EXPORTS[PB_BATCH_TABLE_SIZE] = {"WPbBeginBatch", "WPbCommitBatch",
                                                                           "WPbAbandonBatch"};
inline constexpr const char* PB_NARROW_BATCH_EXPORTS[PB_BATCH_TABLE_SIZE] = {"PbBeginBatch", "PbCommitBatch",
                                                                             "PbAbandonBatch"};

// Export names in table order (a table counts only when all 11 resolve).
inline constexpr int PB_TABLE_SIZE = 11;
inline constexpr const char* PB_WIDE_EXPORTS[PB_TABLE_SIZE] = {
    "WPbCreatePhonebook",  "WPbOpenPhonebook", "WPbFreePBE",        "WPbFindFirstOrNext",
    "WPbFindFirstOrNext2", "WPbAddEntry",      "WPbGetEntry",       "WPbAddToGroup",
    "WPbModifyEntry",      "WPbRemoveEntry",   "WPbRemoveFromGroup"};
inline constexpr const char* PB_NARROW_EXPORTS[PB_TABLE_SIZE] = {
    "PbCreatePhonebook",  "PbOpenPhonebook", "PbFreePBE",        "PbFindFirstOrNext",
    "PbFindFirstOrNext2", "PbAddEntry",      "PbGetEntry",       "PbAddToGroup",
    "PbModifyEntry",      "PbRemoveEntry",   "PbRemoveFromGroup"};
inline constexpr const char* PB_ENGINE_DLL_NAME = "qzfpd02.dll";

// ---- Layout checks ----
// (gcc and clang builtin, so that this header needs nothing but <cstdint>)
#define PB_OFFSETOF(type, member) __builtin_offsetof(type, member)
static_assert(sizeof(void*) == 8, "the record layouts assume 64-bit pointers");
static_assert(sizeof(PBHEADER) == 184);
static_assert(PB_OFFSETOF(PBHEADER, magic) == 0);
static_assert(PB_OFFSETOF(PBHEADER, fieldCount) == 8);
static_assert(PB_OFFSETOF(PBHEADER, file) == 160);
static_assert(PB_OFFSETOF(PBHEADER, isNewFormat) == 180);
static_assert(sizeof(WPBHEADER) == 344);
static_assert(PB_OFFSETOF(WPBHEADER, magic) == 0);
static_assert(PB_OFFSETOF(WPBHEADER, fieldCount) == 8);
static_assert(PB_OFFSETOF(WPBHEADER, file) == 312);
static_assert(PB_OFFSETOF(WPBHEADER, isNewFormat) == 340);
static_assert(sizeof(PBE) == 104);
static_assert(PB_OFFSETOF(PBE, id) == 0);
static_assert(PB_OFFSETOF(PBE, memberCount) == 2);
static_assert(PB_OFFSETOF(PBE, kind) == 6);
static_assert(PB_OFFSETOF(PBE, name) == 8);
static_assert(PB_OFFSETOF(PBE, fax) == 40);
static_assert(PB_OFFSETOF(PBE, fields) == 88);
static_assert(PB_OFFSETOF(PBE, members) == 96);
static_assert(sizeof(WPBE) == 184);
static_assert(PB_OFFSETOF(WPBE, id) == 0);
static_assert(PB_OFFSETOF(WPBE, memberCount) == 2);
static_assert(PB_OFFSETOF(WPBE, kind) == 6);
static_assert(PB_OFFSETOF(WPBE, name) == 8);
static_assert(PB_OFFSETOF(WPBE, fax) == 72);
static_assert(PB_OFFSETOF(WPBE, fields) == 168);
static_assert(PB_OFFSETOF(WPBE, members) == 176);
static_assert(sizeof(PbPatternBlock) == 16);
static_assert(PB_OFFSETOF(PbPatternBlock, piece) == 0);
static_assert(sizeof(PbPatternElement) == 8);
static_assert(PB_MEMBERS_BUFFER_BYTES / sizeof(uint16_t) == PB_MAX_RECORDS);
#undef PB_OFFSETOF
