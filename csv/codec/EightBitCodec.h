#pragma once
#include <string>
#include <string_view>

namespace csv {

// The 8-bit code page of files that are not UTF-8. This portable one is Windows-1252, the
// usual Western page; the Windows side gives the system's ANSI code page instead.
class EightBitCodec {
public:
    virtual ~EightBitCodec() = default;
    // Characters the page cannot hold become "?".
    virtual std::string Narrow(std::u16string_view text) const;
    virtual std::u16string Widen(std::string_view bytes) const;
    // How many of `bytes` make whole characters: a double-byte page must not have a lead byte
    // cut from its trail byte by the end of a read. `bytes` begins at a character.
    virtual size_t CompleteLength(std::string_view bytes) const { return bytes.size(); }
};

} // namespace csv
