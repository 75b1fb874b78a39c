#include "ui/csv/VCardImportRun.h"

#include <algorithm>

#include "exchange/vcard/VCardFiles.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "text/CodePage.h"
#include "toolkit/NoticeDialog.h"
#include "toolkit/WaitCursor.h"
#include "toolkit/WorkProgress.h"
#include "store/StoreBatch.h"
#include "ui/csv/CsvRunSettings.h"
#include "ui/csv/CsvText.h"
#include "toolkit/RedrawOff.h"

namespace {

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

constexpr wchar_t kParagraph[] = L"\n\n";
// Contacts added per step of the progress window: a step should take a few milliseconds, so
// that Cancel answers at once.
constexpr size_t kContactsPerStep = 10;
// Contacts added between two writes of the phonebook's file.
constexpr size_t kContactsPerWrite = 200;

} // namespace

bool VCardImportRun::Run() {
    CPhonebook& model = settings_.Phonebook();
    std::string bytes;
    bool readWhole = false;
    {
        std::unique_ptr<csv::ByteSource> file = settings_.OpenFileToRead(settings_.FilePath());
        if (!file) {
            Warn(TextId::FileCannotBeOpenedMessage);
            return false;
        }
        WaitCursor wait;
        // After a failed read the cards before the fault are whole and are added; the card the
        // fault cut is counted as unreadable, and the person is told below.
        readWhole = vcard::ReadWhole(*file, bytes);
    }

    counts = {};
    const vcard::ImportFile file =
        vcard::ReadFile(bytes, {AsU16(model.faxCharacters), AsU16(model.mailboxCharacters)});
    bytes = {};
    counts.read = file.counts;
    counts.contacts = static_cast<int>(file.contacts.size());
    ids_.assign(file.contacts.size(), 0);
    {
        RedrawOff redraw(model.ActiveList() ? model.ActiveList()->ListWindow() : nullptr);
        // The contacts reach the file a few hundred at a time rather than one flush each; a write
        // that fails takes back the contacts since the last one that did not.
        StoreBatch batch(model.store);
        size_t next = 0;
        size_t written = 0;
        VCardImportCounts writtenCounts = counts;
        const auto write = [&](bool more) {
            if ((more ? batch.Checkpoint() : batch.Commit()) != PB_OK) {
                TakeBack(written, next);
                counts.shortened = writtenCounts.shortened;
                counts.replaced = writtenCounts.replaced;
            }
            written = next;
            writtenCounts = counts;
        };
        const auto add = [&](size_t to) {
            AddContacts(file, next, to);
            next = to;
            if (next - written >= kContactsPerWrite)
                write(true);
        };
        {
            WaitCursor wait;
            const auto until = std::chrono::steady_clock::now() + progressAfter;
            while (next < file.contacts.size() && std::chrono::steady_clock::now() < until)
                add(next + 1);
        }
        if (next < file.contacts.size()) {
            WorkProgress progress(Text(TextId::VCardImportTitle), Text(TextId::VCardProgressText),
                                  [&](int& done, int& total) {
                                      add(std::min(next + kContactsPerStep, file.contacts.size()));
                                      done = static_cast<int>(next);
                                      total = static_cast<int>(file.contacts.size());
                                      return next < file.contacts.size();
                                  });
            const WorkProgress::Outcome outcome =
                progress.Run(settings_.MessageOwner(), settings_.MessagesRightToLeft());
            // A failed window has told the person already; what was added stays, as on a cancel.
            counts.cancelled = outcome != WorkProgress::Outcome::Finished;
        }
        write(true);
        FillGroups(file);
        const int groups = counts.groups;
        if (batch.Commit() != PB_OK) {
            // The groups went with the write; the contacts were written before them.
            counts.groups = 0;
            counts.groupsFailed += groups;
        }
        model.textLosses.Clear();
    }

    if (!readWhole)
        Warn(TextId::CsvReadFailedMessage);
    const std::wstring summary = SummaryText(counts);
    if (!summary.empty())
        NoticeDialog(Text(TextId::VCardImportTitle), summary, Text(TextId::OkButton))
            .Run(settings_.MessageOwner(), settings_.MessagesRightToLeft());
    return readWhole;
}

void VCardImportRun::AddContacts(const vcard::ImportFile& file, size_t from, size_t to) {
    CPhonebook& model = settings_.Phonebook();
    for (size_t i = from; i < to; ++i) {
        const vcard::Contact& c = file.contacts[i];
        model.textLosses.Clear();
        // Quietly and without a row: the summary says what the store refused, and the main
        // window lists the new entries once the dialog has closed.
        const int result = model.AddNewEntry(AsWide(c.name), AsWide(c.faxNumber), AsWide(c.organization),
                                             AsWide(c.phoneNumber), AsWide(c.emailAddress), AsWide(c.mailbox),
                                             false, false, &ids_[i]);
        if (result == PB_OK) {
            ++counts.added;
            counts.shortened.Add(model.textLosses.shortened, c.name);
            counts.replaced.Add(model.textLosses.replaced, c.name);
        } else {
            ids_[i] = 0;
            if (result == PB_DUPLICATE)
                ++counts.duplicates;
            else if (result == PB_FULL)
                ++counts.full;
            else
                ++counts.failed;
        }
    }
}

void VCardImportRun::TakeBack(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (ids_[i] == 0)
            continue;
        ids_[i] = 0;
        --counts.added;
        ++counts.failed;
    }
}

void VCardImportRun::FillGroups(const vcard::ImportFile& file) {
    CPhonebook& model = settings_.Phonebook();
    std::vector<bool> stored(ids_.size());
    for (size_t i = 0; i < ids_.size(); ++i)
        stored[i] = ids_[i] != 0;
    for (const vcard::GroupToCreate& group : vcard::GroupsToCreate(file, stored)) {
        uint16_t groupId = 0;
        if (model.AddOrFindGroup(AsWide(group.name), groupId) != PB_OK) {
            ++counts.groupsFailed;
            continue;
        }
        ++counts.groups;
        for (size_t member : group.members) {
            if (model.store.EngineAddToGroup(groupId, ids_[member]) != PB_OK)
                ++counts.groupsFailed;
        }
    }
}

std::wstring VCardImportRun::SummaryText(const VCardImportCounts& c) {
    std::wstring message;
    const auto add = [&message](const std::wstring& paragraph) {
        message += (message.empty() ? L"" : kParagraph) + paragraph;
    };
    const vcard::ReadCounts& read = c.read;
    const int offered = c.contacts + read.noFaxNumber + read.badFaxNumber;
    const bool allAdded = c.added == offered && read.unreadable == 0 && !c.cancelled;
    if (c.cancelled)
        add(pb::FormatW(Text(TextId::VCardCancelledFormat), {c.added}));
    else if (!allAdded)
        add(pb::FormatW(Text(TextId::VCardImportSummaryFormat), {c.added, offered}));
    if (read.noFaxNumber > 0)
        add(pb::FormatW(Text(TextId::VCardNoFaxFormat), {read.noFaxNumber}));
    if (read.badFaxNumber > 0)
        add(pb::FormatW(Text(TextId::VCardBadFaxFormat), {read.badFaxNumber}));
    if (c.duplicates > 0)
        add(pb::FormatW(Text(TextId::VCardDuplicatesFormat), {c.duplicates}));
    if (c.full > 0)
        add(pb::FormatW(Text(TextId::VCardFullFormat), {c.full, int(PhonebookDB::MaxRecords)}));
    if (c.failed > 0)
        add(pb::FormatW(Text(TextId::VCardFailedFormat), {c.failed}));
    if (read.unreadable > 0)
        add(pb::FormatW(Text(TextId::VCardUnreadableFormat), {read.unreadable}));
    if (c.groupsFailed > 0)
        add(pb::FormatW(Text(TextId::VCardGroupsFailedFormat), {c.groupsFailed}));
    if (c.shortened.Count() > 0)
        add(pb::FormatW(Text(TextId::CsvShortenedFormat), {c.shortened.Count(), c.shortened.Names()}));
    if (c.replaced.Count() > 0)
        add(pb::FormatW(Text(TextId::CsvImportReplacedFormat),
                        {c.replaced.Count(), text::SystemCodePage().Number(), c.replaced.Names()}));
    if (read.readAsCodePage != 0)
        add(pb::FormatW(Text(TextId::CsvReadAsCodePageFormat), {read.readAsCodePage}));
    // Groups are worth a word only beside other news: an import that went as the file has it
    // needs no notice.
    if (!message.empty() && c.groups > 0)
        add(pb::FormatW(Text(TextId::VCardGroupsFormat), {c.groups}));
    return message;
}

void VCardImportRun::Warn(unsigned messageId) const {
    MessageBeep(MB_ICONWARNING);
    pb::ActivationScope scope;
    MessageBoxW(settings_.MessageOwner(), Text(messageId).c_str(), Text(TextId::VCardImportTitle).c_str(),
                MB_OK | MB_ICONWARNING | (settings_.MessagesRightToLeft() ? MB_RTLREADING | MB_RIGHT : 0));
}
