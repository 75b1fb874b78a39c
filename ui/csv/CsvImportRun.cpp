#include "ui/csv/CsvImportRun.h"

#include "exchange/csv/CsvImportSteps.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvRecordRules.h"
#include "ui/csv/CsvRunSettings.h"
#include "ui/csv/CsvText.h"
#include "toolkit/RedrawOff.h"
#include "text/CodePage.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "toolkit/WaitCursor.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "toolkit/NoticeDialog.h"
#include "toolkit/WorkProgress.h"
#include "store/StoreBatch.h"

namespace {

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

constexpr wchar_t kParagraph[] = L"\n\n";
// Records read per step of the progress window: a step should take a few milliseconds, so that
// Cancel answers at once.
constexpr int kRecordsPerStep = 50;
// Entries added between two writes of the phonebook's file.
constexpr int kEntriesPerWrite = 200;

} // namespace

bool CsvImportRun::Run() {
    CPhonebook& model = settings_.Phonebook();
    std::unique_ptr<csv::ByteSource> file = settings_.OpenFileToRead(settings_.FilePath());
    if (!file) {
        Warn(TextId::FileCannotBeOpenedMessage);
        return false;
    }

    counters = {};
    csv::CsvImportSteps::Status status = csv::CsvImportSteps::Status::More;
    {
        RedrawOff redraw(model.ActiveList() ? model.ActiveList()->ListWindow() : nullptr);
        const csv::CsvLayout layout = settings_.Layout();
        const text::CodePage& codePage = text::SystemCodePage();
        csv::CsvReader reader(*file, layout, codePage);
        const csv::CsvRecordRules rules(AsU16(model.faxCharacters), AsU16(model.mailboxCharacters));
        // No messages and no rows while importing: the summary reports what the store refused,
        // and the main window lists the new entries once the dialog has closed.
        const std::function<int(const csv::ImportedEntry&)> add = [this, &model](const csv::ImportedEntry& entry) {
            model.textLosses.Clear();
            const int result = model.AddNewEntry(
                AsWide(entry.name), AsWide(entry.faxNumber), AsWide(entry.organization),
                AsWide(entry.phoneNumber), AsWide(entry.emailAddress), AsWide(entry.mailbox), false, false);
            // What the model cut or replaced on its way into the file counts for a stored entry only.
            if (result == PB_OK) {
                counters.shortened.Add(model.textLosses.shortened, entry.name);
                counters.replaced.Add(model.textLosses.replaced, entry.name);
            }
            return result;
        };
        // The columns the headings matched when the file was chosen, as the dialog showed them.
        csv::CsvImportSteps steps(reader, rules, add, counters,
                                  settings_.MatchHeadings() ? &settings_.HeadingMap() : nullptr);
        // The entries reach the file a few hundred at a time rather than one flush each; a
        // write that fails takes back the entries since the last one that did not.
        StoreBatch batch(model.store);
        csv::ImportCounters written = counters;
        const auto write = [&](bool more) {
            const int rc = more ? batch.Checkpoint() : batch.Commit();
            if (rc != PB_OK) {
                counters.failed += counters.added - written.added;
                counters.added = written.added;
                counters.shortened = written.shortened;
                counters.replaced = written.replaced;
            }
            written = counters;
        };
        const auto step = [&] {
            status = steps.Next(kRecordsPerStep);
            if (counters.added - written.added >= kEntriesPerWrite)
                write(true);
            return status == csv::CsvImportSteps::Status::More;
        };
        {
            WaitCursor wait;
            const auto until = std::chrono::steady_clock::now() + progressAfter;
            while (std::chrono::steady_clock::now() < until && step()) {
            }
        }
        if (status == csv::CsvImportSteps::Status::More) {
            // A long file goes on under a window that says so and can be cancelled. How many
            // records a file holds is not known before it is read: the bar only shows activity.
            WorkProgress progress(Text(TextId::CsvImportTitle), Text(TextId::CsvProgressText),
                                  [&](int& done, int& total) {
                                      const bool more = step();
                                      done = counters.processed;
                                      total = 0;
                                      return more;
                                  });
            const WorkProgress::Outcome outcome =
                progress.Run(settings_.MessageOwner(), settings_.MessagesRightToLeft());
            // A failed window has told the person already; what was added stays, as on a cancel.
            counters.cancelled = outcome != WorkProgress::Outcome::Finished;
        }
        write(false);
        model.textLosses.Clear();
    }

    const bool readFailed = status == csv::CsvImportSteps::Status::ReadError;
    if (readFailed)
        Warn(TextId::CsvReadFailedMessage);
    const std::wstring summary = SummaryText(counters);
    if (!summary.empty())
        NoticeDialog(Text(TextId::CsvImportTitle), summary, Text(TextId::OkButton))
            .Run(settings_.MessageOwner(), settings_.MessagesRightToLeft());
    return !readFailed;
}

std::wstring CsvImportRun::SummaryText(const csv::ImportCounters& c) {
    std::wstring message;
    const auto add = [&message](const std::wstring& paragraph) {
        message += (message.empty() ? L"" : kParagraph) + paragraph;
    };
    const int notAdded = c.processed - c.added;
    if (notAdded > 0) {
        add(pb::FormatW(Text(TextId::CsvImportSummaryFormat), {notAdded, c.processed}));
        if (c.rejected > 0) {
            const unsigned format =
                c.duplicates > 0 ? TextId::CsvRejectedWithDuplicatesFormat : TextId::CsvRejectedFormat;
            add(pb::FormatW(Text(format), {c.rejected, notAdded}));
            if (c.noFaxNumber > 0)
                message += L" " + pb::FormatW(Text(TextId::CsvNoFaxNumberFormat), {c.noFaxNumber});
        }
        if (c.duplicates > 0)
            add(pb::FormatW(Text(TextId::CsvDuplicatesFormat), {c.duplicates, notAdded}));
        if (c.overflow > 0) {
            // Once the phonebook is full no place is left, whatever the count.
            const int limit = PhonebookDB::MaxRecords;
            add(c.overflow == 1 ? pb::FormatW(Text(TextId::PhonebookFullMessage), {limit})
                                : pb::FormatW(Text(TextId::CsvOverflowFormat), {c.overflow, limit, 0}));
        }
        if (c.failed > 0)
            add(pb::FormatW(Text(TextId::CsvFailedFormat), {c.failed, notAdded}));
    }
    if (c.shortened.Count() > 0)
        add(pb::FormatW(Text(TextId::CsvShortenedFormat), {c.shortened.Count(), c.shortened.Names()}));
    if (c.replaced.Count() > 0)
        add(pb::FormatW(Text(TextId::CsvImportReplacedFormat),
                        {c.replaced.Count(), text::SystemCodePage().Number(), c.replaced.Names()}));
    if (c.cancelled)
        add(pb::FormatW(Text(TextId::CsvCancelledFormat), {c.added}));
    if (c.readAsCodePage != 0)
        add(pb::FormatW(Text(TextId::CsvReadAsCodePageFormat), {c.readAsCodePage}));
    return message;
}

void CsvImportRun::Warn(unsigned messageId) const {
    MessageBeep(MB_ICONWARNING);
    pb::ActivationScope scope;
    MessageBoxW(settings_.MessageOwner(), Text(messageId).c_str(), Text(TextId::CsvImportTitle).c_str(),
                MB_OK | MB_ICONWARNING | (settings_.MessagesRightToLeft() ? MB_RTLREADING | MB_RIGHT : 0));
}
