#include "exchange/csv/CsvHeadings.h"

#include "exchange/csv/CsvRecordRules.h"

#include <algorithm>
#include <string_view>

namespace csv {
namespace {

// A heading in which "#" stands for a number: an address-book export numbers its repeated
// columns ("Phone 1 - Value", "Phone 2 - Value"); the kind of each number is in the matching
// "- Type" column.
constexpr char16_t kNumberMark = u'#';

enum class TypeRule {
    None,      // the column is taken as it stands
    MustBeFax, // only when its type column says fax
    NotFax,    // only when its type column does not say fax
};

struct HeadingRow {
    const char16_t* heading; // compared as Normalized: lower case, no surrounding blanks or quotes
    CsvField field;
    int rank; // among the columns of one field, the lower rank is taken first
    TypeRule type = TypeRule::None;
};

// The usual headings of address-book exports. Our own labels come before all of them (rank 0).
constexpr HeadingRow kHeadings[] = {
    {u"name", CsvField::Name, 1},
    {u"display name", CsvField::Name, 2},
    {u"full name", CsvField::Name, 3},
    {u"first name", CsvField::NamePart1, 1},
    {u"given name", CsvField::NamePart1, 2},
    {u"last name", CsvField::NamePart2, 1},
    {u"family name", CsvField::NamePart2, 2},
    // Business before home: a fax machine is rarely at home.
    {u"fax", CsvField::FaxNumber, 1},
    {u"business fax", CsvField::FaxNumber, 2},
    {u"fax number", CsvField::FaxNumber, 3},
    {u"phone # - value", CsvField::FaxNumber, 4, TypeRule::MustBeFax},
    {u"other fax", CsvField::FaxNumber, 5},
    {u"home fax", CsvField::FaxNumber, 6},
    {u"company", CsvField::Organization, 1},
    {u"organization", CsvField::Organization, 2},
    {u"organization 1 - name", CsvField::Organization, 3},
    {u"business phone", CsvField::PhoneNumber, 1},
    {u"work phone", CsvField::PhoneNumber, 2},
    {u"primary phone", CsvField::PhoneNumber, 3},
    {u"phone", CsvField::PhoneNumber, 4},
    {u"phone # - value", CsvField::PhoneNumber, 5, TypeRule::NotFax},
    // A row whose business phone is empty often still holds a number to call: these come after
    // the columns above, all of one rank, so the first that holds a value in the row wins in
    // the file's order. Another person's number ("Assistant's Phone") and a fax or pager are
    // not the entry's phone.
    {u"company main phone", CsvField::PhoneNumber, 6},
    {u"home phone", CsvField::PhoneNumber, 6},
    {u"mobile phone", CsvField::PhoneNumber, 6},
    {u"other phone", CsvField::PhoneNumber, 6},
    {u"e-mail address", CsvField::EmailAddress, 1},
    {u"primary email", CsvField::EmailAddress, 2},
    {u"e-mail 1 - value", CsvField::EmailAddress, 3},
    {u"email", CsvField::EmailAddress, 4},
};

// Any other heading that names a fax ("Fax (home)", "Fax 2", "Telefax", "פקס עבודה") is a fax
// column after those of the table: address books invent many such headings.
constexpr const char16_t* kFaxWords[] = {u"fax", u"\u05E4\u05E7\u05E1"};
constexpr int kOtherFaxRank = 7;

// Our own export's headings: the field labels of every language the program ships.
struct ShippedText {
    unsigned id;
    const char16_t* text;
};
#define PB_TEXT(id, text) ShippedText{id, u"" text},
constexpr ShippedText kShippedTexts[] = {
#include "lang/en-US/Texts.inc"
#include "lang/he-IL/Texts.inc"
};
#undef PB_TEXT

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::u16string Trimmed(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return std::u16string(s);
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Spreadsheets and hand-made files add blanks and stray quotes around headings.
std::u16string Normalized(std::u16string_view s) {
    const auto strip = [](char16_t c) { return IsBlank(c) || c == u'"' || c == u'\''; };
    while (!s.empty() && strip(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && strip(s.back()))
        s.remove_suffix(1);
    std::u16string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// An older web-mail export heads its columns "Section 1 - Fax", "Section 1 - Company" (a
// contact's second address is "Section 2 - ..."): the part after the section names the field.
std::u16string WithoutSection(const std::u16string& heading) {
    constexpr std::u16string_view kSection = u"section";
    if (heading.compare(0, kSection.size(), kSection) != 0)
        return heading;
    size_t at = kSection.size();
    const auto skipBlanks = [&] {
        while (at < heading.size() && IsBlank(heading[at]))
            ++at;
    };
    skipBlanks();
    const size_t digits = at;
    while (at < heading.size() && IsDigit(heading[at]))
        ++at;
    if (at == digits)
        return heading;
    skipBlanks();
    if (at == heading.size() || heading[at] != u'-')
        return heading;
    ++at;
    skipBlanks();
    return at == heading.size() ? heading : heading.substr(at);
}

// Whether `heading` fits `pattern`; a "#" of the pattern takes one or more digits, which go
// to `number`.
bool Fits(const std::u16string& heading, std::u16string_view pattern, std::u16string& number) {
    const size_t mark = pattern.find(kNumberMark);
    if (mark == std::u16string_view::npos)
        return heading == pattern;
    const std::u16string_view head = pattern.substr(0, mark), tail = pattern.substr(mark + 1);
    if (heading.size() <= head.size() + tail.size() || heading.compare(0, head.size(), head) != 0 ||
        heading.compare(heading.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    number = heading.substr(head.size(), heading.size() - head.size() - tail.size());
    return std::all_of(number.begin(), number.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool SaysFax(const std::u16string& type) {
    return Normalized(type).find(u"fax") != std::u16string::npos;
}

// A value the record rules would take for a fax number, with a digit in it: "#" or "*" alone
// (headings, marks) dial nothing.
bool IsUsableFaxNumber(const CsvValue& value, const std::u16string& faxCharacters) {
    const std::u16string text = CsvRecordRules::FieldText(CsvField::FaxNumber, value);
    return std::any_of(text.begin(), text.end(), IsDigit) &&
           std::all_of(text.begin(), text.end(),
                       [&](char16_t c) { return faxCharacters.find(c) != std::u16string::npos; });
}

bool NamesAFax(const std::u16string& heading) {
    return std::any_of(std::begin(kFaxWords), std::end(kFaxWords),
                       [&](const char16_t* word) { return heading.find(word) != std::u16string::npos; });
}

// Whether column `index` holds 1, 2, 3 ... (or 0, 1, 2 ...) down the rows of the sample: row
// numbers, not data. Two rows at least, or a lone "1" would be taken for one.
bool HoldsRunningNumbers(const CsvHeadingMap::Rows& sample, size_t index) {
    constexpr size_t kMaxDigits = 9;
    if (sample.size() < 2)
        return false;
    unsigned long first = 0;
    for (size_t row = 0; row < sample.size(); ++row) {
        if (index >= sample[row].size())
            return false;
        const std::u16string text = Trimmed(sample[row][index].text);
        if (text.empty() || text.size() > kMaxDigits || !std::all_of(text.begin(), text.end(), IsDigit))
            return false;
        unsigned long number = 0;
        for (char16_t c : text)
            number = number * 10 + static_cast<unsigned long>(c - u'0');
        if (row == 0)
            first = number;
        if (first > 1 || number != first + row)
            return false;
    }
    return true;
}

} // namespace

CsvHeadingMap::CsvHeadingMap(const std::vector<CsvValue>& headings, const Rows& sample,
                             std::u16string faxCharacters)
    : faxCharacters_(std::move(faxCharacters)) {
    std::vector<std::u16string> normalized;
    for (const CsvValue& h : headings)
        normalized.push_back(WithoutSection(Normalized(h.text)));
    const auto indexOf = [&normalized](const std::u16string& heading) {
        const auto at = std::find(normalized.begin(), normalized.end(), heading);
        return at == normalized.end() ? std::u16string::npos : static_cast<size_t>(at - normalized.begin());
    };
    for (size_t i = 0; i < normalized.size(); ++i) {
        if (normalized[i].empty() || normalized[i] == u"#" || HoldsRunningNumbers(sample, i))
            continue;
        const auto add = [&](CsvField field, int rank, size_t typeIndex, bool mustBeFax) {
            auto& list = columns_[static_cast<int>(field)];
            // One column stands once for a field, however many rows of the table name it.
            if (std::none_of(list.begin(), list.end(), [i](const Column& c) { return c.index == i; }))
                list.push_back({i, typeIndex, mustBeFax, rank, Trimmed(headings[i].text)});
        };
        for (const ShippedText& text : kShippedTexts) {
            for (size_t f = 0; f < std::size(kFieldLabelTextIds); ++f)
                if (text.id == kFieldLabelTextIds[f] && Normalized(text.text) == normalized[i])
                    add(static_cast<CsvField>(f), 0, std::u16string::npos, false);
        }
        for (const HeadingRow& row : kHeadings) {
            std::u16string number;
            if (!Fits(normalized[i], row.heading, number))
                continue;
            size_t typeIndex = std::u16string::npos;
            if (row.type != TypeRule::None) {
                std::u16string typeHeading = row.heading;
                typeHeading.replace(typeHeading.find(kNumberMark), 1, number);
                typeHeading.replace(typeHeading.rfind(u"value"), 5, u"type");
                typeIndex = indexOf(typeHeading);
                // A value whose kind nobody wrote down can be a phone, never a fax.
                if (typeIndex == std::u16string::npos && row.type == TypeRule::MustBeFax)
                    continue;
            }
            add(row.field, row.rank, typeIndex, row.type == TypeRule::MustBeFax);
        }
        if (NamesAFax(normalized[i]))
            add(CsvField::FaxNumber, kOtherFaxRank, std::u16string::npos, false);
    }
    for (auto& list : columns_)
        std::stable_sort(list.begin(), list.end(),
                         [](const Column& a, const Column& b) { return a.rank < b.rank; });
    // Among the fax columns, those that held numbers in the sample come first.
    auto& fax = columns_[static_cast<int>(CsvField::FaxNumber)];
    for (Column& c : fax)
        c.numbersInSample = std::any_of(sample.begin(), sample.end(), [&](const std::vector<CsvValue>& row) {
            return Takes(c, row) && IsUsableFaxNumber(row[c.index], faxCharacters_);
        });
    std::stable_partition(fax.begin(), fax.end(), [](const Column& c) { return c.numbersInSample; });
}

bool CsvHeadingMap::Usable() const {
    const auto has = [this](CsvField f) { return !columns_[static_cast<int>(f)].empty(); };
    return (has(CsvField::Name) || has(CsvField::NamePart1) || has(CsvField::NamePart2)) &&
           has(CsvField::FaxNumber);
}

std::u16string CsvHeadingMap::HeadingOf(CsvField field) const {
    const auto& list = columns_[static_cast<int>(field)];
    return list.empty() ? std::u16string() : list.front().heading;
}

CsvLayout CsvHeadingMap::ArrangedLayout(const CsvLayout& file) {
    CsvLayout layout = file;
    layout.fields.clear();
    for (size_t f = 0; f < std::size(kFieldLabelTextIds); ++f)
        layout.fields.push_back(static_cast<CsvField>(f));
    layout.columns = 0;
    return layout;
}

bool CsvHeadingMap::Takes(const Column& c, const std::vector<CsvValue>& record) const {
    if (c.index >= record.size() || Trimmed(record[c.index].text).empty())
        return false;
    if (c.typeIndex == std::u16string::npos)
        return true;
    const bool fax = c.typeIndex < record.size() && SaysFax(record[c.typeIndex].text);
    return fax == c.typeMustBeFax;
}

const CsvHeadingMap::Column* CsvHeadingMap::Pick(const std::vector<CsvValue>& record, CsvField field) const {
    const auto& list = columns_[static_cast<int>(field)];
    // A fax column that holds a note ("see home") in this row gives way to one with a number.
    if (field == CsvField::FaxNumber) {
        for (const Column& c : list)
            if (Takes(c, record) && IsUsableFaxNumber(record[c.index], faxCharacters_))
                return &c;
    }
    for (const Column& c : list)
        if (Takes(c, record))
            return &c;
    return nullptr;
}

std::vector<CsvValue> CsvHeadingMap::Arrange(const std::vector<CsvValue>& record) const {
    std::vector<CsvValue> values;
    for (size_t f = 0; f < std::size(kFieldLabelTextIds); ++f) {
        const Column* c = Pick(record, static_cast<CsvField>(f));
        values.push_back(c ? record[c->index] : CsvValue{});
    }
    return values;
}

bool LooksLikeHeadingRow(const std::vector<CsvValue>& record, const std::u16string& faxCharacters) {
    return std::none_of(record.begin(), record.end(),
                        [&](const CsvValue& v) { return IsUsableFaxNumber(v, faxCharacters); }) &&
           CsvHeadingMap(record).Usable();
}

} // namespace csv
