#pragma once
// The group editor: the modal dialog in which the user creates a group or changes one, its name
// and its members. Members are entries of the same phonebook; the dialog lists them, removes
// selected ones and adds more through the member picker. On OK it stores the name through the
// store and brings the group's membership in line with the list. In a read-only phonebook it
// only shows the group.
//
// While it runs, its member list is the model's second list (and the active one); when it is
// deleted, the model has the entry list active and no second list.
//
// Use (the main window's new-group and edit commands):
//   CPhonebookGroupDlg editor(groupId, ownerWindow);   // 0 for a new group
//   editor.showHelpTopic = ...;                         // optional
//   if (editor.Prepare(model, isNew))
//       editor.Run(rightToLeft);
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ListViewUIControl.h"
#include "model/Observer.h"
#include "toolkit/ImageButton.h"
#include "toolkit/ModalDialog.h"
#include "toolkit/QEdit.h"
#include "toolkit/TransparentBitmap.h"

class CPhonebook;

class CPhonebookGroupDlg : public Observer, public ModalDialog {
public:
    static constexpr wchar_t kNewGroupHelpTopic[] = L"db_new_book_group";
    static constexpr wchar_t kGroupHelpTopic[] = L"db_book_group";
    // The name goes into the file between "[" and "]", which must fit the 31 characters of a
    // record's name.
    static constexpr int kNameLimit = 29;

    // groupId: the group's record id when editing, 0 for a new group. The owner is not owned.
    CPhonebookGroupDlg(uint16_t groupId, HWND owner);
    ~CPhonebookGroupDlg() override;

    // Notes the model and the mode and loads the group being edited: false (show nothing) when
    // the model's selected row is not a group or its record cannot be loaded.
    bool Prepare(CPhonebook& model, bool isNew);

    // Runs the editor modally from template 190, or its right-to-left twin 32799; the picker and
    // the entry editor it opens follow the same direction. IDOK when it stored, IDCANCEL, or -1
    // when it could not be shown (or was not prepared).
    INT_PTR Run(bool rightToLeft);

    void Update(int subjectId) override;
    virtual void OnOK();
    virtual void OnCancel();

    std::wstring HelpTopic() const { return isNew ? kNewGroupHelpTopic : kGroupHelpTopic; }
    // Called by the help buttons of this dialog, its picker and the entry editor it opens; the
    // program connects its help here.
    std::function<void(const std::wstring& topic)> showHelpTopic;

    // The member list (control 1262) while the dialog is up; the picker reads and replaces it.
    ListViewUIControl& MemberList() { return *memberList; }
    CPhonebook* Model() const { return model; }
    bool RightToLeft() const { return rightToLeft; }

    const HWND owner;
    uint16_t groupId;
    bool isNew = false;
    bool readOnly = false;

protected:
    bool OnInit() override;
    void OnCommand(int id, int code) override;
    bool OnNotify(int controlId, const NMHDR& header) override;
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnPainted() override;

private:
    void RunMemberPicker();
    void SetUpButtons();
    void FillMembers();
    void UpdateButtons();
    void OnNameChanged();
    void OnNameEntered();
    void ShowSelectedMember();
    std::wstring NameText() const;
    void FocusName();
    bool IsMissing(const std::wstring& name) const;
    // OK's two steps, each false (the person told why) when the store did not take it all:
    // the group's name (created or renamed), then its members brought in line with the list.
    bool StoreName(std::wstring& name);
    bool StoreMembers();

    CPhonebook* model = nullptr;
    std::unique_ptr<ListViewUIControl> memberList;
    QEdit nameEdit;
    TransparentBitmap banner;
    ImageButton showButton;
    ImageButton addButton;
    ImageButton removeButton;
    ImageButton helpButton;
    std::wstring placeholder;
    bool rightToLeft;
    bool prepared = false;
    // The group's name and members as the file holds them (the members once OK has first
    // looked, membersKnown_): OK writes only what differs from them.
    std::wstring storedName_;
    std::vector<uint16_t> storedMembers_;
    bool membersKnown_ = false;
};
