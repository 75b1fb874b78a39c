#include "store/PbFunctionTable.h"

#include "platform/OperatingSystem.h"

#include <cstring>

template <class Char>
std::unique_ptr<PbFunctionTable<Char>> PbFunctionTable<Char>::Resolve(const OperatingSystem& module) {
    const char* const* names = Wide ? PB_WIDE_EXPORTS : PB_NARROW_EXPORTS;
    FARPROC procs[PB_TABLE_SIZE];
    for (int i = 0; i < PB_TABLE_SIZE; ++i) {
        procs[i] = module.GetProcedure(names[i]);
        if (!procs[i])
            return nullptr;
    }
    // The members are eleven function pointers in table order; copying the resolved addresses
    // into them one by one keeps that order in one place (the export-name arrays).
    auto table = std::make_unique<PbFunctionTable>();
    static_assert(sizeof(procs) == sizeof(PbFunctionTable));
    std::memcpy(static_cast<void*>(table.get()), procs, sizeof(procs));
    return table;
}

template struct PbFunctionTable<char>;
template struct PbFunctionTable<char16_t>;
