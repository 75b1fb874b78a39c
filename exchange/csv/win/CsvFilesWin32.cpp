// The Windows side of CsvFiles.h: wide paths, as the user typed them.
#include "exchange/csv/CsvFiles.h"

#include "exchange/csv/win/Win32File.h"

namespace csv {

std::unique_ptr<ByteSource> OpenCsvSource(const std::u16string& path) {
    return Win32File::OpenForReading(std::wstring(path.begin(), path.end()));
}

std::unique_ptr<ByteSink> CreateCsvSink(const std::u16string& path) {
    return Win32File::CreateForWriting(std::wstring(path.begin(), path.end()));
}

} // namespace csv
