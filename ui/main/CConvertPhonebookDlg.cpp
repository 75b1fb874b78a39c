#include "ui/main/CConvertPhonebookDlg.h"

#include "ui/Application.h"
#include "ui/help/HelpTopic.h"
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kButtonWidth = 21;
constexpr int kButtonHeight = 22;

void SetText(HWND window, int controlId, unsigned textId) {
    SetDlgItemTextW(window, controlId, TextResourceLoader::LoadStringW(textId).c_str());
}

} // namespace

CConvertPhonebookDlg::CConvertPhonebookDlg(CPhonebook* model, HWND mainWindow)
    : model(model), mainWindow(mainWindow) {}

CConvertPhonebookDlg::~CConvertPhonebookDlg() {
    picture.Release();
}

INT_PTR CConvertPhonebookDlg::Run(bool rightToLeft) {
    const UINT templateId = rightToLeft ? IDD_CONVERT_PHONEBOOK_RTL : IDD_CONVERT_PHONEBOOK;
    return RunModal(Application::Current().instance, templateId, mainWindow);
}

bool CConvertPhonebookDlg::OnInit() {
    SetWindowTextW(window, TextResourceLoader::LoadStringW(TextId::ConvertCaption).c_str());
    SetText(window, IDC_CONVERT_TEXT_HEADING, TextId::ConvertPromptHeading);
    SetText(window, IDC_CONVERT_TEXT_QUESTION, TextId::ConvertPromptQuestion);
    SetText(window, IDC_CONVERT_YES, TextId::ConvertYesButton);
    SetText(window, IDC_CONVERT_NO, TextId::ConvertNoButton);
    // The owner-drawn help button shows no text, but its text names it to screen readers.
    SetText(window, IDC_CONVERT_HELP, TextId::Help);
    picture.Load(IDB_CONVERT_PICTURE);
    helpButton.LoadImages(IDB_HELP, 0);
    helpButton.buttonWidth = kButtonWidth;
    helpButton.buttonHeight = kButtonHeight;
    helpButton.Attach(window, IDC_CONVERT_HELP);
    return false; // the focus goes to yes when the prompt is first activated
}

void CConvertPhonebookDlg::OnPainted() {
    picture.PaintAt(window, IDC_CONVERT_PICTURE);
}

void CConvertPhonebookDlg::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlID == IDC_CONVERT_HELP)
        helpButton.Draw(item);
}

bool CConvertPhonebookDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    // Help comes first in the tab order, as the row is read, but the person starts at yes, the
    // default. Done when the prompt is first activated (and so shown): focusing a control before
    // would activate it while still hidden. Later activations give the focus back where it was.
    if (message != WM_ACTIVATE || LOWORD(wParam) == WA_INACTIVE || focusPlaced)
        return false;
    focusPlaced = true;
    SetFocus(GetDlgItem(window, IDC_CONVERT_YES));
    SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
    return true;
}

void CConvertPhonebookDlg::OnCommand(int id, int /*code*/) {
    switch (id) {
    case IDC_CONVERT_YES:
        OnYes();
        break;
    case IDC_CONVERT_NO:
    case IDCANCEL: // Escape and the close box answer no
        OnNo();
        break;
    case IDC_CONVERT_HELP:
        ShowHelpTopic(HelpTopic::kConvertPhonebook);
        break;
    default:
        break;
    }
}

void CConvertPhonebookDlg::OnYes() {
    EndDialog(window, IDC_CONVERT_YES);
}

void CConvertPhonebookDlg::OnNo() {
    EndDialog(window, IDC_CONVERT_NO);
}
