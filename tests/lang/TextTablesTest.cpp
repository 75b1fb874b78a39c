// The language sources against the program's list of text ids and the arguments its
// callers pass: a missing text, a stray id or a translation with the wrong
// placeholders is caught here, before it reaches a user.
#include "SourceTexts.h"

#include "lang/BuiltinTexts.h"
#include "lang/TextIds.h"
#include "platform/SafeFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using pb::test::DeclaredIds;
using pb::test::FormatArgs;
using pb::test::Languages;

TEST(BuiltinTexts, HoldsANonEmptyTextForExactlyTheDeclaredIds) {
    const auto all = pb::AllTextIds();
    EXPECT_EQ(std::vector<unsigned>(all.begin(), all.end()), DeclaredIds());
    for (unsigned id : DeclaredIds()) {
        const char16_t* text = pb::FindBuiltinText(id);
        ASSERT_NE(text, nullptr) << "text " << id;
        EXPECT_NE(text[0], u'\0') << "text " << id;
    }
}

TEST(BuiltinTexts, AnswersNullForAnIdWithoutText) {
    // Below the first id, between two neighbours, above the last.
    for (unsigned id : {0u, 25u, TextId::ReadingOrder - 1, TextId::ReadingOrder + 1, 0xFFFFFFFFu})
        EXPECT_EQ(pb::FindBuiltinText(id), nullptr) << "id " << id;
}

TEST(BuiltinTexts, IsTheEnglishSource) {
    const auto& english = Languages().front().texts;
    for (const auto& [id, text] : english)
        EXPECT_EQ(pb::FindBuiltinText(id), text) << "text " << id;
}

TEST(LanguageSources, EachHoldsEveryDeclaredIdOnceWithANonEmptyText) {
    for (const auto& lang : Languages()) {
        std::vector<unsigned> ids = lang.idsInSourceOrder;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, DeclaredIds()) << lang.name;
        for (const auto& [id, text] : lang.texts)
            EXPECT_FALSE(text.empty()) << lang.name << " text " << id;
    }
}

TEST(LanguageSources, FormatsTakeExactlyTheArgumentsTheirCallersPass) {
    const auto declared = DeclaredIds();
    for (const auto& [id, letters] : FormatArgs())
        EXPECT_TRUE(std::binary_search(declared.begin(), declared.end(), id))
            << "format " << id << " is not a declared id";

    for (const auto& lang : Languages()) {
        for (const auto& [id, text] : lang.texts) {
            const auto it = FormatArgs().find(id);
            const std::u16string expected = it == FormatArgs().end() ? u"" : it->second;
            EXPECT_EQ(pb::FormatSignature(text), expected) << lang.name << " text " << id;
        }
    }
}

TEST(LanguageSources, ReadingOrderTellsTheDirection) {
    for (const auto& lang : Languages())
        EXPECT_EQ(lang.texts.at(TextId::ReadingOrder), lang.readingOrder) << lang.name;
}

// The character-set texts are read two ways: as definitions by the filtered edits
// (a backslash escapes, a hyphen between two characters is a range) and as plain
// character lists by the model and the CSV import. They must name the same
// characters either way, so a range like 0-9 or an escape would make the model
// refuse numbers the edit lets through.
TEST(LanguageSources, CharacterSetsMeanTheSameAsDefinitionAndAsPlainList) {
    for (const auto& lang : Languages()) {
        for (unsigned id : {TextId::FaxCharacters, TextId::MailboxCharacters}) {
            const std::u16string& set = lang.texts.at(id);
            EXPECT_EQ(set.find(u'\\'), std::u16string::npos) << lang.name << " text " << id;
            const auto hyphen = set.find(u'-', 1);
            EXPECT_TRUE(hyphen == std::u16string::npos || hyphen == set.size() - 1)
                << lang.name << " text " << id;
            for (char16_t digit = u'0'; digit <= u'9'; ++digit)
                EXPECT_NE(set.find(digit), std::u16string::npos)
                    << lang.name << " text " << id << " lacks a digit";
        }
        EXPECT_EQ(lang.texts.at(TextId::MailboxCharacters), u"0123456789") << lang.name;
    }
}
