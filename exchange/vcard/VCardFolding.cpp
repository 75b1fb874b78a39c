#include "VCardFolding.h"

namespace vcard {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A continuation line begins with this, which the reader takes off again.
constexpr char kFoldIndent = ' ';
constexpr char16_t kDelete = 0x7F;

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the piece of `line` that begins at `from` and may hold `room` octets ends.
size_t PieceEnd(std::string_view line, size_t from, size_t room) {
    if (line.size() - from <= room)
        return line.size();
    size_t end = from + room;
    while (end > from && IsUtf8Continuation(line[end]))
        --end;
    // Only bytes that are no UTF-8 could leave nothing before the cut; they are cut where they
    // fall rather than never.
    if (end == from)
        return from + room;
    // An odd run of backslashes before the cut ends with one that escapes the character at the
    // cut: each pair before it is an escaped backslash, since escapes begin only after a whole one.
    size_t backslashes = 0;
    while (end - backslashes > from && line[end - backslashes - 1] == '\\')
        ++backslashes;
    if (backslashes % 2 == 1)
        --end;
    return end;
}

} // namespace

void AppendEscaped(std::u16string_view value, std::u16string& out) {
    for (size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        switch (c) {
        case u'\\':
        case u',':
        case u';':
            out += u'\\';
            out += c;
            break;
        case u'\r':
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            [[fallthrough]];
        case u'\n':
            out += u"\\n";
            break;
        default:
            out += (c < u' ' && c != u'\t') || c == kDelete ? u' ' : c;
        }
    }
}

void AppendFolded(std::string_view line, std::string& out) {
    size_t at = PieceEnd(line, 0, kMaxLineOctets);
    out.append(line.substr(0, at));
    out.append(kLineEnd);
    while (at < line.size()) {
        const size_t end = PieceEnd(line, at, kMaxLineOctets - 1);
        out += kFoldIndent;
        out.append(line.substr(at, end - at));
        out.append(kLineEnd);
        at = end;
    }
}

} // namespace vcard
