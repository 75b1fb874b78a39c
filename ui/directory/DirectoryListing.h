#pragma once
// What the directory window lists for the newest search: the people who matched the typed text
// and the groups, as rows with the texts the list shows, sorted by name as the phonebook window
// sorts its entries and groups. The directory's texts are UTF-8; the rows hold them converted
// through the text layer and cut whole where the phonebook window cuts a record's texts (a name
// at 31 units, a fax number at 46), a group's name in brackets as the phonebook window shows
// groups. The copies handed on for copying keep the whole texts: the phonebook they go into cuts
// them to its fields, and counts what it cut.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "directory/DirectoryTypes.h"
#include "model/CPhonebook.h"

class DirectoryListing {
public:
    struct Row {
        bool group = false;
        size_t index = 0;  // into the result's people or groups
        std::wstring name; // as listed: "[Sales]" for a group
        std::wstring fax;  // empty for a group
    };

    // The characters a fax number may hold (the language's, as the phonebook window lists by
    // them): a person whose fax number holds another is neither listed nor copied with a group,
    // since a phonebook would keep a recipient its window never shows.
    void SetFaxCharacters(std::wstring characters) { faxCharacters_ = std::move(characters); }

    // A new search: its deliveries start again from nothing.
    void StartSearch();
    // One delivery of the search under way: the people and groups found so far.
    void Take(pb::DirectoryResult result);
    // Lists nothing (a search that failed).
    void Clear();

    const std::vector<Row>& Rows() const { return rows_; }
    bool Truncated() const { return result_.truncated; }
    // The row's directory entry's distinguished name, which stays the same while pages come in.
    const std::string& DnOf(const Row& row) const;

    // The row as the phonebook takes it: a person as an entry, a group with its members.
    CPhonebook::RecordCopy CopyOf(const Row& row) const;
    // A person's six texts in the entry editor's order (name, fax, organization, phone, e-mail,
    // mailbox), whole.
    void TextsOf(const Row& row, std::wstring (&texts)[CPhonebook::kColumns]) const;

private:
    // A row with its collation key (ListViewUIControl::CollationKey of its sort key).
    using KeyedRow = std::pair<std::string, Row>;
    static KeyedRow Keyed(Row row);
    void MakeRows();
    bool FaxUsable(const std::string& fax) const;

    pb::DirectoryResult result_;
    size_t matched_ = 0; // the result's people that matched the text: its first ones
    // The matched people's rows so far, sorted by key: each page adds its own.
    std::vector<KeyedRow> people_;
    size_t peopleMade_ = 0; // the matched people looked at so far, listed or not
    std::wstring faxCharacters_;
    std::vector<Row> rows_;
};
