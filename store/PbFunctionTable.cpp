#include "store/PbFunctionTable.h"

#include "platform/OperatingSystem.h"

#include <cstring>
#include <vector>

bool ResolveExportsInto(const OperatingSystem& module, const char* const* names, int count, void* table) {
    std::vector<FARPROC> procs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        procs[i] = module.GetProcedure(names[i]);
        if (!procs[i])
            return false;
    }
    // The members are function pointers in the order of the names; copying the resolved
    // addresses into them one by one keeps that order in one place (the export-name arrays).
    std::memcpy(table, procs.data(), procs.size() * sizeof(FARPROC));
    return true;
}

template <class Char>
std::unique_ptr<PbFunctionTable<Char>> PbFunctionTable<Char>::Resolve(const OperatingSystem& module) {
    static_assert(sizeof(PbFunctionTable) == PB_TABLE_SIZE * sizeof(FARPROC));
    auto table = std::make_unique<PbFunctionTable>();
    if (!ResolveExportsInto(module, Wide ? PB_WIDE_EXPORTS : PB_NARROW_EXPORTS, PB_TABLE_SIZE, table.get()))
        return nullptr;
    return table;
}

template struct PbFunctionTable<char>;
template struct PbFunctionTable<char16_t>;
