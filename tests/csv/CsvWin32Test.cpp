// The Windows side of CSV files: Win32 files, the ANSI code page, and pbtool's CSV commands on
// paths outside the ANSI code page.
#include "pbtool/PhonebookTool.h"
#include "tests/support/ToolRun.h"

#include "exchange/csv/win/Win32File.h"

#include <gtest/gtest.h>

#include <sstream>

#include <windows.h>

namespace {

using testing_support::Tool;
using testing_support::ToolRun;

std::string Utf8(const std::wstring& w) {
    return pbengine::ToUtf8(std::u16string(w.begin(), w.end()));
}

class CsvWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Greek, which the Western ANSI code page cannot hold.
        dir = std::wstring(temp) + L"csv-\u03b1\u03b2-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(dir.c_str(), nullptr);
    }
    void TearDown() override {
        for (const wchar_t* name : {L"a.qpb", L"in.txt", L"out.csv", L"ro.csv"}) {
            SetFileAttributesW(Path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(Path(name).c_str());
        }
        RemoveDirectoryW(dir.c_str());
    }
    std::wstring Path(const wchar_t* name) const { return dir + L"\\" + name; }
    void Write(const std::wstring& path, const std::string& bytes) {
        auto file = csv::Win32File::CreateForWriting(path);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(file->Close());
    }
    std::string Read(const std::wstring& path) {
        auto file = csv::Win32File::OpenForReading(path);
        std::string bytes;
        if (!file)
            return bytes;
        char buffer[4096];
        size_t got = 0;
        while (file->Read(buffer, sizeof buffer, &got) == csv::ReadResult::Ok)
            bytes.append(buffer, got);
        return bytes;
    }
    std::wstring dir;
};

TEST_F(CsvWin32, PbtoolImportsUnicodeTextAndExportsInTheAnsiCodePage) {
    const std::string book = Utf8(Path(L"a.qpb"));
    ASSERT_EQ(Tool({"create", book}).code, 0);
    // A spreadsheet's "Unicode text": UTF-16 with its byte-order mark, tabs between values.
    const std::u16string text = u"Name\tFax\r\nM\u00fcller\t1\r\n\u0391\u03bb\u03ad\u03be\u03b7\u03c2\t2\r\n";
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    Write(Path(L"in.txt"), bytes);
    const ToolRun run = Tool({"import-csv", book, Utf8(Path(L"in.txt")), "--field-delimiter", "tab"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "processed 3, added 2, rejected 1, duplicates 0, full 0, failed 0\n");

    ASSERT_EQ(Tool({"export-csv", book, Utf8(Path(L"out.csv")), "--encoding", "ansi"}).code, 0);
    // Written by hand for the Western page: the umlaut is one byte, and each Greek letter, which
    // the page lacks, one "?".
    if (GetACP() == 1252) {
        EXPECT_EQ(Read(Path(L"out.csv")), "M\xFCller,1,,,,\r\n??????,2,,,,\r\n");
    }
    ASSERT_EQ(Tool({"export-csv", book, Utf8(Path(L"out.csv"))}).code, 0);
    EXPECT_EQ(Read(Path(L"out.csv")),
              "M\xC3\xBCller,1,,,,\r\n\xCE\x91\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB7\xCF\x82,2,,,,\r\n");
}

TEST_F(CsvWin32, FilesThatCannotBeOpenedAreRefused) {
    EXPECT_EQ(csv::Win32File::OpenForReading(Path(L"none.csv")), nullptr);
    Write(Path(L"ro.csv"), "A,1\r\n");
    // While an import reads a file, another program may read it too.
    auto reading = csv::Win32File::OpenForReading(Path(L"ro.csv"));
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(Read(Path(L"ro.csv")), "A,1\r\n");
    reading.reset();
    // A file another program holds for writing without sharing (a spreadsheet that has it open)
    // is neither read nor replaced.
    HANDLE held = CreateFileW(Path(L"ro.csv").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(csv::Win32File::OpenForReading(Path(L"ro.csv")), nullptr);
    EXPECT_EQ(csv::Win32File::CreateForWriting(Path(L"ro.csv")), nullptr);
    CloseHandle(held);
    EXPECT_EQ(Read(Path(L"ro.csv")), "A,1\r\n");
}

} // namespace
