#pragma once

#include <span>

// The English texts compiled into the program, so that no text is ever blank when
// no language library could be loaded. Same source as the en-US library.
namespace pb {

// The built-in text of `id`, or nullptr when there is none. The pointer is static.
const char16_t* FindBuiltinText(unsigned id);

// Every id that has a built-in text, ascending.
std::span<const unsigned> AllTextIds();

} // namespace pb
