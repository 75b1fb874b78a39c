/*
 * Owns one spooler printer handle and closes it on reopen and in the destructor. Every spooler
 * call goes through SpoolerApi's table and is skipped when its function pointer is null.
 */
#include "platform/Printer.h"

#include "platform/SpoolerApi.h"

#include <vector>

Printer::~Printer() {
    if (handle_ != nullptr && SpoolerApi::Get().ClosePrinter)
        SpoolerApi::Get().ClosePrinter(handle_);
}

bool Printer::CreateHandle(const std::wstring& name) {
    const SpoolerApi& spooler = SpoolerApi::Get();
    if (handle_ != nullptr) {
        if (spooler.ClosePrinter)
            spooler.ClosePrinter(handle_);
        // Cleared before the new open, so a failed open leaves no stale handle behind.
        handle_ = nullptr;
    }
    if (name.empty() || !spooler.OpenPrinterW) // OpenPrinterW would open the print server instead
        return false;
    // Copies the name together with its terminator; for example, "Desk" becomes five wide
    // characters.
    std::vector<wchar_t> writable(name.c_str(), name.c_str() + name.size() + 1); // OpenPrinterW takes LPWSTR
    HANDLE opened = nullptr;
    if (!spooler.OpenPrinterW(writable.data(), &opened, nullptr))
        return false;
    handle_ = opened;
    return true;
}

HANDLE Printer::GetPrinterHandle(bool /*reserved*/) const {
    return handle_;
}
