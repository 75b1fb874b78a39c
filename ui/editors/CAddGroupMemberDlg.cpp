#include "ui/editors/CAddGroupMemberDlg.h"

#include <commctrl.h>

#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/editors/CPhonebookGroupDlg.h"
#include "toolkit/AddButtonTooltip.h"

namespace {

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

void SetText(HWND window, int controlId, unsigned textId) {
    SetDlgItemTextW(window, controlId, Text(textId).c_str());
}

void Enable(HWND window, int controlId, bool enabled) {
    EnableWindow(GetDlgItem(window, controlId), enabled ? TRUE : FALSE);
}

// Marks the subclass through which the search edit keeps the Enter key (see below).
constexpr UINT_PTR kSearchSubclassId = 1;

// The search edit asks the dialog manager for Enter: searching happens as the person types, so
// Enter there would otherwise close the picker in the middle of a search. It takes the person
// to the results instead.
LRESULT CALLBACK SearchEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_GETDLGCODE: {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            HWND dialog = GetParent(edit);
            SendMessageW(dialog, WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_PICKER_CANDIDATES)), TRUE);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\r')
            return 0; // handled as a key above; a single-line edit would only beep
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, SearchEditProc, kSearchSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

CAddGroupMemberDlg::CAddGroupMemberDlg(CPhonebookGroupDlg& groupDialog)
    : groupDialog(groupDialog), rightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {
    searchBanner.Load(IDB_MEMBER_BANNER);
    groupBanner.Load(IDB_GROUP_BANNER);
}

CAddGroupMemberDlg::~CAddGroupMemberDlg() {
    // The lists die with this object: the model must not keep them.
    RestoreModel();
    if (boldFont)
        DeleteObject(boldFont);
}

INT_PTR CAddGroupMemberDlg::Run(bool rightToLeftLayout) {
    // The chosen list starts as a copy of the editor's member list, which lives with its window.
    if (!model || !groupDialog.window)
        return -1;
    rightToLeft = rightToLeftLayout;
    return RunModal(Application::Current().instance, rightToLeft ? IDD_MEMBER_PICKER_RTL : IDD_MEMBER_PICKER,
                    groupDialog.window);
}

// ---- Opening -------------------------------------------------------------------------------

bool CAddGroupMemberDlg::OnInit() {
    previousEntryList = model->entryList;
    previousSecondList = model->secondList;
    previousEntryListActive = model->entryListActive;
    previousFilterText = model->filterText;
    noted = true;

    // The hint is the program's text, not a search.
    searchReady = false;
    SetText(window, IDC_PICKER_SEARCH, TextId::MemberPickerSearchHint);
    searchReady = true;
    SendDlgItemMessageW(window, IDC_PICKER_SEARCH, EM_LIMITTEXT, kSearchTextLimit, 0);
    SetWindowSubclass(GetDlgItem(window, IDC_PICKER_SEARCH), SearchEditProc, kSearchSubclassId, 0);
    SetWindowTextW(window, Text(TextId::MemberPickerCaption).c_str());
    // The hidden labels: a screen reader names the search edit and the candidates after them.
    SetText(window, IDC_PICKER_SEARCH_LABEL, TextId::SearchHint);
    SetText(window, IDC_PICKER_CANDIDATES_LABEL, TextId::CandidatesLabel);
    SetText(window, IDC_PICKER_ADD, TextId::AddToGroupButton);
    SetText(window, IDC_PICKER_REMOVE, TextId::RemoveMembersButton);
    SetText(window, IDC_PICKER_SHOW_CANDIDATE, TextId::ShowEntryButton);
    SetText(window, IDC_PICKER_SHOW_CHOSEN, TextId::ShowEntryButton);
    SetText(window, IDOK, TextId::OkDialogButton);
    SetText(window, IDCANCEL, TextId::CancelButton);
    SetUpLabel();

    // The candidates: the entries (no groups) that match the search text in effect, at first
    // the main window's.
    candidateList = std::make_unique<ListViewUIControl>(IDC_PICKER_CANDIDATES);
    candidateList->Attach(window);
    candidateList->AddObserver(this);
    model->BindEntryList(candidateList.get());
    model->Refresh(false);

    chosenList = std::make_unique<ListViewUIControl>(IDC_PICKER_CHOSEN);
    chosenList->Attach(window);
    chosenList->AddObserver(this);
    model->BindSecondList(chosenList.get());
    model->SetupColumns(chosenList.get());
    model->CopyAllRows(groupDialog.MemberList(), *chosenList);

    SetUpButtons();
    UpdateCandidateButtons();
    UpdateChosenButtons();
    AddButtonTooltip(GetDlgItem(window, IDC_PICKER_ADD), Text(TextId::AddToGroupTooltip));
    AddButtonTooltip(GetDlgItem(window, IDC_PICKER_REMOVE), Text(TextId::RemoveMembersButton));
    AddButtonTooltip(GetDlgItem(window, IDC_PICKER_SHOW_CANDIDATE), Text(TextId::ShowMemberButton));
    AddButtonTooltip(GetDlgItem(window, IDC_PICKER_SHOW_CHOSEN), Text(TextId::ShowMemberButton));

    // The person starts at the search, ready to type over the hint.
    HWND search = GetDlgItem(window, IDC_PICKER_SEARCH);
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(search), TRUE);
    SendMessageW(search, EM_SETSEL, 0, -1);
    ready = true;
    return false;
}

void CAddGroupMemberDlg::SetUpButtons() {
    struct {
        ImageButton& button;
        int controlId;
        UINT normal, disabled;
    } const buttons[] = {
        {helpButton, IDC_PICKER_HELP, IDB_HELP, 0},
        {addButton, IDC_PICKER_ADD, IDB_ADD, IDB_ADD_DISABLED},
        {removeButton, IDC_PICKER_REMOVE, IDB_REMOVE, IDB_REMOVE_DISABLED},
        {showCandidateButton, IDC_PICKER_SHOW_CANDIDATE, IDB_SHOW_MEMBER, IDB_SHOW_MEMBER_DISABLED},
        {showChosenButton, IDC_PICKER_SHOW_CHOSEN, IDB_SHOW_MEMBER, IDB_SHOW_MEMBER_DISABLED},
    };
    for (const auto& b : buttons) {
        b.button.LoadImages(b.normal, b.disabled);
        b.button.Attach(window, b.controlId);
    }
    // The owner-drawn help button shows no text, but its text names it to screen readers.
    SetText(window, IDC_PICKER_HELP, TextId::Help);
}

void CAddGroupMemberDlg::SetUpLabel() {
    // The chosen members' heading, in the bold of the label's own font (the dialog's, at the
    // DPI the dialog is laid out for).
    SetText(window, IDC_PICKER_CHOSEN_LABEL, TextId::MembersLabel);
    LOGFONTW font{};
    const auto dialogFont =
        reinterpret_cast<HFONT>(SendDlgItemMessageW(window, IDC_PICKER_CHOSEN_LABEL, WM_GETFONT, 0, 0));
    if (!dialogFont || !GetObjectW(dialogFont, sizeof font, &font))
        return;
    font.lfWeight = FW_BOLD;
    boldFont = CreateFontIndirectW(&font);
    if (boldFont)
        SendDlgItemMessageW(window, IDC_PICKER_CHOSEN_LABEL, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont),
                            FALSE);
}

void CAddGroupMemberDlg::OnDpiChanged() {
    // The layout gave the heading the dialog's font at the new DPI: its bold is made again.
    if (boldFont)
        DeleteObject(boldFont);
    boldFont = nullptr;
    SetUpLabel();
}

// ---- Messages ------------------------------------------------------------------------------

void CAddGroupMemberDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDOK:
        Accept();
        break;
    case IDCANCEL: // the button, Escape and the close box; the editor's list stays as it was
        End(IDCANCEL);
        break;
    case IDC_PICKER_SEARCH:
        if (code == EN_CHANGE)
            OnSearchChanged();
        break;
    case IDC_PICKER_HELP:
        if (code == BN_CLICKED && showHelpTopic)
            showHelpTopic(kHelpTopic);
        break;
    case IDC_PICKER_ADD:
        if (code == BN_CLICKED)
            AddSelectedCandidates();
        break;
    case IDC_PICKER_REMOVE:
        if (code == BN_CLICKED) {
            chosenList->DeleteSelectedItems();
            UpdateChosenButtons();
        }
        break;
    case IDC_PICKER_SHOW_CANDIDATE:
    case IDC_PICKER_SHOW_CHOSEN:
        if (code == BN_CLICKED)
            ShowSelectedEntry(id == IDC_PICKER_SHOW_CANDIDATE);
        break;
    default:
        break;
    }
}

bool CAddGroupMemberDlg::OnNotify(int controlId, const NMHDR& header) {
    ListViewUIControl* list = controlId == IDC_PICKER_CANDIDATES ? candidateList.get()
                              : controlId == IDC_PICKER_CHOSEN   ? chosenList.get()
                                                                 : nullptr;
    if (!list)
        return false;
    if (ListViewUIControl::AsksForRows(&header)) {
        // Painting, not the user: the buttons stay as they are.
        list->OnNotify(WM_NOTIFY, controlId, &header);
        return list->answered;
    }
    if (list == candidateList.get())
        UpdateCandidateButtons();
    else
        UpdateChosenButtons();
    list->OnNotify(WM_NOTIFY, controlId, &header);
    return false;
}

bool CAddGroupMemberDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    // The dialog's own font is gone by the time the object is; the label lets go of the bold one.
    if (message == WM_DESTROY)
        SendDlgItemMessageW(window, IDC_PICKER_CHOSEN_LABEL, WM_SETFONT, 0, FALSE);
    return false;
}

void CAddGroupMemberDlg::OnDrawItem(const DRAWITEMSTRUCT& item) {
    switch (item.CtlID) {
    case IDC_PICKER_HELP:
        helpButton.Draw(item);
        break;
    case IDC_PICKER_ADD:
        addButton.Draw(item);
        break;
    case IDC_PICKER_REMOVE:
        removeButton.Draw(item);
        break;
    case IDC_PICKER_SHOW_CANDIDATE:
        showCandidateButton.Draw(item);
        break;
    case IDC_PICKER_SHOW_CHOSEN:
        showChosenButton.Draw(item);
        break;
    default:
        break;
    }
}

void CAddGroupMemberDlg::OnPainted() {
    searchBanner.PaintAt(window, IDC_PICKER_SEARCH_BANNER);
    groupBanner.PaintAt(window, IDC_PICKER_GROUP_BANNER);
}

void CAddGroupMemberDlg::Update(int subjectId) {
    if (!ready)
        return;
    // Selection changes have set the buttons already; column clicks do not sort here.
    if (subjectId == chosenList->subjectId && chosenList->doubleClicked) {
        if (chosenList->GetNextSelected(0) >= 0)
            ShowSelectedEntry(false);
    } else if (subjectId == candidateList->subjectId && candidateList->doubleClicked) {
        if (candidateList->GetNextSelected(0) >= 0)
            ShowSelectedEntry(true);
    }
}

// ---- Searching, adding, removing ------------------------------------------------------------

void CAddGroupMemberDlg::UpdateCandidateButtons() {
    const int selected = candidateList ? candidateList->GetSelectedCount() : 0;
    Enable(window, IDC_PICKER_ADD, selected > 0);
    Enable(window, IDC_PICKER_SHOW_CANDIDATE, selected == 1);
}

void CAddGroupMemberDlg::UpdateChosenButtons() {
    const int selected = chosenList ? chosenList->GetSelectedCount() : 0;
    Enable(window, IDC_PICKER_REMOVE, selected > 0);
    Enable(window, IDC_PICKER_SHOW_CHOSEN, selected == 1);
}

void CAddGroupMemberDlg::OnSearchChanged() {
    if (!searchReady || !candidateList)
        return;
    HWND edit = GetDlgItem(window, IDC_PICKER_SEARCH);
    const int length = GetWindowTextLengthW(edit);
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, text.data(), length + 1);
    model->SetFilterText(text.data());
    model->Refresh(false);
    UpdateCandidateButtons();
}

void CAddGroupMemberDlg::AddSelectedCandidates() {
    HWND candidates = candidateList->ListWindow();
    for (int row = candidateList->GetNextSelected(0); row >= 0;
         row = candidateList->GetNextSelected(row + 1)) {
        ListView_SetItemState(candidates, row, 0, LVIS_SELECTED);
        if (model->ListContainsId(candidateList->GetItemId(row), *chosenList))
            continue; // a member already: nothing to say
        if (candidateList->CopyItemTo(row, *chosenList) >= 0)
            UpdateWindow(chosenList->ListWindow());
    }
    UpdateCandidateButtons();
    UpdateChosenButtons();
}

void CAddGroupMemberDlg::ShowSelectedEntry(bool candidates) {
    if (candidates)
        model->ActivateEntryList();
    else
        model->ActivateSecondList();
    const int row = model->GetSelectedRow();
    if (row >= 0 && model->IsEntryRow(row)) {
        CPhonebookEntryDlg viewer(window, false, true, model);
        viewer.showHelpTopic = showHelpTopic;
        viewer.Run(rightToLeft);
    }
    if (candidates)
        UpdateCandidateButtons();
    else
        UpdateChosenButtons();
}

// ---- Ending --------------------------------------------------------------------------------

void CAddGroupMemberDlg::Accept() {
    ListViewUIControl& members = groupDialog.MemberList();
    members.SetRedraw(false);
    members.DeleteAllItems();
    model->CopyAllRows(*chosenList, members);
    members.SetRedraw(true);
    End(IDOK);
}

void CAddGroupMemberDlg::End(INT_PTR result) {
    RestoreModel();
    EndDialog(window, result);
}

void CAddGroupMemberDlg::RestoreModel() {
    if (!noted || !model)
        return;
    noted = false;
    // Put back as they were, not bound afresh: binding empties a list, and the main window's
    // list must keep its rows.
    model->entryList = previousEntryList;
    model->secondList = previousSecondList;
    model->entryListActive = previousEntryListActive;
    // The picker's search was its own: the main window's search edit still shows the text that
    // its list was filtered by, and its next refresh must filter by that text again.
    model->filterText = previousFilterText;
    model->store.SetSearchPattern(previousFilterText);
}
