/*
 * Imports the chosen CSV file into the phonebook model. Run opens the file, reads it with a
 * CsvReader in the system code page and lets CsvImporter pass each entry to the model's
 * AddNewEntry. The importer tallies the results in the member counters. Afterwards Run warns if
 * reading stopped early and shows the summary that SummaryText builds from those counts.
 */
#include "csv/dialog/CsvImportRun.h"

#include "csv/codec/CsvImporter.h"
#include "csv/codec/CsvReader.h"
#include "csv/codec/CsvRecordRules.h"
#include "csv/dialog/CImportExportDlg.h"
#include "csv/dialog/CsvText.h"
#include "csv/dialog/ListRedrawOff.h"
#include "text/CodePage.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "model/WaitCursor.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "store/NoticeDialog.h"

namespace {

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

constexpr wchar_t kParagraph[] = L"\n\n";

} // namespace

bool CsvImportRun::Run() {
    CPhonebook& model = *settings_.model;
    std::unique_ptr<csv::ByteSource> file = settings_.OpenFileToRead(settings_.path);
    // The counters are reset only after the file opens, so a failed open leaves the previous run's
    // counts as they were.
    if (!file) {
        Warn(TextId::FileCannotBeOpenedMessage);
        return false;
    }

    counters = {};
    bool readToEnd = false;
    {
        WaitCursor wait;
        // With no active list a null window is passed.
        ListRedrawOff redraw(model.ActiveList() ? model.ActiveList()->ListWindow() : nullptr);
        const csv::CsvLayout layout = settings_.Layout();
        const text::CodePage& codePage = text::SystemCodePage();
        csv::CsvReader reader(*file, layout, codePage);
        const csv::CsvRecordRules rules(AsU16(model.faxCharacters), AsU16(model.mailboxCharacters));
        // No messages and no rows while importing: the summary reports what the store refused,
        // and the main window lists the new entries once the dialog has closed.
        const auto add = [&model](const csv::ImportedEntry& entry) {
            // The lambda returns AddNewEntry's result to the importer, after converting each field
            // with AsWide.
            return model.AddNewEntry(AsWide(entry.name), AsWide(entry.faxNumber), AsWide(entry.organization),
                                     AsWide(entry.phoneNumber), AsWide(entry.emailAddress),
                                     AsWide(entry.mailbox), false, false);
        };
        // The columns the headings matched when the file was chosen, as the dialog showed them.
        readToEnd = csv::CsvImporter().Run(reader, rules, add, counters,
                                           settings_.MatchHeadings() ? &settings_.HeadingMap() : nullptr);
    }

    // A read that stopped early still gets a summary of the rows handled before it stopped, shown
    // after the warning.
    if (!readToEnd)
        Warn(TextId::CsvReadFailedMessage);
    const std::wstring summary = SummaryText(counters);
    if (!summary.empty())
        NoticeDialog(Text(TextId::CsvImportTitle), summary, Text(TextId::OkButton))
            .Run(settings_.window, settings_.rightToLeft);
    return readToEnd;
}

std::wstring CsvImportRun::SummaryText(const csv::ImportCounters& c) {
    // When every processed row was added, including zero rows, the summary is empty and Run shows
    // no dialog.
    if (c.added == c.processed)
        return {};
    // Example: 10 processed and 7 added gives notAdded 3, which the headline and the paragraphs
    // below use.
    const int notAdded = c.processed - c.added;
    std::wstring message = pb::FormatW(Text(TextId::CsvImportSummaryFormat), {notAdded, c.processed});
    // The rejection paragraph takes a different wording when duplicates follow. The missing-fax
    // sentence joins the same paragraph rather than starting a new one.
    if (c.rejected > 0) {
        const unsigned format =
            c.duplicates > 0 ? TextId::CsvRejectedWithDuplicatesFormat : TextId::CsvRejectedFormat;
        message += kParagraph + pb::FormatW(Text(format), {c.rejected, notAdded});
        if (c.noFaxNumber > 0)
            message += L" " + pb::FormatW(Text(TextId::CsvNoFaxNumberFormat), {c.noFaxNumber});
    }
    if (c.duplicates > 0)
        message += kParagraph + pb::FormatW(Text(TextId::CsvDuplicatesFormat), {c.duplicates, notAdded});
    if (c.overflow > 0) {
        // Once the phonebook is full no place is left, whatever the count.
        const int limit = PhonebookDB::MaxRecords;
        // A single overflowing row gets the phonebook-full message with the limit; more than one
        // gets the count-and-limit format.
        message += kParagraph + (c.overflow == 1
                                     ? pb::FormatW(Text(TextId::PhonebookFullMessage), {limit})
                                     : pb::FormatW(Text(TextId::CsvOverflowFormat), {c.overflow, limit, 0}));
    }
    return message;
}

void CsvImportRun::Warn(unsigned messageId) const {
    // Beeps, then shows a modal box owned by the settings' window, read right to left when the
    // settings ask for it.
    MessageBeep(MB_ICONWARNING);
    pb::ActivationScope scope;
    MessageBoxW(settings_.window, Text(messageId).c_str(), Text(TextId::CsvImportTitle).c_str(),
                MB_OK | MB_ICONWARNING | (settings_.rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
}
