/*
 * Turns the bytes of a file, fed in pieces, into UTF-16 text. Each Decode call appends its piece
 * to pending_, settles the encoding once from a byte-order mark or else from utf8_, then hands off
 * to a decoder for that encoding. Each of these decoders takes only whole characters and leaves
 * any cut-off tail in pending_ for the next piece. Finish must come after the last Decode: it
 * converts whatever is left.
 */
#include "csv/codec/TextDecoder.h"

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

void TextDecoder::Decode(const char* bytes, size_t size, std::u16string& out) {
    pending_.append(bytes, size);
    if (encoding_ == Encoding::Undecided) {
        // While pending_ is still a proper prefix of some mark (a lone "\xEF" or "\xFF", say), the
        // choice waits and every byte stays buffered.
        if (MayBecome(pending_, kUtf8Bom) || MayBecome(pending_, kUtf16LeBom) ||
            MayBecome(pending_, kUtf16BeBom))
            return; // too few bytes yet to tell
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
            // No mark: the constructor's choice decides, and no bytes are skipped.
            encoding_ = utf8_ ? Encoding::Utf8 : Encoding::EightBit;
        }
    }
    switch (encoding_) {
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
        encoding_ = utf8_ ? Encoding::Utf8 : Encoding::EightBit;
    // The UTF-8 and 8-bit tails go through the whole-string converters, not the incremental ones,
    // so no bytes are held back at the end.
    if (encoding_ == Encoding::Utf8) {
        out += text::FromUtf8(pending_);
    } else if (encoding_ == Encoding::EightBit) {
        out += codec_.Widen(pending_);
    } else {
        DecodeUtf16(out);
        if (!pending_.empty())
            out += u'\uFFFD'; // half a character
    }
    // Cleared so a second Finish appends nothing again.
    pending_.clear();
}

void TextDecoder::DecodeUtf8(std::u16string& out) {
    // The incomplete tail's length is subtracted so a multi-byte sequence split between pieces
    // stays buffered until its remaining bytes arrive.
    const size_t whole = pending_.size() - text::IncompleteUtf8Tail(pending_);
    out += text::FromUtf8(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
}

void TextDecoder::DecodeUtf16(std::u16string& out) {
    // An odd last byte is left in pending_. The next piece completes it, or Finish turns it into
    // U+FFFD.
    const size_t units = pending_.size() / 2;
    const bool little = encoding_ == Encoding::Utf16Le;
    out.reserve(out.size() + units);
    for (size_t i = 0; i < units; ++i) {
        const auto a = static_cast<unsigned char>(pending_[2 * i]);
        const auto b = static_cast<unsigned char>(pending_[2 * i + 1]);
        // Bytes 0x41 0x00 give U+0041 in little endian and U+4100 in big endian. Surrogate halves
        // pass through as single units, so a pair split between pieces still comes out whole.
        out += static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b);
    }
    pending_.erase(0, units * 2);
}

void TextDecoder::DecodeEightBit(std::u16string& out) {
    // The code page reports how long the prefix is that ends on a character boundary, so a lead
    // byte without its partner is kept for the next piece.
    const size_t whole = codec_.CompleteLength(pending_);
    out += codec_.Widen(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
}

} // namespace csv
