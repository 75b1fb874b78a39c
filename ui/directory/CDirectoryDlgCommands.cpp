// CDirectoryDlg: what the person does with the rows: view a person, copy the selection into the
// fax driver's target or into the personal phonebook, the menu button's menu, help.
#include "ui/directory/CDirectoryDlg.h"

#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/help/HelpTopic.h"

const DirectoryListing::Row* CDirectoryDlg::SelectedRow() const {
    if (!list_ || list_->GetSelectedCount() != 1)
        return nullptr;
    const uint16_t id = list_->GetItemId(list_->GetNextSelected(0));
    return id < listing_.Rows().size() ? &listing_.Rows()[id] : nullptr;
}

std::vector<CPhonebook::RecordCopy> CDirectoryDlg::SelectedCopies() const {
    std::vector<const DirectoryListing::Row*> selected;
    for (int row = list_->GetNextSelected(0); row >= 0; row = list_->GetNextSelected(row + 1)) {
        const uint16_t id = list_->GetItemId(row);
        if (id < listing_.Rows().size())
            selected.push_back(&listing_.Rows()[id]);
    }
    // People first, so that a group chosen together with its members finds them there, as a
    // phonebook's selection is copied.
    std::vector<CPhonebook::RecordCopy> copies;
    for (bool groups : {false, true})
        for (const DirectoryListing::Row* row : selected)
            if (row->group == groups)
                copies.push_back(listing_.CopyOf(*row));
    return copies;
}

void CDirectoryDlg::ViewPerson() {
    const DirectoryListing::Row* row = SelectedRow();
    if (!row || row->group)
        return;
    std::wstring texts[CPhonebook::kColumns];
    listing_.TextsOf(*row, texts);
    // The entry editor's view of a read-only phonebook's entry, with its offer to copy the person
    // into the personal phonebook (a directory is as remote as a phonebook gets).
    CPhonebookEntryDlg viewer(window, false, true, nullptr, true);
    viewer.ShowValues(texts);
    viewer.showHelpTopic = ShowHelpTopic;
    viewer.Run(rightToLeft);
}

void CDirectoryDlg::CopyToTarget() {
    // Only the fax driver names a target.
    if (copyTarget_.empty())
        return;
    const std::vector<CPhonebook::RecordCopy> copies = SelectedCopies();
    if (!copies.empty())
        model_->CopyRecordsToPhonebook(copies, copyTarget_, L"");
}

void CDirectoryDlg::CopyToMyPhonebook() {
    const std::vector<CPhonebook::RecordCopy> copies = SelectedCopies();
    if (copies.empty())
        return;
    const std::wstring path = CPhonebookEntryDlg::PersonalPhonebookPath(PersonalFolder());
    if (path.empty())
        return; // no profile folder: nowhere to copy to, as for the entry editor's copy
    {
        // Started when missing, as the entry editor's copy starts it; the copy opens it again.
        CPhonebook personal(window);
        if (!CPhonebookEntryDlg::OpenPersonalPhonebook(personal.store, path))
            return; // the store has told why
    }
    const CPhonebook::CopyTally tally = model_->CopyRecordsToPhonebook(copies, path, L"");
    // Nothing copied and nothing there already: the target refused, and that has been told.
    if (tally.copied == 0 && tally.duplicates == 0)
        return;
    const std::wstring caption = TextResourceLoader::LoadStringW(TextId::DirectoryCaption);
    const std::wstring text =
        pb::FormatW(TextResourceLoader::LoadStringW(TextId::DirectoryCopiedFormat),
                    {path, tally.copied, static_cast<int>(copies.size()), tally.duplicates});
    MessageBoxW(window, text.c_str(), caption.c_str(),
                MB_OK | MB_ICONINFORMATION | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
}

int CDirectoryDlg::TrackItemMenu(HMENU menu, POINT at, UINT flags) {
    pb::ActivationScope scope;
    return static_cast<int>(TrackPopupMenuEx(menu, flags, at.x, at.y, window, nullptr));
}

void CDirectoryDlg::ShowMenu() {
    POINT at{};
    UINT flags = 0;
    if (!MainWindowFrame::MenuPlace(window, rightToLeft, at, flags))
        return;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    const std::wstring text = TextResourceLoader::LoadStringW(TextId::CopyToMyPhonebookMenuItem);
    const bool any = list_ && list_->GetSelectedCount() > 0;
    AppendMenuW(menu, MF_STRING | (any ? MF_ENABLED : MF_GRAYED), ID_CMD_COPY_TO_MY_PHONEBOOK, text.c_str());
    const int chosen = TrackItemMenu(menu, at, flags);
    DestroyMenu(menu);
    // A dismissed menu gives 0 and runs nothing; the command tests its own precondition again.
    if (chosen != 0)
        OnCommand(chosen, 0);
}

void CDirectoryDlg::ShowHelp() {
    ShowHelpTopic(HelpTopic::kCompanyDirectory);
}
