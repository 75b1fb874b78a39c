#include "ui/csv/CImportExportDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "ui/Application.h"
#include "ui/csv/CsvExportRun.h"
#include "ui/csv/CsvText.h"
#include "ui/csv/CsvImportRun.h"
#include "exchange/csv/CsvHeadings.h"
#include "exchange/csv/CsvProbe.h"
#include "exchange/csv/MemorySource.h"
#include "exchange/vcard/VCard.h"
#include "exchange/vcard/VCardFiles.h"
#include "text/CodePage.h"
#include "exchange/csv/win/Win32File.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/NoticeDialog.h"
#include "toolkit/AddButtonTooltip.h"
#include "toolkit/UIFileSelectionDialog.h"

namespace {

using Field = CImportExportDlg::Field;

// The label of each field, in the order of Field.
constexpr unsigned kFieldLabels[] = {
    TextId::FieldLabelName,  TextId::FieldLabelNamePart1,    TextId::FieldLabelNamePart2,
    TextId::FieldLabelFax,   TextId::FieldLabelOrganization, TextId::FieldLabelPhone,
    TextId::FieldLabelEmail, TextId::FieldLabelMailbox,
};

struct DelimiterChoice {
    unsigned textId;
    const wchar_t* delimiter; // null: the custom choice, typed into the edit beside the list
};

// Record delimiters: carriage return; carriage return and line feed (first choice); form feed.
constexpr DelimiterChoice kRecordChoices[] = {
    {TextId::CrDelimiterItem, L"\r"},
    {TextId::CrLfDelimiterItem, L"\r\n"},
    {TextId::FormFeedDelimiterItem, L"\f"},
    {TextId::CustomRecordDelimiterItem, nullptr},
};
constexpr int kRecordInitialChoice = 1;

// Field delimiters: comma (first choice), tab.
constexpr DelimiterChoice kFieldChoices[] = {
    {TextId::CommaDelimiterItem, L","},
    {TextId::TabDelimiterItem, L"\t"},
    {TextId::CustomFieldDelimiterItem, nullptr},
};
constexpr int kFieldInitialChoice = 0;

// The custom edit that belongs to each delimiter list, and the other way round.
int CustomEditOf(int listId) {
    return listId == IDC_CSV_RECORD_DELIMITER ? IDC_CSV_CUSTOM_RECORD_DELIMITER
                                              : IDC_CSV_CUSTOM_FIELD_DELIMITER;
}
int ListOf(int editId) {
    return editId == IDC_CSV_CUSTOM_RECORD_DELIMITER ? IDC_CSV_RECORD_DELIMITER : IDC_CSV_FIELD_DELIMITER;
}

// The image buttons are 24 x 25 pixels at 96 DPI.
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 25;

// The mode's browse options: an import's file is checked when it is read; an export may name a
// new file but never a read-only one. The open form serves both, so that the export's own
// question about an existing file is the only one the user is asked.
constexpr DWORD kImportBrowseOptions = OFN_HIDEREADONLY;
constexpr DWORD kExportBrowseOptions =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
// The dialog puts the dot in front of the default extension itself.
constexpr wchar_t kCsvExtension[] = L"csv";

std::wstring Text(unsigned id) {
    return TextResourceLoader::LoadStringW(id);
}

void SetText(HWND dialog, int controlId, unsigned textId) {
    SetDlgItemTextW(dialog, controlId, Text(textId).c_str());
}

std::wstring WindowText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(std::max(0, length)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(control, text.data(), length + 1))));
    return text;
}

} // namespace

CImportExportDlg::CImportExportDlg(HWND owner, int mode, CPhonebook* model, bool utf8Offered)
    : owner(owner), mode(mode), model(model), utf8Offered(utf8Offered), useUtf8(utf8Offered),
      rightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {}

CImportExportDlg::~CImportExportDlg() = default;

INT_PTR CImportExportDlg::Run(bool rightToLeftLayout) {
    rightToLeft = rightToLeftLayout;
    const UINT templateId = rightToLeft ? IDD_CSV_SETTINGS_RTL : IDD_CSV_SETTINGS;
    return RunModal(Application::Current().instance, templateId, owner);
}

std::unique_ptr<csv::ByteSource> CImportExportDlg::OpenFileToRead(const std::wstring& filePath) {
    return csv::Win32File::OpenForReading(filePath);
}

std::unique_ptr<csv::ByteSink> CImportExportDlg::CreateFileToWrite(const std::wstring& filePath) {
    return csv::Win32File::CreateForWriting(filePath);
}

// ---- Fields ---------------------------------------------------------------------------------

std::vector<CImportExportDlg::FieldItem> CImportExportDlg::InitialFields(int forMode) {
    if (forMode == kModeExport) {
        // An export writes what the list shows: the one name, and no name parts.
        return {{Field::Name, true},        {Field::FaxNumber, true},    {Field::Organization, true},
                {Field::PhoneNumber, true}, {Field::EmailAddress, true}, {Field::Mailbox, true}};
    }
    return {{Field::Name, true},         {Field::NamePart1, false},   {Field::NamePart2, false},
            {Field::FaxNumber, true},    {Field::Organization, true}, {Field::PhoneNumber, true},
            {Field::EmailAddress, true}, {Field::Mailbox, true}};
}

std::vector<CImportExportDlg::FieldItem> CImportExportDlg::FieldItems() const {
    // Not showing: the list as the dialog would open (a run without the window, as in benchmarks).
    if (!fieldList_.GetList())
        return InitialFields(mode);
    std::vector<FieldItem> items;
    for (size_t i = 0; i < order_.size(); ++i)
        items.push_back({order_[i], fieldList_.GetCheck(static_cast<int>(i)) == 1});
    return items;
}

std::vector<CImportExportDlg::Field> CImportExportDlg::CheckedFields() const {
    std::vector<Field> checked;
    for (const FieldItem& item : FieldItems())
        if (item.checked)
            checked.push_back(item.field);
    return checked;
}

csv::CsvLayout CImportExportDlg::Layout() const {
    csv::CsvLayout layout;
    layout.recordDelimiter = AsU16(recordDelimiter);
    layout.fieldDelimiter = AsU16(fieldDelimiter);
    layout.fields = CheckedFields();
    layout.utf8 = useUtf8;
    if (mode == kModeImport && MatchHeadings())
        layout.columns = csv::CsvHeadingMap::kMaxColumns;
    return layout;
}

// ---- Messages -------------------------------------------------------------------------------

bool CImportExportDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DELETEITEM:
        // The check list frees the state of the item it loses.
        if (wParam == IDC_CSV_FIELDS && fieldList_.GetList()) {
            SendMessageW(fieldList_.GetList(), WM_DELETEITEM, wParam, lParam);
            return true;
        }
        return false;
    case WM_CLOSE:
        EndDialog(window, IDCANCEL);
        return true;
    case WM_DESTROY:
        // The list's items go with the window; their states go with the check list.
        fieldList_.Detach();
        return false;
    default:
        return false;
    }
}

void CImportExportDlg::OnDrawItem(const DRAWITEMSTRUCT& item) {
    switch (item.CtlID) {
    case IDC_CSV_FIELDS:
        if (fieldList_.GetList())
            SendMessageW(fieldList_.GetList(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        break;
    case IDC_CSV_BROWSE:
        browseButton_.Draw(item);
        break;
    case IDC_CSV_MOVE_UP:
        upButton_.Draw(item);
        break;
    case IDC_CSV_MOVE_DOWN:
        downButton_.Draw(item);
        break;
    case IDC_CSV_HELP:
        helpButton_.Draw(item);
        break;
    default:
        break;
    }
}

void CImportExportDlg::OnPainted() {
    picture.PaintAt(window, IDC_CSV_PICTURE);
}

// ---- Opening --------------------------------------------------------------------------------

bool CImportExportDlg::OnInit() {
    if (mode != kModeImport && mode != kModeExport)
        return true; // a dialog for nothing: nothing is set up
    fieldList_.Attach(GetDlgItem(window, IDC_CSV_FIELDS));
    AddButtonTooltip(GetDlgItem(window, IDC_CSV_BROWSE), Text(TextId::BrowseButton));
    AddButtonTooltip(GetDlgItem(window, IDC_CSV_MOVE_UP), Text(TextId::MoveFieldUpButton));
    AddButtonTooltip(GetDlgItem(window, IDC_CSV_MOVE_DOWN), Text(TextId::MoveFieldDownButton));
    SetTexts();
    FillDelimiterLists();
    FillFieldList();
    for (int editId : {IDC_CSV_CUSTOM_RECORD_DELIMITER, IDC_CSV_CUSTOM_FIELD_DELIMITER})
        SendDlgItemMessageW(window, editId, EM_LIMITTEXT, kDelimiterLimit, 0);
    SetUpButtons();
    UpdateMoveButtons();
    if (utf8Offered)
        CheckDlgButton(window, IDC_CSV_UTF8, useUtf8 ? BST_CHECKED : BST_UNCHECKED);
    // An old-format phonebook holds 8-bit texts: its file is 8-bit too, with no choice to offer.
    HWND utf8Box = GetDlgItem(window, IDC_CSV_UTF8);
    EnableWindow(utf8Box, utf8Offered);
    ShowWindow(utf8Box, utf8Offered ? SW_SHOW : SW_HIDE);
    // An export may always write headings; an import matches them once a file offers them.
    CheckDlgButton(window, IDC_CSV_HEADINGS, useHeadings ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(window, IDC_CSV_HEADINGS), mode == kModeExport);
    if (!initialPath.empty()) {
        SetDlgItemTextW(window, IDC_CSV_PATH, initialPath.c_str());
        if (mode == kModeImport)
            LookAtFile(true);
        else
            SetFileKind(vcard::HasVCardExtension(AsU16(initialPath)));
    }
    return true;
}

void CImportExportDlg::SetTexts() {
    SetWindowTextW(window,
                   Text(mode == kModeExport ? TextId::CsvExportTitle : TextId::CsvImportTitle).c_str());
    SetText(window, IDC_CSV_FILE_LABEL, TextId::FileLabel);
    SetText(window, IDC_CSV_RECORD_DELIMITER_LABEL, TextId::RecordDelimiterLabel);
    SetText(window, IDC_CSV_FIELD_DELIMITER_LABEL, TextId::FieldDelimiterLabel);
    SetText(window, IDC_CSV_FIELDS_LABEL, TextId::FieldsLabel);
    // Hidden labels: a screen reader names the custom delimiter edits after them.
    SetText(window, IDC_CSV_CUSTOM_RECORD_DELIMITER_LABEL, TextId::CustomRecordDelimiterLabel);
    SetText(window, IDC_CSV_CUSTOM_FIELD_DELIMITER_LABEL, TextId::CustomFieldDelimiterLabel);
    SetText(window, IDC_CSV_UTF8, TextId::Utf8CheckBox);
    SetText(window, IDC_CSV_HEADINGS,
            mode == kModeExport ? TextId::CsvWriteHeadingsCheckBox : TextId::CsvMatchHeadingsCheckBox);
    SetText(window, IDOK, TextId::OkDialogButton);
    SetText(window, IDCANCEL, TextId::CancelButton);
    // The owner-drawn buttons show no text, but their texts name them to screen readers.
    SetText(window, IDC_CSV_BROWSE, TextId::BrowseButton);
    SetText(window, IDC_CSV_MOVE_UP, TextId::MoveFieldUpButton);
    SetText(window, IDC_CSV_MOVE_DOWN, TextId::MoveFieldDownButton);
    SetText(window, IDC_CSV_HELP, TextId::Help);
}

void CImportExportDlg::FillDelimiterLists() {
    const auto fill = [this](int listId, const auto& choices, int initial) {
        HWND list = GetDlgItem(window, listId);
        for (const DelimiterChoice& choice : choices)
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(choice.textId).c_str()));
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(initial), 0);
    };
    fill(IDC_CSV_RECORD_DELIMITER, kRecordChoices, kRecordInitialChoice);
    fill(IDC_CSV_FIELD_DELIMITER, kFieldChoices, kFieldInitialChoice);
}

void CImportExportDlg::FillFieldList() {
    HWND list = fieldList_.GetList();
    order_.clear();
    for (const FieldItem& item : InitialFields(mode)) {
        const std::wstring label = Text(kFieldLabels[static_cast<int>(item.field)]);
        const auto index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        if (index < 0)
            continue;
        fieldList_.SetCheck(static_cast<int>(index), item.checked ? 1 : 0);
        order_.push_back(item.field);
    }
}

void CImportExportDlg::SetUpButtons() {
    struct {
        ImageButton& button;
        int controlId;
        UINT normal, disabled;
    } const buttons[] = {
        {browseButton_, IDC_CSV_BROWSE, IDB_BROWSE, IDB_BROWSE_DISABLED},
        {upButton_, IDC_CSV_MOVE_UP, IDB_MOVE_UP, IDB_MOVE_UP_DISABLED},
        {downButton_, IDC_CSV_MOVE_DOWN, IDB_MOVE_DOWN, IDB_MOVE_DOWN_DISABLED},
        {helpButton_, IDC_CSV_HELP, IDB_HELP, 0},
    };
    for (const auto& b : buttons) {
        b.button.LoadImages(b.normal, b.disabled);
        b.button.buttonWidth = kButtonWidth;
        b.button.buttonHeight = kButtonHeight;
        b.button.Attach(window, b.controlId);
    }
}

// ---- Commands -------------------------------------------------------------------------------

void CImportExportDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDC_CSV_FIELDS:
        if (code == LBN_SELCHANGE)
            UpdateMoveButtons();
        break;
    case IDC_CSV_MOVE_UP:
    case IDC_CSV_MOVE_DOWN:
        if (code == BN_CLICKED)
            MoveSelectedField(id == IDC_CSV_MOVE_UP ? -1 : 1);
        break;
    case IDC_CSV_RECORD_DELIMITER:
    case IDC_CSV_FIELD_DELIMITER:
        // A choice counts once it is made: at once from the closed list (keyboard), when the
        // list closes from the dropped-down one.
        if ((code == CBN_SELCHANGE && !SendDlgItemMessageW(window, id, CB_GETDROPPEDSTATE, 0, 0)) ||
            code == CBN_CLOSEUP)
            OnDelimiterChosen(id);
        break;
    case IDC_CSV_CUSTOM_RECORD_DELIMITER:
    case IDC_CSV_CUSTOM_FIELD_DELIMITER:
        if (code == EN_KILLFOCUS)
            OnCustomDelimiterLeft(id);
        break;
    case IDC_CSV_PATH:
        // Not at every key: a partly typed path would be asked of the file system (which stalls
        // on a slow share) and a file read for each one.
        if (code == EN_KILLFOCUS && mode == kModeImport)
            LookAtChosenFile();
        // An export's kind follows the name typed (no file is read for it).
        if (code == EN_CHANGE && mode == kModeExport)
            SetFileKind(vcard::HasVCardExtension(AsU16(WindowText(GetDlgItem(window, IDC_CSV_PATH)))));
        break;
    case IDC_CSV_HEADINGS:
        if (code == BN_CLICKED) {
            useHeadings = IsDlgButtonChecked(window, IDC_CSV_HEADINGS) == BST_CHECKED;
            EnableFieldList();
        }
        break;
    case IDC_CSV_UTF8:
        if (code == BN_CLICKED) {
            useUtf8 = IsDlgButtonChecked(window, IDC_CSV_UTF8) == BST_CHECKED;
            // The headings read otherwise in the other encoding.
            if (mode == kModeImport)
                LookAtFile(false);
        }
        break;
    case IDC_CSV_BROWSE:
        if (code == BN_CLICKED)
            Browse();
        break;
    case IDC_CSV_HELP:
        if (code == BN_CLICKED && showHelpTopic)
            showHelpTopic(HelpTopic());
        break;
    case IDOK:
        OnOk();
        break;
    case IDCANCEL: // the button, Escape and the close box
        EndDialog(window, IDCANCEL);
        break;
    default:
        break;
    }
}

void CImportExportDlg::UpdateMoveButtons() {
    HWND list = GetDlgItem(window, IDC_CSV_FIELDS);
    const auto selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    const bool any = selected != LB_ERR && selected >= 0 && IsWindowEnabled(list);
    EnableWindow(GetDlgItem(window, IDC_CSV_MOVE_UP), any && selected > 0);
    EnableWindow(GetDlgItem(window, IDC_CSV_MOVE_DOWN), any && selected < count - 1);
}

void CImportExportDlg::MoveSelectedField(int step) {
    HWND list = fieldList_.GetList();
    const auto selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    const int target = selected + step;
    if (selected < 0 || target < 0 || target >= static_cast<int>(order_.size()))
        return;
    const int state = fieldList_.GetCheck(selected);
    const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
    std::wstring label(static_cast<size_t>(std::max<LRESULT>(0, length)) + 1, L'\0');
    label.resize(
        static_cast<size_t>(std::max<LRESULT>(0, SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selected),
                                                              reinterpret_cast<LPARAM>(label.data())))));
    // Out of the list and back one place further, with its check mark.
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(label.c_str()));
    fieldList_.SetCheck(target, state);
    std::swap(order_[static_cast<size_t>(selected)], order_[static_cast<size_t>(target)]);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    // A button that the move disables (the field reached an end) loses the focus to nobody: give
    // it to the list, where the keys go on working.
    HWND focus = GetFocus();
    UpdateMoveButtons();
    if (focus && GetParent(focus) == window && !IsWindowEnabled(focus))
        SetFocus(list);
}

void CImportExportDlg::OnDelimiterChosen(int listId) {
    const int choice = static_cast<int>(SendDlgItemMessageW(window, listId, CB_GETCURSEL, 0, 0));
    const bool records = listId == IDC_CSV_RECORD_DELIMITER;
    const DelimiterChoice* choices = records ? kRecordChoices : kFieldChoices;
    const int count =
        records ? static_cast<int>(std::size(kRecordChoices)) : static_cast<int>(std::size(kFieldChoices));
    if (choice < 0 || choice >= count)
        return;
    std::wstring& delimiter = records ? recordDelimiter : fieldDelimiter;
    HWND edit = GetDlgItem(window, CustomEditOf(listId));
    if (choices[choice].delimiter) {
        ShowWindow(edit, SW_HIDE);
        const bool changed = delimiter != choices[choice].delimiter;
        delimiter = choices[choice].delimiter;
        // The file's records and headings read otherwise now: what the user chose stands.
        if (changed && mode == kModeImport)
            LookAtFile(false);
        return;
    }
    // The custom choice: the delimiter changes only when the user leaves the edit.
    SetWindowTextW(edit, delimiter.c_str());
    ShowWindow(edit, SW_SHOW);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

void CImportExportDlg::OnCustomDelimiterLeft(int editId) {
    HWND edit = GetDlgItem(window, editId);
    if ((GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE) == 0)
        return; // its list holds a fixed choice
    const int listId = ListOf(editId);
    const bool records = listId == IDC_CSV_RECORD_DELIMITER;
    std::wstring& delimiter = records ? recordDelimiter : fieldDelimiter;
    const std::wstring before = delimiter;
    const std::wstring text = WindowText(edit);
    if (!text.empty()) {
        delimiter = text.substr(0, kDelimiterLimit);
    } else {
        // Nothing typed: back to the first choice.
        SendDlgItemMessageW(window, listId, CB_SETCURSEL, 0, 0);
        ShowWindow(edit, SW_HIDE);
        delimiter = records ? kRecordChoices[0].delimiter : kFieldChoices[0].delimiter;
    }
    // The file's records and headings read otherwise now.
    if (delimiter != before && mode == kModeImport)
        LookAtFile(false);
}

void CImportExportDlg::Browse() {
    const auto filter = UIFileSelectionDialog::MakeFilter({{TextId::CsvFilesFilter, L"*.csv"},
                                                           {TextId::VCardFilesFilter, L"*.vcf;*.vcard"},
                                                           {TextId::TextFilesFilter, L"*.txt"},
                                                           {TextId::AllFilesFilter, L"*.*"}});
    const bool exporting = mode == kModeExport;
    UIFileSelectionDialog chooser(false, kCsvExtension, L"",
                                  exporting ? kExportBrowseOptions : kImportBrowseOptions, filter, window);
    chooser.title = Text(exporting ? TextId::CsvExportFileDialogTitle : TextId::CsvImportFileDialogTitle);
    DWORD error = 0;
    if (chooser.Run(error)) {
        SetDlgItemTextW(window, IDC_CSV_PATH, chooser.GetPath().c_str());
        if (!exporting)
            LookAtChosenFile();
    }
}

void CImportExportDlg::LookAtChosenFile() {
    if (WindowText(GetDlgItem(window, IDC_CSV_PATH)) != lookedAtFile_)
        LookAtFile(true);
}

void CImportExportDlg::LookAtFile(bool findDelimiter) {
    const std::wstring file = WindowText(GetDlgItem(window, IDC_CSV_PATH));
    lookedAtFile_ = file;
    bool offered = false;
    csv::CsvHeadingMap map;
    const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
    std::string start;
    std::unique_ptr<csv::ByteSource> source;
    if (model && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        source = OpenFileToRead(file);
    const bool read = source && csv::CsvProbe::ReadStart(*source, start);
    source.reset(); // the file is not held open while the dialog waits
    // A vCard file by its name, or by its first line whatever its name.
    SetFileKind(vcard::HasVCardExtension(AsU16(file)) || (read && vcard::LooksLikeVCard(start)));
    if (read && !vcard_) {
        csv::MemorySource head(std::move(start));
        {
            csv::CsvLayout layout = Layout();
            layout.columns = csv::CsvHeadingMap::kMaxColumns;
            csv::CsvReader reader(head, layout, text::SystemCodePage());
            // A file's own delimiter is shown once, when the file is chosen; the same file looked
            // at again (another encoding or record delimiter chosen) leaves the user's choice.
            const bool newFile = findDelimiter && file != delimiterFile_;
            csv::CsvProbe probe;
            probe.Look(reader, AsU16(model->faxCharacters), newFile);
            if (newFile)
                delimiterFile_ = file;
            if (AsWide(probe.fieldDelimiter) != fieldDelimiter)
                ShowFieldDelimiter(AsWide(probe.fieldDelimiter));
            offered = probe.headings;
            map = std::move(probe.map);
        }
    }
    // A file newly offering headings: on, since such a file's columns are rarely our fields in
    // our order. The same file looked at again: the user's choice stands.
    if (offered && file != offeredFile_) {
        useHeadings = true;
        offeredFile_ = file;
    }
    headingsOffered_ = offered;
    headingMap_ = std::move(map);
    CheckDlgButton(window, IDC_CSV_HEADINGS, offered && useHeadings ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(window, IDC_CSV_HEADINGS), offered && !vcard_);
    EnableFieldList();
}

void CImportExportDlg::ShowFieldDelimiter(const std::wstring& delimiter) {
    const int custom = static_cast<int>(std::size(kFieldChoices)) - 1;
    int item = custom;
    for (int k = 0; k < custom; ++k) {
        if (delimiter == kFieldChoices[k].delimiter) {
            item = k;
            break;
        }
    }
    SendDlgItemMessageW(window, IDC_CSV_FIELD_DELIMITER, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    HWND edit = GetDlgItem(window, IDC_CSV_CUSTOM_FIELD_DELIMITER);
    if (item == custom)
        SetWindowTextW(edit, delimiter.c_str());
    ShowWindow(edit, item == custom ? SW_SHOW : SW_HIDE);
    fieldDelimiter = delimiter;
}

void CImportExportDlg::EnableFieldList() {
    const bool chooses = !vcard_ && !(mode == kModeImport && MatchHeadings());
    EnableWindow(GetDlgItem(window, IDC_CSV_FIELDS), chooses);
    EnableWindow(GetDlgItem(window, IDC_CSV_FIELDS_LABEL), chooses);
    UpdateMoveButtons();
}

void CImportExportDlg::SetFileKind(bool vcard) {
    if (vcard == vcard_)
        return;
    vcard_ = vcard;
    for (int id : {IDC_CSV_RECORD_DELIMITER_LABEL, IDC_CSV_RECORD_DELIMITER, IDC_CSV_CUSTOM_RECORD_DELIMITER,
                   IDC_CSV_FIELD_DELIMITER_LABEL, IDC_CSV_FIELD_DELIMITER, IDC_CSV_CUSTOM_FIELD_DELIMITER})
        EnableWindow(GetDlgItem(window, id), !vcard);
    EnableWindow(GetDlgItem(window, IDC_CSV_UTF8), utf8Offered && !vcard);
    EnableWindow(GetDlgItem(window, IDC_CSV_HEADINGS), !vcard && (mode == kModeExport || headingsOffered_));
    const unsigned title = mode == kModeExport ? (vcard ? TextId::VCardExportTitle : TextId::CsvExportTitle)
                                               : (vcard ? TextId::VCardImportTitle : TextId::CsvImportTitle);
    SetWindowTextW(window, Text(title).c_str());
    EnableFieldList();
}

// ---- OK -------------------------------------------------------------------------------------

void CImportExportDlg::OnOk() {
    // Enter in a custom edit confirms the dialog without the edit losing the focus first: what
    // it holds counts all the same (and the file is read with it again).
    for (int editId : {IDC_CSV_CUSTOM_RECORD_DELIMITER, IDC_CSV_CUSTOM_FIELD_DELIMITER})
        OnCustomDelimiterLeft(editId);

    path = WindowText(GetDlgItem(window, IDC_CSV_PATH));
    const unsigned titleId = mode == kModeExport ? TextId::CsvExportTitle : TextId::CsvImportTitle;
    if (path.empty()) {
        ShowNotice(titleId, TextId::CsvPathMissingMessage);
        SetFocus(GetDlgItem(window, IDC_CSV_PATH));
        return;
    }
    if (mode == kModeExport) {
        SetFileKind(vcard::HasVCardExtension(AsU16(path)));
        if (RunExport())
            EndDialog(window, IDOK);
        return;
    }
    // The columns matched are those the user saw matched: the file is not looked at again here,
    // unless its path was typed and confirmed with Enter, so that nobody has looked at it yet.
    LookAtChosenFile();
    // A vCard file names its fields itself.
    if (vcard_ || MatchHeadings()) {
        if (RunImport())
            EndDialog(window, IDOK);
        return;
    }
    const std::vector<Field> checked = CheckedFields();
    const auto isChecked = [&checked](Field field) {
        return std::find(checked.begin(), checked.end(), field) != checked.end();
    };
    if (!isChecked(Field::Name) && !isChecked(Field::NamePart1) && !isChecked(Field::NamePart2)) {
        ShowNotice(TextId::CsvImportTitle, TextId::CsvNoNameFieldMessage);
        SelectAndFocusField(Field::NamePart1);
        return;
    }
    if (!isChecked(Field::FaxNumber)) {
        ShowNotice(TextId::CsvImportTitle, TextId::CsvNoFaxFieldMessage);
        SelectAndFocusField(Field::FaxNumber);
        return;
    }
    if (RunImport())
        EndDialog(window, IDOK);
}

bool CImportExportDlg::RunImport() {
    if (vcard_) {
        VCardImportRun import(*this);
        const bool done = import.Run();
        vcardCounts = import.counts;
        return done;
    }
    CsvImportRun import(*this);
    const bool done = import.Run();
    counters = import.counters;
    return done;
}

bool CImportExportDlg::RunExport() {
    return CsvExportRun(*this).Run();
}

void CImportExportDlg::ShowNotice(unsigned titleId, unsigned messageId) const {
    NoticeDialog(Text(titleId), Text(messageId), Text(TextId::OkButton)).Run(window, rightToLeft);
}

void CImportExportDlg::SelectAndFocusField(Field field) {
    const auto at = std::find(order_.begin(), order_.end(), field);
    HWND list = fieldList_.GetList();
    if (at != order_.end())
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at - order_.begin()), 0);
    UpdateMoveButtons();
    SetFocus(list);
}
