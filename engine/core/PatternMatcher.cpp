/*
 * Implements the search described with the class. The constructor prepares each piece once: it
 * drops trailing '*', lower-cases the text and keeps its digits when the piece is a number.
 * MakeKeys prepares a record's texts the same way once per record. Matches then tests every piece
 * against those keys. ToLower folds ASCII and a few fixed code-point ranges by constant offsets.
 * IsWordChar decides where words begin for prefix matching. All comparisons are plain code-unit
 * comparisons of the folded text.
 */
#include "PatternMatcher.h"

namespace pbengine {

// Each folded range moves a capital to its small form by a fixed offset, e.g. 0x410 becomes 0x430
// and 0x400 becomes 0x450; any code point outside the listed ranges comes back unchanged.
char16_t PatternMatcher::ToLower(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs capital/small as even/odd, except for the run 0x139..0x148
        // and 0x179..0x17E, which pair as odd/even.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Example: 0x100 is even and outside the odd runs, so it becomes 0x101; 0x139 is odd
        // inside a run, so it becomes 0x13A; a code point that is already small comes back as is.
        return oddPairs ? ((c & 1) ? c + 1 : c) : ((c & 1) ? c : c + 1);
    }
    return c;
}

// Everything from 0xC0 up that the two exclusion tests do not catch counts as a word character, so
// letters of other scripts also begin words.
bool PatternMatcher::IsWordChar(char16_t c) {
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false; // Latin-1 punctuation and symbols
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF0F) || c == 0x5BE || c == 0x5C0 || c == 0x5C3 || c == 0x5F3 || c == 0x5F4)
        return false; // general punctuation, symbols, CJK and Hebrew punctuation
    return true;
}

PatternMatcher::PatternMatcher(std::vector<std::u16string> pieces) {
    for (auto& raw : pieces) {
        Piece p;
        size_t end = raw.size();
        // Trailing '*' are stripped, so "ab**" searches like "ab"; a piece made only of '*' ends
        // empty and is skipped below.
        while (end > 0 && raw[end - 1] == u'*')
            --end;
        for (size_t i = 0; i < end; ++i)
            p.text.push_back(ToLower(raw[i]));
        if (p.text.empty())
            continue; // an empty piece matches everything
        // A piece is a number only when every character is a digit or '+': "+4930" keeps the
        // digits "4930", while "49a" clears its digits and matches words only.
        bool number = true;
        for (char16_t c : p.text) {
            if (c >= u'0' && c <= u'9')
                p.digits.push_back(c);
            else if (c != u'+')
                number = false;
        }
        if (!number)
            p.digits.clear();
        pieces_.push_back(std::move(p));
    }
}

PatternMatcher::Keys PatternMatcher::MakeKeys(const std::u16string& name, const std::u16string& organization,
                                              const std::u16string& email, const std::u16string& fax,
                                              const std::u16string& phone) {
    Keys k;
    const std::u16string* words[3] = {&name, &organization, &email};
    for (int i = 0; i < 3; ++i) {
        k.words[i].reserve(words[i]->size());
        for (char16_t c : *words[i])
            k.words[i].push_back(ToLower(c));
    }
    const std::u16string* numbers[2] = {&fax, &phone};
    // Non-digits are dropped from fax and phone, so "030-12 3" is searched as "030123".
    for (int i = 0; i < 2; ++i)
        for (char16_t c : *numbers[i])
            if (c >= u'0' && c <= u'9')
                k.digits[i].push_back(c);
    return k;
}

namespace {
bool BeginsWord(const std::u16string& field, const std::u16string& piece) {
    if (piece.size() > field.size())
        return false;
    const size_t last = field.size() - piece.size();
    for (size_t k = 0; k <= last; ++k) {
        // A word begins at the start of the field or where a word character follows a non-word
        // one; e.g. in "van-dyke", "dy" is found at index 4.
        const bool wordStart =
            k == 0 || (PatternMatcher::IsWordChar(field[k]) && !PatternMatcher::IsWordChar(field[k - 1]));
        if (wordStart && field.compare(k, piece.size(), piece) == 0)
            return true;
    }
    return false;
}
} // namespace

bool PatternMatcher::Matches(const Keys& keys) const {
    for (const Piece& p : pieces_) {
        bool hit = false;
        for (const auto& field : keys.words)
            if (BeginsWord(field, p.text)) {
                hit = true;
                break;
            }
        // The digit search runs only for number pieces, and only when no word prefix matched
        // already.
        if (!hit && !p.digits.empty())
            for (const auto& number : keys.digits)
                if (number.find(p.digits) != std::u16string::npos) {
                    hit = true;
                    break;
                }
        if (!hit)
            return false;
    }
    return true;
}

} // namespace pbengine
