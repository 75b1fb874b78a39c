#pragma once
// The entry editor: the modal dialog in which the user creates a new entry, edits the selected
// one (stepping through the list with previous and next) or only views it. It reads and stores
// through the model's active list; the caller refreshes its views after the dialog ends.
//
// Use:
//   CPhonebookEntryDlg editor(ownerWindow, isNew, readOnly, model, remotePhonebook);
//   editor.showHelpTopic = ...;   // optional; without it the help button does nothing
//   editor.Run(rightToLeft);
#include <windows.h>

#include <functional>
#include <string>

#include "toolkit/ImageButton.h"
#include "toolkit/ModalDialog.h"
#include "toolkit/QEdit.h"

class CPhonebook;
class PhonebookDB;

class CPhonebookEntryDlg : public ModalDialog {
public:
    enum Field { kName, kFax, kOrganization, kPhone, kEmail, kMailbox, kFieldCount };

    // The personal phonebook, below the user's profile folder.
    static constexpr wchar_t kPersonalPhonebook[] = L"My Documents\\default.pb";
    static constexpr wchar_t kNewEntryHelpTopic[] = L"db_new_book_entry";
    static constexpr wchar_t kEntryHelpTopic[] = L"db_book_entry";

    // Neither the owner nor the model is owned.
    //  isNew:           true creates an entry; false edits or views the model's selected row.
    //  readOnly:        the six edits are read-only and nothing is stored (view mode).
    //  remotePhonebook: the main window's phonebook is a remote one; the editor then offers to
    //                   copy the entry into the user's personal phonebook (check box 1038).
    CPhonebookEntryDlg(HWND owner, bool isNew, bool readOnly, CPhonebook* model,
                       bool remotePhonebook = false);
    ~CPhonebookEntryDlg() override;

    // Runs the editor modally from template 186, or its right-to-left twin 32802. The dialog's
    // result (IDOK or IDCANCEL); -1 when it could not be shown.
    INT_PTR Run(bool rightToLeft);

    // The help topic of the editor's mode.
    std::wstring HelpTopic() const { return isNew ? kNewEntryHelpTopic : kEntryHelpTopic; }
    // Called by the help button with HelpTopic(); the program connects its help here.
    std::function<void(const std::wstring& topic)> showHelpTopic;

    // Shows these values instead of the model's selected row: the editor, in view mode without a
    // model, shows a record of another source (a company directory's person). Before Run.
    void ShowValues(const std::wstring (&shown)[kFieldCount]);

    // The user's profile folder (without a final backslash), asked of the system at run time;
    // empty when it cannot be found.
    static std::wstring FindUserProfileFolder();
    // The personal phonebook below `folder` (a profile folder); empty without a folder.
    static std::wstring PersonalPhonebookPath(std::wstring folder);
    // Opens the personal phonebook in `store` for changes; the first copy into it starts it (and
    // its folder, which a fresh profile may lack): a person who asks for a copy expects one, not a
    // message that the file is missing. False when it would not open; the store has told why.
    static bool OpenPersonalPhonebook(PhonebookDB& store, const std::wstring& path);

    const HWND owner;
    const bool isNew;
    const bool readOnly;
    CPhonebook* const model;
    const bool remotePhonebook;
    bool rightToLeft; // message boxes read right to left; Run sets it from its argument

    // The six values to store, in Field order, as last read: the edit's text for a field the
    // person changed, the stored text for one left untouched.
    std::wstring values[kFieldCount];

protected:
    // The folder below which the personal phonebook lies. Tests give a fresh folder.
    virtual std::wstring PersonalFolder() const { return FindUserProfileFolder(); }

private:
    bool OnInit() override;
    void SetUpButtons();
    void SetUpEdits();
    void OnCommand(int id, int code) override;
    void OnEditCommand(int field, int code);
    void OnDrawItem(const DRAWITEMSTRUCT& item) override;

    // Lose-focus rules of the name and fax-number edits, and of the mailbox.
    void OnFieldLeft(int field);
    void OnRequiredFieldLeft();
    void OnMailboxLeft();
    void OnRequiredFieldEntered(int controlId);
    // The character filter, for a field the person changed (never for the placeholder).
    void FilterChangedField(int field);
    // A paste cut at the field's limit can leave the first half of a surrogate pair at the end of
    // what went in; the second half can never follow in a full field.
    void DropCutSurrogate(int field);

    void OnOk();
    void OnStep(bool forward);
    void LoadRow(int row);
    // What leaving each edit would do, for the edit that still has the focus when Enter stores.
    void SettleEdits();
    // Whether OK or a step has something to store: always for a new entry; for a stored one, a
    // field the person changed that no longer matches the file.
    bool HasChangesToStore();
    // The notices and the e-mail question; false with the focus on the field to mend.
    bool Validate();
    // Stores the edits through the model; false (focus on the name, the failure reported) when
    // the store refused.
    bool Store();
    // Validates and stores; fails at once in view mode.
    bool Save();
    // Copies the entry into the personal phonebook; false when the entry did not validate or the
    // copy could not be made (the person has been told why).
    bool MakePersonalCopy();
    void ReadEdits();

    std::wstring EditText(int controlId) const;
    void SetEditText(int controlId, const std::wstring& text);
    bool IsPlaceholder(const std::wstring& text) const;
    bool IsMissing(const std::wstring& text) const; // blank or the placeholder
    void ShowNotice(unsigned messageId);
    void FocusEdit(int controlId);
    void EnableOk(bool enabled);

    std::wstring placeholder_;
    // Per field: the text as the phonebook holds it (empty for a new entry), and whether the
    // person has typed or pasted into the edit since it was loaded.
    std::wstring loaded_[kFieldCount];
    bool changed_[kFieldCount] = {};
    bool valuesGiven_ = false; // ShowValues put the texts in loaded_
    // The editor is setting an edit's text itself: its EN_CHANGE is not the person's.
    bool settingText_ = false;
    QEdit filters_[kFieldCount];
    ImageButton previousButton_;
    ImageButton nextButton_;
    ImageButton helpButton_;
};
