#include "pbtool/PhonebookCsvCommand.h"

#include "pbtool/BatchCommit.h"
#include "pbtool/EntryRecord.h"
#include "engine/include/PhonebookEngine.h"
#include "pbtool/PhonebookTool.h"

#include "exchange/csv/CsvFiles.h"
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvImporter.h"
#include "exchange/csv/CsvProbe.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvRecordRules.h"
#include "exchange/csv/CsvWriter.h"

#include <ostream>
#include <sstream>

namespace pbengine {
namespace {

using csv::CsvField;

const struct {
    const char* name;
    CsvField field;
} kFieldNames[] = {
    {"name", CsvField::Name},
    {"name1", CsvField::NamePart1},
    {"name2", CsvField::NamePart2},
    {"fax", CsvField::FaxNumber},
    {"organization", CsvField::Organization},
    {"phone", CsvField::PhoneNumber},
    {"email", CsvField::EmailAddress},
    {"mailbox", CsvField::Mailbox},
};

const struct {
    const char* name;
    const char16_t* delimiter;
} kDelimiterNames[] = {
    {"crlf", u"\r\n"}, {"cr", u"\r"},   {"lf", u"\n"},       {"ff", u"\f"},
    {"tab", u"\t"},    {"comma", u","}, {"semicolon", u";"},
};

// The longest delimiter the program's dialog takes.
constexpr size_t kDelimiterMax = 4;

// A delimiter by name, or as written, with \r \n \t \f and \\ for what a command line cannot hold.
bool ParseDelimiter(const std::string& text, std::u16string& out) {
    for (const auto& d : kDelimiterNames) {
        if (text == d.name) {
            out = d.delimiter;
            return true;
        }
    }
    std::string raw;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            raw += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'r':
            raw += '\r';
            break;
        case 'n':
            raw += '\n';
            break;
        case 't':
            raw += '\t';
            break;
        case 'f':
            raw += '\f';
            break;
        case '\\':
            raw += '\\';
            break;
        default:
            return false;
        }
    }
    out = FromUtf8(raw);
    return !out.empty() && out.size() <= kDelimiterMax;
}

bool ParseFields(const std::string& text, bool import, std::vector<CsvField>& out) {
    out.clear();
    std::stringstream list(text);
    for (std::string name; std::getline(list, name, ',');) {
        bool known = false;
        for (const auto& f : kFieldNames) {
            // The export writes whole names only, as the program's export list offers.
            if (name == f.name &&
                (import || (f.field != CsvField::NamePart1 && f.field != CsvField::NamePart2))) {
                out.push_back(f.field);
                known = true;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

bool Has(const std::vector<CsvField>& fields, CsvField f) {
    return std::find(fields.begin(), fields.end(), f) != fields.end();
}

} // namespace

bool PhonebookCsvCommand::Parse(bool import, const std::vector<std::string>& args, std::ostream& err) {
    import_ = import;
    if (args.empty()) {
        err << "no CSV file named\n";
        return false;
    }
    file_ = args[0];
    // The program's dialog opens with these fields checked, in this order.
    layout_.fields = {CsvField::Name,        CsvField::FaxNumber,    CsvField::Organization,
                      CsvField::PhoneNumber, CsvField::EmailAddress, CsvField::Mailbox};
    for (size_t i = 1; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (option == "--headings") {
            headings_ = true;
            --i; // a switch without a value
            continue;
        }
        if (i + 1 == args.size()) {
            err << option << ": needs a value\n";
            return false;
        }
        const std::string& value = args[i + 1];
        bool ok = true;
        if (option == "--record-delimiter")
            ok = ParseDelimiter(value, layout_.recordDelimiter);
        else if (option == "--field-delimiter")
            ok = fieldDelimiterGiven_ = ParseDelimiter(value, layout_.fieldDelimiter);
        else if (option == "--fields")
            ok = ParseFields(value, import, layout_.fields);
        else if (option == "--encoding" && (value == "utf8" || value == "ansi"))
            utf8_ = value == "utf8";
        else
            ok = false;
        if (!ok) {
            err << option << " " << value << ": not understood\n";
            return false;
        }
    }
    // What the program's dialog insists on before an import.
    if (import && !Has(layout_.fields, CsvField::Name) && !Has(layout_.fields, CsvField::NamePart1) &&
        !Has(layout_.fields, CsvField::NamePart2)) {
        err << "--fields: an import needs name, name1 or name2\n";
        return false;
    }
    if (import && !Has(layout_.fields, CsvField::FaxNumber)) {
        err << "--fields: an import needs fax\n";
        return false;
    }
    return true;
}

csv::CsvLayout PhonebookCsvCommand::Layout(Format format) const {
    csv::CsvLayout layout = layout_;
    layout.utf8 = utf8_.value_or(format == Format::New);
    return layout;
}

int PhonebookCsvCommand::Import(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
                                std::ostream& err) {
    csv::CsvLayout layout = Layout(format);
    const text::CodePage& codec = text::SystemCodePage();
    const std::u16string faxCharacters = FaxCharacters();
    // A look at the start of the file: the field delimiter it is written with (unless one was
    // given) and, for matching, its headings with the columns they name.
    csv::CsvProbe probe;
    {
        auto first = csv::OpenCsvSource(FromUtf8(file_));
        if (!first) {
            err << file_ << ": cannot be opened for reading\n";
            return 1;
        }
        csv::CsvLayout looking = layout;
        looking.columns = csv::CsvHeadingMap::kMaxColumns;
        csv::CsvReader reader(*first, looking, codec);
        probe.Look(reader, faxCharacters, !fieldDelimiterGiven_);
    }
    layout.fieldDelimiter = probe.fieldDelimiter;
    // Matching asks for a row of headings: a file that begins with data would lose its first
    // record and have its columns guessed.
    if (headings_ && !probe.headings) {
        err << file_
            << ": --headings: the first record is no row of headings naming a name and a fax number\n";
        return 1;
    }
    if (headings_)
        layout.columns = csv::CsvHeadingMap::kMaxColumns;
    auto source = csv::OpenCsvSource(FromUtf8(file_));
    if (!source) {
        err << file_ << ": cannot be opened for reading\n";
        return 1;
    }
    csv::CsvReader reader(*source, layout, codec);
    const csv::CsvRecordRules rules(faxCharacters, MailboxCharacters());
    csv::ImportCounters counters;
    uint16_t lastAdded = 0; // tells whether a commit answered with a failure landed all the same
    auto add = [&](const csv::ImportedEntry& e) {
        Record record;
        EntryLosses losses;
        if (MakeEntryRecord(core, format,
                            {e.name, e.faxNumber, e.organization, e.phoneNumber, e.emailAddress, e.mailbox},
                            record, &losses) != PB_OK)
            return csv::CsvImporter::kBlankName; // all it refuses
        uint16_t id = 0;
        const int rc = core.Add(io, key, record, id);
        if (rc == PB_OK) {
            lastAdded = id;
            counters.shortened.Add(losses.shortened, e.name);
            counters.replaced.Add(losses.replaced, e.name);
        }
        // The engine's PB_ERROR has the number of the blank name, which never reaches it.
        return rc == PB_ERROR ? csv::CsvImporter::kFailed : rc;
    };
    // The whole file is one change of the phonebook: a thousand entries cost one commit
    // instead of a thousand. Without a batch (the file could not be read just now) each entry
    // is a change of its own, and the adds say what failed.
    const bool batch = core.BeginBatch(io, key) == PB_OK;
    const bool read = csv::CsvImporter().Run(reader, rules, add, counters, headings_ ? &probe.map : nullptr);
    const bool stored = !batch || CommitBatchLanded(core, io, key, lastAdded);
    if (!stored) {
        // Nothing of the batch reached the file: what seemed added failed, losses and all.
        counters.failed += counters.added;
        counters.added = 0;
        counters.shortened = {};
        counters.replaced = {};
    }
    out << "processed " << counters.processed << ", added " << counters.added << ", rejected "
        << counters.rejected << ", duplicates " << counters.duplicates << ", full " << counters.overflow
        << ", failed " << counters.failed;
    if (headings_)
        out << ", no fax number " << counters.noFaxNumber;
    out << "\n";
    // What arrived otherwise than the file has it, in the program's summary's words.
    if (counters.readAsCodePage)
        err << file_ << ": note: The file was read as Windows text (code page " << counters.readAsCodePage
            << "), not UTF-8.\n";
    if (counters.shortened.Count())
        err << file_ << ": note: " << counters.shortened.Count()
            << " values were too long for their fields and were shortened. Entries: "
            << ToUtf8(counters.shortened.Names()) << "\n";
    if (counters.replaced.Count())
        err << file_ << ": note: " << counters.replaced.Count() << " characters are not in code page "
            << codec.Number() << ", which this phonebook uses, and were stored as question marks. Entries: "
            << ToUtf8(counters.replaced.Names()) << "\n";
    if (!stored) {
        err << file_ << ": the phonebook could not be written; nothing was imported\n";
        return 1;
    }
    if (!read) {
        err << file_ << ": a read failed; the records before it were imported\n";
        return 1;
    }
    if (counters.added == 0) {
        err << file_ << ": nothing was imported\n";
        return 1;
    }
    return 0;
}

int PhonebookCsvCommand::Export(EngineCore& core, FileIo& io, uint64_t key, Format format, std::ostream& out,
                                std::ostream& err) {
    const csv::CsvLayout layout = Layout(format);
    const std::string path = ToUtf8(csv::ExportFileName(FromUtf8(file_)));
    auto sink = csv::CreateCsvSink(FromUtf8(path));
    if (!sink) {
        err << path << ": cannot be created\n";
        return 1;
    }
    const text::CodePage& codec = text::SystemCodePage();
    csv::CsvWriter writer(*sink, layout, codec);
    // Every entry, in the phonebook's own order (that of adding), so that an export imported
    // into an empty phonebook gives the same phonebook.
    uint32_t position = 0;
    bool atEnd = false;
    PatternMatcher all({});
    int written = 0;
    bool ok = true;
    csv::LossTally replaced; // characters an 8-bit file's page lacks, written as "?"
    std::vector<std::u16string> values;
    // The heading row: the English labels, which an import with --headings (or the program's
    // matching, in any language) recognises.
    if (headings_) {
        for (CsvField field : layout.fields)
            values.push_back(BuiltinText(csv::kFieldLabelTextIds[static_cast<int>(field)]));
        ok = writer.WriteRecord(values);
    }
    auto write = [&](const Record& r, Format f) {
        if (r.IsGroup() || !ok)
            return;
        values.clear();
        for (CsvField field : layout.fields) {
            const int text = field == CsvField::FaxNumber      ? kFax
                             : field == CsvField::Organization ? kOrganization
                             : field == CsvField::PhoneNumber  ? kPhone
                             : field == CsvField::EmailAddress ? kEmail
                             : field == CsvField::Mailbox      ? kMailbox
                                                               : kName;
            std::u16string value = core.ToWide(r.text[text], f);
            values.push_back(text == kMailbox ? MailboxShown(value) : value);
        }
        size_t lacked = 0;
        ok = writer.WriteRecord(values, &lacked);
        replaced.Add(lacked, core.ToWide(r.text[kName], f));
        written += ok;
    };
    while (ok && !atEnd && core.FindNext(io, key, all, position != 0, position, atEnd, write)) {
    }
    ok = writer.Finish() && ok;
    if (!ok) {
        err << path << ": writing failed (the disk may be full); the file is incomplete\n";
        return 1;
    }
    out << "exported " << written << " entries to " << path << "\n";
    if (replaced.Count())
        err << path << ": note: " << replaced.Count() << " characters are not in code page " << codec.Number()
            << " and were written as question marks. Entries: " << ToUtf8(replaced.Names()) << "\n";
    return 0;
}

} // namespace pbengine
