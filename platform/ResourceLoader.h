#pragma once
// One text library held by its owner (start-up keeps one for the application name). Texts the
// library lacks come from the built-in English table, like TextResourceLoader's.

#include <windows.h>

#include <string>

class ResourceLoader {
public:
    ResourceLoader() = default;
    ~ResourceLoader(); // frees the library
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Loads the library as resource data. True when it loaded; it then replaces the earlier one.
    // False leaves the earlier library in place.
    bool LoadDll(const std::wstring& path);

    // The text of `id` from the library, else the built-in English text, else empty.
    std::wstring LoadStringW(unsigned id) const;

    bool IsLoaded() const { return module_ != nullptr; }

private:
    HMODULE module_ = nullptr;
};
