#pragma once
// The text side of a search pattern, free of any Win32 dependency: the user's filter text becomes
// pieces that each end in '*'.

#include <string>
#include <string_view>
#include <vector>

namespace pb {

// Trims white space at both ends, collapses runs of blanks (U+0020 only) to one blank, turns each
// blank into '*', and appends '*' when the text is empty or does not end in one. Not lowered.
std::u16string NormalizeSearchText(std::u16string_view filter);

// Cuts a normalized text after each '*'; a piece that is a '*' alone is skipped. Each piece keeps
// its '*'. Pieces are not shortened here: the store cuts them after its 8-bit conversion.
std::vector<std::u16string> CutSearchPieces(std::u16string_view normalized);

// NormalizeSearchText, then lower-casing (ASCII and Latin-1), then CutSearchPieces.
std::vector<std::u16string> BuildSearchPieces(std::u16string_view filter);

} // namespace pb
