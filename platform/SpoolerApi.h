#pragma once
// The three print-spooler functions the program uses (only when it is given a printer), resolved
// from winspool.drv on first use instead of imported: importing it loads the whole printing stack
// at every start (under Wine several megabytes of printing libraries) for an option most starts
// never use. Once loaded, the library stays for the life of the process.
#include <windows.h>

#include <winspool.h>

struct SpoolerApi {
    BOOL(WINAPI* OpenPrinterW)(LPWSTR, LPHANDLE, LPPRINTER_DEFAULTSW) = nullptr;
    BOOL(WINAPI* ClosePrinter)(HANDLE) = nullptr;
    BOOL(WINAPI* GetPrinterDriverW)(HANDLE, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD) = nullptr;

    // The table, loaded on the first call; members are null when the spooler cannot be loaded.
    static const SpoolerApi& Get();
};
