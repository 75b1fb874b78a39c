#pragma once
#include "engine/core/EngineCore.h"
#include "engine/core/Record.h"

#include <string>

namespace pbengine {

// What an entry's texts lose on their way into the file: values longer than their field, which
// the engine cuts between two characters, and characters the old format's page lacks ("?").
struct EntryLosses {
    size_t shortened = 0;
    size_t replaced = 0;
    bool Any() const { return shortened != 0 || replaced != 0; }
};

// An entry's six texts, wide.
struct EntryTexts {
    std::u16string name, fax, organization, phone, email, mailbox;
};

// The record the program's store adds for an entry the user typed, so that pbtool's imports
// land in a file exactly as the program's would: texts in the file's encoding (cut to their
// widths by the engine), and in an old-format file the mailbox right-aligned in three places.
// This mirrors the model's FillRecord, which works on the engine's C structures instead.
// PB_ERROR for a blank name, which the program never stores.
int MakeEntryRecord(const EngineCore& core, Format format, const EntryTexts& texts, Record& out,
                    EntryLosses* losses = nullptr);
// One text in the file's units, its losses added to `losses` (when given).
std::u16string FileText(const EngineCore& core, Format format, int field, const std::u16string& wide,
                        EntryLosses* losses);

// The built-in English text `id` (empty when there is none): pbtool has no text library.
std::u16string BuiltinText(unsigned id);
// The characters a fax number and a mailbox may hold, as the program's imports take them: those
// of the built-in English texts.
std::u16string FaxCharacters();
std::u16string MailboxCharacters();

// The mailbox as the user sees it: without the old format's padding.
std::u16string MailboxShown(const std::u16string& stored);

} // namespace pbengine
