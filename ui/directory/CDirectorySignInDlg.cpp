#include "ui/directory/CDirectorySignInDlg.h"

#include <vector>

#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "ui/Application.h"

namespace {

void Wipe(std::wstring& text) {
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

bool IsBlank(const std::wstring& text) {
    return text.find_first_not_of(L" \t") == std::wstring::npos;
}

} // namespace

CDirectorySignInDlg::CDirectorySignInDlg(HWND owner, std::wstring server, bool refused, std::wstring user)
    : user(std::move(user)), owner_(owner), server_(std::move(server)), refused_(refused) {}

CDirectorySignInDlg::~CDirectorySignInDlg() {
    Wipe(password);
}

INT_PTR CDirectorySignInDlg::Run(bool rightToLeft) {
    return RunModal(Application::Current().instance,
                    rightToLeft ? IDD_DIRECTORY_SIGN_IN_RTL : IDD_DIRECTORY_SIGN_IN, owner_);
}

bool CDirectorySignInDlg::OnInit() {
    SetWindowTextW(window, TextResourceLoader::LoadStringW(TextId::SignInTitle).c_str());
    const std::wstring said = pb::FormatW(
        TextResourceLoader::LoadStringW(refused_ ? TextId::SignInRefusedFormat : TextId::SignInAskedFormat),
        {server_});
    SetDlgItemTextW(window, IDC_SIGN_IN_TEXT, said.c_str());
    SetDlgItemTextW(window, IDC_SIGN_IN_USER_LABEL,
                    TextResourceLoader::LoadStringW(TextId::SignInUserLabel).c_str());
    SetDlgItemTextW(window, IDC_SIGN_IN_PASSWORD_LABEL,
                    TextResourceLoader::LoadStringW(TextId::SignInPasswordLabel).c_str());
    SetDlgItemTextW(window, IDC_SIGN_IN_REMEMBER,
                    TextResourceLoader::LoadStringW(TextId::SignInRememberCheckBox).c_str());
    SetDlgItemTextW(window, IDOK, TextResourceLoader::LoadStringW(TextId::OkDialogButton).c_str());
    SetDlgItemTextW(window, IDCANCEL, TextResourceLoader::LoadStringW(TextId::CancelButton).c_str());
    // A DN and a password read left to right in every language, as the entry editor's numbers
    // and addresses do: their edits keep their mirrored places but not the mirrored reading.
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) {
        for (int editId : {IDC_SIGN_IN_USER, IDC_SIGN_IN_PASSWORD}) {
            HWND edit = GetDlgItem(window, editId);
            const LONG exStyle = GetWindowLongW(edit, GWL_EXSTYLE);
            SetWindowLongW(edit, GWL_EXSTYLE, exStyle & ~(WS_EX_LAYOUTRTL | WS_EX_RTLREADING | WS_EX_RIGHT));
        }
    }
    SetDlgItemTextW(window, IDC_SIGN_IN_USER, user.c_str());
    EnableWindow(GetDlgItem(window, IDOK), IsBlank(user) ? FALSE : TRUE);
    // The person starts where something is missing: the user, or with one offered, the password.
    HWND first = GetDlgItem(window, IsBlank(user) ? IDC_SIGN_IN_USER : IDC_SIGN_IN_PASSWORD);
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return false; // the focus is placed
}

std::wstring CDirectorySignInDlg::EditText(int controlId) const {
    HWND edit = GetDlgItem(window, controlId);
    const int length = GetWindowTextLengthW(edit);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, buffer.data(), length + 1);
    std::wstring text(buffer.data());
    SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
    return text;
}

void CDirectorySignInDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDC_SIGN_IN_USER:
        // Without a user there is nobody to sign in as.
        if (code == EN_CHANGE)
            EnableWindow(GetDlgItem(window, IDOK), IsBlank(EditText(IDC_SIGN_IN_USER)) ? FALSE : TRUE);
        break;
    case IDOK:
        if (!IsWindowEnabled(GetDlgItem(window, IDOK)))
            break; // Enter while OK is grayed
        user = EditText(IDC_SIGN_IN_USER);
        Wipe(password);
        password = EditText(IDC_SIGN_IN_PASSWORD);
        remember = IsDlgButtonChecked(window, IDC_SIGN_IN_REMEMBER) == BST_CHECKED;
        EndDialog(window, IDOK);
        break;
    case IDCANCEL: // the button, Escape and the close box
        EndDialog(window, IDCANCEL);
        break;
    default:
        break;
    }
}

bool CDirectorySignInDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_DESTROY) {
        // The password edit's text goes before the window does.
        SetDlgItemTextW(window, IDC_SIGN_IN_PASSWORD, L"");
        return true;
    }
    return false;
}
