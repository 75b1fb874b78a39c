#pragma once
#include "TextCodec.h"

namespace pbengine {

// 8-bit texts in the Windows ANSI code page (CP_ACP), as the Pb table and old-format files use.
class AnsiCodec : public TextCodec {
public:
    std::u16string Widen(std::string_view bytes) const override;
    std::string Narrow(std::u16string_view text) const override;
};

} // namespace pbengine
