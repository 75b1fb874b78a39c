#pragma once
#include "text/CodePage.h"

#include <cstddef>
#include <string>

namespace csv {

// Turns a file's bytes, read piece by piece, into UTF-16 text. The file's first bytes decide
// its encoding: a UTF-8 byte-order mark (skipped) or a UTF-16 one (little or big endian) wins
// over what the caller says. Without one, a file asked for as 8-bit is 8-bit; a file asked for
// as UTF-8 is UTF-8 only when all of it is: a spreadsheet's plain "CSV" is 8-bit, and one byte
// that no UTF-8 has, even near the end, means that every other accented letter is 8-bit too.
// So such a file's text is held back until its end or its first byte that is no UTF-8 decides
// (`ReadAsCodePage`), and only then handed out, the whole file in one encoding.
//
// A character whose bytes are cut by the end of a piece waits for the next one, so nothing is
// ever split. Bytes that are no character (after a byte-order mark) become U+FFFD.
class TextDecoder {
public:
    TextDecoder(bool utf8, const text::CodePage& codec) : utf8_(utf8), codec_(codec) {}

    // Appends the text of `bytes` to `out` (nothing while the encoding is still open).
    void Decode(const char* bytes, size_t size, std::u16string& out);
    // The end of the file: what is still waiting is decided and appended; an incomplete
    // character at the end becomes U+FFFD.
    void Finish(std::u16string& out);
    // No more bytes will come, but the file did not end (a failed read): what is held back is
    // decided by the bytes that came and appended; an incomplete character at the end is
    // dropped, since its rest is what could not be read.
    void Stop(std::u16string& out);

    // The file was asked for as UTF-8, is not, and is read in the code page instead.
    bool ReadAsCodePage() const { return readAsCodePage_; }

private:
    enum class Encoding { Undecided, Utf8IfAllOfIt, Utf8, Utf16Le, Utf16Be, EightBit };
    bool DecideByByteOrderMark();
    void CheckUtf8();
    void DecodeUtf8(std::u16string& out);
    void DecodeUtf16(std::u16string& out);
    void DecodeEightBit(std::u16string& out);

    bool utf8_;
    const text::CodePage& codec_;
    Encoding encoding_ = Encoding::Undecided;
    std::string pending_;    // bytes not decoded yet
    size_t checkedUtf8_ = 0; // Utf8IfAllOfIt: the bytes of `pending_` found to be UTF-8 so far
    bool readAsCodePage_ = false;
};

} // namespace csv
