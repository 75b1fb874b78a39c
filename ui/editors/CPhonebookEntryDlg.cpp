#include "ui/editors/CPhonebookEntryDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/OperatingSystem.h"
#include "platform/QuiloUtilities.h"
#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "store/StoreResultText.h"
#include "ui/editors/CEntryNoticeDlg.h"
#include "ui/editors/StoreFailureMessage.h"
#include "toolkit/AddButtonTooltip.h"

namespace {

struct FieldSpec {
    int editId;
    int labelId;
    unsigned labelText;
    int limit; // characters, the record's field width less its terminator
};

constexpr FieldSpec kFields[CPhonebookEntryDlg::kFieldCount] = {
    {IDC_ENTRY_NAME, IDC_ENTRY_NAME_LABEL, TextId::NameLabel, 31},
    {IDC_ENTRY_FAX, IDC_ENTRY_FAX_LABEL, TextId::FaxNumberLabel, 46},
    {IDC_ENTRY_ORGANIZATION, IDC_ENTRY_ORGANIZATION_LABEL, TextId::OrganizationLabel, 59},
    {IDC_ENTRY_PHONE, IDC_ENTRY_PHONE_LABEL, TextId::PhoneLabel, 46},
    {IDC_ENTRY_EMAIL, IDC_ENTRY_EMAIL_LABEL, TextId::EmailLabel, 59},
    {IDC_ENTRY_MAILBOX, IDC_ENTRY_MAILBOX_LABEL, TextId::MailboxLabel, 3},
};

// Characters that names may not hold (they delimit fields and mark groups in the list), and
// the one that no other field may hold.
constexpr wchar_t kNameExcluded[] = L"|[]";
constexpr wchar_t kFieldExcluded[] = L"|";
constexpr wchar_t kEmptyParentheses[] = L"()";

constexpr int kMailboxMinimum = 1;
constexpr int kMailboxMaximum = 999;
// The lose-focus rule reads the two required edits through a buffer of this many characters.
constexpr size_t kRequiredReadChars = 259;
constexpr DWORD kProfileFolderChars = 260;

// The help button is drawn like the main window's; previous and next show their 14 x 10 images
// in a button of the same size (pixels at 96 DPI).
constexpr int kButtonWidth = 21;
constexpr int kButtonHeight = 22;

// MessageBeep's simple beep, as the character filter gives for a refused character.
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

int FieldOfControl(int controlId) {
    for (int field = 0; field < CPhonebookEntryDlg::kFieldCount; ++field)
        if (kFields[field].editId == controlId)
            return field;
    return -1;
}

bool HasDigit(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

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

std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// The mailbox as a number the way the C library reads one: white space, a sign, then digits;
// no digits read as 0. Saturates instead of overflowing.
long long ReadNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        if (value < 1000000)
            value = value * 10 + (text[i] - L'0');
    return negative ? -value : value;
}

} // namespace

CPhonebookEntryDlg::CPhonebookEntryDlg(HWND owner, bool isNew, bool readOnly, CPhonebook* model,
                                       bool remotePhonebook)
    : owner(owner), isNew(isNew), readOnly(readOnly), model(model), remotePhonebook(remotePhonebook),
      rightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {}

CPhonebookEntryDlg::~CPhonebookEntryDlg() = default;

INT_PTR CPhonebookEntryDlg::Run(bool rightToLeftLayout) {
    rightToLeft = rightToLeftLayout;
    const UINT templateId = rightToLeft ? IDD_ENTRY_EDITOR_RTL : IDD_ENTRY_EDITOR;
    return RunModal(Application::Current().instance, templateId, owner);
}

void CPhonebookEntryDlg::OnDrawItem(const DRAWITEMSTRUCT& item) {
    switch (item.CtlID) {
    case IDC_ENTRY_PREVIOUS:
        previousButton_.Draw(item);
        break;
    case IDC_ENTRY_NEXT:
        nextButton_.Draw(item);
        break;
    case IDC_ENTRY_HELP:
        helpButton_.Draw(item);
        break;
    default:
        break;
    }
}

// ---- Opening -------------------------------------------------------------------------------

bool CPhonebookEntryDlg::OnInit() {
    placeholder_ = TextResourceLoader::LoadStringW(TextId::PlaceholderName);

    SetWindowTextW(
        window,
        TextResourceLoader::LoadStringW(isNew ? TextId::NewEntryTitle : TextId::EditEntryTitle).c_str());
    for (const FieldSpec& field : kFields)
        SetDlgItemTextW(window, field.labelId, TextResourceLoader::LoadStringW(field.labelText).c_str());
    SetDlgItemTextW(window, IDOK, TextResourceLoader::LoadStringW(TextId::OkDialogButton).c_str());
    SetDlgItemTextW(window, IDCANCEL, TextResourceLoader::LoadStringW(TextId::CancelButton).c_str());
    SetDlgItemTextW(window, IDC_ENTRY_PREVIOUS,
                    TextResourceLoader::LoadStringW(TextId::PreviousEntryButton).c_str());
    SetDlgItemTextW(window, IDC_ENTRY_NEXT, TextResourceLoader::LoadStringW(TextId::NextEntryButton).c_str());
    SetDlgItemTextW(window, IDC_ENTRY_PERSONAL_COPY,
                    TextResourceLoader::LoadStringW(TextId::AddToPersonalPhonebook).c_str());
    SetEditText(IDC_ENTRY_NAME, placeholder_);
    SetEditText(IDC_ENTRY_FAX, placeholder_);

    SetUpButtons();
    SetUpEdits();

    if (remotePhonebook) {
        CheckDlgButton(window, IDC_ENTRY_PERSONAL_COPY, BST_UNCHECKED);
        ShowWindow(GetDlgItem(window, IDC_ENTRY_PERSONAL_COPY), SW_SHOW);
    }

    if (isNew || valuesGiven_) {
        // Nothing to step through: a new entry, or one record handed over without its list.
        ShowWindow(GetDlgItem(window, IDC_ENTRY_PREVIOUS), SW_HIDE);
        ShowWindow(GetDlgItem(window, IDC_ENTRY_NEXT), SW_HIDE);
    }
    if (valuesGiven_) {
        for (int field = 0; field < kFieldCount; ++field)
            SetEditText(kFields[field].editId, loaded_[field]);
    } else if (!isNew && model) {
        const int row = model->GetSelectedRow();
        if (row != -1)
            LoadRow(row);
    }

    AddButtonTooltip(GetDlgItem(window, IDC_ENTRY_PREVIOUS),
                     TextResourceLoader::LoadStringW(TextId::PreviousEntryButton));
    AddButtonTooltip(GetDlgItem(window, IDC_ENTRY_NEXT),
                     TextResourceLoader::LoadStringW(TextId::NextEntryButton));

    EnableOk(false);

    // The person starts at the name: the first field missing on a new entry (both required ones
    // are), and the top of the form on a stored entry, which has both.
    FocusEdit(IDC_ENTRY_NAME);
    return false; // the focus is placed
}

void CPhonebookEntryDlg::SetUpButtons() {
    helpButton_.LoadImages(IDB_HELP, 0);
    previousButton_.LoadImages(IDB_PREVIOUS, 0);
    nextButton_.LoadImages(IDB_NEXT, 0);
    struct {
        ImageButton& button;
        int controlId;
    } const buttons[] = {
        {helpButton_, IDC_ENTRY_HELP},
        {previousButton_, IDC_ENTRY_PREVIOUS},
        {nextButton_, IDC_ENTRY_NEXT},
    };
    for (const auto& b : buttons) {
        b.button.buttonWidth = kButtonWidth;
        b.button.buttonHeight = kButtonHeight;
        b.button.Attach(window, b.controlId);
    }
    // The owner-drawn help button shows no text, but its text names it to screen readers.
    SetDlgItemTextW(window, IDC_ENTRY_HELP, TextResourceLoader::LoadStringW(TextId::Help).c_str());
}

void CPhonebookEntryDlg::SetUpEdits() {
    // Numbers and addresses read left to right in every language: in the mirrored dialog the
    // leading "+" of a fax number would otherwise show at its end and an e-mail address would
    // come out in pieces. Their edits keep their mirrored places but not the mirrored reading.
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) {
        for (int editId : {IDC_ENTRY_FAX, IDC_ENTRY_PHONE, IDC_ENTRY_EMAIL, IDC_ENTRY_MAILBOX}) {
            HWND edit = GetDlgItem(window, editId);
            const LONG exStyle = GetWindowLongW(edit, GWL_EXSTYLE);
            SetWindowLongW(edit, GWL_EXSTYLE, exStyle & ~(WS_EX_LAYOUTRTL | WS_EX_RTLREADING | WS_EX_RIGHT));
        }
    }
    if (readOnly) {
        // Nothing can be typed, so neither limits nor filters are needed.
        for (const FieldSpec& field : kFields)
            SendDlgItemMessageW(window, field.editId, EM_SETREADONLY, TRUE, 0);
        return;
    }
    for (const FieldSpec& field : kFields)
        SendDlgItemMessageW(window, field.editId, EM_LIMITTEXT, static_cast<WPARAM>(field.limit), 0);

    const std::wstring faxCharacters = TextResourceLoader::LoadStringW(TextId::FaxCharacters);
    filters_[kName].Attach(IDC_ENTRY_NAME, window);
    filters_[kName].SetCharacters(kNameExcluded, false);
    filters_[kFax].Attach(IDC_ENTRY_FAX, window, faxCharacters);
    filters_[kOrganization].Attach(IDC_ENTRY_ORGANIZATION, window);
    filters_[kOrganization].SetCharacters(kFieldExcluded, false);
    filters_[kPhone].Attach(IDC_ENTRY_PHONE, window, faxCharacters);
    filters_[kPhone].SetCharacters(kFieldExcluded, false);
    filters_[kEmail].Attach(IDC_ENTRY_EMAIL, window);
    filters_[kEmail].SetCharacters(kFieldExcluded, false);
    filters_[kMailbox].Attach(IDC_ENTRY_MAILBOX, window,
                              TextResourceLoader::LoadStringW(TextId::MailboxCharacters));
    // The filters clean only what the person typed or pasted (see OnFieldLeft): a stored text
    // that holds a character a filter lacks stays as it is unless the person changes it, and
    // the placeholder, the editor's own text, never meets a filter.
    for (QEdit& filter : filters_)
        filter.SetFilterOnFocusLoss(false);
}

// ---- Commands ------------------------------------------------------------------------------

void CPhonebookEntryDlg::OnCommand(int id, int code) {
    if (const int field = FieldOfControl(id); field >= 0) {
        OnEditCommand(field, code);
        return;
    }
    switch (id) {
    case IDOK:
        OnOk();
        break;
    case IDCANCEL: // the button, Escape and the close box
        EndDialog(window, IDCANCEL);
        break;
    case IDC_ENTRY_PREVIOUS:
    case IDC_ENTRY_NEXT:
        if (code == BN_CLICKED)
            OnStep(id == IDC_ENTRY_NEXT);
        break;
    case IDC_ENTRY_HELP:
        if (code == BN_CLICKED && showHelpTopic)
            showHelpTopic(HelpTopic());
        break;
    default:
        break;
    }
}

void CPhonebookEntryDlg::OnEditCommand(int field, int code) {
    switch (code) {
    case EN_CHANGE:
        if (settingText_ || readOnly)
            break;
        changed_[field] = true;
        DropCutSurrogate(field);
        break;
    case EN_KILLFOCUS:
        OnFieldLeft(field);
        break;
    case EN_SETFOCUS:
        if (field == kName || field == kFax)
            OnRequiredFieldEntered(kFields[field].editId);
        break;
    default:
        break;
    }
}

void CPhonebookEntryDlg::OnFieldLeft(int field) {
    FilterChangedField(field);
    if (field == kName || field == kFax)
        OnRequiredFieldLeft();
    else if (field == kMailbox && changed_[kMailbox])
        OnMailboxLeft();
}

void CPhonebookEntryDlg::FilterChangedField(int field) {
    if (changed_[field] && !IsPlaceholder(EditText(kFields[field].editId)))
        filters_[field].FilterText();
}

void CPhonebookEntryDlg::DropCutSurrogate(int field) {
    const FieldSpec& fieldInfo = kFields[field];
    const std::wstring text = EditText(fieldInfo.editId);
    // Below the limit the second half may still be on its way: a character beyond the basic
    // plane is typed as two WM_CHAR messages, with an EN_CHANGE after the first.
    if (static_cast<int>(text.size()) < fieldInfo.limit)
        return;
    const auto isLoneHigh = [&text](size_t at) {
        return at < text.size() && IS_HIGH_SURROGATE(text[at]) &&
               (at + 1 == text.size() || !IS_LOW_SURROGATE(text[at + 1]));
    };
    // Where the cut paste ended (the caret), or the end of the text.
    HWND edit = GetDlgItem(window, fieldInfo.editId);
    DWORD selectionEnd = 0;
    SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
    size_t at = std::wstring::npos;
    if (selectionEnd > 0 && isLoneHigh(selectionEnd - 1))
        at = selectionEnd - 1;
    else if (!text.empty() && isLoneHigh(text.size() - 1))
        at = text.size() - 1;
    if (at == std::wstring::npos)
        return;
    SendMessageW(edit, EM_SETSEL, at, at + 1);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    // The person learns that the paste did not go in whole.
    MessageBeep(kSimpleBeep);
}

void CPhonebookEntryDlg::OnRequiredFieldLeft() {
    const std::wstring name = EditText(IDC_ENTRY_NAME).substr(0, kRequiredReadChars);
    const std::wstring fax = EditText(IDC_ENTRY_FAX).substr(0, kRequiredReadChars);
    EnableOk(!IsMissing(name) && !IsMissing(fax));
    if (IsBlank(fax))
        SetEditText(IDC_ENTRY_FAX, placeholder_);
    if (IsBlank(name))
        SetEditText(IDC_ENTRY_NAME, placeholder_);
    // A fax number of nothing but the area-code brackets is no fax number.
    if (EqualIgnoringCase(fax, kEmptyParentheses)) {
        SetEditText(IDC_ENTRY_FAX, placeholder_);
        EnableOk(false);
    }
}

void CPhonebookEntryDlg::OnRequiredFieldEntered(int controlId) {
    // Typing replaces the placeholder wherever the person clicked into it. Posted, so that it
    // comes after the click has placed the caret.
    if (IsPlaceholder(EditText(controlId)))
        PostMessageW(GetDlgItem(window, controlId), EM_SETSEL, 0, -1);
}

void CPhonebookEntryDlg::OnMailboxLeft() {
    const std::wstring text = EditText(IDC_ENTRY_MAILBOX);
    if (text.empty())
        return;
    long long value = ReadNumber(text);
    if (value < kMailboxMinimum)
        value = kMailboxMinimum;
    if (value > kMailboxMaximum)
        value = kMailboxMaximum;
    const std::wstring clamped = pb::FormatW(L"%d", {static_cast<int>(value)});
    if (clamped != text)
        SetEditText(IDC_ENTRY_MAILBOX, clamped);
}

void CPhonebookEntryDlg::OnOk() {
    // The dialog manager ignores Enter while OK is disabled; a command sent some other way must
    // not get past the rule either.
    if (!IsWindowEnabled(GetDlgItem(window, IDOK)))
        return;
    SettleEdits();
    // The box is shown exactly for a remote phonebook.
    const bool copyWanted =
        remotePhonebook && IsDlgButtonChecked(window, IDC_ENTRY_PERSONAL_COPY) == BST_CHECKED;
    // An entry that did not validate for the copy keeps the dialog open at the field to mend:
    // closing would drop the copy the person asked for without a word.
    if (copyWanted && !MakePersonalCopy())
        return;
    if (!isNew && readOnly) {
        EndDialog(window, IDOK);
        return;
    }
    // Nothing the person changed: the file stays as it is, byte for byte.
    if (!readOnly && !HasChangesToStore()) {
        EndDialog(window, IDOK);
        return;
    }
    if (Save())
        EndDialog(window, IDOK);
}

void CPhonebookEntryDlg::OnStep(bool forward) {
    if (!model)
        return;
    const int row = model->GetSelectedRow();
    if (row == -1)
        return;
    // Stepping through rows the person did not change writes nothing.
    if (!readOnly) {
        SettleEdits();
        if (HasChangesToStore() && !Save())
            return;
    }
    const int count = model->GetRowCount();
    if (count <= 0)
        return;
    int target = row;
    do {
        target = forward ? (target + 1) % count : (target == 0 ? count - 1 : target - 1);
    } while (target != row && !model->IsEntryRow(target));
    model->SelectRow(target);
    LoadRow(target);
}

void CPhonebookEntryDlg::ShowValues(const std::wstring (&shown)[kFieldCount]) {
    for (int field = 0; field < kFieldCount; ++field)
        loaded_[field] = shown[field];
    valuesGiven_ = true;
}

void CPhonebookEntryDlg::LoadRow(int row) {
    loaded_[kName] = model->GetRowName(row);
    loaded_[kFax] = model->GetRowFaxNumber(row);
    loaded_[kOrganization] = model->GetRowOrganization(row);
    loaded_[kPhone] = model->GetRowPhoneNumber(row);
    loaded_[kEmail] = model->GetRowEmailAddress(row);
    loaded_[kMailbox] = model->GetRowMailbox(row);
    for (int field = 0; field < kFieldCount; ++field) {
        // The old format keeps the mailbox right-aligned in three places; the person sees the
        // number, and an untouched mailbox is stored padded as it was.
        SetEditText(kFields[field].editId, field == kMailbox ? Trimmed(loaded_[field]) : loaded_[field]);
        changed_[field] = false;
    }
}

void CPhonebookEntryDlg::SettleEdits() {
    // Enter stores without the focus leaving the edit it was typed in: clean what was typed or
    // pasted and bring a changed mailbox into range here, as leaving them would have done.
    if (readOnly)
        return;
    for (int field = 0; field < kFieldCount; ++field)
        FilterChangedField(field);
    if (changed_[kMailbox])
        OnMailboxLeft();
}

bool CPhonebookEntryDlg::HasChangesToStore() {
    if (isNew)
        return true;
    if (!model ||
        std::none_of(std::begin(changed_), std::end(changed_), [](bool changed) { return changed; }))
        return false;
    const int row = model->GetSelectedRow();
    if (row == -1)
        return true; // Store reports what became of it
    ReadEdits();
    const auto& v = values;
    // A field typed back to what it was is no change; the model compares as the file would
    // store it (the old format's 8-bit texts and padded mailbox).
    return !model->IsRowUnchanged(row, v[kName], v[kFax], v[kOrganization], v[kPhone], v[kEmail],
                                  v[kMailbox]);
}

// ---- Validating and storing ----------------------------------------------------------------

bool CPhonebookEntryDlg::Validate() {
    if (IsMissing(EditText(IDC_ENTRY_NAME))) {
        ShowNotice(TextId::NameMissingMessage);
        FocusEdit(IDC_ENTRY_NAME);
        return false;
    }
    // A fax number without a single digit ("()", "+") dials nothing: it is as missing as an
    // empty one, however OK was pressed.
    const std::wstring fax = EditText(IDC_ENTRY_FAX);
    if (IsMissing(fax) || !HasDigit(fax)) {
        ShowNotice(TextId::FaxNumberMissingMessage);
        FocusEdit(IDC_ENTRY_FAX);
        return false;
    }
    const std::wstring email = EditText(IDC_ENTRY_EMAIL);
    if (!email.empty() && !QuiloUtilities::IsEmailAddressValid(email)) {
        MessageBeep(MB_ICONWARNING);
        // The question is a translator's format: only the one address goes in, whatever it holds.
        const std::wstring question =
            pb::FormatW(TextResourceLoader::LoadStringW(TextId::EmailInvalidQuestion), {email});
        const std::wstring caption = TextResourceLoader::LoadStringW(TextId::EmailInvalidCaption);
        const UINT flags = MB_YESNO | MB_ICONQUESTION | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0);
        if (MessageBoxW(window, question.c_str(), caption.c_str(), flags) != IDYES) {
            SetEditText(IDC_ENTRY_EMAIL, L"");
            changed_[kEmail] = true; // the person's answer emptied it
            FocusEdit(IDC_ENTRY_EMAIL);
            return false;
        }
    }
    return true;
}

bool CPhonebookEntryDlg::Save() {
    if (readOnly || !model)
        return false;
    // A field the validation sent the person to keeps the focus; only a refusal by the store
    // (a duplicate, a full phonebook) sends it back to the name.
    return Validate() && Store();
}

bool CPhonebookEntryDlg::Store() {
    ReadEdits();
    const auto& v = values;
    int result = PB_ERROR;
    model->textLosses.Clear();
    if (isNew)
        result = model->AddNewEntry(v[kName], v[kFax], v[kOrganization], v[kPhone], v[kEmail], v[kMailbox],
                                    true, true);
    else
        model->ModifySelectedRow(v[kName], v[kFax], v[kOrganization], v[kPhone], v[kEmail], v[kMailbox],
                                 &result);
    if (result == PB_OK) {
        // An old-format phonebook's page may lack a character the person typed: stored as "?",
        // which they hear of now rather than find later.
        model->store.ReportTextLosses(model->textLosses, pb::GetWindowTextString(window), window);
        model->textLosses.Clear();
        return true;
    }
    // The store itself has told of a duplicate or a full phonebook; every other refusal is
    // told here. The six fields keep what the person entered, for another try or Cancel.
    if (!StoreReportsResult(result))
        ShowChangeNotSaved(window, result, rightToLeft);
    FocusEdit(IDC_ENTRY_NAME);
    return false;
}

bool CPhonebookEntryDlg::MakePersonalCopy() {
    if (!Validate())
        return false;
    ReadEdits();
    const std::wstring path = PersonalPhonebookPath(PersonalFolder());
    if (path.empty())
        return true; // nowhere to copy to; the person is not told, as with a missing profile

    CPhonebook personal(window);
    if (!OpenPersonalPhonebook(personal.store, path))
        return false; // the store has told why; the person may untick the box or try again
    const auto& v = values;
    const int result = personal.AddNewEntry(v[kName], v[kFax], v[kOrganization], v[kPhone], v[kEmail],
                                            v[kMailbox], true, true);
    personal.ClosePhonebook();
    if (result == PB_OK)
        personal.store.ReportTextLosses(personal.textLosses, pb::GetWindowTextString(window), window);
    // A duplicate means the entry is there already, which is what the person asked for.
    if (result == PB_OK || result == PB_DUPLICATE)
        return true;
    if (!StoreReportsResult(result))
        ShowChangeNotSaved(window, result, rightToLeft);
    return false;
}

std::wstring CPhonebookEntryDlg::PersonalPhonebookPath(std::wstring folder) {
    if (folder.empty())
        return {};
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder + kPersonalPhonebook;
}

bool CPhonebookEntryDlg::OpenPersonalPhonebook(PhonebookDB& store, const std::wstring& path) {
    store.isNewFormat = 1;
    bool open = false;
    if (!OperatingSystem::FileExists(path)) {
        const std::wstring documents = path.substr(0, path.rfind(L'\\'));
        CreateDirectoryW(documents.c_str(), nullptr);
        open = store.Create(path);
    }
    if (!open) {
        store.isNewFormat = 1;
        open = store.Open(path, 0, false); // tells the person when it fails
    }
    return open;
}

std::wstring CPhonebookEntryDlg::FindUserProfileFolder() {
    OperatingSystem userEnvironment;
    if (!userEnvironment.LoadModule(L"userenv.dll", false))
        return {};
    using GetProfileFolder = BOOL(WINAPI*)(HANDLE, LPWSTR, LPDWORD);
    const auto getFolder = reinterpret_cast<GetProfileFolder>(
        reinterpret_cast<void (*)()>(userEnvironment.GetProcedure("GetUserProfileDirectoryW")));
    if (!getFolder)
        return {};
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    wchar_t folder[kProfileFolderChars] = {};
    DWORD size = kProfileFolderChars;
    const BOOL found = getFolder(token, folder, &size);
    CloseHandle(token);
    return found ? std::wstring(folder) : std::wstring();
}

void CPhonebookEntryDlg::ReadEdits() {
    for (int i = 0; i < kFieldCount; ++i)
        values[i] = changed_[i] ? EditText(kFields[i].editId) : loaded_[i];
}

// ---- Helpers -------------------------------------------------------------------------------

std::wstring CPhonebookEntryDlg::EditText(int controlId) const {
    HWND edit = GetDlgItem(window, controlId);
    const int length = GetWindowTextLengthW(edit);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, buffer.data(), length + 1);
    return buffer.data();
}

void CPhonebookEntryDlg::SetEditText(int controlId, const std::wstring& text) {
    const bool outer = settingText_;
    settingText_ = true;
    SetDlgItemTextW(window, controlId, text.c_str());
    settingText_ = outer;
}

bool CPhonebookEntryDlg::IsPlaceholder(const std::wstring& text) const {
    return EqualIgnoringCase(text, placeholder_);
}

bool CPhonebookEntryDlg::IsMissing(const std::wstring& text) const {
    // A name of blanks would be refused by the store without a word, or stored as a blank name.
    return IsBlank(text) || IsPlaceholder(text);
}

void CPhonebookEntryDlg::ShowNotice(unsigned messageId) {
    CEntryNoticeDlg notice(TextId::MissingInformationCaption, messageId, TextId::OkButton);
    notice.Run(window, rightToLeft);
}

void CPhonebookEntryDlg::FocusEdit(int controlId) {
    HWND edit = GetDlgItem(window, controlId);
    // Through the dialog, so that the default button follows as with the Tab key.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

void CPhonebookEntryDlg::EnableOk(bool enabled) {
    EnableWindow(GetDlgItem(window, IDOK), enabled ? TRUE : FALSE);
}
