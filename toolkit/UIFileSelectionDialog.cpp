/*
 * Shows the system's open-file or save-file dialog through functions looked up in Comdlg32.dll
 * once per process. MakeFilter builds the filter bytes from text ids and patterns, and the
 * constructor and SetFlags keep OFN_EXPLORER in the flags. Run fills a fresh OPENFILENAMEW with
 * local buffers, calls the chosen function inside an activation scope, copies the buffers back and
 * then asks AcceptSelection. GetPath gives a result only after a Run that chose a file.
 */
#include "toolkit/UIFileSelectionDialog.h"

#include "platform/ActivationScope.h"
#include "platform/OperatingSystem.h"
#include "platform/TextResourceLoader.h"

#include <cderr.h>

namespace {

// The three functions of Comdlg32.dll, looked up once and kept for the life of the process.
struct CommonDialogs {
    using FileDialog = BOOL(WINAPI*)(OPENFILENAMEW*);
    using ExtendedError = DWORD(WINAPI*)();
    OperatingSystem library;
    FileDialog getOpenFileName = nullptr;
    FileDialog getSaveFileName = nullptr;
    ExtendedError extendedError = nullptr;

    // When the module does not load, all three pointers stay null, and Run then reports
    // CDERR_INITIALIZATION.
    CommonDialogs() {
        if (!library.LoadModule(L"Comdlg32.dll", false))
            return;
        getOpenFileName = Resolve<FileDialog>("GetOpenFileNameW");
        getSaveFileName = Resolve<FileDialog>("GetSaveFileNameW");
        extendedError = Resolve<ExtendedError>("CommDlgExtendedError");
    }
    template <class F> F Resolve(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(library.GetProcedure(name)));
    }
    static const CommonDialogs& Get() {
        static const CommonDialogs dialogs; // thread-safe first use
        return dialogs;
    }
};

// The text of a zero-terminated buffer.
std::wstring UpToZero(const std::wstring& buffer) {
    // When the buffer holds no zero, find gives npos and substr keeps the whole buffer.
    return buffer.substr(0, buffer.find(L'\0'));
}

} // namespace

ByteBuffer UIFileSelectionDialog::MakeFilter(const std::vector<FilterPair>& pairs) {
    ByteBuffer filter;
    for (const FilterPair& pair : pairs) {
        filter.AppendWideString(TextResourceLoader::LoadStringW(pair.labelTextId));
        filter.AppendWideString(pair.pattern);
    }
    // An empty list gives an empty buffer, which Run passes as a null filter; otherwise this extra
    // zero ends the list.
    if (!pairs.empty())
        filter.AppendWideZero();
    return filter;
}

UIFileSelectionDialog::UIFileSelectionDialog(bool isSave, const std::wstring& defaultExtension,
                                             const std::wstring& fileName, DWORD flags,
                                             const ByteBuffer& filter, HWND owner)
    : defaultExtension(defaultExtension), isSave(isSave), flags(flags | OFN_EXPLORER), filter(filter),
      owner(owner), fileName(fileName) {}

void UIFileSelectionDialog::SetFlags(DWORD newFlags) {
    flags = newFlags | OFN_EXPLORER;
}

bool UIFileSelectionDialog::Run(DWORD& errorCode) {
    errorCode = 0;
    hasResult = false;
    // The name is cut to 260 characters so that the 261-character buffer always keeps a
    // terminating zero. The dialog reads the buffer as its starting name and writes the chosen
    // path back into it.
    std::wstring fileBuffer = fileName.substr(0, kFileNameCapacity - 1);
    fileBuffer.resize(kFileNameCapacity, L'\0');
    std::wstring titleBuffer(kFileTitleCapacity, L'\0');

    record = OPENFILENAMEW{};
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = filter.IsEmpty() ? nullptr : filter.AsWideChars();
    record.lpstrCustomFilter = nullptr;
    record.lpstrFile = fileBuffer.data();
    record.nMaxFile = static_cast<DWORD>(kFileNameCapacity);
    record.lpstrFileTitle = titleBuffer.data();
    record.nMaxFileTitle = static_cast<DWORD>(kFileTitleCapacity);
    record.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    record.lpstrTitle = title.empty() ? nullptr : title.c_str();
    record.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    record.Flags = flags;
    // No hook or custom template is ever supplied: leave them cleared unless asked for.
    if ((flags & OFN_ENABLEHOOK) == 0) {
        record.lpfnHook = nullptr;
        record.lCustData = 0;
    }
    if ((flags & OFN_ENABLETEMPLATE) == 0) {
        record.hInstance = nullptr;
        record.lpTemplateName = nullptr;
    }

    const CommonDialogs& dialogs = CommonDialogs::Get();
    const CommonDialogs::FileDialog show = isSave ? dialogs.getSaveFileName : dialogs.getOpenFileName;
    BOOL chosen = FALSE;
    bool shown = false;
    {
        pb::ActivationScope scope;
        if (scope.IsActive() && show) {
            chosen = show(&record);
            shown = true;
        }
    }
    // The buffers are read back even on cancel or failure. GetPath still hides what they hold
    // then, because hasResult stays false.
    fileName = UpToZero(fileBuffer);
    fileTitle = UpToZero(titleBuffer);
    record.lpstrFile = nullptr; // the buffers die with this call
    record.lpstrFileTitle = nullptr;
    if (!shown) {
        errorCode = CDERR_INITIALIZATION;
        return false;
    }
    if (!chosen) {
        // A cancel leaves the extended error at 0, which is how the caller tells it apart from a
        // failure.
        errorCode = dialogs.extendedError ? dialogs.extendedError() : 0;
        return false;
    }
    // hasResult is set before AcceptSelection, so an override can read GetPath; it stays true even
    // when the override refuses.
    hasResult = true;
    return AcceptSelection(errorCode);
}

bool UIFileSelectionDialog::AcceptSelection(DWORD& errorCode) {
    errorCode = 0;
    return true;
}

std::wstring UIFileSelectionDialog::GetPath() const {
    return hasResult ? fileName : std::wstring();
}
