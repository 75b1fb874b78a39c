// PhonebookDB: engine location and loading, open, create, close, the notice dialog.
#include "store/PhonebookDB.h"

#include "lang/TextIds.h"
#include "platform/ActivationScope.h"
#include "platform/TextResourceLoader.h"
#include "platform/WideFormat.h"
#include "toolkit/NoticeDialog.h"
#include "store/RecordBuffers.h"
#include "store/StoreTexts.h"

#include <cstring>

using namespace pb::store_detail;

namespace {

template <class Header> void CloseHeaderFile(Header& header) {
    if (header.file == -1)
        return;
    // Both tables hand out Win32 file handles; the 8-bit header holds one cut to 32 bits, which
    // the header's helper widens back the way 64-bit Windows sign-extends kernel handles.
    if constexpr (std::is_same_v<Header, WPBHEADER>)
        CloseHandle(reinterpret_cast<HANDLE>(WPbHeaderHandle(header)));
    else
        CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(header)));
    header.file = -1;
}

// The path for a table of format Char. The 8-bit table takes paths in the ANSI code page, which
// cannot spell every folder name (Greek letters on a Western machine); such a path goes as its
// short form, which is plain ASCII where the volume keeps short names. When neither survives
// the conversion the lossy text goes, and the open fails with its usual message.
template <class Char> std::basic_string<Char> EnginePath(const std::wstring& path) {
    std::basic_string<Char> text = EngineText<Char>(path);
    if constexpr (!std::is_same_v<Char, char>) {
        return text;
    } else {
        if (FromEngineText<char>(text) == path)
            return text;
        const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
        if (needed == 0)
            return text;
        std::wstring shortPath(needed, L'\0');
        const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), needed);
        if (length == 0 || length >= needed)
            return text;
        shortPath.resize(length);
        std::string shortText = EngineText<char>(shortPath);
        return FromEngineText<char>(shortText) == shortPath ? shortText : text;
    }
}

// What Close clears: the file, the magic, the word at 4 and fieldCount.
template <class Header> void CloseAndClearHeader(Header& header) {
    CloseHeaderFile(header);
    header.magic = 0;
    std::memset(&header.reserved0[2], 0, 2);
    header.fieldCount = 0;
}

// Every word 0 and no file.
template <class Header> void ClearHeader(Header& header) {
    CloseHeaderFile(header);
    std::memset(static_cast<void*>(&header), 0, sizeof(header));
    header.file = -1;
}

} // namespace

PhonebookDB::PhonebookDB() {
    narrowHeader_.file = -1;
    wideHeader_.file = -1;
    rightToLeft_ = TextResourceLoader::IsRightToLeftLanguage() ? 1 : 0;
}

PhonebookDB::~PhonebookDB() {
    ReleaseCurrentRecord();
    AbandonBatch();
    CloseAndClearHeader(narrowHeader_);
    CloseAndClearHeader(wideHeader_);
    narrowSearchPattern_.Clear();
    wideSearchPattern_.Clear();
    narrowTable_.reset();
    wideTable_.reset();
    narrowBatches_.reset();
    wideBatches_.reset();
    engineModule_.UnloadModule();
}

std::wstring PhonebookDB::EngineFolder() const {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n == 0)
            return {};
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);
    }
    const std::size_t slash = file.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

bool PhonebookDB::LocateEngine() {
    if (engineFound_)
        return true;
    const std::string_view dllName(PB_ENGINE_DLL_NAME);
    enginePath_ = EngineFolder() + std::wstring(dllName.begin(), dllName.end());
    engineFound_ = OperatingSystem::FileExists(enginePath_) ? 1 : 0;
    return engineFound_ != 0;
}

bool PhonebookDB::LoadEngine() {
    if (!LocateEngine())
        return false;
    if (engineLoaded_)
        return true;
    if (!engineModule_.LoadModule(enginePath_, false))
        return false;
    wideTable_ = PbFunctionTable<char16_t>::Resolve(engineModule_);
    hasWideTable_ = wideTable_ ? 1 : 0;
    narrowTable_ = PbFunctionTable<char>::Resolve(engineModule_);
    hasNarrowTable_ = narrowTable_ ? 1 : 0;
    wideBatches_ = wideTable_ ? PbBatchTable<char16_t>::Resolve(engineModule_) : nullptr;
    narrowBatches_ = narrowTable_ ? PbBatchTable<char>::Resolve(engineModule_) : nullptr;
    engineLoaded_ = (hasWideTable_ || hasNarrowTable_) ? 1 : 0;
    if (!engineLoaded_)
        engineModule_.UnloadModule(); // tried again on the next call
    return engineLoaded_ != 0;
}

bool PhonebookDB::IsOpen() const {
    if (path.empty())
        return false;
    return isNewFormat ? wideHeader_.file != -1 : narrowHeader_.file != -1;
}

void PhonebookDB::CloseHeaders() {
    batchOpen_ = 0; // the engine forgets a batch whose file is gone
    ClearHeader(narrowHeader_);
    ClearHeader(wideHeader_);
}

void PhonebookDB::Close() {
    AbandonBatch();
    CloseAndClearHeader(narrowHeader_);
    CloseAndClearHeader(wideHeader_);
}

bool PhonebookDB::Open(const std::wstring& openPath, int depth, bool openReadOnly) {
    // The caller's string may be our own `path`, which the steps below change.
    const std::wstring requested = openPath;
    if (requested.empty() || !LoadEngine() || depth > 2) {
        path = requested;
        return FailOpen();
    }
    if (narrowHeader_.file != -1 || wideHeader_.file != -1)
        Close();
    path = requested;
    readOnly = openReadOnly ? 1 : 0;
    if (wideTable_ && isNewFormat == 1)
        return OpenAs<char16_t>(requested, depth, openReadOnly);
    if (narrowTable_)
        return OpenAs<char>(requested, depth, openReadOnly);
    // Only the wide table, and a caller that asked for the old format: nothing was opened, so
    // this is a failed open, never a phonebook reported open without a file.
    return FailOpen();
}

template <class Char> bool PhonebookDB::OpenAs(const std::wstring& openPath, int depth, bool openReadOnly) {
    constexpr bool wide = PbFunctionTable<Char>::Wide;
    PbFunctionTable<Char>* table = TableFor<Char>();
    HeaderOf<Char>& header = HeaderFor<Char>();
    const std::basic_string<Char> enginePath = EnginePath<Char>(openPath);

    int rc = PB_OK;
    table->OpenPhonebook(&header, enginePath.c_str(), openReadOnly ? PB_MODE_READ_ONLY : PB_MODE_READ_WRITE,
                         &rc);
    if (rc != PB_OK) {
        rc = PB_OK;
        table->OpenPhonebook(&header, enginePath.c_str(), PB_MODE_READ_ONLY, &rc);
        if (rc != PB_OK)
            return FailOpen();
        readOnly = 1;
    }
    const bool accepted = header.magic == (wide ? PB_MAGIC_NEW : PB_MAGIC_OLD);
    isNewFormat = header.isNewFormat != 0 ? 1 : 0;
    if ((isNewFormat != 0) == wide)
        return accepted ? true : FailOpen();

    // The file is of the other format: hand it to the other table, which Open picks by the
    // isNewFormat just read.
    ClearHeader(header);
    if (wide ? narrowTable_ != nullptr : wideTable_ != nullptr)
        return Open(openPath, depth + 1, openReadOnly);
    // No table for that format: the file is closed, so the open failed.
    return FailOpen();
}

bool PhonebookDB::FailOpen() {
    const std::wstring shownPath = path;
    path.clear();
    readOnly = 1;
    CloseHeaders();
    messageCaption = TextResourceLoader::LoadStringW(TextId::MessageCaptionPhonebook);
    messageText = pb::FormatW(TextResourceLoader::LoadStringW(TextId::OpenFailedMessage), {shownPath});
    buttonText = TextResourceLoader::LoadStringW(TextId::OkButton);
    if (!quietOpenFailure)
        ShowMessageDialog();
    return false;
}

bool PhonebookDB::Create(const std::wstring& createPath) {
    const std::wstring requested = createPath;
    if (requested.empty() || !LoadEngine())
        return false;
    Close();
    path = requested;
    isNewFormat = 1;
    readOnly = 0;
    ClearHeader(wideHeader_);
    if (!wideTable_)
        return false;
    int rc = PB_OK;
    const std::u16string enginePath = EngineText<char16_t>(requested);
    wideTable_->CreatePhonebook(&wideHeader_, enginePath.c_str(), &rc);
    if (rc == PB_OK && wideHeader_.magic == PB_MAGIC_NEW)
        return true;
    ClearHeader(wideHeader_); // no half-open file behind a failed create
    return false;
}

int PhonebookDB::ShowMessageDialog() {
    return NoticeDialog(messageCaption, messageText, buttonText).Run(owner, rightToLeft_ != 0);
}

void PhonebookDB::ReportTextLosses(const TextLosses& losses, const std::wstring& caption, HWND boxOwner) {
    if (!losses.Any())
        return;
    std::wstring text;
    const auto add = [&](unsigned id, std::size_t count) {
        if (count == 0)
            return;
        if (!text.empty())
            text += L"\n\n";
        text += pb::FormatW(TextResourceLoader::LoadStringW(id),
                            {static_cast<int>(count), losses.firstName});
    };
    add(TextId::TextsShortenedFormat, losses.shortened);
    add(TextId::CharactersReplacedFormat, losses.replaced);
    ShowWarningBox(caption, text, boxOwner);
}

void PhonebookDB::ShowWarningBox(const std::wstring& caption, const std::wstring& text, HWND boxOwner) {
    MessageBeep(MB_ICONWARNING);
    StoreMessageBox(boxOwner ? boxOwner : owner, caption, text, MB_OK | MB_ICONWARNING);
}

int PhonebookDB::StoreMessageBox(HWND boxOwner, const std::wstring& caption, const std::wstring& text,
                                 UINT flags) {
    if (rightToLeft_)
        flags |= MB_RTLREADING | MB_RIGHT;
    pb::ActivationScope scope;
    return MessageBoxW(boxOwner, text.c_str(), caption.c_str(), flags);
}

unsigned PhonebookDB::DrawGroupNumber() {
    return static_cast<unsigned>(rand()); // seeded by CreateGroup
}
