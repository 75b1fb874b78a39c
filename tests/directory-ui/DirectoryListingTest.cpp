// What the directory window lists of the pages of one search, without a server: the pages come
// as the search thread hands them over (each with everybody found so far), and the rows are
// sorted as the phonebook window sorts, whatever page a person came in.
#include "ui/directory/DirectoryListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

pb::DirectoryPerson Person(const std::string& name, const std::string& fax) {
    return {"uid=" + name + ",dc=x", name, fax, "", "", ""};
}

std::vector<std::wstring> Names(const DirectoryListing& listing) {
    std::vector<std::wstring> names;
    for (const DirectoryListing::Row& row : listing.Rows())
        names.push_back(row.name);
    return names;
}

// Three pages: people in the server's order, then a group whose member Zed did not match the text
// and comes after the pages. Each page's people are merged into the rows before; the member is not
// a row; a name that sorts equal to a group's comes before it.
TEST(DirectoryListing, PagesMergeIntoSortedRows) {
    DirectoryListing listing;
    listing.SetFaxCharacters(L"0123456789 +()-");
    listing.StartSearch();
    pb::DirectoryResult soFar;
    soFar.people = {Person("mia", "1"), Person("Bob", "2")};
    soFar.matched = 2;
    listing.Take(soFar);
    EXPECT_EQ(Names(listing), (std::vector<std::wstring>{L"Bob", L"mia"}));

    soFar.people.push_back(Person("ada", "3"));
    soFar.people.push_back(Person("Team", "4"));
    soFar.matched = 4;
    listing.Take(soFar);
    EXPECT_EQ(Names(listing), (std::vector<std::wstring>{L"ada", L"Bob", L"mia", L"Team"}));

    soFar.people.push_back(Person("Zed", "5"));
    soFar.groups = {{"cn=Team,dc=x", "Team", {1, 4}}};
    listing.Take(soFar);
    EXPECT_EQ(Names(listing), (std::vector<std::wstring>{L"ada", L"Bob", L"mia", L"Team", L"[Team]"}));
    const CPhonebook::RecordCopy group = listing.CopyOf(listing.Rows().back());
    ASSERT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.members[1].texts[0], L"Zed");
}

// A fax number with a character no fax number may hold (a directory's "ext." or a letter) would
// reach a phonebook that never shows it: such a person is neither a row nor a group's member.
TEST(DirectoryListing, FaxNumbersAPhonebookCannotShowAreLeftOut) {
    DirectoryListing listing;
    listing.SetFaxCharacters(L"0123456789 +()-");
    listing.StartSearch();
    pb::DirectoryResult soFar;
    soFar.people = {Person("Ann", "+1 (555) 0100"), Person("Ben", "555 0101 ext. 12"), Person("Cat", "555-0102")};
    soFar.matched = 3;
    listing.Take(soFar);
    EXPECT_EQ(Names(listing), (std::vector<std::wstring>{L"Ann", L"Cat"}));

    soFar.groups = {{"cn=All,dc=x", "All", {0, 1, 2}}};
    listing.Take(soFar);
    const CPhonebook::RecordCopy group = listing.CopyOf(listing.Rows().front());
    ASSERT_EQ(group.kind, PB_KIND_GROUP);
    ASSERT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.members[0].texts[0], L"Ann");
    EXPECT_EQ(group.members[1].texts[0], L"Cat");
}

} // namespace
