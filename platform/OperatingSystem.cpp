/*
 * Wraps at most one loaded module per instance, freeing it on reload and on destruction. Static
 * helpers test whether a file exists and whether visual styles are on. IsUiThemeEnabled uses a
 * temporary instance, so UxTheme is unloaded again when it returns.
 */
#include "platform/OperatingSystem.h"

OperatingSystem::~OperatingSystem() {
    UnloadModule();
}

HMODULE OperatingSystem::LoadModule(const std::wstring& path, bool asDataFile) {
    // The old module is freed first, so an empty path or a failed load leaves the object holding
    // nothing.
    UnloadModule();
    if (path.empty())
        return nullptr;
    const DWORD flags = asDataFile ? (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE) : 0;
    module_ = LoadLibraryExW(path.c_str(), nullptr, flags);
    return module_;
}

void OperatingSystem::UnloadModule() {
    if (module_ != nullptr)
        FreeLibrary(module_);
    module_ = nullptr;
}

FARPROC OperatingSystem::GetProcedure(const char* name) const {
    if (module_ == nullptr || name == nullptr)
        return nullptr;
    return GetProcAddress(module_, name);
}

bool OperatingSystem::FileExists(const std::wstring& path) {
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing or unreadable path gives INVALID_FILE_ATTRIBUTES. Folders are excluded by the
    // directory bit.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool OperatingSystem::IsUiThemeEnabled() {
    // Taken from the system folder only: a UxTheme.dll beside the program must not be loaded.
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small for the system folder.
    if (length == 0 || length >= MAX_PATH)
        return false;
    OperatingSystem uxTheme;
    if (uxTheme.LoadModule(std::wstring(system, length) + L"\\UxTheme.dll", false) == nullptr)
        return false;
    using ThemeQuery = BOOL(WINAPI*)();
    const auto isAppThemed =
        reinterpret_cast<ThemeQuery>(reinterpret_cast<void*>(uxTheme.GetProcedure("IsAppThemed")));
    const auto isThemeActive =
        reinterpret_cast<ThemeQuery>(reinterpret_cast<void*>(uxTheme.GetProcedure("IsThemeActive")));
    // Both pointers are called before uxTheme is destroyed, since its destructor unloads the
    // module they point into. IsThemeActive is asked only when IsAppThemed returned true.
    return isAppThemed != nullptr && isThemeActive != nullptr && isAppThemed() && isThemeActive();
}
