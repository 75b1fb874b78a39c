/*
 * Holds one shared text-library handle, released on destruction or replacement; look-ups fall back
 * to the built-in texts.
 */
#include "platform/ResourceLoader.h"

#include "platform/TextLibrary.h"

ResourceLoader::~ResourceLoader() {
    if (module_ != nullptr)
        pb::FreeTextLibrary(module_);
}

bool ResourceLoader::LoadDll(const std::wstring& path) {
    HMODULE library = pb::LoadTextLibrary(path);
    if (library == nullptr)
        return false;
    // The new load comes first, so reloading the same path keeps its shared mapping alive.
    if (module_ != nullptr)
        pb::FreeTextLibrary(module_);
    module_ = library;
    return true;
}

std::wstring ResourceLoader::LoadStringW(unsigned id) const {
    return pb::LoadTextWithFallback(module_, id);
}
