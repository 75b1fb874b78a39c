#pragma once
// What an import or an export run takes from the CSV dialog: the file, its layout, the open
// phonebook, the window its messages belong to and the file layer. The dialog is one; the runs
// know only this, so that the dialog uses the runs and not the other way round.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/csv/CsvField.h"
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvLayout.h"

class CPhonebook;

namespace csv {
class ByteSink;
class ByteSource;
} // namespace csv

class CsvRunSettings {
public:
    virtual ~CsvRunSettings() = default;

    // The file as the person gave it (an export applies its extension rule to it).
    virtual std::wstring FilePath() const = 0;
    // The open phonebook the run reads or adds to.
    virtual CPhonebook& Phonebook() const = 0;
    // The file is a vCard file (by its extension, or for an import by its first line); the
    // layout below is then not used.
    virtual bool VCard() const = 0;
    // The window that owns the run's messages, and whether they read right to left.
    virtual HWND MessageOwner() const = 0;
    virtual bool MessagesRightToLeft() const = 0;

    // The file's layout: delimiters, fields, encoding.
    virtual csv::CsvLayout Layout() const = 0;
    // Import: the columns are matched by the file's headings (HeadingMap). Export: a heading
    // row comes first.
    virtual bool MatchHeadings() const = 0;
    virtual const csv::CsvHeadingMap& HeadingMap() const = 0;
    // The fields to write, in order.
    virtual std::vector<csv::CsvField> CheckedFields() const = 0;

    // The file layer; null when the file cannot be opened (the run then tells the person).
    virtual std::unique_ptr<csv::ByteSource> OpenFileToRead(const std::wstring& filePath) = 0;
    virtual std::unique_ptr<csv::ByteSink> CreateFileToWrite(const std::wstring& filePath) = 0;
};
