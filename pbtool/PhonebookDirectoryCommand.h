#pragma once
// pbtool directory-list and directory-copy: the company directory searched as the program's
// directory window searches it (the same filter, paging, groups and limits), its matches
// listed in `pbtool list`'s format or copied into a phonebook as the imports add entries.
#include "directory/DirectorySettings.h"
#include "directory/DirectoryTypes.h"
#include "engine/core/EngineCore.h"
#include "engine/core/FileIo.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace pbengine {

class PhonebookDirectoryCommand {
public:
    // The arguments after the command's name: URL [TEXT] (list) or URL TEXT FILE (copy), then
    // --bind DN --password-file F and --limit N. False (with the reason on `err`) for a usage
    // error. The password file is read here: a file that cannot be read is a failure (exit 1,
    // `readFailed`), not a usage error.
    bool Parse(bool copy, const std::vector<std::string>& args, std::ostream& err);
    bool ReadFailed() const { return readFailed_; }

    // The phonebook directory-copy fills.
    const std::string& File() const { return file_; }

    // Both answer the process exit code: 0 done, 1 failed (copy: or nothing copied).
    int List(std::ostream& out, std::ostream& err) const;
    int Copy(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
             std::ostream& err) const;

private:
    // The search, or its failure told on `err` (false).
    bool Search(pb::DirectoryResult& result, std::ostream& err) const;

    pb::DirectorySettings settings_;
    std::string typed_;
    std::string file_;
    bool readFailed_ = false;
};

} // namespace pbengine
