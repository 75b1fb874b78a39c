#include "platform/SpoolerApi.h"

namespace {

template <class F> void Resolve(HMODULE module, const char* name, F& function) {
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

SpoolerApi Load() {
    SpoolerApi api;
    // From the system folder only: never a winspool.drv that lies beside the program.
    HMODULE module = LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        return api;
    Resolve(module, "OpenPrinterW", api.OpenPrinterW);
    Resolve(module, "ClosePrinter", api.ClosePrinter);
    Resolve(module, "GetPrinterDriverW", api.GetPrinterDriverW);
    return api;
}

} // namespace

const SpoolerApi& SpoolerApi::Get() {
    static const SpoolerApi api = Load();
    return api;
}
