#pragma once
// Internal to pb_platform: the built-in English text of an id as a wide string, or empty.

#include <string>

namespace pb {
std::wstring BuiltinTextW(unsigned id);
}
