#pragma once
// What storing texts into the engine's records had to change: values cut at their field's width
// (always between two characters) and characters that the old format's 8-bit page lacks, written
// as "?". The model and the store add up; whoever asked for the change tells the user
// (PhonebookDB::ReportTextLosses) and clears it.
#include <cstddef>
#include <string>

struct TextLosses {
    std::size_t shortened = 0; // values cut at their field's width
    std::size_t replaced = 0;  // characters written as "?"
    std::wstring firstName;    // the name of the first entry that lost something

    bool Any() const { return shortened != 0 || replaced != 0; }
    void Clear() { *this = TextLosses(); }
};
