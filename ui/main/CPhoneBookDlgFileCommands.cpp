// The main window's file commands: opening (with the offer to convert an old-format phonebook),
// New, Open and Save As. The store and the model are changed only through these.
#include <windows.h>

#include <memory>

#include "lang/TextIds.h"
#include "model/CPhonebook.h"
#include "platform/OperatingSystem.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "resources/ResourceIds.h"
#include "ui/main/CConvertPhonebookDlg.h"
#include "ui/editors/CPhonebookEntryDlg.h"
#include "ui/main/CPhoneBookDlg.h"
#include "toolkit/ActivityProgress.h"
#include "toolkit/UIFileSelectionDialog.h"

namespace {

// Overwrite prompt, hide read-only, path must exist, no read-only return.
constexpr DWORD kNewAndSaveOptions =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
static_assert(kNewAndSaveOptions == 34822);
// Hide read-only, path must exist, file must exist.
constexpr DWORD kOpenOptions = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
static_assert(kOpenOptions == 6148);

const wchar_t kAnyPhonebookPattern[] = L"*.qpb; *.pb";
const wchar_t kNewFormatPattern[] = L"*.qpb";
const wchar_t kOldFormatPattern[] = L"*.pb";
const wchar_t kAllFilesPattern[] = L"*.*";
// The dialog puts the dot in front of the default extension itself.
const wchar_t kNewFormatExtension[] = L"qpb";
const wchar_t kOldFormatExtension[] = L"pb";

// Runs a file dialog owned by `owner`; the chosen path, or empty when cancelled.
std::wstring ChooseFile(HWND owner, bool isSave, const std::wstring& extension, DWORD options,
                        const std::vector<UIFileSelectionDialog::FilterPair>& filter, unsigned titleId) {
    UIFileSelectionDialog dialog(isSave, extension, L"", options, UIFileSelectionDialog::MakeFilter(filter),
                                 owner);
    dialog.title = TextResourceLoader::LoadStringW(titleId);
    DWORD error = 0;
    if (!dialog.Run(error))
        return {};
    return dialog.GetPath();
}

bool AnyFileMatches(const std::wstring& pattern) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// Whether a new file of that name can be made (the folder takes new files); the probe file goes
// away when its handle closes.
bool CanCreateFile(const std::wstring& path) {
    const HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    return true;
}

std::wstring SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    if (text)
        LocalFree(text);
    return message;
}

} // namespace

int CPhoneBookDlg::LocationOf(const std::wstring& path, bool openReadOnly) {
    const bool networkDrive = path.size() >= 2 && path[1] == L':' &&
                              ((path[0] >= L'G' && path[0] <= L'Z') || (path[0] >= L'g' && path[0] <= L'z'));
    const bool networkPath = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    return networkDrive || networkPath || openReadOnly ? kLocationRemote : kLocationLocal;
}

void CPhoneBookDlg::ReopenPrevious() {
    model->store.isNewFormat = 1;
    // A window started read-only never becomes writable behind the user's back.
    model->store.Open(phonebookPath, 0, openReadOnly);
    model->Refresh(true);
}

bool CPhoneBookDlg::OfferConversion(const std::wstring& path, std::wstring& openedPath) {
    const std::wstring candidate = PhonebookDB::NewFormatPath(path);
    if (AnyFileMatches(candidate))
        return true; // converted before: keep the old file open
    // The conversion needs the old file writable and a new file beside it. Offering it when
    // either is refused could only end in failure: the old phonebook stays open as it is.
    if (IsStoreReadOnly() || !CanCreateFile(candidate))
        return true;
    CConvertPhonebookDlg prompt(model.get(), window);
    if (prompt.Run(rightToLeft) != IDC_CONVERT_YES)
        return true;

    bool converted;
    {
        ActivityProgress progress(window);
        progress.Start(TextResourceLoader::LoadStringW(TextId::ConvertProgressCaption), L"");
        ConversionStarting(progress);
        model->store.path = path;
        converted = model->store.ConvertOldFormat();
        progress.Stop();
    }
    if (converted) {
        ConversionWritten(candidate);
        model->store.isNewFormat = 1;
        model->store.quietOpenFailure = true; // explained below, once
        converted = model->store.Open(candidate, 0, false);
        model->store.quietOpenFailure = false;
    }
    if (converted) {
        openedPath = candidate;
        return true;
    }
    // The conversion closed the old phonebook: put the old one back as it was, instead of an
    // empty window after the user said yes, and say once what happened.
    const PhonebookDB::ConversionEnd end = model->store.conversionEnd;
    model->store.isNewFormat = 1;
    model->store.quietOpenFailure = true;
    const bool reopened = model->store.Open(path, 0, openReadOnly);
    model->store.quietOpenFailure = false;
    std::wstring message;
    if (end == PhonebookDB::ConversionEnd::Written)
        message = pb::FormatW(TextResourceLoader::LoadStringW(TextId::ConvertedButNotOpenedFormat), {candidate});
    else if (end == PhonebookDB::ConversionEnd::NotWritten)
        message = TextResourceLoader::LoadStringW(TextId::ConversionNotWrittenMessage);
    if (!reopened) {
        if (!message.empty())
            message += L"\n\n";
        message += pb::FormatW(TextResourceLoader::LoadStringW(TextId::OldPhonebookNotReopenedFormat), {path});
    }
    if (!message.empty())
        model->store.ShowWarningBox(TextResourceLoader::LoadStringW(TextId::ConvertCaption), message, window);
    return reopened;
}

bool CPhoneBookDlg::OpenPhonebookFile(const std::wstring& path) {
    // What the status line said was about the phonebook that is going.
    ShowStatus(L"");
    if (path.empty()) {
        SetTitle();
        return true;
    }
    model->ClosePhonebook();
    model->store.isNewFormat = 1;
    if (!model->store.Open(path, 0, openReadOnly)) {
        if (!phonebookPath.empty())
            ReopenPrevious();
        SetTitle();
        return false;
    }

    std::wstring openedPath = path;
    if (!model->store.isNewFormat && !openReadOnly && !OfferConversion(path, openedPath)) {
        SetTitle();
        return false;
    }

    model->Refresh(true);
    phonebookPath = openedPath;
    phonebookLocation = LocationOf(phonebookPath, openReadOnly);
    editable = !IsStoreReadOnly() && phonebookLocation != kLocationRemote;
    EnableNewButtons();
    SetTitle();
    return true;
}

std::wstring CPhoneBookDlg::PersonalFolder() const { return CPhonebookEntryDlg::FindUserProfileFolder(); }

bool CPhoneBookDlg::OpenPersonalPhonebookFile() {
    // The same file the entry editor and the directory window copy into, so that what the person
    // copied there is what they edit here.
    const std::wstring path = CPhonebookEntryDlg::PersonalPhonebookPath(PersonalFolder());
    if (path.empty())
        return false; // no profile folder: the window starts empty, as without options
    const bool existed = OperatingSystem::FileExists(path);
    if (!existed) {
        // Started by the copies' own helper, so the file and its folder come out as theirs do;
        // it tells the person itself when the place cannot be written.
        if (!CPhonebookEntryDlg::OpenPersonalPhonebook(model->store, path)) {
            model->ClosePhonebook();
            return false;
        }
        model->ClosePhonebook();
    }
    if (!OpenPhonebookFile(path))
        return false;
    if (!existed)
        ShowStatus(pb::FormatW(TextResourceLoader::LoadStringW(TextId::PersonalPhonebookCreatedFormat), {path}));
    return true;
}

void CPhoneBookDlg::ShowStatus(const std::wstring& text) {
    const HWND status = GetDlgItem(window, IDC_STATUS_TEXT);
    SetWindowTextW(status, text.c_str());
    ShowWindow(status, text.empty() ? SW_HIDE : SW_SHOW);
}

void CPhoneBookDlg::NewPhonebook() {
    if (phonebookFixed || !editable)
        return;
    const std::wstring chosen = ChooseFile(
        window, false, kNewFormatExtension, kNewAndSaveOptions,
        {{TextId::PhonebookFilesFilter, kAnyPhonebookPattern}, {TextId::AllFilesFilter, kAllFilesPattern}},
        TextId::NewPhonebookDialogTitle);
    if (chosen.empty())
        return;

    ShowStatus(L"");
    model->ClosePhonebook();
    if (model->store.Create(chosen)) {
        phonebookPath = chosen;
        model->SetFilterText(L"");
        model->store.SetSearchPattern(model->filterText);
    } else {
        ReopenPrevious();
    }
    SetWindowTexts();
    SetTitle();
    phonebookLocation = kLocationLocal;
    editable = !IsStoreReadOnly();
    EnableNewButtons();
}

void CPhoneBookDlg::OpenPhonebook() {
    if (phonebookFixed)
        return;
    const std::wstring chosen = ChooseFile(
        window, false, kNewFormatExtension, kOpenOptions,
        {{TextId::PhonebookFilesFilter, kAnyPhonebookPattern}, {TextId::AllFilesFilter, kAllFilesPattern}},
        TextId::OpenPhonebookDialogTitle);
    if (!chosen.empty())
        OpenPhonebookFile(chosen);
}

void CPhoneBookDlg::SavePhonebookAs() {
    if (phonebookFixed || !model->IsOpen())
        return;
    const bool newFormat = model->store.isNewFormat != 0;
    const std::wstring chosen =
        ChooseFile(window, true, newFormat ? kNewFormatExtension : kOldFormatExtension, kNewAndSaveOptions,
                   {{TextId::PhonebookFilesFilter, newFormat ? kNewFormatPattern : kOldFormatPattern}},
                   TextId::SaveAsDialogTitle);
    if (chosen.empty())
        return;

    model->ClosePhonebook();
    if (CopyFileW(phonebookPath.c_str(), chosen.c_str(), FALSE)) {
        phonebookPath = chosen;
        model->store.isNewFormat = 1;
        // A window the fax driver started read-only stays so: opening the copy for writing would
        // cost it the copy-to-target button at the next list notification.
        model->store.Open(phonebookPath, 0, openReadOnly);
        model->Refresh(true);
        SetTitle();
        return;
    }
    const std::wstring message = SystemMessage(GetLastError());
    MessageBeep(MB_ICONWARNING);
    MessageBoxW(window, message.c_str(), nullptr,
                MB_ICONWARNING | (rightToLeft ? MB_RTLREADING | MB_RIGHT : 0));
    ReopenPrevious();
}
