#pragma once
// The characters that a filtered edit accepts, read from a character-set definition:
//  - a backslash makes the character after it stand for itself;
//  - a "-" that is neither the first nor the last character of the definition names the range
//    from the character written before it to the one written after it, both included
//    ("0-9" is the ten digits); a range written backwards ("c-a") names only its two ends;
//  - a "-" at either end, and every other character, stands for itself.
// A definition that ends in a lone backslash names the backslash: the translator evidently
// meant one, and there is nothing left for it to escape.
//
// Every 16-bit code unit has its own flag. Characters above 255 are judged by their own code,
// never by their low 8 bits: otherwise a Polish z with dot (U+017C) would be refused as if it
// were the vertical bar (0x7C) in a name field, and U+0130 would pass for the digit zero.
// Portable: no <windows.h>.

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

class CharacterSet {
public:
    static constexpr std::size_t kCodeCount = 0x10000;

    // The set of the characters that `definition` names.
    static CharacterSet Parse(std::u16string_view definition);

    // Sets (allowed) or clears (not allowed) the flag of every character `definition` names.
    void Apply(std::u16string_view definition, bool allowed);
    void AllowAll() { flags_.set(); }
    void Clear() { flags_.reset(); }

    bool Contains(char32_t code) const { return code < kCodeCount && flags_.test(code); }
    bool IsEmpty() const { return flags_.none(); }

    // Calls visit(first, last) for each character or range the definition names, in order;
    // a backwards range is visited as its two ends.
    template <class Visit> static void ForEachNamed(std::u16string_view definition, Visit visit);

    bool operator==(const CharacterSet&) const = default;

private:
    std::bitset<kCodeCount> flags_;
};

template <class Visit> void CharacterSet::ForEachNamed(std::u16string_view d, Visit visit) {
    const std::size_t n = d.size();
    // Reads the character written at i (an escape takes two positions); answers it and moves i on.
    auto take = [&](std::size_t& i) -> char16_t {
        if (d[i] == u'\\' && i + 1 < n) {
            i += 2;
            return d[i - 1];
        }
        return d[i++]; // a plain character, or the lone backslash at the end
    };
    char16_t previous = 0;
    for (std::size_t i = 0; i < n;) {
        if (d[i] == u'-' && i > 0 && i + 1 < n) {
            ++i;
            const char16_t last = take(i);
            if (previous <= last) {
                visit(previous, last);
            } else {
                visit(previous, previous);
                visit(last, last);
            }
            previous = last;
            continue;
        }
        previous = take(i);
        visit(previous, previous);
    }
}
