#pragma once
// Module loading, file existence and the visual-style test. An instance holds at most one
// module and unloads it when it dies.

#include <windows.h>

#include <string>

class OperatingSystem {
public:
    OperatingSystem() = default;
    ~OperatingSystem(); // unloads the module
    OperatingSystem(const OperatingSystem&) = delete;
    OperatingSystem& operator=(const OperatingSystem&) = delete;

    // Loads `path` (a bare name is searched the system's way) and keeps it, unloading the module
    // held before. With `asDataFile` the module is mapped as resource data only and none of its
    // code runs (GetProcedure then finds nothing) - unless the process has already loaded it
    // normally, in which case the system hands out that module. Returns the module, or null when
    // it cannot be loaded (the object then holds none).
    HMODULE LoadModule(const std::wstring& path, bool asDataFile);
    // Unloads the held module, if any; procedures taken from it become invalid.
    void UnloadModule();
    // The exported procedure `name` of the held module, or null.
    FARPROC GetProcedure(const char* name) const;
    HMODULE GetModule() const { return module_; }

    // True when `path` names an existing file; false for a folder or a missing path.
    static bool FileExists(const std::wstring& path);
    // True when visual styles are on for this program: UxTheme.dll's IsAppThemed and
    // IsThemeActive, looked up at run time, both say so; false when either is missing.
    static bool IsUiThemeEnabled();

private:
    HMODULE module_ = nullptr;
};
