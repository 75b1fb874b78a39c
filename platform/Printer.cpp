#include "platform/Printer.h"

#include <winspool.h>

#include <vector>

Printer::~Printer() {
    if (handle_ != nullptr)
        ClosePrinter(handle_);
}

bool Printer::CreateHandle(const std::wstring& name) {
    if (handle_ != nullptr) {
        ClosePrinter(handle_);
        handle_ = nullptr;
    }
    if (name.empty()) // OpenPrinterW would open the print server instead
        return false;
    std::vector<wchar_t> writable(name.c_str(), name.c_str() + name.size() + 1); // OpenPrinterW takes LPWSTR
    HANDLE opened = nullptr;
    if (!OpenPrinterW(writable.data(), &opened, nullptr))
        return false;
    handle_ = opened;
    return true;
}

HANDLE Printer::GetPrinterHandle(bool /*reserved*/) const {
    return handle_;
}
