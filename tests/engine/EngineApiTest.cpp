// The engine's calls as the store makes them, through both tables on both formats.
#include "EngineTestSupport.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <memory>

#include <array>

using namespace pbtest;

namespace {

// Combo pairs an entry table type with a file format, so every typed test runs for both tables on
// both formats.
template <class T, Format F> struct Combo {
    using Table = T;
    static constexpr Format kFormat = F;
};

// S widens ASCII into the table's character type one char at a time, so "Bob" becomes three narrow
// or three wide characters; the unsigned char cast keeps bytes above 127 from going negative.
template <class Table> std::basic_string<typename Table::Char> S(const char* ascii) {
    std::basic_string<typename Table::Char> s;
    for (const char* p = ascii; *p; ++p)
        s.push_back(static_cast<typename Table::Char>(static_cast<unsigned char>(*p)));
    return s;
}

// One open phonebook in memory, driven through EngineApi<Table> like the DLL does.
template <class C> class ApiTest : public ::testing::Test {
protected:
    using Table = typename C::Table;
    using Entry = OwnedEntry<Table>;
    using Str = std::basic_string<typename Table::Char>;

    // SetUp opens the in-memory book with kKey and fills the header for the format that Open
    // reports, not read-only.
    void SetUp() override {
        Format format;
        ASSERT_EQ(core.Open(io, kKey, format), PB_OK);
        EngineApi<Table>::FillHeader(&header, format, kKey, false);
    }

    // Add fills an entry with the name, the fax and the same four field values each time. It
    // returns the engine's code and, when asked, the id the engine gave.
    int Add(const char* name, const char* fax, uint8_t kind = PB_KIND_ENTRY, uint16_t* id = nullptr) {
        Entry e;
        e->kind = kind;
        SetText(e->name, S<Table>(name));
        SetText(e->fax, S<Table>(fax));
        SetField(e.fields[PB_FIELD_ORGANIZATION], S<Table>("Org of ") + S<Table>(name));
        SetField(e.fields[PB_FIELD_MAILBOX], S<Table>("007"));
        SetField(e.fields[PB_FIELD_PHONE], S<Table>("555 0100"));
        SetField(e.fields[PB_FIELD_EMAIL], S<Table>("x@example.org"));
        int rc = EngineApi<Table>::Add(core, io, kKey, &header, e.get());
        if (id)
            *id = e->id;
        return rc;
    }
    uint16_t AddOk(const char* name, const char* fax, uint8_t kind = PB_KIND_ENTRY) {
        uint16_t id = 0;
        EXPECT_EQ(Add(name, fax, kind, &id), PB_OK) << name;
        return id;
    }
    // Get looks up by id, or by name and fax together when id is PB_ID_BY_NAME.
    int Get(Entry& e, uint16_t id, const char* name = "", const char* fax = "") {
        return EngineApi<Table>::Get(core, io, kKey, &header, e.get(), S<Table>(name).c_str(),
                                     S<Table>(fax).c_str(), id);
    }
    // Names delivered by a walk with the given pieces.
    std::vector<Str> Walk(std::vector<Str> pieces) {
        // Each piece is copied into a zero-filled buffer of the fixed piece width, so any piece
        // shorter than that width stays terminated.
        std::vector<std::array<typename Table::Char, PB_PATTERN_PIECE_CHARS>> buffers(pieces.size());
        // Blocks one by one, as a pool hands them out; the pattern is the array of their addresses.
        std::vector<std::unique_ptr<PbPatternBlock>> blocks;
        std::vector<PbPatternElement> elements;
        for (size_t i = 0; i < pieces.size(); ++i) {
            buffers[i].fill(0);
            std::copy(pieces[i].begin(), pieces[i].end(), buffers[i].begin());
            blocks.push_back(std::make_unique<PbPatternBlock>(PbPatternBlock{buffers[i].data(), 1, 1, {}}));
            elements.push_back(blocks.back().get());
        }
        // The pattern ends with one more block whose text pointer is null.
        blocks.push_back(std::make_unique<PbPatternBlock>(PbPatternBlock{nullptr, 1, 0, {}}));
        elements.push_back(blocks.back().get());
        std::vector<Str> names;
        uint16_t position = PB_POSITION_FIRST;
        int done = 0;
        Entry e;
        // FindNext moves position forward and returns nonzero when it delivers an entry; done ends
        // the walk. At most PB_MAX_RECORDS + 1 names are taken, which bounds the loop.
        while (!done && names.size() <= PB_MAX_RECORDS)
            if (EngineApi<Table>::FindNext(core, io, kKey, e.get(), elements.data(), &position, &done))
                names.push_back(e->name);
        return names;
    }

    // The same key goes to Open and to every later call.
    static constexpr uint64_t kKey = 42;
    // The bytes are shared with io, so Dump and NewBook's contents reflect each write.
    std::shared_ptr<MemoryFile::Bytes> bytes = NewBook(C::kFormat);
    MemoryFile io{bytes};
    text::Windows1252 codec;
    EngineCore core{codec};
    typename Table::Header header{};
};

using Combos = ::testing::Types<Combo<WideTable, Format::New>, Combo<WideTable, Format::Old>,
                                Combo<NarrowTable, Format::New>, Combo<NarrowTable, Format::Old>>;
// Each TYPED_TEST below runs four times, once for each Combo.
TYPED_TEST_SUITE(ApiTest, Combos);

TYPED_TEST(ApiTest, HeaderReportsTheFilesFormatAndTheTablesMagic) {
    EXPECT_EQ(this->header.magic, TypeParam::Table::kMagic);
    EXPECT_EQ(this->header.fieldCount, PB_FIELD_COUNT);
    EXPECT_EQ(this->header.isNewFormat, TypeParam::kFormat == Format::New ? 1u : 0u);
}

TYPED_TEST(ApiTest, AddedEntryComesBackByIdAndByNameAndFax) {
    const uint16_t first = this->AddOk("Anna Berg", "+49 30 1234");
    const uint16_t second = this->AddOk("Bob", "0815");
    // Ids are given from 1, in the order entries are added.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    typename TestFixture::Entry e;
    ASSERT_EQ(this->Get(e, second), PB_OK);
    EXPECT_EQ(e->name, S<typename TestFixture::Table>("Bob"));
    EXPECT_EQ(e.fields[PB_FIELD_ORGANIZATION], S<typename TestFixture::Table>("Org of Bob"));
    EXPECT_EQ(e.fields[PB_FIELD_MAILBOX], S<typename TestFixture::Table>("007"));
    EXPECT_EQ(e.fields[PB_FIELD_PHONE], S<typename TestFixture::Table>("555 0100"));
    EXPECT_EQ(e.fields[PB_FIELD_EMAIL], S<typename TestFixture::Table>("x@example.org"));
    EXPECT_EQ(e->kind, PB_KIND_ENTRY);

    typename TestFixture::Entry byName;
    ASSERT_EQ(this->Get(byName, PB_ID_BY_NAME, "Anna Berg", "+49 30 1234"), PB_OK);
    EXPECT_EQ(byName->id, first);
    // A lookup by name needs the fax to match too.
    EXPECT_EQ(this->Get(byName, PB_ID_BY_NAME, "Anna Berg", "other"), PB_NOT_FOUND);
    EXPECT_EQ(this->Get(byName, 77), PB_NOT_FOUND);
}

TYPED_TEST(ApiTest, DuplicatesAreRefusedByKindAndKey) {
    this->AddOk("Anna", "1");
    this->AddOk("Team", "", PB_KIND_GROUP);
    EXPECT_EQ(this->Add("Anna", "1"), PB_DUPLICATE);
    EXPECT_EQ(this->Add("Team", "", PB_KIND_GROUP), PB_DUPLICATE);
    EXPECT_EQ(this->Add("Anna", "2"), PB_OK);               // same name, other fax
    EXPECT_EQ(this->Add("Anna", "", PB_KIND_GROUP), PB_OK); // a group may share an entry's name
    EXPECT_EQ(this->Add("", "", PB_KIND_GROUP), PB_ERROR);  // a group needs a name

    // Modify into a taken key is refused; into its own key is fine.
    typename TestFixture::Entry e;
    ASSERT_EQ(this->Get(e, PB_ID_BY_NAME, "Anna", "2"), PB_OK);
    SetText(e->fax, S<typename TestFixture::Table>("1"));
    // Changing the fax to "1" would give this entry the key of the first Anna.
    EXPECT_EQ((EngineApi<typename TestFixture::Table>::Modify(this->core, this->io, this->kKey, &this->header,
                                                              e->id, e.get())),
              PB_DUPLICATE);
    SetText(e->fax, S<typename TestFixture::Table>("2"));
    SetField(e.fields[PB_FIELD_EMAIL], S<typename TestFixture::Table>("new@example.org"));
    EXPECT_EQ((EngineApi<typename TestFixture::Table>::Modify(this->core, this->io, this->kKey, &this->header,
                                                              e->id, e.get())),
              PB_OK);
    typename TestFixture::Entry back;
    ASSERT_EQ(this->Get(back, e->id), PB_OK);
    EXPECT_EQ(back.fields[PB_FIELD_EMAIL], S<typename TestFixture::Table>("new@example.org"));
}

TYPED_TEST(ApiTest, ThousandRecordsFillThePhonebook) {
    // The book takes exactly PB_MAX_RECORDS records.
    for (int i = 0; i < PB_MAX_RECORDS; ++i)
        ASSERT_EQ(this->Add(("n" + std::to_string(i)).c_str(), "1"), PB_OK) << i;
    EXPECT_EQ(this->Add("one more", "1"), PB_FULL);
    EXPECT_EQ(this->Add("n5", "1"), PB_FULL); // full before duplicate: a group-name loop must end
    EXPECT_EQ(Dump(*this->bytes).substr(0, 3), "1 e");
}

TYPED_TEST(ApiTest, GroupMembershipFollowsRemoval) {
    const uint16_t anna = this->AddOk("Anna", "1");
    const uint16_t bob = this->AddOk("Bob", "2");
    const uint16_t team = this->AddOk("Team", "", PB_KIND_GROUP);
    int rc = -1;
    // add puts an entry into a group by their ids and returns the engine's code.
    auto add = [&](uint16_t g, uint16_t e) { return this->core.AddToGroup(this->io, this->kKey, g, e); };
    EXPECT_EQ(add(team, anna), PB_OK);
    EXPECT_EQ(add(team, bob), PB_OK);
    EXPECT_EQ(add(team, bob), PB_OK); // already a member: no change
    EXPECT_EQ(add(team, 99), PB_NOT_FOUND);
    EXPECT_EQ(add(anna, bob), PB_ERROR);  // not a group
    EXPECT_EQ(add(team, team), PB_ERROR); // groups hold entries only

    typename TestFixture::Entry g;
    ASSERT_EQ(this->Get(g, team), PB_OK);
    EXPECT_EQ(g->kind, PB_KIND_GROUP);
    // Members are kept in the order they were added.
    ASSERT_EQ(g->memberCount, 2);
    EXPECT_EQ(g.members[0], anna);
    EXPECT_EQ(g.members[1], bob);

    // Removing Anna from the book also takes her out of Team.
    EXPECT_EQ(this->core.Remove(this->io, this->kKey, anna), PB_OK);
    ASSERT_EQ(this->Get(g, team), PB_OK);
    ASSERT_EQ(g->memberCount, 1);
    EXPECT_EQ(g.members[0], bob);
    rc = this->core.RemoveFromGroup(this->io, this->kKey, team, bob);
    EXPECT_EQ(rc, PB_OK);
    // A second removal of the same member reports PB_NOT_FOUND.
    EXPECT_EQ(this->core.RemoveFromGroup(this->io, this->kKey, team, bob), PB_NOT_FOUND);
    EXPECT_EQ(this->core.Remove(this->io, this->kKey, anna), PB_NOT_FOUND);
    EXPECT_NE(Dump(*this->bytes).substr(0, 3), "BAD");
}

TYPED_TEST(ApiTest, WalkDeliversEntriesBeforeGroupsAndFilters) {
    using Str = typename TestFixture::Str;
    // Entries come before groups; within each kind the walk follows the order of adding, so Zeta
    // Group, added first, comes before Bergen.
    this->AddOk("Zeta Group", "", PB_KIND_GROUP);
    this->AddOk("Anna Berg", "+49 30 1234");
    this->AddOk("Berg-Olsen", "555");
    this->AddOk("Bergen", "0815", PB_KIND_GROUP);
    const std::vector<Str> all = this->Walk({});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], S<typename TestFixture::Table>("Anna Berg"));
    EXPECT_EQ(all[1], S<typename TestFixture::Table>("Berg-Olsen"));
    EXPECT_EQ(all[2], S<typename TestFixture::Table>("Zeta Group"));
    EXPECT_EQ(all[3], S<typename TestFixture::Table>("Bergen"));

    // "berg*" matches Anna Berg, Berg-Olsen and Bergen regardless of case, but not Zeta Group.
    EXPECT_EQ(this->Walk({S<typename TestFixture::Table>("berg*")}).size(), 3u);
    // Every piece must match; only Anna Berg also matches "49*".
    EXPECT_EQ(this->Walk({S<typename TestFixture::Table>("berg*"), S<typename TestFixture::Table>("49*")}),
              std::vector<Str>{S<typename TestFixture::Table>("Anna Berg")});
    EXPECT_TRUE(this->Walk({S<typename TestFixture::Table>("nobody*")}).empty());
}

TYPED_TEST(ApiTest, ReadOnlyOpenRefusesChanges) {
    // The header is refilled with the read-only flag, so Add is refused before anything is
    // written.
    EngineApi<typename TestFixture::Table>::FillHeader(&this->header, TypeParam::kFormat, this->kKey, true);
    EXPECT_EQ(this->Add("Anna", "1"), PB_READ_ONLY);
}

TYPED_TEST(ApiTest, OverlongTextsAreCutToTheirWidths) {
    typename TestFixture::Entry e;
    // All three texts fill their whole buffers, with no terminator.
    std::fill(std::begin(e->name), std::end(e->name), 'n'); // no terminator at all
    std::fill(std::begin(e->fax), std::end(e->fax), '1');
    std::fill(e.fields[PB_FIELD_MAILBOX], e.fields[PB_FIELD_MAILBOX] + PB_FIELD_BUFFER_CHARS, '9');
    ASSERT_EQ(
        EngineApi<typename TestFixture::Table>::Add(this->core, this->io, this->kKey, &this->header, e.get()),
        PB_OK);
    typename TestFixture::Entry back;
    ASSERT_EQ(this->Get(back, e->id), PB_OK);
    // Stored texts are cut to their widths: 31 characters of name, 46 of fax and 3 of mailbox.
    EXPECT_EQ(std::basic_string<typename TestFixture::Table::Char>(back->name).size(), 31u);
    EXPECT_EQ(std::basic_string<typename TestFixture::Table::Char>(back->fax).size(), 46u);
    EXPECT_EQ(std::basic_string<typename TestFixture::Table::Char>(back.fields[PB_FIELD_MAILBOX]).size(), 3u);
}

// Latin-1 text written through one table reads back through the other.
TEST(ApiCrossTable, TextsSurviveTheOtherTable) {
    for (Format format : {Format::New, Format::Old}) {
        auto bytes = NewBook(format);
        MemoryFile io(bytes);
        text::Windows1252 codec;
        EngineCore core(codec);
        Format f;
        ASSERT_EQ(core.Open(io, 1, f), PB_OK);
        PBHEADER narrow{};
        WPBHEADER wide{};
        EngineApi<NarrowTable>::FillHeader(&narrow, f, 1, false);
        EngineApi<WideTable>::FillHeader(&wide, f, 1, false);
        OwnedEntry<NarrowTable> e;
        // The narrow name holds é and ü as single Windows-1252 bytes.
        SetText(e->name, std::string("Ren\xE9 M\xFCller"));
        SetText(e->fax, std::string("1"));
        ASSERT_EQ(EngineApi<NarrowTable>::Add(core, io, 1, &narrow, e.get()), PB_OK);
        OwnedEntry<WideTable> w;
        // The lookup is by id alone, with null name and fax, through the wide table.
        ASSERT_EQ(EngineApi<WideTable>::Get(core, io, 1, &wide, w.get(), nullptr, nullptr, e->id), PB_OK);
        // The wide read must deliver the same letters as UTF-16.
        EXPECT_EQ(std::u16string(w->name), u"René Müller");
    }
}

} // namespace
