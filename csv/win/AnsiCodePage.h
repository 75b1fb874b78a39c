#pragma once
#include "csv/codec/EightBitCodec.h"

namespace csv {

// 8-bit files in the system's ANSI code page, as the user's other programs write them.
class AnsiCodePage : public EightBitCodec {
public:
    std::string Narrow(std::u16string_view text) const override;
    std::u16string Widen(std::string_view bytes) const override;
    size_t CompleteLength(std::string_view bytes) const override;
};

} // namespace csv
