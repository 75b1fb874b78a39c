#include "platform/TextLibrary.h"

#include "platform/BuiltinTextLookup.h"

#include <mutex>
#include <vector>

namespace pb {
namespace {

// A mapped library and how many loads share it. A process holds one or two (the language and,
// for a moment while it changes, the one before), so a list is all the look-up needs.
struct SharedLibrary {
    std::wstring path;
    HMODULE module;
    int loads;
};

struct SharedLibraries {
    std::mutex lock;
    std::vector<SharedLibrary> libraries;
};

SharedLibraries& Shared() {
    static SharedLibraries shared;
    return shared;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

} // namespace

HMODULE LoadTextLibrary(const std::wstring& path) {
    if (path.empty())
        return nullptr;
    SharedLibraries& shared = Shared();
    const std::lock_guard<std::mutex> guard(shared.lock);
    for (SharedLibrary& library : shared.libraries) {
        if (SamePath(library.path, path)) {
            ++library.loads;
            return library.module;
        }
    }
    const HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module != nullptr)
        shared.libraries.push_back({path, module, 1});
    return module;
}

void FreeTextLibrary(HMODULE library) {
    if (library == nullptr)
        return;
    SharedLibraries& shared = Shared();
    const std::lock_guard<std::mutex> guard(shared.lock);
    for (auto it = shared.libraries.begin(); it != shared.libraries.end(); ++it) {
        if (it->module != library)
            continue;
        if (--it->loads == 0) {
            FreeLibrary(library);
            shared.libraries.erase(it);
        }
        return;
    }
}

std::wstring LoadLibraryText(HMODULE library, unsigned id) {
    if (library == nullptr)
        return {};
    // With a zero buffer size, LoadStringW hands out a pointer into the read-only resource.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(library, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    return std::wstring(text, static_cast<std::size_t>(length));
}

std::wstring LoadTextWithFallback(HMODULE library, unsigned id) {
    std::wstring text = LoadLibraryText(library, id);
    return text.empty() ? BuiltinTextW(id) : text;
}

} // namespace pb
