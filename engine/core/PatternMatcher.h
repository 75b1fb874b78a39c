#pragma once
#include <string>
#include <vector>

namespace pbengine {

// The search: a record matches when every piece matches. A piece (its text before the final
// '*', lower-cased) matches when it begins a word of the name, organization or e-mail address
// (a word is a run of letters and digits; the start of the field counts too), or, when the
// piece is made of digits and '+', when its digits occur among the digits of the fax or phone
// number. Groups match on their name only.
class PatternMatcher {
public:
    // Texts of one record prepared for matching (lower-cased; digits only for numbers).
    struct Keys {
        std::u16string words[3];  // name, organization, e-mail
        std::u16string digits[2]; // fax, phone
    };

    explicit PatternMatcher(std::vector<std::u16string> pieces);
    bool Matches(const Keys& keys) const;
    bool empty() const { return pieces_.empty(); }

    static Keys MakeKeys(const std::u16string& name, const std::u16string& organization,
                         const std::u16string& email, const std::u16string& fax, const std::u16string& phone);
    static char16_t ToLower(char16_t c);
    static bool IsWordChar(char16_t c);

private:
    struct Piece {
        std::u16string text;   // lower-cased
        std::u16string digits; // its digits when it is a number piece, else empty
    };
    std::vector<Piece> pieces_;
};

} // namespace pbengine
