#include "ui/main/CPhoneBookDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/ActivationScope.h"
#include "platform/RegistryKey.h"
#include "platform/ShellApi.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/AddButtonTooltip.h"
#include "toolkit/DialogFailure.h"
#include "toolkit/LayOutBeforeShowing.h"

namespace {

constexpr int kInitialWidth = 364;
constexpr int kInitialHeight = 268;
// The part of the template that its controls take, in dialog units: the search edit and menu button
// at the top to the image buttons at the bottom, with the template's 7-unit margin around them.
constexpr RECT kControlsArea = {0, 0, 239, 150};
constexpr int kMinimumTrackWidth = 580;
constexpr int kMinimumTrackHeight = 362;
constexpr int kSearchTextLimit = 100;
constexpr int kColumnMargin = 24;
constexpr int kButtonWidth = 21;
constexpr int kButtonHeight = 22;
constexpr int kImageBoxWidth = 14;
constexpr int kImageBoxHeight = 13;
const wchar_t kSizeKeyPrefix[] = L"Software\\Quilo\\";
const wchar_t kSizeValueX[] = L"InitSize_X";
const wchar_t kSizeValueY[] = L"InitSize_Y";

struct ButtonSpec {
    int controlId;
    UINT normalImage;
    UINT disabledImage;
    unsigned textId;
};

// In the order the buttons are set up; the index is the one of CPhoneBookDlg::buttons.
constexpr ButtonSpec kButtons[CPhoneBookDlg::kButtonCount] = {
    {IDC_EDIT_BUTTON, IDB_EDIT, IDB_EDIT_DISABLED, TextId::EditItemButton},
    {IDC_NEW_ENTRY_BUTTON, IDB_NEW_ENTRY, IDB_NEW_ENTRY_DISABLED, TextId::NewEntryTitle},
    {IDC_NEW_GROUP_BUTTON, IDB_NEW_GROUP, IDB_NEW_GROUP_DISABLED, TextId::NewGroup},
    {IDC_DELETE_BUTTON, IDB_DELETE, IDB_DELETE_DISABLED, TextId::DeleteItemsButton},
    {IDC_MENU_BUTTON, IDB_MENU, IDB_MENU_DISABLED, TextId::MenuButton},
    {IDC_HELP_BUTTON, IDB_HELP, 0, TextId::Help},
    {IDC_COPY_TO_TARGET_BUTTON, IDB_COPY_TO_TARGET, IDB_COPY_TO_TARGET_DISABLED,
     TextId::AddToPersonalPhonebook},
};

// Tooltips go on in a slightly different order from the images: help before menu.
constexpr int kTooltipOrder[CPhoneBookDlg::kButtonCount] = {
    IDC_EDIT_BUTTON, IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON,     IDC_DELETE_BUTTON,
    IDC_HELP_BUTTON, IDC_MENU_BUTTON,      IDC_COPY_TO_TARGET_BUTTON};

const ButtonSpec* SpecOf(int controlId) {
    for (const auto& spec : kButtons)
        if (spec.controlId == controlId)
            return &spec;
    return nullptr;
}

void Enable(HWND dialog, int controlId, bool enabled) {
    if (HWND control = GetDlgItem(dialog, controlId))
        EnableWindow(control, enabled ? TRUE : FALSE);
}

std::wstring ControlText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    GetWindowTextW(control, buffer.data(), length + 1);
    return buffer.data();
}

// A file of contacts the import takes (by its extension): CSV or vCard.
bool IsImportFile(const std::wstring& path) {
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || path.find_first_of(L"\\/", dot) != std::wstring::npos)
        return false;
    std::wstring extension = path.substr(dot + 1);
    CharLowerBuffW(extension.data(), static_cast<DWORD>(extension.size()));
    return extension == L"csv" || extension == L"vcf" || extension == L"vcard";
}

} // namespace

CPhoneBookDlg::CPhoneBookDlg()
    : icon(LoadIconW(Application::Current().instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON))),
      rightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {}

CPhoneBookDlg::~CPhoneBookDlg() {
    // The window may outlive the loop; make sure no message can reach a deleted object.
    if (window && IsWindow(window)) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DestroyWindow(window);
    }
    listControl.reset();
    model.reset();
}

HWND CPhoneBookDlg::Create(HINSTANCE instance, UINT templateId, HWND owner) {
    pb::ActivationScope scope;
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CPhoneBookDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<CPhoneBookDlg*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->window = window;
            self->OnInitDialog();
            return TRUE;
        }
        auto* self = reinterpret_cast<CPhoneBookDlg*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self)
            return TRUE; // before initialisation: answered without reaching the object
        self->window = window;
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing may escape into the window manager, and the person must know that what they
        // asked for stopped half-way; the window stays, with the phonebook open.
        TellFailureInWindow(window, message, wParam);
        return FALSE;
    }
}

INT_PTR CPhoneBookDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == ID_SYSMENU_ABOUT)
            ShowAbout();
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_ENTRY_LIST && OnListNotify(header))
            return TRUE; // the list's question is answered in DWLP_MSGRESULT
        break;
    }
    case WM_DRAWITEM:
        OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_SIZE:
        OnSize(LOWORD(lParam));
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kMinimumTrackWidth;
        info->ptMinTrackSize.y = kMinimumTrackHeight;
        break;
    }
    case WM_CONTEXTMENU:
        // The context-menu key or Shift+F10 on the list or a button (the position is -1, -1):
        // the menu button's menu, whose commands include two without a shortcut. A right click
        // keeps its old meaning (none); the search edit keeps its own menu.
        if (lParam == -1 && IsWindowEnabled(GetDlgItem(window, IDC_MENU_BUTTON))) {
            ShowMenu();
            SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        break;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        break;
    case WM_SETCURSOR:
        // The mouse has come over the window (a control passes the question to its dialog
        // before it moves the cursor): from now on a button's tip may be wanted. The control is
        // made before the move reaches the button, so it follows that move already.
        if (!tooltip)
            AddTooltips();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
    return FALSE;
}

// 364 x 268 pixels, the window's size with the usual dialog font; never smaller than its controls
// need, so that a language whose dialog font is wider (the Hebrew one under some systems) does not
// lose the controls past the window's edge.
SIZE CPhoneBookDlg::InitialSize() const {
    RECT needed = kControlsArea;
    MapDialogRect(window, &needed);
    AdjustWindowRectEx(&needed, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    return {std::max<LONG>(kInitialWidth, needed.right - needed.left),
            std::max<LONG>(kInitialHeight, needed.bottom - needed.top)};
}

void CPhoneBookDlg::OnInitDialog() {
    SendDlgItemMessageW(window, IDC_SEARCH_EDIT, EM_LIMITTEXT, kSearchTextLimit, 0);

    for (int i = 0; i < kButtonCount; ++i) {
        buttons[i].LoadImages(kButtons[i].normalImage, kButtons[i].disabledImage);
        buttons[i].buttonWidth = kButtonWidth;
        buttons[i].buttonHeight = kButtonHeight;
        buttons[i].imageBoxWidth = kImageBoxWidth;
        buttons[i].imageBoxHeight = kImageBoxHeight;
        buttons[i].Attach(window, kButtons[i].controlId);
    }

    const std::wstring aboutText = TextResourceLoader::LoadStringW(TextId::AboutMenuItem);
    if (HMENU systemMenu = GetSystemMenu(window, FALSE); systemMenu && !aboutText.empty()) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, ID_SYSMENU_ABOUT, aboutText.c_str());
    }

    // The big icon only: the system makes the caption's small copy of it, as it scaled the same
    // icon given as the small one. Under Wine every icon set hands both icons to the X server
    // again, which cost a second time at every start.
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    const SIZE size = InitialSize();
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    listControl = std::make_unique<ListViewUIControl>(static_cast<uint16_t>(IDC_ENTRY_LIST));
    listControl->Attach(window);
    listControl->AddObserver(this);

    model = std::make_unique<CPhonebook>(window);
    model->BindEntryList(listControl.get());

    // The buttons' tooltip control is made when the mouse first comes over the window (see
    // WM_SETCURSOR), off the way to the first paint; a start by keyboard never needs it.

    SetWindowTexts();

    if (!phonebookPath.empty()) {
        phonebookLocation = kLocationLocal;
        const std::wstring path = phonebookPath;
        phonebookPath.clear();
        if (OpenPhonebookFile(path)) {
            model->SortByColumn(0);
            if (ListViewUIControl* list = model->ActiveList())
                list->DeselectAll();
        }
    } else {
        phonebookLocation = kLocationNone;
        Enable(window, IDC_NEW_ENTRY_BUTTON, false);
        Enable(window, IDC_NEW_GROUP_BUTTON, false);
    }
    SetTitle();
    // The window is not shown yet: the list's scroll bars come now, drawing nothing.
    LayOutBeforeShowing(GetDlgItem(window, IDC_ENTRY_LIST));
}

void CPhoneBookDlg::AddTooltips() {
    std::vector<ButtonTip> tips;
    tips.reserve(kButtonCount);
    for (int controlId : kTooltipOrder)
        tips.push_back(
            {GetDlgItem(window, controlId), TextResourceLoader::LoadStringW(SpecOf(controlId)->textId)});
    tooltip = AddButtonTooltips(window, tips);
}

void CPhoneBookDlg::SetWindowTexts() {
    // Setting the hint text must not filter: the search reacts only once it is ready.
    searchReady = false;
    SetDlgItemTextW(window, IDC_SEARCH_EDIT, TextResourceLoader::LoadStringW(TextId::SearchHint).c_str());
    // The hidden labels: a screen reader names the search edit and the list after them.
    SetDlgItemTextW(window, IDC_SEARCH_LABEL, TextResourceLoader::LoadStringW(TextId::SearchHint).c_str());
    SetDlgItemTextW(window, IDC_ENTRY_LIST_LABEL,
                    TextResourceLoader::LoadStringW(TextId::EntryListLabel).c_str());
    for (const auto& spec : kButtons)
        if (HWND button = GetDlgItem(window, spec.controlId))
            SetWindowTextW(button, TextResourceLoader::LoadStringW(spec.textId).c_str());
    searchReady = true;
}

bool CPhoneBookDlg::IsStoreReadOnly() const {
    // Without a model (before initialisation) no phonebook is open: a store is read-only until
    // a phonebook opens read-write.
    return !model || model->store.readOnly != 0;
}

void CPhoneBookDlg::SetTitle() {
    const unsigned id = IsStoreReadOnly() ? TextId::MainWindowTitleReadOnly : TextId::MainWindowTitle;
    SetWindowTextW(window, TextResourceLoader::LoadStringW(id).c_str());
}

void CPhoneBookDlg::EnableNewButtons() {
    Enable(window, IDC_NEW_ENTRY_BUTTON, editable);
    Enable(window, IDC_NEW_GROUP_BUTTON, editable);
}

ImageButton* CPhoneBookDlg::ButtonOf(int controlId) {
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].controlId == controlId)
            return &buttons[i];
    return nullptr;
}

void CPhoneBookDlg::OnCommand(int id, int code) {
    if (!model)
        return; // closing: nothing may reach the model any more
    switch (id) {
    case IDC_SEARCH_EDIT:
        if (code == EN_CHANGE)
            OnSearchChanged();
        break;
    case ID_CMD_NEW_PHONEBOOK:
        NewPhonebook();
        break;
    case ID_CMD_OPEN_PHONEBOOK:
        OpenPhonebook();
        break;
    case ID_CMD_SAVE_PHONEBOOK_AS:
        SavePhonebookAs();
        break;
    case ID_CMD_EXPORT_CSV:
        ExportCsv();
        break;
    case ID_CMD_IMPORT_CSV:
        ImportCsv();
        break;
    case ID_CMD_EDIT_ITEM:
    case IDC_EDIT_BUTTON:
        EditItem();
        break;
    case ID_CMD_DELETE_ITEMS:
    case IDC_DELETE_BUTTON:
        DeleteItems();
        break;
    case ID_CMD_NEW_ENTRY:
    case IDC_NEW_ENTRY_BUTTON:
        NewEntry();
        break;
    case ID_CMD_NEW_GROUP:
    case IDC_NEW_GROUP_BUTTON:
        NewGroup();
        break;
    case ID_CMD_HELP:
    case IDC_HELP_BUTTON:
        ShowHelp();
        break;
    case IDC_MENU_BUTTON:
        ShowMenu();
        break;
    case IDC_COPY_TO_TARGET_BUTTON:
        CopyToTarget();
        break;
    case ID_CMD_ABOUT:
        ShowAbout();
        break;
    case ID_CMD_CLOSE_WINDOW:
        SendMessageW(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

bool CPhoneBookDlg::OnListNotify(const NMHDR* header) {
    if (!listControl)
        return false; // closing
    if (ListViewUIControl::AsksForRows(header)) {
        listControl->OnNotify(WM_NOTIFY, static_cast<int>(header->idFrom), header);
        return listControl->answered;
    }
    const int selected = listControl->GetSelectedCount();
    Enable(window, IDC_EDIT_BUTTON, selected == 1 && editable);
    Enable(window, IDC_DELETE_BUTTON, selected > 0 && editable);
    if (HWND copyButton = GetDlgItem(window, IDC_COPY_TO_TARGET_BUTTON)) {
        EnableWindow(copyButton, selected > 0 ? TRUE : FALSE);
        // A writable phonebook needs no copying into the target: the button goes for good.
        if (!IsStoreReadOnly())
            DestroyWindow(copyButton);
    }
    listControl->OnNotify(WM_NOTIFY, static_cast<int>(header->idFrom), header);
    return false;
}

void CPhoneBookDlg::OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (!item)
        return;
    const int id = static_cast<int>(item->CtlID);
    if (id == IDC_COPY_TO_TARGET_BUTTON && !IsStoreReadOnly())
        return;
    if (ImageButton* button = ButtonOf(id))
        button->Draw(*item);
}

void CPhoneBookDlg::OnSearchChanged() {
    if (!searchReady)
        return;
    // The refresh builds the store's search pattern from the filter text: once per keystroke.
    model->SetFilterText(ControlText(GetDlgItem(window, IDC_SEARCH_EDIT)));
    model->Refresh(true);
}

void CPhoneBookDlg::OnSize(int clientWidth) {
    if (!listControl)
        return;
    const unsigned width = static_cast<uint16_t>(clientWidth - kColumnMargin);
    const int columns = listControl->GetColumnCount();
    if (columns > 0)
        for (int column = 0; column < columns; ++column)
            listControl->SetColumnWidth(column, static_cast<int>(width / static_cast<unsigned>(columns)));
    int row = listControl->GetNextSelected(0);
    if (row < 0)
        row = 0;
    if (HWND list = listControl->ListWindow())
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    InvalidateRect(window, nullptr, TRUE);
}

void CPhoneBookDlg::OnDropFiles(HDROP drop) {
    const ShellApi& shell = ShellApi::Get();
    if (!shell.DragQueryFileW || !shell.DragFinish)
        return; // without the shell there is no reading the drop, nor releasing it
    const UINT count = shell.DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring path;
    if (count == 1) {
        const UINT length = shell.DragQueryFileW(drop, 0, nullptr, 0);
        std::vector<wchar_t> buffer(length + 1);
        shell.DragQueryFileW(drop, 0, buffer.data(), length + 1);
        path = buffer.data();
    }
    shell.DragFinish(drop);
    if (count != 1 || !model)
        return;
    // Contacts of another program are imported, after the person has seen the import dialog;
    // anything else is opened as a phonebook.
    if (IsImportFile(path)) {
        // A window that may not add entries has no import to offer: a beep says the drop failed.
        if (!editable || !model->IsOpen())
            MessageBeep(MB_ICONWARNING);
        else
            ImportCsv(path);
    }
    else {
        OpenPhonebookFile(path);
    }
}

void CPhoneBookDlg::Update(int subjectId) {
    if (!listControl || !model || subjectId != listControl->subjectId)
        return;
    if (listControl->doubleClicked) {
        if (listControl->GetNextSelected(0) >= 0)
            EditItem();
    } else if (listControl->columnClicked) {
        model->SortByColumn(listControl->clickedColumn);
    }
}

void CPhoneBookDlg::StoreWindowSize() {
    RECT rect = {};
    GetWindowRect(window, &rect);
    const std::wstring subKey = kSizeKeyPrefix + Application::Current().applicationName;
    RegistryKey key;
    if (!RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), subKey,
                                      KEY_QUERY_VALUE | KEY_SET_VALUE) &&
        !RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), subKey, KEY_ALL_ACCESS))
        return; // nothing to report: the size is a courtesy, not data
    key.SetDwordValue(kSizeValueX, static_cast<DWORD>(rect.right - rect.left));
    key.SetDwordValue(kSizeValueY, static_cast<DWORD>(rect.bottom - rect.top));
}

void CPhoneBookDlg::OnClose() {
    // The list control observes the list and the model fills it: both go before the window.
    listControl.reset();
    model.reset();
    StoreWindowSize();
    PostMessageW(Application::Current().ownerWindow, WM_CLOSE, 0, 0);
    EndDialog(window, 1);
}
