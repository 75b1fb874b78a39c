#include "platform/TextLibrary.h"

#include "platform/BuiltinTextLookup.h"

namespace pb {

HMODULE LoadTextLibrary(const std::wstring& path) {
    if (path.empty())
        return nullptr;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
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
