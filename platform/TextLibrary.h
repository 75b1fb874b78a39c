#pragma once
// Internal to pb_platform: loading a text library and reading one of its texts.

#include <windows.h>

#include <string>

namespace pb {

// The library mapped as resource data only (no code runs), or null.
HMODULE LoadTextLibrary(const std::wstring& path);
// The text of `id` in the library; empty when the library is null or lacks it.
std::wstring LoadLibraryText(HMODULE library, unsigned id);
// The text of `id` in the library, else the built-in English one, else empty.
std::wstring LoadTextWithFallback(HMODULE library, unsigned id);

} // namespace pb
