/*
 * Turns the language sources into tables by expanding their .inc files through local macros:
 * PB_TEXT makes each line a Row, and Make folds the rows into an id-to-text map plus the ids in
 * source order. Languages builds both languages once in a function-local static, and FormatArgs
 * does the same for the format letters.
 */
#include "SourceTexts.h"

#include <algorithm>

namespace pb::test {
namespace {

struct Row {
    unsigned id;
    const char16_t* text;
};

// The empty u"" literal placed before the text makes the concatenated literal char16_t, whatever
// prefix the source text has.
#define PB_TEXT(id, text) Row{id, u"" text},
const Row kEnglish[] = {
#include "lang/en-US/Texts.inc"
};
const Row kHebrew[] = {
#include "lang/he-IL/Texts.inc"
};
#undef PB_TEXT

template <std::size_t N> Language Make(const char* name, const Row (&rows)[N], const char16_t* readingOrder) {
    std::map<unsigned, std::u16string> texts;
    std::vector<unsigned> ids;
    for (const Row& r : rows) {
        // emplace keeps the first text of a repeated id, while ids keeps every occurrence, so a
        // duplicate still shows up when the sorted ids are compared with DeclaredIds.
        texts.emplace(r.id, r.text);
        ids.push_back(r.id);
    }
    return {name, texts, ids, readingOrder};
}

} // namespace

const std::vector<Language>& Languages() {
    static const std::vector<Language> languages{Make("en-US", kEnglish, u"LTR"),
                                                 Make("he-IL", kHebrew, u"RTL")};
    return languages;
}

std::vector<unsigned> DeclaredIds() {
    std::vector<unsigned> ids{
#define PB_TEXT_ID(name, value) value,
#include "lang/TextIdList.inc"
#undef PB_TEXT_ID
    };
    std::sort(ids.begin(), ids.end());
    return ids;
}

const std::map<unsigned, std::u16string>& FormatArgs() {
    static const std::map<unsigned, std::u16string> args{
#define PB_FORMAT(id, letters) {id, letters},
#include "lang/FormatArgs.inc"
#undef PB_FORMAT
    };
    return args;
}

} // namespace pb::test
