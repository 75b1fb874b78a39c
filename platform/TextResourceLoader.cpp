/*
 * Keeps one process-wide text library in a static state. Initialize loads it, reads its
 * reading-order text and swaps it in; LoadStringW and IsRightToLeftLanguage read that state, and
 * Reset releases it. A printer handle leads to a library path through the driver information and
 * the user's UI locale name.
 */
#include "platform/TextResourceLoader.h"

#include "platform/TextLibrary.h"
#include "platform/WideString.h"

#include "platform/SpoolerApi.h"

#include <cstdint>
#include <vector>

namespace {

// The program's own id of the reading-order flag text ("RTL" or "LTR").
constexpr unsigned ReadingOrderTextId = 60001;
constexpr wchar_t DefaultLanguage[] = L"en-US";

// Written by start-up before any window exists, read afterwards: no lock needed.
struct LoaderState {
    HMODULE library = nullptr;
    bool rightToLeft = false;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

} // namespace

std::wstring TextResourceLoader::GetCurrentUserUILanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    // LCIDToLocaleName counts the terminating null, so only a result above 1 is a non-empty name;
    // otherwise the default locale, then "en-US", is used.
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) > 1)
        return name;
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 1)
        return name;
    return DefaultLanguage;
}

bool TextResourceLoader::Initialize(const std::wstring& libraryPath, bool /*reserved*/) {
    HMODULE library = pb::LoadTextLibrary(libraryPath);
    if (library == nullptr)
        return false;
    // Reset runs only after the new load succeeded, so a failure keeps the old library; for the
    // same path the shared count is 2 here, so the mapping survives.
    Reset();
    LoaderState& state = State();
    state.library = library;
    // Read without the built-in fallback, so only the library itself can declare right-to-left; a
    // missing text gives false.
    const std::wstring order = pb::Trim(pb::LoadLibraryText(library, ReadingOrderTextId));
    state.rightToLeft = pb::CompareNoCase(order, L"RTL") == 0;
    return true;
}

bool TextResourceLoader::Initialize(HANDLE printer, bool reserved) {
    return Initialize(GenerateTextDllFilePath(printer), reserved);
}

std::wstring TextResourceLoader::GenerateTextDllFilePath(HANDLE printer) {
    const auto getDriver = SpoolerApi::Get().GetPrinterDriverW;
    if (printer == nullptr || getDriver == nullptr)
        return {};
    DWORD needed = 0;
    // This first call passes no buffer and only reports the size needed.
    getDriver(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed == 0)
        return {};
    // DRIVER_INFO_2W holds pointers into the same buffer: keep it aligned for them.
    std::vector<std::uint64_t> buffer((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    auto* bytes = reinterpret_cast<BYTE*>(buffer.data());
    if (!getDriver(printer, nullptr, 2, bytes, needed, &needed))
        return {};
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(bytes);
    if (info->pDriverPath == nullptr)
        return {};
    std::wstring folder = info->pDriverPath;
    const std::size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {};
    folder.resize(slash + 1);
    return folder + L"Quilo\\Language Data\\V5.0\\" + GetCurrentUserUILanguage() + L"\\qztxtOL.dll";
}

std::wstring TextResourceLoader::LoadStringW(unsigned id) {
    return pb::LoadTextWithFallback(State().library, id);
}

bool TextResourceLoader::IsRightToLeftLanguage() {
    return State().rightToLeft;
}

void TextResourceLoader::Reset() {
    LoaderState& state = State();
    if (state.library != nullptr)
        pb::FreeTextLibrary(state.library);
    state = LoaderState{};
}
