#pragma once
#include "engine/core/EngineCore.h"
#include "engine/core/FileIo.h"

#include <iosfwd>
#include <string>

namespace pbengine {

// pbtool import-vcard and export-vcard: contacts of other address books in, the phonebook's
// entries and groups out, with the program's vCard codec and the store's rules (texts cut to
// their widths, duplicates refused, the fax and mailbox characters of the built-in texts).
class PhonebookVCardCommand {
public:
    explicit PhonebookVCardCommand(std::string file) : file_(std::move(file)) {}

    // Both answer the process exit code: 0 done, 1 failed (import: or nothing imported).
    int Import(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
               std::ostream& err) const;
    int Export(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
               std::ostream& err) const;

    // The file an export writes: ".vcf" added unless the name ends in .vcf or .vcard.
    static std::u16string ExportFileName(const std::u16string& path);

private:
    std::string file_;
};

} // namespace pbengine
