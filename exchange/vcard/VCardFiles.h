#pragma once
// The files of a vCard import or export, as the program and pbtool name and read them.
#include <string>
#include <string_view>

#include "exchange/csv/ByteSource.h"

namespace vcard {

// The file an export writes: `path` with ".vcf" added, unless it ends in .vcf or .vcard (in
// any case).
std::u16string ExportFileName(std::u16string_view path);

// Whether `path` names a vCard file by its extension (.vcf or .vcard, in any case).
bool HasVCardExtension(std::u16string_view path);

// Reads `source` to its end into `bytes`. False when a read failed (what came before is kept).
bool ReadWhole(csv::ByteSource& source, std::string& bytes);

} // namespace vcard
