#pragma once
// The group member picker: the modal dialog that the group editor's add button opens. Above,
// the candidates: the phonebook's entries that match a search; below, the chosen members,
// which start as a copy of the group editor's member list. On OK the editor's list is replaced
// by the chosen one; nothing is stored here (the group editor stores on its own OK).
//
// While it runs, the model's entry list is the candidate list and its second list the chosen
// one. When it ends the model gets back the lists it had, the active one, and the search text:
// the main window's list, search edit and filter go on agreeing once both dialogs have closed.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "model/ListViewUIControl.h"
#include "model/Observer.h"
#include "toolkit/ImageButton.h"
#include "toolkit/ModalDialog.h"
#include "toolkit/TransparentBitmap.h"

class CPhonebook;
class CPhonebookGroupDlg;

class CAddGroupMemberDlg : public Observer, public ModalDialog {
public:
    static constexpr wchar_t kHelpTopic[] = L"db_add_to_group";
    static constexpr int kSearchTextLimit = 100; // as the main window's search edit

    // groupDialog: the group editor whose member list this picker fills; not owned.
    explicit CAddGroupMemberDlg(CPhonebookGroupDlg& groupDialog);
    ~CAddGroupMemberDlg() override;

    // Runs the picker modally from template 191, or its right-to-left twin 32800, over the group
    // editor. IDOK, IDCANCEL, or -1 when it could not be shown (no model given, or the editor is
    // not up).
    INT_PTR Run(bool rightToLeft);

    void Update(int subjectId) override;

    CPhonebook* model = nullptr; // set by the group editor before Run; not owned
    std::function<void(const std::wstring& topic)> showHelpTopic;

protected:
    bool OnInit() override;
    void OnDpiChanged() override;
    void OnCommand(int id, int code) override;
    bool OnNotify(int controlId, const NMHDR& header) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnPainted() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetUpButtons();
    void SetUpLabel();
    void UpdateCandidateButtons();
    void UpdateChosenButtons();
    void OnSearchChanged();
    void AddSelectedCandidates();
    void ShowSelectedEntry(bool candidates);
    void Accept();
    void End(INT_PTR result);
    // Gives the model back the lists, the active one and the search text it had.
    void RestoreModel();

    CPhonebookGroupDlg& groupDialog;
    std::unique_ptr<ListViewUIControl> candidateList;
    std::unique_ptr<ListViewUIControl> chosenList;
    bool searchReady = false;
    bool ready = false;
    bool rightToLeft;

    // What the model had when the picker opened.
    bool noted = false;
    ListViewUIControl* previousEntryList = nullptr;
    ListViewUIControl* previousSecondList = nullptr;
    bool previousEntryListActive = true;
    std::wstring previousFilterText;

    ImageButton addButton;
    ImageButton removeButton;
    ImageButton showCandidateButton;
    ImageButton showChosenButton;
    ImageButton helpButton;
    TransparentBitmap searchBanner;
    TransparentBitmap groupBanner;
    HFONT boldFont = nullptr;
};
