#pragma once
// A printer opened by name; the handle is closed with the object.

#include <windows.h>

#include <string>

class Printer {
public:
    Printer() = default;
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Opens the printer `name` (closing any printer opened before). False for an empty or
    // unknown name; the object then holds no printer.
    bool CreateHandle(const std::wstring& name);
    // The open printer's handle, or null. `reserved` is passed as false and has no effect.
    HANDLE GetPrinterHandle(bool reserved) const;

private:
    HANDLE handle_ = nullptr;
};
