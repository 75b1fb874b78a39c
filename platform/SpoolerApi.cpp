/*
 * Resolves three winspool.drv exports once into a process-lifetime table; a missing library or
 * export leaves that member null.
 */
#include "platform/SpoolerApi.h"

#include "platform/SystemLibrary.h"

namespace {

SpoolerApi Load() {
    SpoolerApi api;
    const HMODULE module = pb::LoadSystemLibrary(L"winspool.drv");
    pb::ResolveExport(module, "OpenPrinterW", api.OpenPrinterW);
    pb::ResolveExport(module, "ClosePrinter", api.ClosePrinter);
    pb::ResolveExport(module, "GetPrinterDriverW", api.GetPrinterDriverW);
    return api;
}

} // namespace

const SpoolerApi& SpoolerApi::Get() {
    // A function-local static is built on the first call only, with thread-safe initialization.
    static const SpoolerApi api = Load();
    return api;
}
