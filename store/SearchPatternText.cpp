/*
 * Turns a user's filter into search pieces that each end in '*'. Normalizing trims the text,
 * shrinks blank runs and turns blanks into '*', then cutting splits the text after each star.
 * BuildSearchPieces chains them with lowering in between.
 */
#include "store/SearchPatternText.h"

#include "platform/WideString.h"

namespace pb {

std::u16string NormalizeSearchText(std::u16string_view filter) {
    std::u16string text(filter);
    if (!text.empty()) {
        text = Trim(text);
        // Repeated until no double blank is left, so runs of any length shrink to one blank.
        while (text.find(u"  ") != std::u16string::npos)
            text = ReplaceAll(text, u"  ", u" ");
        text = ReplaceAll(text, u" ", u"*");
    }
    // An empty filter becomes "*", which the cutter then drops, so it yields no pieces.
    if (text.empty() || text.back() != u'*')
        text += u'*';
    return text;
}

std::vector<std::u16string> CutSearchPieces(std::u16string_view normalized) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    for (std::size_t star = normalized.find(u'*'); star != std::u16string_view::npos;
         star = normalized.find(u'*', start)) {
        std::u16string_view piece = normalized.substr(start, star - start + 1);
        // Lone '*' pieces come from doubled stars: "a**b*" gives "a*" and "b*".
        if (piece != u"*")
            pieces.emplace_back(piece);
        start = star + 1;
    }
    return pieces;
}

std::vector<std::u16string> BuildSearchPieces(std::u16string_view filter) {
    return CutSearchPieces(ToLower(NormalizeSearchText(filter)));
}

} // namespace pb
