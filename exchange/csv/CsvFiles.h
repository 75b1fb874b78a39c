#pragma once
#include "exchange/csv/ByteSink.h"
#include "exchange/csv/ByteSource.h"

#include <memory>
#include <string>

namespace csv {

// The platform's file for an import or export: the C library's natively (CsvFilesStdio.cpp),
// Win32 files on Windows (win/CsvFilesWin32.cpp). Null when it cannot be opened.
std::unique_ptr<ByteSource> OpenCsvSource(const std::u16string& path);
std::unique_ptr<ByteSink> CreateCsvSink(const std::u16string& path);

} // namespace csv
