#include "ui/main/CConvertPhonebookDlg.h"

#include "ui/Application.h"
#include "ui/help/HelpTopic.h"
#include "lang/TextIds.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kButtonWidth = 21;
constexpr int kButtonHeight = 22;
constexpr int kImageBoxWidth = 14;
constexpr int kImageBoxHeight = 13;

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
    pb::ActivationScope scope;
    return DialogBoxParamW(Application::Current().instance, MAKEINTRESOURCEW(templateId), mainWindow,
                           DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CConvertPhonebookDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            auto* self = reinterpret_cast<CConvertPhonebookDlg*>(lParam);
            self->window = window;
            self->OnInitDialog();
            return 0;
        }
        auto* self = reinterpret_cast<CConvertPhonebookDlg*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self)
            return 0;
        switch (message) {
        case WM_PAINT:
            self->OnPaint();
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item && item->CtlID == IDC_CONVERT_HELP)
                self->helpButton.Draw(*item);
            break;
        }
        case WM_COMMAND:
            self->OnCommand(LOWORD(wParam));
            break;
        case WM_ACTIVATE:
            // Help comes first in the tab order, as the row is read, but the person starts at
            // yes, the default. Done when the prompt is first activated (and so shown): focusing
            // a control before would activate it while still hidden. Later activations give
            // the focus back where it was.
            if (LOWORD(wParam) != WA_INACTIVE && !self->focusPlaced) {
                self->focusPlaced = true;
                SetFocus(GetDlgItem(window, IDC_CONVERT_YES));
                SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
                return TRUE;
            }
            break;
        case WM_DESTROY:
            // The object outlives the window only briefly; no later message may reach it.
            SetWindowLongPtrW(window, DWLP_USER, 0);
            self->window = nullptr;
            break;
        default:
            break;
        }
    } catch (...) {
        // Nothing may escape into the window manager.
    }
    return 0;
}

void CConvertPhonebookDlg::OnInitDialog() {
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
    helpButton.imageBoxWidth = kImageBoxWidth;
    helpButton.imageBoxHeight = kImageBoxHeight;
    helpButton.Attach(window, IDC_CONVERT_HELP);
}

void CConvertPhonebookDlg::OnPaint() {
    // Let the dialog paint its background first, then put the picture over it.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    picture.PaintAt(window, IDC_CONVERT_PICTURE);
}

void CConvertPhonebookDlg::OnCommand(int id) {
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
