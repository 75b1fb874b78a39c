#pragma once
// A file's content lines, one by one, as bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace vcard {

// Hands out the unfolded lines of a file. A UTF-8 byte-order mark is skipped; a line ends at
// CR LF or at LF alone (files copied through other systems lose their CRs). A line break
// followed by one space or tab is a fold: the break and that one blank go. Unfolding works on
// the bytes, before any decoding, because writers fold at a count of octets and may split the
// bytes of one UTF-8 character.
//
// A quoted-printable value (2.1) that ends in "=" goes on on the next line, which need not
// begin with a blank: the "=" and the line break go, and the next line is taken as it stands.
class VCardLineReader {
public:
    explicit VCardLineReader(std::string_view bytes);

    // The next line, unfolded; false at the end of the file.
    bool Next(std::string& line);
    bool HadByteOrderMark() const { return byteOrderMark_; }

private:
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::string_view NextPhysicalLine();

    std::string_view bytes_;
    size_t pos_ = 0;
    bool byteOrderMark_ = false;
};

} // namespace vcard
