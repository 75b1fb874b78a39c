#pragma once
// The engine's optional batch calls for one of its two tables, resolved by name beside the
// table: PbBatchTable<char16_t> holds "WPbBeginBatch"..., PbBatchTable<char> "PbBeginBatch"...
// They count only when all three resolve; an engine without them is served one durable change
// per call, as always.

#include "engine/include/PhonebookEngine.h"

#include <memory>
#include <type_traits>

class OperatingSystem;

template <class Char> struct PbBatchTable {
    static_assert(std::is_same_v<Char, char16_t> || std::is_same_v<Char, char>);
    static constexpr bool Wide = std::is_same_v<Char, char16_t>;
    using Header = std::conditional_t<Wide, WPBHEADER, PBHEADER>;

    // In the order of the export-name arrays.
    void (*BeginBatch)(Header* header, int* rc);
    void (*CommitBatch)(Header* header, int* rc);
    void (*AbandonBatch)(Header* header, int* rc);

    // The three calls from the module that `module` holds, or null when any name is missing.
    static std::unique_ptr<PbBatchTable> Resolve(const OperatingSystem& module);
};
static_assert(sizeof(PbBatchTable<char>) == PB_BATCH_TABLE_SIZE * sizeof(void*));
static_assert(sizeof(PbBatchTable<char16_t>) == PB_BATCH_TABLE_SIZE * sizeof(void*));
