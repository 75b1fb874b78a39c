#include "exchange/csv/TextDecoder.h"

#include "text/Utf8.h"

namespace csv {
namespace {

bool StartsWith(const std::string& s, std::string_view prefix) {
    return std::string_view(s).substr(0, prefix.size()) == prefix;
}

// Could `s` still grow into `bom`?
bool MayBecome(const std::string& s, std::string_view bom) {
    return s.size() < bom.size() && bom.substr(0, s.size()) == s;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

} // namespace

bool TextDecoder::DecideByByteOrderMark() {
    if (MayBecome(pending_, kUtf8Bom) || MayBecome(pending_, kUtf16LeBom) || MayBecome(pending_, kUtf16BeBom))
        return false; // too few bytes yet to tell
    if (StartsWith(pending_, kUtf8Bom)) {
        encoding_ = Encoding::Utf8;
        pending_.erase(0, kUtf8Bom.size());
    } else if (StartsWith(pending_, kUtf16LeBom)) {
        encoding_ = Encoding::Utf16Le;
        pending_.erase(0, kUtf16LeBom.size());
    } else if (StartsWith(pending_, kUtf16BeBom)) {
        encoding_ = Encoding::Utf16Be;
        pending_.erase(0, kUtf16BeBom.size());
    } else {
        encoding_ = utf8_ ? Encoding::Utf8IfAllOfIt : Encoding::EightBit;
    }
    return true;
}

void TextDecoder::CheckUtf8() {
    // Each byte is looked at once: from where the last piece's check ended, up to a character
    // that the next piece may complete.
    const std::string_view unchecked = std::string_view(pending_).substr(checkedUtf8_);
    const size_t whole = unchecked.size() - text::IncompleteUtf8Tail(unchecked);
    if (text::IsValidUtf8(unchecked.substr(0, whole))) {
        checkedUtf8_ += whole;
        return;
    }
    encoding_ = Encoding::EightBit;
    readAsCodePage_ = true;
}

void TextDecoder::Decode(const char* bytes, size_t size, std::u16string& out) {
    pending_.append(bytes, size);
    if (encoding_ == Encoding::Undecided && !DecideByByteOrderMark())
        return;
    if (encoding_ == Encoding::Utf8IfAllOfIt)
        CheckUtf8();
    switch (encoding_) {
    case Encoding::Utf8IfAllOfIt:
        break; // held back: the rest of the file may still prove it 8-bit
    case Encoding::Utf8:
        DecodeUtf8(out);
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        DecodeUtf16(out);
        break;
    default:
        DecodeEightBit(out);
        break;
    }
}

void TextDecoder::Finish(std::u16string& out) {
    // A file shorter than a byte-order mark: what it holds is text.
    if (encoding_ == Encoding::Undecided)
        encoding_ = utf8_ ? Encoding::Utf8IfAllOfIt : Encoding::EightBit;
    if (encoding_ == Encoding::Utf8IfAllOfIt) {
        // A sequence cut off by the end of the file is no UTF-8 either.
        const bool utf8 = text::IsValidUtf8(std::string_view(pending_).substr(checkedUtf8_));
        encoding_ = utf8 ? Encoding::Utf8 : Encoding::EightBit;
        readAsCodePage_ = !utf8;
    }
    if (encoding_ == Encoding::Utf8) {
        out += text::FromUtf8(pending_);
    } else if (encoding_ == Encoding::EightBit) {
        out += codec_.Widen(pending_);
    } else {
        DecodeUtf16(out);
        if (!pending_.empty())
            out += u'\uFFFD'; // half a character
    }
    pending_.clear();
}

void TextDecoder::Stop(std::u16string& out) {
    if (encoding_ == Encoding::Undecided)
        return; // fewer bytes than a byte-order mark: nothing that could be a whole record
    if (encoding_ == Encoding::Utf8IfAllOfIt) {
        // Every byte that came was UTF-8 (or CheckUtf8 would have decided otherwise).
        encoding_ = Encoding::Utf8;
        DecodeUtf8(out);
    }
}

void TextDecoder::DecodeUtf8(std::u16string& out) {
    const size_t whole = pending_.size() - text::IncompleteUtf8Tail(pending_);
    out += text::FromUtf8(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
}

void TextDecoder::DecodeUtf16(std::u16string& out) {
    const size_t units = pending_.size() / 2;
    const bool little = encoding_ == Encoding::Utf16Le;
    out.reserve(out.size() + units);
    for (size_t i = 0; i < units; ++i) {
        const auto a = static_cast<unsigned char>(pending_[2 * i]);
        const auto b = static_cast<unsigned char>(pending_[2 * i + 1]);
        out += static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
    }
    pending_.erase(0, units * 2);
}

void TextDecoder::DecodeEightBit(std::u16string& out) {
    const size_t whole = codec_.CompleteLength(pending_);
    out += codec_.Widen(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
}

} // namespace csv
