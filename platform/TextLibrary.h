#pragma once
// Internal to pb_platform: loading a text library and reading one of its texts.

#include <windows.h>

#include <string>

namespace pb {

// The library mapped as resource data only (no code runs), or null. A library already mapped
// for the same path is shared instead of mapped and read again: start-up hands the same library
// to the static text look-ups and to the application's own loader. Each load is undone by one
// FreeTextLibrary.
HMODULE LoadTextLibrary(const std::wstring& path);
// Gives back one load of LoadTextLibrary; the mapping goes with the last. Null is ignored.
void FreeTextLibrary(HMODULE library);
// The text of `id` in the library; empty when the library is null or lacks it.
std::wstring LoadLibraryText(HMODULE library, unsigned id);
// The text of `id` in the library, else the built-in English one, else empty.
std::wstring LoadTextWithFallback(HMODULE library, unsigned id);

} // namespace pb
