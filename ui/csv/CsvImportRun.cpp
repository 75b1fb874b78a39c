#include "ui/csv/CsvImportRun.h"

#include "exchange/csv/CsvImporter.h"
#include "exchange/csv/CsvReader.h"
#include "exchange/csv/CsvRecordRules.h"
#include "ui/csv/CsvRunSettings.h"
#include "ui/csv/CsvText.h"
#include "ui/csv/ListRedrawOff.h"
#include "text/CodePage.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "toolkit/WaitCursor.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "toolkit/NoticeDialog.h"

namespace {

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

constexpr wchar_t kParagraph[] = L"\n\n";

} // namespace

bool CsvImportRun::Run() {
    CPhonebook& model = settings_.Phonebook();
    std::unique_ptr<csv::ByteSource> file = settings_.OpenFileToRead(settings_.FilePath());
    if (!file) {
        Warn(TextId::FileCannotBeOpenedMessage);
        return false;
    }

    counters = {};
    bool readToEnd = false;
    {
        WaitCursor wait;
        ListRedrawOff redraw(model.ActiveList() ? model.ActiveList()->ListWindow() : nullptr);
        const csv::CsvLayout layout = settings_.Layout();
        const text::CodePage& codePage = text::SystemCodePage();
        csv::CsvReader reader(*file, layout, codePage);
        const csv::CsvRecordRules rules(AsU16(model.faxCharacters), AsU16(model.mailboxCharacters));
        // No messages and no rows while importing: the summary reports what the store refused,
        // and the main window lists the new entries once the dialog has closed.
        const auto add = [this, &model](const csv::ImportedEntry& entry) {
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
        readToEnd = csv::CsvImporter().Run(reader, rules, add, counters,
                                           settings_.MatchHeadings() ? &settings_.HeadingMap() : nullptr);
        model.textLosses.Clear();
    }

    if (!readToEnd)
        Warn(TextId::CsvReadFailedMessage);
    const std::wstring summary = SummaryText(counters);
    if (!summary.empty())
        NoticeDialog(Text(TextId::CsvImportTitle), summary, Text(TextId::OkButton))
            .Run(settings_.MessageOwner(), settings_.MessagesRightToLeft());
    return readToEnd;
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
