/*
 * Runs pbtool's commands. RunPhonebookTool checks each command's argument count, opens or creates
 * the phonebook through one Tool, and hands off to Tool's methods or to the CSV, vCard and
 * directory command classes. Tool owns the engine core and the opened file, whose handle doubles
 * as the engine's key; list, the adds, the imports and the exports run only after Open succeeded.
 * Texts written by add-entry, add-group and import-lines gather their losses in one tally that
 * Done reports at the end, and Fail turns engine codes into messages and exit codes.
 */
#include "pbtool/PhonebookTool.h"

#include "engine/core/EngineCore.h"
#include "pbtool/BatchCommit.h"
#include "pbtool/EntryRecord.h"
#include "engine/include/PhonebookEngine.h"
#include "engine/core/MemoryFile.h"
#include "pbtool/PhonebookCsvCommand.h"
#include "pbtool/PhonebookDirectoryCommand.h"
#include "pbtool/PhonebookVCardCommand.h"
#include "engine/core/PhonebookFormat.h"
#include "engine/core/PhonebookRecovery.h"
#include "engine/core/PlatformFiles.h"
#include "text/CodePage.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace pbengine {

namespace {

// Printed for every usage error, with exit 2; it states the exit codes the code below returns.
const char* const kUsage = "usage: pbtool create FILE [--old]\n"
                           "       pbtool list FILE\n"
                           "       pbtool check FILE\n"
                           "       pbtool add-entry FILE NAME FAX [ORGANIZATION [PHONE [EMAIL [MAILBOX]]]]\n"
                           "       pbtool add-group FILE NAME\n"
                           "       pbtool add-member FILE GROUP ENTRY-NAME ENTRY-FAX\n"
                           "       pbtool import-lines FILE LINES|-\n"
                           "       pbtool recover DAMAGED NEW\n"
                           "       pbtool import-csv FILE CSV [OPTIONS]\n"
                           "       pbtool export-csv FILE CSV [OPTIONS]\n"
                           "       pbtool import-vcard FILE VCF\n"
                           "       pbtool export-vcard FILE VCF\n"
                           "       pbtool directory-list URL [TEXT] [DIRECTORY-OPTIONS]\n"
                           "       pbtool directory-copy URL TEXT FILE [DIRECTORY-OPTIONS]\n"
                           "  options: --record-delimiter D (crlf), --field-delimiter D (comma),\n"
                           "  --fields LIST (name,fax,organization,phone,email,mailbox; import also\n"
                           "  name1,name2), --encoding utf8|ansi (utf8 for a new-format phonebook),\n"
                           "  --headings (import: match columns by the heading row; export: write one);\n"
                           "  D: crlf, cr, lf, ff, tab, comma, semicolon or 1 to 4 characters\n"
                           "  directory options: --bind DN --password-file F (the file's first line is the\n"
                           "  password; anonymous without them), --limit N (people listed, 2000)\n"
                           "exit codes: 0 done, 1 refused or failed, 2 usage;\n"
                           "  recover: 0 every record came back into NEW, 3 NEW was made but some records\n"
                           "  are lost or came back as they were before the last change, 4 nothing could\n"
                           "  be read (NEW is not made); it never writes DAMAGED nor replaces NEW\n";

// Exit codes of recover beside 0 (everything), 1 (refused or failed) and 2 (usage).
constexpr int kRecoverIncomplete = 3;
constexpr int kRecoverNothing = 4;

// Maps an engine code to the words after "path: "; any code not named here, PB_ERROR included,
// reads "failed".
const char* Describe(int rc) {
    switch (rc) {
    case PB_OK:
        return "ok";
    case PB_NOT_FOUND:
        return "not found";
    case PB_BAD_FILE:
        return "not a phonebook, or a damaged one";
    case PB_IO_ERROR:
        return "read or write failed";
    case PB_ACCESS_DENIED:
        return "access denied (in use by another writer, or write-protected)";
    case PB_READ_ONLY:
        return "opened read-only";
    case PB_FULL:
        return "phonebook full (1000 records)";
    case PB_DUPLICATE:
        return "duplicate (group name, or entry name and fax number, taken)";
    default:
        return "failed";
    }
}

class Tool {
public:
    // The core converts texts with the system code page.
    Tool(std::ostream& out, std::ostream& err) : core_(text::SystemCodePage()), out_(out), err_(err) {}

    // The exit code of a command that wrote texts, after telling what they lost on the way.
    int Done(int rc) {
        // Both counts come from losses_, which FileText fills; a command that wrote no text prints
        // nothing here, and rc is returned unchanged.
        if (losses_.replaced)
            err_ << "note: " << losses_.replaced
                 << " character(s) that the phonebook's code page lacks were written as \"?\"\n";
        if (losses_.shortened)
            err_ << "note: " << losses_.shortened << " value(s) were longer than their field and were cut\n";
        return rc;
    }
    ~Tool() {
        // A handle below 0 means nothing was opened; otherwise the core forgets the handle's key
        // before the handle is closed.
        if (file_.handle >= 0) {
            core_.Forget(static_cast<uint64_t>(file_.handle));
            CloseFileHandle(file_.handle);
        }
    }

    int Open(const std::string& path, bool readOnly) {
        path_ = path;
        // readOnly comes from the caller: list, check and export open read-only, every command
        // that writes opens for writing.
        int rc = OpenFileHandle(FromUtf8(path), readOnly, file_);
        // The core's Open fills format_, and every later conversion uses it.
        if (rc == PB_OK)
            rc = core_.Open(*file_.io, key(), format_);
        return Fail(rc, path);
    }

    int Create(const std::string& path, bool old) {
        // The file is made in the chosen format, then opened in the core the same way Open does.
        int rc = CreatePhonebookFile(FromUtf8(path), old ? Format::Old : Format::New, file_);
        if (rc == PB_OK)
            rc = core_.Open(*file_.io, key(), format_);
        return Fail(rc, path);
    }

    int Check(const std::string& path) {
        // A failed Open still goes on when a file io exists, so a file the core rejects gets its
        // problems listed by Load instead of a bare code.
        if (int rc = Open(path, true); rc != 0 && !file_.io)
            return rc;
        std::vector<std::string> problems;
        PhonebookImage image;
        const int rc = file_.io ? PhonebookFormat::Load(*file_.io, image, &problems) : PB_IO_ERROR;
        // Healthy only when Load succeeds and reports no problem; entries are the records that are
        // not groups.
        if (rc == PB_OK && problems.empty()) {
            size_t groups = 0;
            for (const auto& r : image.records)
                groups += r.IsGroup();
            out_ << path << ": ok, " << (image.format == Format::New ? "new" : "old") << " format, "
                 << image.records.size() - groups << " entries, " << groups << " groups, generation "
                 << image.slot.generation << "\n";
            return 0;
        }
        for (const auto& p : problems)
            out_ << path << ": " << p << "\n";
        // Describe's words are printed only when Load failed without naming a problem.
        if (problems.empty())
            out_ << path << ": " << Describe(rc) << "\n";
        return 1;
    }

    int List() {
        uint32_t position = 0;
        bool atEnd = false;
        PatternMatcher all({});
        Record r;
        auto copy = [&](const Record& found, Format) { r = found; };
        // Each call passes position, which FindNext advances, and the callback copies the found
        // record into r; the loop ends on atEnd or a false answer.
        while (!atEnd && core_.FindNext(*file_.io, key(), all, position != 0, position, atEnd, copy)) {
            if (r.IsGroup()) {
                out_ << "group\t" << r.id << "\t" << Text(r, kName) << "\t";
                for (size_t i = 0; i < r.members.size(); ++i)
                    out_ << (i ? "," : "") << r.members[i];
                out_ << "\n";
            } else {
                out_ << "entry\t" << r.id;
                for (int t : {kName, kFax, kOrganization, kPhone, kEmail, kMailbox})
                    out_ << "\t" << Text(r, t);
                out_ << "\n";
            }
        }
        return 0;
    }

    int AddEntry(const std::vector<std::string>& fields) {
        Record r;
        r.kind = PB_KIND_ENTRY;
        const int order[] = {kName, kFax, kOrganization, kPhone, kEmail, kMailbox};
        // Fields past the sixth are ignored and missing ones stay empty: NAME FAX ORG fills name,
        // fax and organization only.
        for (size_t i = 0; i < fields.size() && i < 6; ++i)
            r.text[order[i]] = FileText(core_, format_, order[i], FromUtf8(fields[i]), &losses_);
        return AddRecord(r);
    }

    int AddGroup(const std::string& name) {
        Record r;
        r.kind = PB_KIND_GROUP;
        r.text[kName] = FileText(core_, format_, kName, FromUtf8(name), &losses_);
        return AddRecord(r);
    }

    int AddMember(const std::string& group, const std::string& name, const std::string& fax) {
        Record g, e;
        Format f;
        // Groups are found by name with an empty fax; a record found that is an entry reads as not
        // found.
        int rc = core_.GetByNameAndFax(*file_.io, key(), core_.FromWide(FromUtf8(group), format_), u"", g, f);
        if (rc == PB_OK && !g.IsGroup())
            rc = PB_NOT_FOUND;
        // The entry must match both name and fax as converted to the file's units.
        if (rc == PB_OK)
            rc = core_.GetByNameAndFax(*file_.io, key(), core_.FromWide(FromUtf8(name), format_),
                                       core_.FromWide(FromUtf8(fax), format_), e, f);
        if (rc == PB_OK)
            rc = core_.AddToGroup(*file_.io, key(), g.id, e.id);
        // The message names the command, the group and the entry's name; the fax is left out.
        return Fail(rc, "add-member " + group + " " + name);
    }

    // One record per line, fields separated by tabs (engine/README.md):
    //   entry NAME FAX [ORGANIZATION [PHONE [EMAIL [MAILBOX]]]]  |  group NAME  |  member GROUP NAME FAX
    // All of them one change of the file: a thousand lines cost one commit, not a thousand.
    // The lines before a stop are kept, as when each line was a change of its own.
    int ImportLines(std::istream& in) {
        const bool batch = core_.BeginBatch(*file_.io, key()) == PB_OK; // else one change a line
        // Lines run in order and stop at the first bad one; earlier lines stay in the batch.
        const int code = ImportLineByLine(in);
        // A commit that did not land overrides the lines' own code: nothing was stored, so the
        // answer is 1 even after a clean run; lastAdded_ lets CommitBatchLanded check a commit
        // that answered with a failure.
        if (batch && !CommitBatchLanded(core_, *file_.io, key(), lastAdded_)) {
            err_ << path_ << ": " << Describe(PB_IO_ERROR) << "; none of the lines were stored\n";
            return 1;
        }
        return code;
    }

    int ImportLineByLine(std::istream& in) {
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // A '\r' from CRLF files is dropped, since files are opened in binary mode.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Blank lines and lines starting with '#' are skipped but still counted in lineNo.
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> f;
            std::stringstream ss(line);
            // Tabs split strictly: "entry\tAnna" gives two fields and is refused, since an entry
            // needs name and fax.
            for (std::string part; std::getline(ss, part, '\t');)
                f.push_back(part);
            // rc starts at 1, so an unrecognised line falls into the stop below.
            int rc = 1;
            if (f[0] == "entry" && f.size() >= 3)
                rc = AddEntry({f.begin() + 1, f.end()});
            else if (f[0] == "group" && f.size() == 2)
                rc = AddGroup(f[1]);
            else if (f[0] == "member" && f.size() == 4)
                rc = AddMember(f[1], f[2], f[3]);
            else
                err_ << "line " << lineNo << ": not an entry, group or member line\n";
            // The first failure ends the run; earlier lines have already been added.
            if (rc != 0) {
                err_ << "line " << lineNo << ": stopped\n";
                return 1;
            }
        }
        return 0;
    }

    // The command holds its parsed options; the phonebook's io, key and format come from here.
    int Csv(PhonebookCsvCommand& command, bool import) {
        return import ? command.Import(core_, *file_.io, key(), format_, out_, err_)
                      : command.Export(core_, *file_.io, key(), format_, out_, err_);
    }

    int VCard(const PhonebookVCardCommand& command, bool import) {
        return import ? command.Import(core_, *file_.io, key(), format_, out_, err_)
                      : command.Export(core_, *file_.io, key(), format_, out_, err_);
    }

    int DirectoryCopy(const PhonebookDirectoryCommand& command) {
        return command.Copy(core_, *file_.io, key(), format_, out_, err_);
    }

    // Reads DAMAGED read-only, salvages what passes its checks, and makes NEW from it.
    int Recover(const std::string& damagedPath, const std::string& newPath) {
        std::vector<uint8_t> bytes;
        std::vector<std::string> unread;
        {
            // The damaged file is closed at the end of this block, before anything is written.
            OpenedFile damaged;
            if (int rc = OpenFileHandle(FromUtf8(damagedPath), true, damaged); rc != PB_OK)
                return Fail(rc, damagedPath);
            uint64_t size = 0;
            // A size that cannot be read ends recovery after the file is closed.
            const bool sized = damaged.io->Size(size);
            if (sized) {
                // A file above the largest phonebook is no phonebook's whole; its start may be.
                bytes.resize(std::min<uint64_t>(size, PhonebookFormat::kMaxFileSize));
                // Piece by piece, so that an unreadable stretch of a failing disk costs only
                // the records in it; it reads as zeros, which no checksum accepts.
                constexpr size_t kPiece = 4096;
                for (size_t at = 0; at < bytes.size(); at += kPiece) {
                    // Example: 10000 bytes are read as 0-4095, 4096-8191 and 8192-9999, the last
                    // piece 1808 bytes.
                    const size_t n = std::min(kPiece, bytes.size() - at);
                    if (!damaged.io->Read(at, bytes.data() + at, n))
                        unread.push_back("bytes " + std::to_string(at) + " to " + std::to_string(at + n - 1) +
                                         " could not be read");
                }
                // A larger file is noted; its tail past kMaxFileSize is never read.
                if (size > bytes.size())
                    unread.push_back("only the first " + std::to_string(bytes.size()) + " of " +
                                     std::to_string(size) + " bytes were read (no phonebook is larger)");
            }
            CloseFileHandle(damaged.handle);
            if (!sized)
                return Fail(PB_IO_ERROR, damagedPath);
        }

        PhonebookRecovery::Result result = PhonebookRecovery::Salvage(bytes.data(), bytes.size());
        // Read failures go first among the notes, ahead of the salvage's own.
        result.notes.insert(result.notes.begin(), unread.begin(), unread.end());
        auto fresh = std::make_shared<MemoryFile::Bytes>();
        // A complete result with no records is still rebuilt, so an empty phonebook comes back as
        // an empty NEW.
        if (result.readable && (!result.records.empty() || result.Complete())) {
            // Built in memory first: a phonebook whose ids had gaps takes many small changes,
            // and NEW should appear whole or not at all.
            MemoryFile io(fresh);
            if (int rc = PhonebookRecovery::Rebuild(result, io, NewFileId()); rc != PB_OK)
                return Fail(rc, newPath);
            PhonebookImage check;
            std::vector<std::string> problems;
            // The rebuilt bytes are parsed again; any problem stops recovery before NEW is
            // written.
            if (PhonebookFormat::Parse(fresh->data(), fresh->size(), check, &problems) != PB_OK ||
                !problems.empty())
                return Fail(PB_ERROR, newPath + ": the rebuilt phonebook does not check");
        }
        // The test above, negated: when it holds, fresh was never built and NEW is not made.
        const bool nothing = !result.readable || (result.records.empty() && !result.Complete());
        if (!nothing) {
            // WriteNewPhonebookFile answers PB_DUPLICATE when NEW exists; that case gets its own
            // message and exit 1.
            const int rc = WriteNewPhonebookFile(FromUtf8(newPath), *fresh);
            if (rc == PB_DUPLICATE) {
                err_ << newPath << ": already exists; recover never replaces a file, name a new one\n";
                return 1;
            }
            if (rc != PB_OK)
                return Fail(rc, newPath);
        }

        const Format f = result.format;
        // Names decode with the salvaged file's format, since no phonebook is open in the core.
        auto name = [&](const std::u16string& units) { return ToUtf8(core_.ToWide(units, f)); };
        auto kind = [](uint8_t k) {
            // Any kind byte other than group or entry prints as "?".
            return k == PB_KIND_GROUP ? "group" : k == PB_KIND_ENTRY ? "entry" : "?";
        };
        for (const auto& note : result.notes)
            out_ << "note\t" << note << "\n";
        // Each line gives id, kind and name, then whether the record came from the state before
        // the last change, and its new id when Rebuild gave it another.
        for (const auto& s : result.records) {
            out_ << "recovered\t" << s.record.id << "\t" << kind(s.record.kind) << "\t"
                 << name(s.record.text[kName]);
            if (s.previousState)
                out_ << "\tas it was before the last change";
            if (s.newId != s.record.id)
                out_ << "\tnow id " << s.newId;
            out_ << "\n";
        }
        // A lost record shows its name only when the name could be read.
        for (const auto& l : result.lost)
            out_ << "lost\t" << l.id << "\t" << kind(l.kind) << "\t" << (l.nameRead ? name(l.name) : "")
                 << "\t" << l.reason << "\n";
        for (const auto& d : result.dropped)
            out_ << "lost member\t" << d.group << "\t" << d.member << "\t" << d.reason << "\n";
        if (nothing) {
            out_ << damagedPath << ": nothing could be read; " << newPath << " was not made\n";
            return kRecoverNothing;
        }
        out_ << newPath << ": " << result.records.size() << " records recovered, " << result.lost.size()
             << " lost, " << (f == Format::New ? "new" : "old") << " format";
        if (!result.Complete())
            out_ << "; not everything of the newest state came back (see above)";
        out_ << "\n";
        // 0 only when the result is complete; otherwise NEW exists but is partial, code 3.
        return result.Complete() ? 0 : kRecoverIncomplete;
    }

private:
    // The open file's handle serves as the key that names this file in every core call.
    uint64_t key() const { return static_cast<uint64_t>(file_.handle); }
    std::string Text(const Record& r, int t) const { return ToUtf8(core_.ToWide(r.text[t], format_)); }

    // Prints the new id on success and keeps it in lastAdded_ for ImportLines' commit check; a
    // failure is named by the record's name.
    int AddRecord(const Record& r) {
        uint16_t id = 0;
        int rc = core_.Add(*file_.io, key(), r, id);
        if (rc == PB_OK) {
            out_ << id << "\n";
            lastAdded_ = id;
        }
        return Fail(rc, ToUtf8(core_.ToWide(r.text[kName], format_)));
    }

    // PB_OK gives 0; any other code prints "what: words" and gives 1.
    int Fail(int rc, const std::string& what) {
        if (rc == PB_OK)
            return 0;
        err_ << what << ": " << Describe(rc) << "\n";
        return 1;
    }

    EngineCore core_;
    // Summed over every text this run wrote, reported by Done.
    EntryLosses losses_;
    std::string path_;       // of the open phonebook
    uint16_t lastAdded_ = 0; // the id of the last record added
    OpenedFile file_;
    Format format_ = Format::New;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace

// a[0] is the command and a[1] the phonebook path (the URL for directory commands); fewer than two
// words is a usage error.
int RunPhonebookTool(const std::vector<std::string>& a, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    if (a.size() < 2) {
        err << kUsage;
        return 2;
    }
    const std::string& cmd = a[0];
    const std::string& path = a[1];
    Tool tool(out, err);
    // create takes only an optional --old; any other third word falls through to the usage error.
    if (cmd == "create" && (a.size() == 2 || (a.size() == 3 && a[2] == "--old")))
        return tool.Create(path, a.size() == 3);
    if (cmd == "check" && a.size() == 2)
        return tool.Check(path);
    if (cmd == "recover" && a.size() == 3)
        return tool.Recover(path, a[2]);
    if (cmd == "import-csv" || cmd == "export-csv") {
        const bool import = cmd == "import-csv";
        PhonebookCsvCommand csv;
        // The CSV path and its options start at a[2]; a bad option is a usage error before any
        // file is opened.
        if (!csv.Parse(import, {a.begin() + 2, a.end()}, err)) {
            err << kUsage;
            return 2;
        }
        // An export only reads the phonebook, so it opens it read-only.
        if (int rc = tool.Open(path, !import))
            return rc;
        return tool.Csv(csv, import);
    }
    if (cmd == "directory-list" || cmd == "directory-copy") {
        const bool copy = cmd == "directory-copy";
        PhonebookDirectoryCommand directory;
        // Directory commands name no phonebook first, so the arguments from a[1] on go to Parse.
        if (!directory.Parse(copy, {a.begin() + 1, a.end()}, err)) {
            // An unreadable password file exits 1 without the usage text.
            if (directory.ReadFailed())
                return 1;
            err << kUsage;
            return 2;
        }
        // directory-list opens no phonebook at all; directory-copy opens the FILE its Parse took.
        if (!copy)
            return directory.List(out, err);
        if (int rc = tool.Open(directory.File(), false))
            return rc;
        return tool.DirectoryCopy(directory);
    }
    // vCard commands take exactly the phonebook and the VCF path.
    if ((cmd == "import-vcard" || cmd == "export-vcard") && a.size() == 3) {
        const bool import = cmd == "import-vcard";
        if (int rc = tool.Open(path, !import))
            return rc;
        return tool.VCard(PhonebookVCardCommand(a[2]), import);
    }
    // Every command left but list writes, so only list opens read-only.
    const bool writes = cmd != "list";
    // Counts include the command and path: add-entry's 4 to 8 words give NAME FAX plus up to four
    // more fields.
    const bool known = (cmd == "list" && a.size() == 2) ||
                       (cmd == "add-entry" && a.size() >= 4 && a.size() <= 8) ||
                       (cmd == "add-group" && a.size() == 3) || (cmd == "add-member" && a.size() == 5) ||
                       (cmd == "import-lines" && a.size() == 3);
    if (!known) {
        err << kUsage;
        return 2;
    }
    if (int rc = tool.Open(path, !writes))
        return rc;
    if (cmd == "list")
        return tool.List();
    if (cmd == "add-entry")
        return tool.Done(tool.AddEntry({a.begin() + 2, a.end()}));
    if (cmd == "add-group")
        return tool.Done(tool.AddGroup(a[2]));
    // add-member writes no texts, so it skips Done's loss notes.
    if (cmd == "add-member")
        return tool.AddMember(a[2], a[3], a[4]);
    // Only import-lines remains; "-" reads the lines from the given input stream.
    if (a[2] == "-")
        return tool.Done(tool.ImportLines(in));
    // Binary mode keeps '\r', which ImportLineByLine strips.
    std::ifstream lines(a[2], std::ios::binary);
    if (!lines) {
        err << a[2] << ": cannot read\n";
        return 1;
    }
    return tool.Done(tool.ImportLines(lines));
}

} // namespace pbengine
