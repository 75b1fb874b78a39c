#include "ui/directory/DirectoryListing.h"

#include <algorithm>
#include <utility>

#include "model/ListViewUIControl.h"
#include "platform/TextConversion.h"
#include "store/PhonebookItem.h"
#include "text/Cut.h"
#include "text/Utf8.h"

namespace {

// The widths of a listed item's name and fax number, without their terminators.
constexpr size_t kNameUnits = PhonebookItem::NameChars - 1;
constexpr size_t kFaxUnits = PhonebookItem::FaxChars - 1;
constexpr size_t kBrackets = 2;

std::wstring Whole(const std::string& utf8) {
    return pb::ToWide(text::FromUtf8(utf8));
}

std::wstring Cut(const std::string& utf8, size_t units) {
    std::u16string text = text::FromUtf8(utf8);
    text::CutToWidth(text, units);
    return pb::ToWide(text);
}

} // namespace

void DirectoryListing::StartSearch() {
    result_ = {};
    matched_ = 0;
    people_.clear();
    peopleMade_ = 0;
    rows_.clear();
}

void DirectoryListing::Clear() {
    StartSearch();
}

void DirectoryListing::Take(pb::DirectoryResult result) {
    result_ = std::move(result);
    // The groups' members that did not match the text are copied with their groups, not listed.
    matched_ = std::min(result_.matched, result_.people.size());
    MakeRows();
}

DirectoryListing::KeyedRow DirectoryListing::Keyed(Row row) {
    std::string key = ListViewUIControl::CollationKey(ListViewUIControl::SortKey(row.name));
    return {std::move(key), std::move(row)};
}

void DirectoryListing::MakeRows() {
    // The people of earlier pages keep their rows and keys: a page converts and keys its own
    // people only, and merges them in (a collation key is the dear part of a row under Wine).
    if (matched_ < peopleMade_) {
        people_.clear(); // a delivery that lists fewer people than the one before starts again
        peopleMade_ = 0;
    }
    const size_t made = people_.size();
    for (size_t i = peopleMade_; i < matched_; ++i) {
        const pb::DirectoryPerson& person = result_.people[i];
        if (FaxUsable(person.fax))
            people_.push_back(Keyed(Row{false, i, Cut(person.name, kNameUnits), Cut(person.fax, kFaxUnits)}));
    }
    peopleMade_ = matched_;
    const auto byKey = [](const KeyedRow& a, const KeyedRow& b) { return a.first < b.first; };
    std::stable_sort(people_.begin() + static_cast<std::ptrdiff_t>(made), people_.end(), byKey);
    std::inplace_merge(people_.begin(), people_.begin() + static_cast<std::ptrdiff_t>(made), people_.end(), byKey);

    // Groups are few and come last: theirs are made again with each delivery that has them.
    std::vector<KeyedRow> groups;
    groups.reserve(result_.groups.size());
    for (size_t i = 0; i < result_.groups.size(); ++i) {
        // The brackets stay whole around a long name: they are what marks the row as a group.
        groups.push_back(Keyed(Row{true, i, L"[" + Cut(result_.groups[i].name, kNameUnits - kBrackets) + L"]", L""}));
    }
    std::stable_sort(groups.begin(), groups.end(), byKey);

    // People before groups of the same name, as a stable sort of people then groups gives.
    rows_.clear();
    rows_.reserve(people_.size() + groups.size());
    auto person = people_.begin();
    auto group = groups.begin();
    while (person != people_.end() || group != groups.end()) {
        const bool takeGroup = person == people_.end() || (group != groups.end() && group->first < person->first);
        rows_.push_back(takeGroup ? (group++)->second : (person++)->second);
    }
}

bool DirectoryListing::FaxUsable(const std::string& fax) const {
    return faxCharacters_.empty() || Whole(fax).find_first_not_of(faxCharacters_) == std::wstring::npos;
}

const std::string& DirectoryListing::DnOf(const Row& row) const {
    return row.group ? result_.groups[row.index].dn : result_.people[row.index].dn;
}

void DirectoryListing::TextsOf(const Row& row, std::wstring (&texts)[CPhonebook::kColumns]) const {
    for (std::wstring& text : texts)
        text.clear();
    if (row.group)
        return;
    const pb::DirectoryPerson& person = result_.people[row.index];
    texts[0] = Whole(person.name);
    texts[1] = Whole(person.fax);
    texts[2] = Whole(person.organization);
    texts[3] = Whole(person.phone);
    texts[4] = Whole(person.email);
    // A directory has no mailbox: texts[5] stays empty.
}

CPhonebook::RecordCopy DirectoryListing::CopyOf(const Row& row) const {
    CPhonebook::RecordCopy copy;
    if (!row.group) {
        copy.kind = PB_KIND_ENTRY;
        TextsOf(row, copy.texts);
        return copy;
    }
    const pb::DirectoryGroup& group = result_.groups[row.index];
    copy.kind = PB_KIND_GROUP;
    copy.texts[0] = Whole(group.name);
    for (size_t member : group.members) {
        if (member >= result_.people.size() || !FaxUsable(result_.people[member].fax))
            continue;
        CPhonebook::RecordCopy entry;
        entry.kind = PB_KIND_ENTRY;
        TextsOf(Row{false, member, {}, {}}, entry.texts);
        copy.members.push_back(std::move(entry));
    }
    return copy;
}
