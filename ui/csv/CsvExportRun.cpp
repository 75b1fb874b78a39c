#include "ui/csv/CsvExportRun.h"

#include <map>
#include <utility>

#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/csv/LossTally.h"
#include "exchange/vcard/VCard.h"
#include "exchange/vcard/VCardFiles.h"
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

// The column of the model's rows that each exported field reads; the name parts have none.
int ColumnOf(csv::CsvField field) {
    switch (field) {
    case csv::CsvField::Name:
        return 0;
    case csv::CsvField::FaxNumber:
        return 1;
    case csv::CsvField::Organization:
        return 2;
    case csv::CsvField::PhoneNumber:
        return 3;
    case csv::CsvField::EmailAddress:
        return 4;
    case csv::CsvField::Mailbox:
        return 5;
    default:
        return -1;
    }
}
constexpr int kMailboxColumn = 5;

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

    if (settings_.VCard()) {
        bool written = false;
        {
            WaitCursor wait;
            written = WriteVCard(*file);
            written = file->Close() && written;
        }
        if (!written) {
            MessageBeep(MB_ICONWARNING);
            ShowBox(TextId::CsvWriteFailedMessage, L"", MB_OK | MB_ICONWARNING);
        }
        return written;
    }

    bool written = true;
    csv::LossTally replaced; // characters the 8-bit page lacks, written as "?"
    const text::CodePage& codePage = text::SystemCodePage();
    {
        CPhonebook& model = settings_.Phonebook();
        WaitCursor wait;
        ListRedrawOff redraw(model.ActiveList() ? model.ActiveList()->ListWindow() : nullptr);
        const csv::CsvLayout layout = settings_.Layout();
        csv::CsvWriter writer(*file, layout, codePage);
        // The labels of the fields in the user's language; the import recognises those of every
        // language the program ships.
        if (settings_.MatchHeadings()) {
            std::vector<std::u16string> headings;
            for (csv::CsvField field : layout.fields)
                headings.push_back(AsU16(Text(csv::kFieldLabelTextIds[static_cast<int>(field)])));
            written = writer.WriteRecord(headings);
        }
        const int rows = model.GetRowCount();
        for (int row = 0; row < rows && written; ++row) {
            if (!model.IsEntryRow(row))
                continue;
            size_t lacked = 0;
            written = writer.WriteRecord(RowValues(row), &lacked);
            replaced.Add(lacked, AsU16(model.GetRowName(row)));
        }
        // Closes the file whatever happened; a full disk often shows only here.
        written = writer.Finish() && written;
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
                                 {replaced.Count(), codePage.Number(), replaced.Names()}),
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

std::vector<std::u16string> CsvExportRun::RowValues(int row) const {
    CPhonebook& model = settings_.Phonebook();
    std::vector<std::u16string> values;
    for (csv::CsvField field : settings_.CheckedFields()) {
        const int column = ColumnOf(field);
        std::wstring text = column == 0  ? model.GetRowName(row)
                            : column > 0 ? model.GetRowText(row, column)
                                         : L"";
        // The old format keeps the mailbox right-aligned in three places; the number is what
        // the file is to hold.
        if (column == kMailboxColumn)
            text.erase(0, text.find_first_not_of(L' '));
        values.push_back(AsU16(text));
    }
    return values;
}

bool CsvExportRun::WriteVCard(csv::ByteSink& file) const {
    CPhonebook& model = settings_.Phonebook();
    std::vector<vcard::ExportEntry> entries;
    std::map<std::pair<std::wstring, std::wstring>, size_t> entryOf; // name and fax to its place
    std::vector<int> groupRows;
    const int rows = model.GetRowCount();
    for (int row = 0; row < rows; ++row) {
        if (!model.IsEntryRow(row)) {
            groupRows.push_back(row);
            continue;
        }
        std::wstring mailbox = model.GetRowMailbox(row);
        // The old format keeps the mailbox right-aligned in three places.
        mailbox.erase(0, mailbox.find_first_not_of(L' '));
        const std::wstring name = model.GetRowName(row);
        const std::wstring fax = model.GetRowFaxNumber(row);
        entryOf.emplace(std::make_pair(name, fax), entries.size());
        entries.push_back({AsU16(name), AsU16(fax), AsU16(model.GetRowOrganization(row)),
                           AsU16(model.GetRowPhoneNumber(row)), AsU16(model.GetRowEmailAddress(row)),
                           AsU16(mailbox), {}});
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
    return file.Write(bytes.data(), bytes.size());
}

int CsvExportRun::ShowBox(unsigned messageId, const std::wstring& prefix, UINT flags) const {
    if (settings_.MessagesRightToLeft())
        flags |= MB_RTLREADING | MB_RIGHT;
    const std::wstring message = prefix + Text(messageId);
    pb::ActivationScope scope;
    const unsigned title = settings_.VCard() ? TextId::VCardExportTitle : TextId::CsvExportTitle;
    return MessageBoxW(settings_.MessageOwner(), message.c_str(), Text(title).c_str(), flags);
}
