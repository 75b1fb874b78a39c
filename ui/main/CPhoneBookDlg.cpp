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
#include "toolkit/DialogFailure.h"
#include "ui/main/RunningPhonebookWindow.h"
#include "toolkit/LayOutBeforeShowing.h"

namespace {

const wchar_t kSizeKeyPrefix[] = L"Software\\Quilo\\";
const wchar_t kSizeValueX[] = L"InitSize_X";
const wchar_t kSizeValueY[] = L"InitSize_Y";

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

CPhoneBookDlg::CPhoneBookDlg() : rightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {}

CPhoneBookDlg::~CPhoneBookDlg() {
    // The window may outlive the loop; make sure no message can reach a deleted object.
    if (window && IsWindow(window)) {
        RunningPhonebookWindow::Unmark(window);
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DestroyWindow(window);
    }
    listControl.reset();
    model.reset();
}

HWND CPhoneBookDlg::Create(HINSTANCE instance, UINT templateId, HWND owner) {
    pb::ActivationScope scope;
    templateId_ = templateId;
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
    case WM_DPICHANGED:
        // Moved to a monitor of another scale: laid out again there, the same size to the eye.
        frame.OnDpiChanged(wParam, lParam);
        return TRUE;
    case WM_GETMINMAXINFO:
        MainWindowFrame::LimitTracking(window, *reinterpret_cast<MINMAXINFO*>(lParam));
        break;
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
    case WM_COPYDATA:
        SetWindowLongPtrW(window, DWLP_MSGRESULT,
                          OnHoldsPhonebookQuery(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? 1 : 0);
        return TRUE;
    case WM_DESTROY:
        RunningPhonebookWindow::Unmark(window);
        break;
    case WM_SETCURSOR:
        // The mouse has come over the window (a control passes the question to its dialog
        // before it moves the cursor): from now on a button's tip may be wanted. The control is
        // made before the move reaches the button, so it follows that move already.
        frame.OnMouseFirstOver(window);
        break;
    case WM_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
    return FALSE;
}

void CPhoneBookDlg::OnInitDialog() {
    frame.Initialize(window, templateId_);
    // Another start on the phonebook this window holds for changes comes here instead.
    RunningPhonebookWindow::Mark(window);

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
    } else if (openPersonalPhonebook && OpenPersonalPhonebookFile()) {
        model->SortByColumn(0);
        if (ListViewUIControl* list = model->ActiveList())
            list->DeselectAll();
    } else {
        phonebookLocation = kLocationNone;
        Enable(window, IDC_NEW_ENTRY_BUTTON, false);
        Enable(window, IDC_NEW_GROUP_BUTTON, false);
    }
    SetTitle();
    // The window is not shown yet: the list's scroll bars come now, drawing nothing.
    LayOutBeforeShowing(GetDlgItem(window, IDC_ENTRY_LIST));
}

bool CPhoneBookDlg::OnHoldsPhonebookQuery(const COPYDATASTRUCT* data) {
    // Only a phonebook this window may change: a second window could still look at one held
    // read-only, so such a start keeps its own window.
    if (!data || !model || !model->IsOpen() || IsStoreReadOnly() ||
        !RunningPhonebookWindow::AsksAbout(*data, phonebookPath))
        return false;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return true;
}

void CPhoneBookDlg::SetWindowTexts() {
    // Setting the hint text must not filter: the search reacts only once it is ready.
    searchReady = false;
    frame.SetTexts(window);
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
    case ID_CMD_COMPANY_DIRECTORY:
        OpenCompanyDirectory();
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
    frame.Draw(*item);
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
    MainWindowFrame::FitColumns(*listControl, clientWidth);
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
