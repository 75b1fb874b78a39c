#pragma once
// An 8-bit code page: the texts of old-format phonebooks and of CSV files that are not UTF-8.
// Narrowing never picks a look-alike for a character the page lacks ("Ł" does not become "L"):
// it writes "?" and counts it, so that the caller can say so.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/Utf8.h"

namespace text {

class CodePage {
public:
    virtual ~CodePage() = default;

    // The page's number as Windows names it (1252 for Windows-1252, 65001 for UTF-8).
    virtual unsigned Number() const = 0;
    // Bytes to UTF-16. Bytes that are no character of the page become U+FFFD and are counted
    // as invalid.
    virtual std::u16string Widen(std::string_view bytes, ConversionReport* report = nullptr) const = 0;
    // UTF-16 to bytes. A character the page lacks (a surrogate pair is one character) becomes
    // one "?" and is counted as unmappable; a lone surrogate becomes "?" and counts as invalid.
    virtual std::string Narrow(std::u16string_view text, ConversionReport* report = nullptr) const = 0;
    // How many of `bytes` make whole characters, so that neither a read nor a cut ever parts a
    // lead byte from its trail byte. `bytes` begins at a character.
    virtual size_t CompleteLength(std::string_view bytes) const { return bytes.size(); }
};

// Windows-1252, the usual Western page, written out here so that it is the same on every
// system. The five bytes it leaves undefined map to the control characters of the same number,
// as Windows maps them, so every byte comes back as it was.
class Windows1252 final : public CodePage {
public:
    unsigned Number() const override { return 1252; }
    std::u16string Widen(std::string_view bytes, ConversionReport* report = nullptr) const override;
    std::string Narrow(std::u16string_view text, ConversionReport* report = nullptr) const override;
};

// The program's 8-bit page. On Windows the system's ANSI code page. Elsewhere Windows-1252,
// unless the environment variable PB_CODEPAGE names another page this build has (1252 only,
// for now): the page old-format files written on Western Windows systems use.
const CodePage& SystemCodePage();

#ifdef _WIN32
// A Windows code page by number, converted as the system's page is (for tests of double-byte
// pages on a Western system); null when the system does not know the page.
std::unique_ptr<CodePage> MakeWindowsCodePage(unsigned number);
#endif

} // namespace text
