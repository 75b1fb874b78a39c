// The native side of CsvFiles.h: paths go to the C library as UTF-8.
#include "exchange/csv/CsvFiles.h"

#include "exchange/csv/StdioFile.h"
#include "text/Utf8.h"

namespace csv {

std::unique_ptr<ByteSource> OpenCsvSource(const std::u16string& path) {
    return StdioFile::OpenForReading(text::ToUtf8(path));
}

std::unique_ptr<ByteSink> CreateCsvSink(const std::u16string& path) {
    return StdioFile::CreateForWriting(text::ToUtf8(path));
}

} // namespace csv
