#include "ui/csv/CsvExportRun.h"

#include <map>
#include <utility>

#include "exchange/csv/BufferedSink.h"
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/csv/LossTally.h"
#include "exchange/vcard/VCard.h"
#include "exchange/vcard/VCardFiles.h"
#include "ui/csv/CsvRunSettings.h"
#include "ui/csv/CsvText.h"
#include "ui/csv/ListedEntryReader.h"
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

// The value of `field` that an export writes; the name parts have none (an export writes the
// one name).
std::u16string ValueOf(csv::CsvField field, const ListedEntry& entry) {
    switch (field) {
    case csv::CsvField::Name:
        return AsU16(entry.name);
    case csv::CsvField::FaxNumber:
        return AsU16(entry.fax);
    case csv::CsvField::Organization:
        return AsU16(entry.organization);
    case csv::CsvField::PhoneNumber:
        return AsU16(entry.phone);
    case csv::CsvField::EmailAddress:
        return AsU16(entry.email);
    case csv::CsvField::Mailbox:
        return AsU16(entry.mailbox);
    default:
        return {};
    }
}

} // namespace

std::wstring CsvExportRun::TargetPath() const {
    const std::u16string path = AsU16(settings_.FilePath());
    return AsWide(settings_.VCard() ? vcard::ExportFileName(path) : csv::ExportFileName(path));
}

bool CsvExportRun::Run() {
    const std::wstring target = TargetPath();
    if (!MayReplace(target))
        return false;
    std::unique_ptr<csv::ByteSink> file = settings_.CreateFileToWrite(target);
    if (!file) {
        MessageBeep(MB_ICONWARNING);
        ShowBox(TextId::FileCannotBeOpenedMessage, L"", MB_OK | MB_ICONWARNING);
        return false;
    }

    csv::LossTally replaced; // characters the 8-bit page lacks, written as "?"
    bool written = false;
    {
        WaitCursor wait;
        written = settings_.VCard() ? WriteVCard(*file) : WriteCsv(*file, replaced);
    }
    if (!written) {
        MessageBeep(MB_ICONWARNING);
        ShowBox(TextId::CsvWriteFailedMessage, L"", MB_OK | MB_ICONWARNING);
        return false;
    }
    // The file is complete, but not every character is in it as it is in the phonebook.
    if (replaced.Count() > 0)
        NoticeDialog(Text(TextId::CsvExportTitle),
                     pb::FormatW(Text(TextId::CsvExportReplacedFormat),
                                 {replaced.Count(), text::SystemCodePage().Number(), replaced.Names()}),
                     Text(TextId::OkButton))
            .Run(settings_.MessageOwner(), settings_.MessagesRightToLeft());
    return true;
}

bool CsvExportRun::MayReplace(const std::wstring& target) const {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return true; // nothing to replace (a folder of that name fails at the creation)
    const std::wstring about = Text(TextId::FileLabel) + L" " + target + L"\n";
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ShowBox(TextId::FileReadOnlyMessage, about, MB_OK | MB_ICONERROR);
        return false;
    }
    return ShowBox(TextId::FileExistsReplaceQuestion, about, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CsvExportRun::WriteCsv(csv::ByteSink& file, csv::LossTally& replaced) const {
    CPhonebook& model = settings_.Phonebook();
    // Reading the rows changes nothing on the screen, so the list keeps drawing: switching its
    // drawing off and on again cost more than the export itself (csv_ui_bench under Wine: 30 to
    // 40 ms of a 1000-entry export).
    const csv::CsvLayout layout = settings_.Layout();
    csv::CsvWriter writer(file, layout, text::SystemCodePage());
    bool written = true;
    std::vector<std::u16string> values;
    // The labels of the fields in the user's language; the import recognises those of every
    // language the program ships.
    if (settings_.MatchHeadings()) {
        for (csv::CsvField field : layout.fields)
            values.push_back(AsU16(Text(csv::kFieldLabelTextIds[static_cast<int>(field)])));
        written = writer.WriteRecord(values);
    }
    ListedEntryReader reader(model);
    ListedEntry entry;
    const int rows = model.GetRowCount();
    for (int row = 0; row < rows && written; ++row) {
        if (!reader.Read(row, entry))
            continue;
        values.clear();
        for (csv::CsvField field : layout.fields)
            values.push_back(ValueOf(field, entry));
        size_t lacked = 0;
        written = writer.WriteRecord(values, &lacked);
        replaced.Add(lacked, AsU16(entry.name));
    }
    // Writes the last block and closes the file whatever happened; a full disk often shows only
    // here.
    return writer.Finish() && written;
}

bool CsvExportRun::WriteVCard(csv::ByteSink& file) const {
    CPhonebook& model = settings_.Phonebook();
    std::vector<vcard::ExportEntry> entries;
    std::map<std::pair<std::wstring, std::wstring>, size_t> entryOf; // name and fax to its place
    std::vector<int> groupRows;
    ListedEntryReader reader(model);
    ListedEntry entry;
    const int rows = model.GetRowCount();
    for (int row = 0; row < rows; ++row) {
        if (!reader.Read(row, entry)) {
            groupRows.push_back(row);
            continue;
        }
        entryOf.emplace(std::make_pair(entry.name, entry.fax), entries.size());
        entries.push_back({AsU16(entry.name),
                           AsU16(entry.fax),
                           AsU16(entry.organization),
                           AsU16(entry.phone),
                           AsU16(entry.email),
                           AsU16(entry.mailbox),
                           {}});
    }
    // A group reaches the file through its listed members' categories; one without members at
    // all as a card of its own. Members the search leaves out of the list stay out of the file.
    std::vector<std::u16string> emptyGroups;
    for (int row : groupRows) {
        if (!model.LoadGroupOfRow(row))
            continue;
        const std::u16string groupName = AsU16(model.store.CurrentRecordName());
        PhonebookItemList members;
        model.store.ListMembers(members);
        if (members.Empty())
            emptyGroups.push_back(groupName);
        for (const auto& member : members) {
            if (auto at = entryOf.find({member->name, member->fax}); at != entryOf.end())
                entries[at->second].groups.push_back(groupName);
        }
    }
    if (!groupRows.empty())
        model.store.ReleaseCurrentRecord();
    const std::string bytes = vcard::WriteFile(entries, emptyGroups);
    // Through the same buffer as a CSV file, so that the close's flush is judged alike.
    csv::BufferedSink out(file);
    const bool whole = out.Write(bytes.data(), bytes.size());
    return out.Close() && whole;
}

int CsvExportRun::ShowBox(unsigned messageId, const std::wstring& prefix, UINT flags) const {
    if (settings_.MessagesRightToLeft())
        flags |= MB_RTLREADING | MB_RIGHT;
    const std::wstring message = prefix + Text(messageId);
    pb::ActivationScope scope;
    const unsigned title = settings_.VCard() ? TextId::VCardExportTitle : TextId::CsvExportTitle;
    return MessageBoxW(settings_.MessageOwner(), message.c_str(), Text(title).c_str(), flags);
}
