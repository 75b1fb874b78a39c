#include "ui/directory/CDirectoryDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearcher.h"
#include "directory/DirectoryUrl.h"
#include "directory/win/DirectoryRegistry.h"
#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/ActivationScope.h"
#include "platform/TextConversion.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "toolkit/DialogFailure.h"
#include "toolkit/LayOutBeforeShowing.h"
#include "ui/Application.h"
#include "ui/directory/CDirectorySignInDlg.h"
#include "ui/directory/DirectoryFaultText.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/help/CAboutDlg.h"

// One delivery of the searcher, copied off its thread and posted to the window, which takes it
// over (and frees it, shown or dropped).
struct DirectoryDelivery {
    uint64_t search = 0;
    bool final = false;
    pb::DirectoryResult result;
};

namespace {

constexpr int kFaxColumn = 1;

void Enable(HWND dialog, int controlId, bool enabled) {
    if (HWND control = GetDlgItem(dialog, controlId))
        EnableWindow(control, enabled ? TRUE : FALSE);
}

} // namespace

CDirectoryDlg::CDirectoryDlg(pb::DirectorySettings settings, std::wstring copyTarget)
    : rightToLeft(TextResourceLoader::IsRightToLeftLanguage()), settings_(std::move(settings)),
      copyTarget_(std::move(copyTarget)) {}

CDirectoryDlg::~CDirectoryDlg() {
    StopSearcher();
    // The window may outlive the loop; make sure no message can reach a deleted object.
    if (window && IsWindow(window)) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DestroyWindow(window);
    }
    list_.reset();
    model_.reset();
    // The password lived here while the window was open; it goes with it.
    std::string& password = settings_.credentials.password;
    SecureZeroMemory(password.data(), password.size());
}

std::unique_ptr<pb::DirectoryConnection> CDirectoryDlg::MakeConnection() {
    return pb::MakeDirectoryConnection();
}

std::wstring CDirectoryDlg::PersonalFolder() const {
    return CPhonebookEntryDlg::FindUserProfileFolder();
}

HWND CDirectoryDlg::CreateWindowFor(HINSTANCE instance, HWND owner) {
    pb::ActivationScope scope;
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(MainWindowFrame::TemplateId(rightToLeft)), owner,
                              DialogProc, reinterpret_cast<LPARAM>(this));
}

HWND CDirectoryDlg::Create(HINSTANCE instance, HWND owner) {
    modal_ = false;
    return CreateWindowFor(instance, owner);
}

void CDirectoryDlg::RunModal(HINSTANCE instance, HWND owner) {
    modal_ = true;
    closed_ = false;
    HWND made = CreateWindowFor(instance, owner);
    if (!made)
        return;
    // The phonebook window's keys (Ctrl+E, F1) mean the same here; the dialog manager's own loop
    // would not translate them.
    const HACCEL keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAIN_ACCELERATORS));
    if (owner)
        EnableWindow(owner, FALSE);
    ShowWindow(made, SW_SHOW);
    MSG message{};
    bool quit = false;
    while (!closed_ && IsWindow(made)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            break;
        }
        if (got == -1)
            break;
        if (keys && TranslateAcceleratorW(made, keys, &message))
            continue;
        if (IsDialogMessageW(made, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The owner comes back before this window goes, so that it is the one activated; out of
    // sight at once, since stopping the search thread may wait for the server's answer.
    if (owner)
        EnableWindow(owner, TRUE);
    ShowWindow(made, SW_HIDE);
    StopSearcher();
    if (IsWindow(made))
        DestroyWindow(made);
    if (keys)
        DestroyAcceleratorTable(keys);
    // The loop above took the program's quit message: the program's own loop must see it too.
    if (quit)
        PostQuitMessage(static_cast<int>(message.wParam));
}

INT_PTR CALLBACK CDirectoryDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<CDirectoryDlg*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->window = window;
            self->OnInitDialog();
            return TRUE;
        }
        auto* self = reinterpret_cast<CDirectoryDlg*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self) {
            // A delivery that reaches the window once its object has let go of it is freed here.
            if (message == kDeliveryMessage)
                delete reinterpret_cast<DirectoryDelivery*>(lParam);
            return FALSE;
        }
        if (message == WM_DESTROY) {
            self->StopSearcher();
            SetWindowLongPtrW(window, DWLP_USER, 0);
            self->window = nullptr;
            return FALSE;
        }
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing may escape into the window manager; the person learns that what they asked for
        // stopped half-way, and the window stays.
        TellFailureInWindow(window, message, wParam);
        return FALSE;
    }
}

INT_PTR CDirectoryDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kDeliveryMessage:
        OnDelivery(std::unique_ptr<DirectoryDelivery>(reinterpret_cast<DirectoryDelivery*>(lParam)));
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == ID_SYSMENU_ABOUT)
            ShowAboutBox(window, rightToLeft);
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_ENTRY_LIST && OnListNotify(header))
            return TRUE; // the list's question is answered in DWLP_MSGRESULT
        break;
    }
    case WM_DRAWITEM:
        if (lParam)
            frame_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_SIZE:
        if (list_) {
            MainWindowFrame::FitColumns(*list_, LOWORD(lParam));
            InvalidateRect(window, nullptr, TRUE);
        }
        break;
    case WM_DPICHANGED:
        frame_.OnDpiChanged(wParam, lParam);
        return TRUE;
    case WM_GETMINMAXINFO:
        MainWindowFrame::LimitTracking(window, *reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_CONTEXTMENU:
        // The context-menu key or Shift+F10 (the position is -1, -1) opens the menu button's menu,
        // as in the phonebook window.
        if (lParam == -1) {
            ShowMenu();
            SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        break;
    case WM_SETCURSOR:
        frame_.OnMouseFirstOver(window);
        break;
    case WM_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
    return FALSE;
}

void CDirectoryDlg::OnInitDialog() {
    // The edit button shows the selected person: nothing here can be edited.
    frame_.SetButtonText(IDC_EDIT_BUTTON, TextId::ShowEntryButton);
    frame_.listLabelTextId = TextId::DirectoryListLabel;
    frame_.Initialize(window, MainWindowFrame::TemplateId(rightToLeft));

    list_ = std::make_unique<ListViewUIControl>(static_cast<uint16_t>(IDC_ENTRY_LIST));
    list_->Attach(window);
    list_->AddObserver(this);
    model_ = std::make_unique<CPhonebook>(window);
    model_->BindEntryList(list_.get()); // the phonebook window's columns
    listing_.SetFaxCharacters(model_->faxCharacters);

    searchReady_ = false;
    frame_.SetTexts(window);
    searchReady_ = true;

    // Read-only: new entry, new group and delete stay grayed as the template has them. The copy
    // button waits for a selection, and goes when the fax driver named no target to copy into.
    Enable(window, IDC_COPY_TO_TARGET_BUTTON, false);
    if (copyTarget_.empty())
        ShowWindow(GetDlgItem(window, IDC_COPY_TO_TARGET_BUTTON), SW_HIDE);
    ShowWindow(GetDlgItem(window, IDC_STATUS_TEXT), SW_SHOW);
    SetTitle();
    // The window is not shown yet: the list's scroll bars come now, drawing nothing.
    LayOutBeforeShowing(GetDlgItem(window, IDC_ENTRY_LIST));

    // An empty text lists the first of everybody.
    StartSearcher();
    Search(std::string());
}

void CDirectoryDlg::SetTitle() {
    const auto url = pb::ParseDirectoryUrl(settings_.url);
    const std::wstring title =
        url ? pb::FormatW(TextResourceLoader::LoadStringW(TextId::DirectoryTitleFormat),
                          {pb::FromUtf8(url->host), pb::FromUtf8(url->baseDn)})
            : TextResourceLoader::LoadStringW(TextId::DirectoryCaption);
    SetWindowTextW(window, title.c_str());
}

void CDirectoryDlg::OnCommand(int id, int code) {
    if (!list_)
        return; // closing
    switch (id) {
    case IDC_SEARCH_EDIT:
        if (code == EN_CHANGE && searchReady_)
            Search(pb::ToUtf8(pb::GetWindowTextString(GetDlgItem(window, IDC_SEARCH_EDIT))));
        break;
    case ID_CMD_EDIT_ITEM:
    case IDC_EDIT_BUTTON:
        ViewPerson();
        break;
    case IDC_COPY_TO_TARGET_BUTTON:
        CopyToTarget();
        break;
    case ID_CMD_COPY_TO_MY_PHONEBOOK:
        CopyToMyPhonebook();
        break;
    case IDC_MENU_BUTTON:
        ShowMenu();
        break;
    case ID_CMD_HELP:
    case IDC_HELP_BUTTON:
        ShowHelp();
        break;
    case ID_CMD_ABOUT:
        ShowAboutBox(window, rightToLeft);
        break;
    case IDCANCEL:
        // Escape closes the window opened over the phonebook window, as it closes a dialog; the
        // program's own window, like the phonebook window, stays.
        if (modal_)
            SendMessageW(window, WM_CLOSE, 0, 0);
        break;
    case ID_CMD_CLOSE_WINDOW:
        SendMessageW(window, WM_CLOSE, 0, 0);
        break;
    default:
        break; // the phonebook window's editing keys mean nothing here
    }
}

bool CDirectoryDlg::OnListNotify(const NMHDR* header) {
    if (!list_)
        return false; // closing
    if (ListViewUIControl::AsksForRows(header)) {
        list_->OnNotify(WM_NOTIFY, static_cast<int>(header->idFrom), header);
        return list_->answered;
    }
    list_->OnNotify(WM_NOTIFY, static_cast<int>(header->idFrom), header);
    UpdateButtons();
    return false;
}

void CDirectoryDlg::Update(int subjectId) {
    if (!list_ || subjectId != list_->subjectId)
        return;
    if (list_->doubleClicked) {
        ViewPerson();
    } else if (list_->columnClicked && list_->clickedColumn >= 0 && list_->clickedColumn <= kFaxColumn) {
        bool& descending = sortDescending_[list_->clickedColumn];
        list_->SortItems(list_->clickedColumn, descending);
        descending = !descending;
    }
}

void CDirectoryDlg::OnClose() {
    if (modal_) {
        // RunModal gives the owner back its input before this window goes, so that it is the one
        // activated.
        closed_ = true;
        PostMessageW(window, WM_NULL, 0, 0); // wakes the loop of RunModal
        return;
    }
    // Out of sight at once: stopping the search thread may wait for the server's answer.
    ShowWindow(window, SW_HIDE);
    StopSearcher();
    // The list control observes the list: both go before the window.
    list_.reset();
    model_.reset();
    PostMessageW(Application::Current().ownerWindow, WM_CLOSE, 0, 0);
}

// ---- Searching -----------------------------------------------------------------------------------

void CDirectoryDlg::StartSearcher() {
    HWND target = window;
    // Called on the search thread: the page is copied and posted, never shown from there. A copy
    // that fails for want of memory loses that page; the next one, or the search's end, comes.
    auto deliver = [target](uint64_t search, const pb::DirectoryResult& result, bool final) noexcept {
        try {
            auto delivery = std::make_unique<DirectoryDelivery>(DirectoryDelivery{search, final, result});
            if (PostMessageW(target, kDeliveryMessage, 0, reinterpret_cast<LPARAM>(delivery.get())))
                delivery.release();
        } catch (...) {
        }
    };
    searcher_ = std::make_unique<pb::DirectorySearcher>(MakeConnection(), settings_, deliver);
}

void CDirectoryDlg::StopSearcher() {
    searching_ = false;
    if (!searcher_)
        return;
    searcher_.reset(); // the search thread has ended when this returns
    // What it posted before it ended is freed unseen.
    MSG message;
    while (window && PeekMessageW(&message, window, kDeliveryMessage, kDeliveryMessage, PM_REMOVE))
        delete reinterpret_cast<DirectoryDelivery*>(message.lParam);
}

void CDirectoryDlg::Search(const std::string& text) {
    if (!searcher_)
        return;
    lastText_ = text;
    // The rows of the search before stay until this one's first page comes, so that fast typing
    // does not blank the list at every key.
    newest_ = searcher_->Search(text);
    searching_ = true;
    SetStatus(TextResourceLoader::LoadStringW(TextId::DirectorySearchingText));
}

CDirectoryDlg::RowKeys CDirectoryDlg::SelectedKeys() const {
    RowKeys keys;
    const auto& rows = listing_.Rows();
    for (int row = list_->GetNextSelected(0); row >= 0; row = list_->GetNextSelected(row + 1)) {
        const uint16_t id = list_->GetItemId(row);
        if (id < rows.size())
            keys.emplace(rows[id].group, listing_.DnOf(rows[id]));
    }
    return keys;
}

void CDirectoryDlg::OnDelivery(std::unique_ptr<DirectoryDelivery> delivery) {
    // Only the newest search is shown; a page of one typed over is dropped.
    if (!delivery || !searcher_ || delivery->search != newest_)
        return;
    const pb::DirectoryStatus status = delivery->result.status;
    if (status == pb::DirectoryStatus::Cancelled)
        return;
    if (delivery->final)
        searching_ = false;
    if (delivery->final && status != pb::DirectoryStatus::Ok) {
        // Nothing half-found stays listed; the person is told once, and typing tries again.
        listing_.Clear();
        shownSearch_ = delivery->search;
        ShowRows({}, false);
        SetStatus(L"");
        OnFault(status, delivery->result.detail);
        return;
    }
    const bool firstPage = delivery->search != shownSearch_;
    // The selection stays with its people while the pages of one search come in; a new search
    // starts at its first row, as a new listing of the phonebook window does.
    const auto selected = firstPage ? RowKeys() : SelectedKeys();
    if (firstPage) {
        listing_.StartSearch();
        shownSearch_ = delivery->search;
    }
    listing_.Take(std::move(delivery->result));
    ShowRows(selected, firstPage);
    if (listing_.Truncated())
        SetStatus(pb::FormatW(TextResourceLoader::LoadStringW(TextId::DirectoryTruncatedFormat),
                              {static_cast<int>(listing_.Rows().size())}));
    else if (!delivery->final)
        SetStatus(TextResourceLoader::LoadStringW(TextId::DirectorySearchingText));
    else if (listing_.Rows().empty())
        SetStatus(TextResourceLoader::LoadStringW(TextId::DirectoryNoMatchText));
    else
        SetStatus(L"");
}

void CDirectoryDlg::ShowRows(const RowKeys& selected, bool selectFirst) {
    const auto& rows = listing_.Rows();
    list_->SetRedraw(false);
    list_->DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The row's id is its place in the listing, which finds it again after a column's sort.
        const auto id = static_cast<uint16_t>(std::min<size_t>(i, ListRows::kNoId - 1));
        const int at = list_->AddItem(id, false, rows[i].name);
        if (at >= 0 && !rows[i].group)
            list_->SetItemText(at, kFaxColumn, rows[i].fax, false);
    }
    if (selectFirst && !rows.empty()) {
        list_->SelectItem(0);
        list_->FocusItem(0);
    } else {
        for (size_t i = 0; i < rows.size(); ++i)
            if (selected.count({rows[i].group, listing_.DnOf(rows[i])}))
                list_->SelectItem(static_cast<int>(i));
    }
    list_->SetRedraw(true);
    UpdateButtons();
}

void CDirectoryDlg::SetStatus(const std::wstring& text) {
    SetDlgItemTextW(window, IDC_STATUS_TEXT, text.c_str());
}

void CDirectoryDlg::UpdateButtons() {
    const DirectoryListing::Row* one = SelectedRow();
    Enable(window, IDC_EDIT_BUTTON, one && !one->group);
    Enable(window, IDC_COPY_TO_TARGET_BUTTON, !copyTarget_.empty() && list_->GetSelectedCount() > 0);
}

void CDirectoryDlg::OnFault(pb::DirectoryStatus status, const std::string& detail) {
    if (status == pb::DirectoryStatus::BindRefused) {
        SignIn();
        return;
    }
    const std::wstring caption = TextResourceLoader::LoadStringW(TextId::DirectoryCaption);
    const std::wstring text = DirectoryFaultText(status, settings_.url, detail);
    MessageBeep(MB_ICONWARNING);
    MessageBoxW(window, text.c_str(), caption.c_str(),
                MB_OK | MB_ICONWARNING | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
}

bool CDirectoryDlg::SignIn() {
    const bool refused = !settings_.credentials.bindDn.empty();
    CDirectorySignInDlg signIn(window, DirectoryServerName(settings_.url), refused,
                               pb::FromUtf8(settings_.credentials.bindDn));
    if (signIn.Run(rightToLeft) != IDOK)
        return false; // the window stays empty; typing asks again
    std::string& password = settings_.credentials.password;
    SecureZeroMemory(password.data(), password.size());
    settings_.credentials.bindDn = pb::ToUtf8(signIn.user);
    password = pb::ToUtf8(signIn.password);
    if (signIn.remember && !pb::SaveUserSignIn(settings_.credentials.bindDn, password)) {
        const std::wstring caption = TextResourceLoader::LoadStringW(TextId::DirectoryCaption);
        const std::wstring text = TextResourceLoader::LoadStringW(TextId::SignInNotRememberedMessage);
        MessageBoxW(window, text.c_str(), caption.c_str(),
                    MB_OK | MB_ICONWARNING | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
    }
    // The searcher holds the settings it was made with: a new one signs in.
    StopSearcher();
    StartSearcher();
    Search(lastText_);
    return true;
}
