#pragma once
// The searches both directory benchmarks time, against the private server holding 10,000
// generated people ("Person 00001".., every tenth without a fax number) besides the fixed ones.
// Each case is the last keystroke of a text being typed: `before` is in the search edit, `typed`
// is the character that makes it `before + typed`.
#include <cstddef>

namespace bench_directory {

constexpr int kPeople = 10000;
// The server's own size limit: below the data, so the broad searches need paging.
constexpr int kServerSizeLimit = 500;

struct SearchCase {
    const char* label;
    const char* before;
    char typed;
};

// Each word typed must occur in a name, given name, surname, organization or e-mail, so "0123"
// finds "Person 00123" as well as "Person 01230".."Person 01239".
constexpr SearchCase kSearchCases[] = {
    {"one name", "lovelac", 'e'},
    {"one number", "Person 0123", '4'},
    {"a dozen numbers", "Person 012", '3'},
    {"hundreds", "Person 0", '1'},
    {"everybody (cut at 2000)", "Perso", 'n'},
};

} // namespace bench_directory
