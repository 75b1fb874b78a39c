#pragma once

// Named ids of every text the program shows. The texts themselves live in the
// language libraries (and, for English, in the built-in fallback); the program
// names a text only through these constants. The list with a note on each id is
// TextIdList.inc.
namespace TextId {

#define PB_TEXT_ID(name, value) inline constexpr unsigned name = value;
#include "lang/TextIdList.inc"
#undef PB_TEXT_ID

} // namespace TextId
