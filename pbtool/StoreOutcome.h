#pragma once
// What the entries and groups that a command adds from elsewhere (a vCard file, the company
// directory) became in the phonebook, the group they are filed under, and the notes and exit
// code that close such a command.
#include "engine/core/EngineCore.h"
#include "exchange/csv/LossTally.h"

#include <ostream>
#include <string>

namespace pbengine {

struct StoreOutcome {
    int added = 0;
    int duplicates = 0;
    int badFax = 0;
    int full = 0;
    int failed = 0;
    int groups = 0;      // groups made or given new members
    int groupFailed = 0; // groups or memberships the file refused
    csv::LossTally shortened{};
    csv::LossTally replaced{};
};

// A text in the file's units cut whole at its field's width, as the engine stores it.
std::u16string StoredText(std::u16string units, int field, Format format);

// The group of that name, made when the phonebook has none (`made`, when given); 0 when it cannot
// be had. What the name lost on its way into the file is counted in `outcome`.
uint16_t GroupNamed(EngineCore& core, FileIo& io, uint64_t key, Format format, const std::u16string& name,
                    StoreOutcome& outcome, bool* made = nullptr);

// The notes on what was shortened, replaced or refused, written to `err` for `file`; then the
// command's exit code: 1 when the phonebook was not written or nothing was `done` ("imported",
// "copied") to it, 0 otherwise.
int CloseStoreCommand(std::ostream& err, const std::string& file, const StoreOutcome& outcome, bool written,
                      const char* done);

} // namespace pbengine
