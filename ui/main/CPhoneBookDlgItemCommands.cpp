// CPhoneBookDlg: the item commands (edit, delete, new entry, new group, import, export, copy to
// the target phonebook, help, about) and the menu button's popup menu.
#include "ui/main/CPhoneBookDlg.h"

#include "directory/win/DirectoryRegistry.h"
#include "ui/Application.h"
#include "ui/directory/CDirectoryDlg.h"
#include "ui/help/CAboutDlg.h"
#include "ui/help/HelpTopic.h"
#include "ui/csv/CImportExportDlg.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/editors/CPhonebookGroupDlg.h"

namespace {

// What a list answers for the id of a row it cannot give.
constexpr uint16_t kUnknownId = 65535;

struct MenuItemSpec {
    UINT command;
    unsigned textId;
};

// The popup menu of the menu button, in the order shown.
constexpr MenuItemSpec kMenuItems[] = {
    {ID_CMD_NEW_PHONEBOOK, TextId::NewMenuItem},  {ID_CMD_OPEN_PHONEBOOK, TextId::OpenMenuItem},
    {ID_CMD_SAVE_PHONEBOOK_AS, TextId::SaveAsMenuItem}, {ID_CMD_IMPORT_CSV, TextId::ImportMenuItem},
    {ID_CMD_EXPORT_CSV, TextId::ExportMenuItem}, {ID_CMD_COMPANY_DIRECTORY, TextId::CompanyDirectoryMenuItem},
};

} // namespace

// ---- The menu button ---------------------------------------------------------------------------

bool CPhoneBookDlg::IsMenuItemEnabled(UINT command) const {
    const bool open = model && model->IsOpen();
    switch (command) {
    case ID_CMD_NEW_PHONEBOOK:
        return !phonebookFixed && editable;
    case ID_CMD_OPEN_PHONEBOOK:
        return !phonebookFixed;
    case ID_CMD_SAVE_PHONEBOOK_AS:
        return !phonebookFixed && open;
    case ID_CMD_IMPORT_CSV:
        return editable && open;
    case ID_CMD_EXPORT_CSV:
        return open && model->GetRowCount() > 0;
    case ID_CMD_COMPANY_DIRECTORY:
        // Read afresh: an administrator or the installer may have set it since the start.
        return !pb::ReadDirectorySettings().url.empty();
    default:
        return false;
    }
}

HMENU CPhoneBookDlg::CreateItemMenu() const {
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    for (const MenuItemSpec& item : kMenuItems) {
        const std::wstring text = TextResourceLoader::LoadStringW(item.textId);
        AppendMenuW(menu, MF_STRING | (IsMenuItemEnabled(item.command) ? MF_ENABLED : MF_GRAYED), item.command,
                    text.c_str());
    }
    return menu;
}

int CPhoneBookDlg::TrackItemMenu(HMENU menu, POINT at, UINT flags) {
    pb::ActivationScope scope;
    return static_cast<int>(TrackPopupMenuEx(menu, flags, at.x, at.y, window, nullptr));
}

void CPhoneBookDlg::ShowMenu() {
    POINT at{};
    UINT flags = 0;
    if (!MainWindowFrame::MenuPlace(window, rightToLeft, at, flags))
        return;
    // Built afresh each time, so that its items follow the window's state.
    HMENU menu = CreateItemMenu();
    if (!menu)
        return;
    const int chosen = TrackItemMenu(menu, at, flags);
    DestroyMenu(menu);
    // A dismissed menu gives 0 and runs nothing. The handler tests its own precondition again.
    if (chosen != 0)
        OnCommand(chosen, 0);
}

// ---- Item commands -----------------------------------------------------------------------------

void CPhoneBookDlg::EditItem() {
    // Only with exactly one row selected.
    const int row = model->GetSelectedRow();
    if (row < 0)
        return;
    if (model->IsEntryRow(row)) {
        // A read-only or remote phonebook shows the entry without storing it; the editor offers
        // a remote entry's copy into the personal phonebook.
        CPhonebookEntryDlg editor(window, false, IsStoreReadOnly(), model.get(),
                                  phonebookLocation == kLocationRemote);
        editor.showHelpTopic = ShowHelpTopic;
        editor.Run(rightToLeft);
    } else if (!EditGroup()) {
        return;
    }
    model->Refresh(true);
    model->entryList = listControl.get();
    model->entryListActive = true;
}

// Delete, new entry and new group obey the availability of their buttons from the keyboard too:
// the window has no menu bar that would show their state, and a key must not delete what the
// disabled button refuses in a read-only or remote phonebook.
void CPhoneBookDlg::DeleteItems() {
    if (!editable)
        return;
    model->DeleteSelection();
}

bool CPhoneBookDlg::HasRoomForNewItem() {
    if (!editable || !model->IsOpen())
        return false;
    // Full: the store has said so.
    return !model->store.CheckCapacity(model->GetRowCount(), true);
}

void CPhoneBookDlg::NewEntry() {
    if (!HasRoomForNewItem())
        return;
    CPhonebookEntryDlg editor(window, true, false, model.get());
    editor.showHelpTopic = ShowHelpTopic;
    editor.Run(rightToLeft);
    model->BindEntryList(listControl.get());
    model->Refresh(true);
}

// The group editor for the selected group row; false when the row gives no record id.
bool CPhoneBookDlg::EditGroup() {
    ListViewUIControl* list = model->ActiveList();
    const uint16_t id = list ? list->GetItemId(model->GetSelectedRow()) : kUnknownId;
    if (id == kUnknownId)
        return false;
    {
        CPhonebookGroupDlg editor(id, window);
        editor.showHelpTopic = ShowHelpTopic;
        if (editor.Prepare(*model, false))
            editor.Run(rightToLeft);
        model->entryList = listControl.get();
        model->entryListActive = true;
    }
    return true;
}

void CPhoneBookDlg::NewGroup() {
    if (!HasRoomForNewItem())
        return;
    {
        CPhonebookGroupDlg editor(0, window);
        editor.showHelpTopic = ShowHelpTopic;
        if (editor.Prepare(*model, true))
            editor.Run(rightToLeft);
    }
    model->BindEntryList(listControl.get());
    model->Refresh(true);
}

void CPhoneBookDlg::ImportCsv(const std::wstring& path) {
    if (!editable || !model->IsOpen())
        return;
    if (model->GetRowCount() == PhonebookDB::MaxRecords) {
        const std::wstring caption = TextResourceLoader::LoadStringW(TextId::PhonebookFullCaption);
        const std::wstring message =
            pb::FormatW(TextResourceLoader::LoadStringW(TextId::PhonebookFullMessage), {int(PhonebookDB::MaxRecords)});
        MessageBeep(MB_ICONWARNING);
        MessageBoxW(window, message.c_str(), caption.c_str(),
                    MB_ICONWARNING | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
        return;
    }
    RunCsvDialog(CImportExportDlg::kModeImport, IDB_CSV_IMPORT_PICTURE, path);
}

void CPhoneBookDlg::ExportCsv() {
    if (!model->IsOpen())
        return;
    RunCsvDialog(CImportExportDlg::kModeExport, IDB_CSV_EXPORT_PICTURE);
}

void CPhoneBookDlg::RunCsvDialog(int mode, UINT pictureId, const std::wstring& path) {
    CImportExportDlg csvDialog(window, mode, model.get(), model->store.isNewFormat != 0);
    csvDialog.initialPath = path;
    csvDialog.picture.Load(pictureId);
    csvDialog.showHelpTopic = ShowHelpTopic;
    csvDialog.Run(rightToLeft);
    // An import added entries without rows; the list shows them now.
    model->Refresh(true);
}

void CPhoneBookDlg::CopyToTarget() {
    // Only the fax driver names a target; without one there is nothing to copy into.
    if (copyTargetPath.empty())
        return;
    model->CopySelectionToPhonebook(phonebookPath, copyTargetPath);
}

void CPhoneBookDlg::OpenCompanyDirectory() {
    pb::DirectorySettings settings = pb::ReadDirectorySettings();
    if (settings.url.empty())
        return;
    // Over this window, with this window's copy target: recipients found there go where the fax
    // driver wants them, as from this window's own list.
    CDirectoryDlg directory(std::move(settings), copyTargetPath);
    directory.rightToLeft = rightToLeft;
    directory.RunModal(Application::Current().instance, window);
    // A copy into the personal phonebook may have gone into the one open here.
    if (model->IsOpen())
        model->Refresh(true);
}

void CPhoneBookDlg::ShowHelp() { ShowHelpTopic(HelpTopic::kMainWindow); }

void CPhoneBookDlg::ShowAbout() { ShowAboutBox(window, rightToLeft); }
