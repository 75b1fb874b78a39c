#include "ui/editors/CPhonebookGroupDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "store/StoreResultText.h"
#include "ui/editors/CAddGroupMemberDlg.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/editors/StoreFailureMessage.h"
#include "toolkit/AddButtonTooltip.h"

namespace {

// Characters a group name may not hold: "|" delimits fields, the brackets mark groups in lists.
constexpr wchar_t kNameExcluded[] = L"|[]";
// The name rule looks at this many characters of the edit.
constexpr size_t kNameReadChars = 259;

bool IsBlank(const std::wstring& text) {
    for (wchar_t c : text)
        if (!std::iswspace(c))
            return false;
    return true;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

void SetText(HWND window, int controlId, unsigned textId) {
    SetDlgItemTextW(window, controlId, Text(textId).c_str());
}

} // namespace

CPhonebookGroupDlg::CPhonebookGroupDlg(uint16_t groupId, HWND owner)
    : owner(owner), groupId(groupId), rightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {
    banner.Load(IDB_GROUP_BANNER);
}

CPhonebookGroupDlg::~CPhonebookGroupDlg() {
    // The model must not keep a list that dies with this object, nor the group's record.
    if (model) {
        model->ActivateEntryList();
        model->BindSecondList(nullptr);
        model->store.ReleaseCurrentRecord();
    }
}

bool CPhonebookGroupDlg::Prepare(CPhonebook& bookModel, bool newGroup) {
    model = &bookModel;
    isNew = newGroup;
    readOnly = model->store.readOnly != 0;
    model->store.EnsureCurrentRecord();
    if (!isNew) {
        const int row = model->GetSelectedRow();
        if (row < 0 || model->IsEntryRow(row) || !model->LoadGroupOfRow(row))
            return false;
    }
    model->ActivateSecondList();
    prepared = true;
    return true;
}

INT_PTR CPhonebookGroupDlg::Run(bool rightToLeftLayout) {
    if (!prepared)
        return -1;
    rightToLeft = rightToLeftLayout;
    return RunModal(Application::Current().instance, rightToLeft ? IDD_GROUP_EDITOR_RTL : IDD_GROUP_EDITOR,
                    owner);
}

// ---- Opening -------------------------------------------------------------------------------

bool CPhonebookGroupDlg::OnInit() {
    placeholder = Text(TextId::PlaceholderName);
    SetWindowTextW(window, Text(isNew ? TextId::NewGroup : TextId::EditGroupTitle).c_str());
    SetText(window, IDC_GROUP_NAME_LABEL, TextId::GroupNameLabel);
    SetText(window, IDC_GROUP_MEMBERS_LABEL,
            TextId::MembersLabel); // hidden; names the list to screen readers
    // Before the filter: the placeholder is the program's own text, not something typed.
    SetDlgItemTextW(window, IDC_GROUP_NAME, placeholder.c_str());
    SetText(window, IDC_GROUP_REMOVE, TextId::RemoveMembersButton);
    SetText(window, IDC_GROUP_ADD, TextId::AddMembersButton);
    SetText(window, IDC_GROUP_SHOW_MEMBER, TextId::ShowMemberButton);
    SetText(window, IDOK, TextId::OkDialogButton);
    SetText(window, IDCANCEL, TextId::CancelButton);
    EnableWindow(GetDlgItem(window, IDOK), FALSE);

    if (readOnly) {
        EnableWindow(GetDlgItem(window, IDC_GROUP_NAME), FALSE);
    } else {
        SendDlgItemMessageW(window, IDC_GROUP_NAME, EM_LIMITTEXT, kNameLimit, 0);
        nameEdit.Attach(IDC_GROUP_NAME, window);
        nameEdit.SetCharacters(kNameExcluded, false);
    }

    memberList = std::make_unique<ListViewUIControl>(IDC_GROUP_MEMBERS);
    memberList->Attach(window);
    memberList->AddObserver(this);

    SetUpButtons();
    FillMembers();
    UpdateButtons();
    model->ActivateSecondList();

    AddButtonTooltip(GetDlgItem(window, IDC_GROUP_REMOVE), Text(TextId::RemoveMembersButton));
    AddButtonTooltip(GetDlgItem(window, IDC_GROUP_ADD), Text(TextId::AddMembersButton));
    // The member opens for viewing only, so the tip says "show", not "edit".
    AddButtonTooltip(GetDlgItem(window, IDC_GROUP_SHOW_MEMBER), Text(TextId::ShowMemberButton));

    // The person starts at the name, ready to type over the placeholder; a group that cannot be
    // changed starts at its members.
    if (readOnly)
        SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window, IDC_GROUP_MEMBERS)),
                     TRUE);
    else
        FocusName();
    return false;
}

void CPhonebookGroupDlg::SetUpButtons() {
    struct {
        ImageButton& button;
        int controlId;
        UINT normal, disabled;
    } const buttons[] = {
        {helpButton, IDC_GROUP_HELP, IDB_HELP, 0},
        {addButton, IDC_GROUP_ADD, IDB_ADD_MEMBERS, IDB_ADD_MEMBERS_DISABLED},
        {removeButton, IDC_GROUP_REMOVE, IDB_REMOVE, IDB_REMOVE_DISABLED},
        {showButton, IDC_GROUP_SHOW_MEMBER, IDB_SHOW_MEMBER, IDB_SHOW_MEMBER_DISABLED},
    };
    for (const auto& b : buttons) {
        b.button.LoadImages(b.normal, b.disabled);
        b.button.Attach(window, b.controlId);
    }
    // The owner-drawn help button shows no text, but its text names it to screen readers.
    SetText(window, IDC_GROUP_HELP, TextId::Help);
}

void CPhonebookGroupDlg::FillMembers() {
    model->BindSecondList(memberList.get());
    model->SetupColumns(memberList.get());
    model->ActivateEntryList();
    if (isNew) {
        // The entries selected in the main window, each put on top: the last selected ends
        // first. Groups (no fax number) cannot be members.
        ListViewUIControl* mainList = model->entryList;
        if (!mainList)
            return;
        for (int row = mainList->GetNextSelected(0); row >= 0; row = mainList->GetNextSelected(row + 1))
            if (!model->GetRowFaxNumber(row).empty())
                mainList->CopyItemTo(row, *memberList);
        return;
    }
    // The name as the file holds it: a list row cuts a long name with its brackets.
    std::wstring name = model->store.CurrentRecordName();
    if (name.empty())
        name = model->GetRowName(model->GetSelectedRow());
    SetDlgItemTextW(window, IDC_GROUP_NAME, name.c_str());
    storedName_ = name;
    model->items.Clear();
    if (!model->store.CurrentRecordMembers().empty()) {
        model->store.ListMembers(model->items);
        model->Populate(false); // in member order; unlistable fax numbers get no row
    }
}

// ---- Messages ------------------------------------------------------------------------------

void CPhonebookGroupDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDOK:
        OnOK();
        break;
    case IDCANCEL: // the button, Escape and the close box
        OnCancel();
        break;
    case IDC_GROUP_NAME:
        if (code == EN_CHANGE)
            OnNameChanged();
        else if (code == EN_SETFOCUS)
            OnNameEntered();
        break;
    case IDC_GROUP_HELP:
        if (code == BN_CLICKED && showHelpTopic)
            showHelpTopic(HelpTopic());
        break;
    case IDC_GROUP_REMOVE:
        if (code == BN_CLICKED && !readOnly) {
            memberList->DeleteSelectedItems();
            UpdateButtons();
        }
        break;
    case IDC_GROUP_ADD:
        if (code == BN_CLICKED && !readOnly) {
            RunMemberPicker();
            UpdateButtons();
        }
        break;
    case IDC_GROUP_SHOW_MEMBER:
        if (code == BN_CLICKED)
            ShowSelectedMember();
        break;
    default:
        break;
    }
}

bool CPhonebookGroupDlg::OnNotify(int controlId, const NMHDR& header) {
    if (controlId != IDC_GROUP_MEMBERS || !memberList)
        return false;
    memberList->OnNotify(WM_NOTIFY, controlId, &header);
    if (ListViewUIControl::AsksForRows(&header))
        return memberList->answered; // painting, not the user: the buttons stay as they are
    UpdateButtons();
    return false;
}

void CPhonebookGroupDlg::OnDrawItem(const DRAWITEMSTRUCT& item) {
    switch (item.CtlID) {
    case IDC_GROUP_HELP:
        helpButton.Draw(item);
        break;
    case IDC_GROUP_ADD:
        addButton.Draw(item);
        break;
    case IDC_GROUP_REMOVE:
        removeButton.Draw(item);
        break;
    case IDC_GROUP_SHOW_MEMBER:
        showButton.Draw(item);
        break;
    default:
        break;
    }
}

void CPhonebookGroupDlg::OnPainted() {
    banner.PaintAt(window, IDC_GROUP_BANNER);
}

void CPhonebookGroupDlg::Update(int subjectId) {
    if (!memberList || subjectId != memberList->subjectId)
        return;
    if (memberList->doubleClicked) {
        if (memberList->GetNextSelected(0) >= 0)
            ShowSelectedMember();
    } else if (memberList->selectionChanged) {
        UpdateButtons();
    } else if (memberList->columnClicked) {
        model->SortByColumn(memberList->clickedColumn);
    }
}

// ---- The name ------------------------------------------------------------------------------

void CPhonebookGroupDlg::OnNameChanged() {
    const std::wstring name = NameText().substr(0, kNameReadChars);
    EnableWindow(GetDlgItem(window, IDOK), IsMissing(name) ? FALSE : TRUE);
}

void CPhonebookGroupDlg::OnNameEntered() {
    // Typing replaces the placeholder wherever the person clicked into it. Posted, so that it
    // comes after the click has placed the caret.
    if (EqualIgnoringCase(NameText(), placeholder))
        PostMessageW(GetDlgItem(window, IDC_GROUP_NAME), EM_SETSEL, 0, -1);
}

bool CPhonebookGroupDlg::IsMissing(const std::wstring& name) const {
    return IsBlank(name) || EqualIgnoringCase(name, placeholder);
}

std::wstring CPhonebookGroupDlg::NameText() const {
    HWND edit = GetDlgItem(window, IDC_GROUP_NAME);
    const int length = GetWindowTextLengthW(edit);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, buffer.data(), length + 1);
    return buffer.data();
}

void CPhonebookGroupDlg::FocusName() {
    HWND edit = GetDlgItem(window, IDC_GROUP_NAME);
    // Through the dialog, so that the default button follows as with the Tab key.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

// ---- Members -------------------------------------------------------------------------------

void CPhonebookGroupDlg::UpdateButtons() {
    const int selected = memberList ? memberList->GetSelectedCount() : 0;
    EnableWindow(GetDlgItem(window, IDC_GROUP_SHOW_MEMBER), selected == 1 ? TRUE : FALSE);
    if (readOnly) {
        ShowWindow(GetDlgItem(window, IDC_GROUP_ADD), SW_HIDE);
        ShowWindow(GetDlgItem(window, IDC_GROUP_REMOVE), SW_HIDE);
    } else {
        EnableWindow(GetDlgItem(window, IDC_GROUP_ADD), TRUE);
        EnableWindow(GetDlgItem(window, IDC_GROUP_REMOVE), selected > 0 ? TRUE : FALSE);
    }
    // A button that has just gone grey (remove, once nothing is left selected) would keep the
    // keyboard focus where no key reaches anything; the list takes it.
    HWND focus = GetFocus();
    if (focus && GetParent(focus) == window && !IsWindowEnabled(focus))
        SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window, IDC_GROUP_MEMBERS)),
                     TRUE);
}

void CPhonebookGroupDlg::RunMemberPicker() {
    CAddGroupMemberDlg picker(*this);
    picker.model = model;
    picker.showHelpTopic = showHelpTopic;
    picker.Run(rightToLeft);
}

void CPhonebookGroupDlg::ShowSelectedMember() {
    model->ActivateSecondList();
    const int row = model->GetSelectedRow();
    if (row < 0 || !model->IsEntryRow(row))
        return;
    CPhonebookEntryDlg viewer(window, false, true, model);
    viewer.showHelpTopic = showHelpTopic;
    viewer.Run(rightToLeft);
    UpdateButtons();
}

// ---- Ending --------------------------------------------------------------------------------

void CPhonebookGroupDlg::OnOK() {
    // The dialog manager ignores Enter while OK is disabled; a command sent some other way must
    // not get past the name rule either.
    if (!IsWindowEnabled(GetDlgItem(window, IDOK)))
        return;
    if (readOnly) {
        // Nothing can have changed, and nothing may be written.
        EndDialog(window, IDOK);
        return;
    }
    // A name pasted through the context menu has not met the filter yet.
    nameEdit.FilterText();
    std::wstring name = NameText();
    if (IsMissing(name)) {
        MessageBeep(MB_ICONWARNING);
        MessageBoxW(window, Text(TextId::GroupNameMissingMessage).c_str(),
                    Text(TextId::MissingInformationCaption).c_str(),
                    MB_OK | MB_ICONWARNING | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
        FocusName();
        return;
    }
    // A failure keeps the dialog open with the name and the list as the person left them, so
    // that OK can try again or Cancel can leave; the person has been told what was not stored.
    if (!StoreName(name) || !StoreMembers()) {
        FocusName();
        return;
    }
    EndDialog(window, IDOK);
}

bool CPhonebookGroupDlg::StoreName(std::wstring& name) {
    PhonebookDB& store = model->store;
    int result = PB_ERROR;
    // A new group is created once: after a failure among its members, OK renames it instead.
    if (groupId == 0) {
        const bool created = store.CreateGroup(name, &groupId, true, &result);
        model->ActivateSecondList();
        if (created) {
            storedName_ = name;
            storedMembers_.clear();
            membersKnown_ = true;
            return true;
        }
    } else if (name == storedName_) {
        return true; // nothing to write
    } else if (store.RenameGroup(name, &result) && result == PB_OK) {
        storedName_ = name;
        return true;
    }
    // The store has told of a taken name or a full phonebook itself.
    if (!StoreReportsResult(result))
        ShowChangeNotSaved(window, result, rightToLeft);
    return false;
}

bool CPhonebookGroupDlg::StoreMembers() {
    PhonebookDB& store = model->store;
    if (!membersKnown_) {
        // The members as the group was loaded; from here on this list follows every change
        // that went in, so that another try repeats only what failed.
        storedMembers_ = store.CurrentRecordMembers();
        membersKnown_ = true;
    }
    const auto isStored = [this](uint16_t id) {
        return std::find(storedMembers_.begin(), storedMembers_.end(), id) != storedMembers_.end();
    };
    int attempted = 0, failed = 0, firstFailure = PB_OK;
    const auto tally = [&](int result) {
        ++attempted;
        if (result == PB_OK)
            return true;
        if (failed++ == 0)
            firstFailure = result;
        return false;
    };
    for (uint16_t id : std::vector<uint16_t>(storedMembers_))
        if (!model->ListContainsId(id, *memberList) && tally(store.EngineRemoveFromGroup(groupId, id)))
            std::erase(storedMembers_, id);
    for (int row = 0; row < memberList->GetItemCount(); ++row) {
        const uint16_t id = memberList->GetItemId(row);
        if (!isStored(id) && tally(store.EngineAddToGroup(groupId, id)))
            storedMembers_.push_back(id);
    }
    if (failed == 0)
        return true;
    ShowMembersNotSaved(window, firstFailure, failed, attempted, rightToLeft);
    return false;
}

void CPhonebookGroupDlg::OnCancel() {
    EndDialog(window, IDCANCEL);
}
