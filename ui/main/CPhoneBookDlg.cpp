#include "ui/main/CPhoneBookDlg.h"

#include "app/Application.h"
#include "lang/TextIds.h"
#include "platform/ActivationScope.h"
#include "platform/RegistryKey.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kInitialWidth = 364;
constexpr int kInitialHeight = 268;
constexpr int kSearchTextLimit = 100;
const wchar_t kSizeKeyPrefix[] = L"Software\\Quilo\\";
const wchar_t kSizeValueX[] = L"InitSize_X";
const wchar_t kSizeValueY[] = L"InitSize_Y";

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
        // Nothing may escape into the window manager.
        return FALSE;
    }
}

INT_PTR CPhoneBookDlg::HandleMessage(UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
    return FALSE;
}

void CPhoneBookDlg::OnInitDialog() {
    SendDlgItemMessageW(window, IDC_SEARCH_EDIT, EM_LIMITTEXT, kSearchTextLimit, 0);
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetWindowPos(window, nullptr, 0, 0, kInitialWidth, kInitialHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Setting the hint text must not filter: the search reacts only once it is ready.
    searchReady = false;
    SetDlgItemTextW(window, IDC_SEARCH_EDIT, TextResourceLoader::LoadStringW(TextId::SearchHint).c_str());
    searchReady = true;

    phonebookLocation = phonebookPath.empty() ? 0 : 1;
    if (phonebookPath.empty()) {
        EnableWindow(GetDlgItem(window, IDC_NEW_ENTRY_BUTTON), FALSE);
        EnableWindow(GetDlgItem(window, IDC_NEW_GROUP_BUTTON), FALSE);
    }
    SetTitle();
}

bool CPhoneBookDlg::IsStoreReadOnly() const {
    // No phonebook is open yet: a store is read-only until a phonebook opens read-write.
    return true;
}

void CPhoneBookDlg::SetTitle() {
    const unsigned id = IsStoreReadOnly() ? TextId::MainWindowTitleReadOnly : TextId::MainWindowTitle;
    SetWindowTextW(window, TextResourceLoader::LoadStringW(id).c_str());
}

void CPhoneBookDlg::Update(int) {}

void CPhoneBookDlg::StoreWindowSize() {
    RECT rect = {};
    GetWindowRect(window, &rect);
    const std::wstring subKey = kSizeKeyPrefix + Application::Current().applicationName;
    RegistryKey key;
    if (!RegistryKey::OpenRegistryKey(key, RegistryKey::CurrentUser(), subKey, KEY_QUERY_VALUE | KEY_SET_VALUE) &&
        !RegistryKey::CreateRegistryKey(key, RegistryKey::CurrentUser(), subKey, KEY_ALL_ACCESS))
        return; // nothing to report: the size is a courtesy, not data
    key.SetDwordValue(kSizeValueX, static_cast<DWORD>(rect.right - rect.left));
    key.SetDwordValue(kSizeValueY, static_cast<DWORD>(rect.bottom - rect.top));
}

void CPhoneBookDlg::OnClose() {
    StoreWindowSize();
    PostMessageW(Application::Current().ownerWindow, WM_CLOSE, 0, 0);
    EndDialog(window, 1);
}
