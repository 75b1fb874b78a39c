#pragma once
// One of the engine's two tables of 11 functions, resolved by name from the loaded module:
// PbFunctionTable<char16_t> is the wide "WPb..." table, PbFunctionTable<char> the 8-bit "Pb..."
// table. A table counts only when all 11 names resolve.

#include "engine/include/PhonebookEngine.h"

#include <memory>
#include <type_traits>

class OperatingSystem;

// Resolves `count` exports by name from the module into `table`, a struct of exactly `count`
// function pointers in the order of `names`. False, and `table` untouched, when any is missing.
bool ResolveExportsInto(const OperatingSystem& module, const char* const* names, int count, void* table);

template <class Char> struct PbFunctionTable {
    static_assert(std::is_same_v<Char, char16_t> || std::is_same_v<Char, char>);
    static constexpr bool Wide = std::is_same_v<Char, char16_t>;
    using Header = std::conditional_t<Wide, WPBHEADER, PBHEADER>;
    using Record = std::conditional_t<Wide, WPBE, PBE>;

    // In the engine's table order.
    void (*CreatePhonebook)(Header* header, const Char* path, int* rc);
    void (*OpenPhonebook)(Header* header, const Char* path, int mode, int* rc);
    void (*FreePBE)(Header* header, Record* record);
    int (*FindFirstOrNext)(Header* header, Record* record, uint16_t* position, int* done);
    int (*FindFirstOrNext2)(Header* header, Record* record, const void* pattern, uint16_t* position,
                            int* done);
    void (*AddEntry)(Header* header, Record* record, int* rc);
    void (*GetEntry)(Header* header, Record* record, const Char* name, const Char* fax, uint16_t id, int* rc);
    void (*AddToGroup)(Header* header, uint16_t groupId, uint16_t entryId, int* rc);
    void (*ModifyEntry)(Header* header, uint16_t id, Record* record, int* rc);
    void (*RemoveEntry)(Header* header, uint16_t id, int* rc);
    void (*RemoveFromGroup)(Header* header, uint16_t groupId, uint16_t entryId, int* rc);

    // The table from the module that `module` holds, or null when any name is missing.
    static std::unique_ptr<PbFunctionTable> Resolve(const OperatingSystem& module);
};
static_assert(sizeof(PbFunctionTable<char>) == PB_TABLE_SIZE * sizeof(void*));
static_assert(sizeof(PbFunctionTable<char16_t>) == PB_TABLE_SIZE * sizeof(void*));
