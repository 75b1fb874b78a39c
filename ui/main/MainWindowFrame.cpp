#include "ui/main/MainWindowFrame.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "lang/TextIds.h"
#include "model/ListViewUIControl.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/AddButtonTooltip.h"
#include "toolkit/WindowDpi.h"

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

struct ButtonSpec {
    int controlId;
    UINT normalImage;
    UINT disabledImage;
    unsigned textId;
};

// In the order the buttons are set up; the index is the one of MainWindowFrame::buttons.
constexpr ButtonSpec kButtons[MainWindowFrame::kButtonCount] = {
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
constexpr int kTooltipOrder[MainWindowFrame::kButtonCount] = {
    IDC_EDIT_BUTTON, IDC_NEW_ENTRY_BUTTON, IDC_NEW_GROUP_BUTTON,     IDC_DELETE_BUTTON,
    IDC_HELP_BUTTON, IDC_MENU_BUTTON,      IDC_COPY_TO_TARGET_BUTTON};

int IndexOf(int controlId) {
    for (int i = 0; i < MainWindowFrame::kButtonCount; ++i)
        if (kButtons[i].controlId == controlId)
            return i;
    return -1;
}

} // namespace

MainWindowFrame::MainWindowFrame()
    : listLabelTextId(TextId::EntryListLabel),
      icon(LoadIconW(Application::Current().instance, MAKEINTRESOURCEW(IDI_APPLICATION_ICON))) {
    for (int i = 0; i < kButtonCount; ++i)
        texts_[i] = kButtons[i].textId;
}

UINT MainWindowFrame::TemplateId(bool rightToLeft) {
    return rightToLeft ? IDD_MAIN_RTL : IDD_MAIN;
}

void MainWindowFrame::SetButtonText(int controlId, unsigned textId) {
    if (const int i = IndexOf(controlId); i >= 0)
        texts_[i] = textId;
}

unsigned MainWindowFrame::TextOf(int controlId) const {
    const int i = IndexOf(controlId);
    return i >= 0 ? texts_[i] : 0;
}

void MainWindowFrame::Initialize(HWND window, UINT templateId) {
    window_ = window;
    // First, so that everything sized below is sized at the DPI the window is laid out for.
    layout_.Attach(window, Application::Current().instance, templateId);
    SendDlgItemMessageW(window, IDC_SEARCH_EDIT, EM_LIMITTEXT, kSearchTextLimit, 0);

    for (int i = 0; i < kButtonCount; ++i) {
        buttons[i].LoadImages(kButtons[i].normalImage, kButtons[i].disabledImage);
        buttons[i].buttonWidth = kButtonWidth;
        buttons[i].buttonHeight = kButtonHeight;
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
}

void MainWindowFrame::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    // The image buttons size themselves again when the layout tells its controls.
    layout_.OnDpiChanged(wParam, lParam);
}

// 364 x 268 pixels at 96 DPI, the window's size with the usual dialog font; never smaller than
// its controls need, so that a language whose dialog font is wider (the Hebrew one under some
// systems) does not lose the controls past the window's edge.
SIZE MainWindowFrame::InitialSize() const {
    RECT needed = kControlsArea;
    WindowDpi::MapDialogUnits(window_, needed);
    AdjustWindowRectEx(&needed, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
    const UINT dpi = WindowDpi::Of(window_);
    return {std::max<LONG>(WindowDpi::Scale(kInitialWidth, dpi), needed.right - needed.left),
            std::max<LONG>(WindowDpi::Scale(kInitialHeight, dpi), needed.bottom - needed.top)};
}

void MainWindowFrame::SetTexts(HWND window) const {
    SetDlgItemTextW(window, IDC_SEARCH_EDIT, TextResourceLoader::LoadStringW(TextId::SearchHint).c_str());
    // The hidden labels: a screen reader names the search edit and the list after them.
    SetDlgItemTextW(window, IDC_SEARCH_LABEL, TextResourceLoader::LoadStringW(TextId::SearchHint).c_str());
    SetDlgItemTextW(window, IDC_ENTRY_LIST_LABEL, TextResourceLoader::LoadStringW(listLabelTextId).c_str());
    for (int i = 0; i < kButtonCount; ++i)
        if (HWND button = GetDlgItem(window, kButtons[i].controlId))
            SetWindowTextW(button, TextResourceLoader::LoadStringW(texts_[i]).c_str());
}

void MainWindowFrame::OnMouseFirstOver(HWND window) {
    if (tooltip)
        return;
    std::vector<ButtonTip> tips;
    tips.reserve(kButtonCount);
    for (int controlId : kTooltipOrder)
        tips.push_back({GetDlgItem(window, controlId), TextResourceLoader::LoadStringW(TextOf(controlId))});
    tooltip = AddButtonTooltips(window, tips);
}

bool MainWindowFrame::Draw(const DRAWITEMSTRUCT& item) {
    const int i = IndexOf(static_cast<int>(item.CtlID));
    if (i < 0)
        return false;
    buttons[i].Draw(item);
    return true;
}

void MainWindowFrame::LimitTracking(HWND window, MINMAXINFO& info) {
    const UINT dpi = WindowDpi::Of(window);
    info.ptMinTrackSize.x = WindowDpi::Scale(kMinimumTrackWidth, dpi);
    info.ptMinTrackSize.y = WindowDpi::Scale(kMinimumTrackHeight, dpi);
}

void MainWindowFrame::FitColumns(ListViewUIControl& list, int clientWidth) {
    const int margin = WindowDpi::Scale(kColumnMargin, list.ListWindow());
    const unsigned width = static_cast<uint16_t>(clientWidth - margin);
    const int columns = list.GetColumnCount();
    if (columns > 0)
        for (int column = 0; column < columns; ++column)
            list.SetColumnWidth(column, static_cast<int>(width / static_cast<unsigned>(columns)));
    int row = list.GetNextSelected(0);
    if (row < 0)
        row = 0;
    if (HWND listWindow = list.ListWindow())
        SendMessageW(listWindow, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

bool MainWindowFrame::MenuPlace(HWND window, bool rightToLeft, POINT& at, UINT& flags) {
    HWND button = GetDlgItem(window, IDC_MENU_BUTTON);
    RECT rect{};
    if (!button || !GetWindowRect(button, &rect))
        return false;
    at = {rightToLeft ? rect.right : rect.left, rect.bottom};
    flags = TPM_RETURNCMD | TPM_TOPALIGN | TPM_LEFTBUTTON |
            (rightToLeft ? TPM_RIGHTALIGN | TPM_LAYOUTRTL : TPM_LEFTALIGN);
    return true;
}
