#pragma once
// Libraries of the system folder that the program resolves by name on first use instead of
// importing them: an import is loaded (with everything it imports in turn) at every start, before
// the first window, even when the start never calls it. Once loaded, a library stays for the life
// of the process, so the functions taken from it stay valid.
#include <windows.h>

namespace pb {

// The library of the system folder (never one that lies beside the program), or null.
HMODULE LoadSystemLibrary(const wchar_t* name);

// `function` set to the export `name` of `module`; null when the module is null or lacks it.
template <class Function> void ResolveExport(HMODULE module, const char* name, Function& function) {
    function = module == nullptr
                   ? nullptr
                   : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace pb
