#include "exchange/vcard/VCardLineReader.h"

#include "exchange/vcard/VCardContentLine.h"

namespace vcard {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kSoftBreak = '=';

bool IsFoldBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether a line being joined is quoted-printable, decided once its name and parameters are
// whole (at the first colon outside quotes). The search goes on from where it stopped, so a
// value of many thousand soft breaks costs one pass.
class QuotedPrintableWatch {
public:
    bool Of(const std::string& line) {
        for (; !decided_ && scanned_ < line.size(); ++scanned_) {
            if (line[scanned_] == '"')
                quoted_ = !quoted_;
            else if (line[scanned_] == ':' && !quoted_)
                Decide(std::string_view(line).substr(0, scanned_));
        }
        return quotedPrintable_;
    }

private:
    void Decide(std::string_view head) {
        VCardContentLine parsed;
        ParseHead(head, parsed);
        quotedPrintable_ = parsed.QuotedPrintable();
        decided_ = true;
    }

    size_t scanned_ = 0;
    bool quoted_ = false;
    bool decided_ = false;
    bool quotedPrintable_ = false;
};

} // namespace

VCardLineReader::VCardLineReader(std::string_view bytes) : bytes_(bytes) {
    if (bytes_.starts_with(kByteOrderMark)) {
        pos_ = kByteOrderMark.size();
        byteOrderMark_ = true;
    }
}

std::string_view VCardLineReader::NextPhysicalLine() {
    const size_t lineFeed = bytes_.find('\n', pos_);
    const size_t end = lineFeed == std::string_view::npos ? bytes_.size() : lineFeed;
    std::string_view line = bytes_.substr(pos_, end - pos_);
    pos_ = lineFeed == std::string_view::npos ? bytes_.size() : lineFeed + 1;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

bool VCardLineReader::Next(std::string& line) {
    if (AtEnd())
        return false;
    line.assign(NextPhysicalLine());
    QuotedPrintableWatch watch;
    while (!AtEnd()) {
        // A soft break comes before a fold: the line after it is the value's own text, and a
        // blank it begins with belongs to that text.
        if (line.ends_with(kSoftBreak) && watch.Of(line)) {
            line.pop_back();
            line.append(NextPhysicalLine());
        } else if (IsFoldBlank(bytes_[pos_])) {
            line.append(NextPhysicalLine().substr(1));
        } else {
            break;
        }
    }
    return true;
}

} // namespace vcard
