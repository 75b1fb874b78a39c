#pragma once
#include <string>
#include <string_view>

namespace pbengine {

// Converts between 8-bit texts (old-format files, the Pb table) and wide texts. The DLL uses
// the Windows ANSI code page; the portable default maps bytes to U+0000..U+00FF one to one
// (Latin-1), with '?' for what it cannot narrow.
class TextCodec {
public:
    virtual ~TextCodec() = default;
    virtual std::u16string Widen(std::string_view bytes) const;
    virtual std::string Narrow(std::u16string_view text) const;
};

} // namespace pbengine
