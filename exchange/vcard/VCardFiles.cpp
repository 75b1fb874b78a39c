/*
 * Names the files of a vCard import or export by their extensions and reads a byte source whole.
 * HasVCardExtension compares the path's end to .vcf and .vcard, folding only A-Z. ExportFileName
 * adds .vcf when neither is there, and ReadWhole appends fixed pieces until the source reports its
 * end or an error.
 */
#include "exchange/vcard/VCardFiles.h"

namespace vcard {
namespace {

constexpr std::u16string_view kExtensions[] = {u".vcf", u".vcard"};
constexpr size_t kReadPiece = 64 * 1024;

char16_t Lower(char16_t c) {
    // Only ASCII letters fold, which is all the lower-case extensions need.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end) {
    if (text.size() < end.size())
        return false;
    text.remove_prefix(text.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i) {
        if (Lower(text[i]) != end[i])
            return false;
    }
    return true;
}

} // namespace

bool HasVCardExtension(std::u16string_view path) {
    for (std::u16string_view extension : kExtensions) {
        if (EndsWithNoCase(path, extension))
            return true;
    }
    return false;
}

std::u16string ExportFileName(std::u16string_view path) {
    std::u16string name(path);
    if (!HasVCardExtension(path))
        name += kExtensions[0];
    return name;
}

bool ReadWhole(csv::ByteSource& source, std::string& bytes) {
    // The 64 KiB piece lives on the stack, and reads append to whatever bytes already holds.
    char piece[kReadPiece];
    for (;;) {
        size_t got = 0;
        switch (source.Read(piece, sizeof piece, &got)) {
        case csv::ReadResult::Ok:
            bytes.append(piece, got);
            break;
        case csv::ReadResult::End:
            return true;
        case csv::ReadResult::Error:
            return false;
        }
    }
}

} // namespace vcard
