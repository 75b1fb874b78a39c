#pragma once

#include <map>
#include <string>
#include <vector>

// The texts as written in the language sources and the ids the program declares,
// read straight from the .inc files, for comparing against what the built-in table
// and the text libraries give.
namespace pb::test {

struct Language {
    const char* name; // folder name, e.g. "he-IL"
    std::map<unsigned, std::u16string> texts;
    std::vector<unsigned> idsInSourceOrder; // as written, repeats included
    const char16_t* readingOrder;           // what text 60001 must say
};

const std::vector<Language>& Languages();
std::vector<unsigned> DeclaredIds(); // TextIdList.inc, ascending
const std::map<unsigned, std::u16string>& FormatArgs();

} // namespace pb::test
