#include "ui/main/RunningPhonebookWindow.h"

#include <vector>

namespace RunningPhonebookWindow {
namespace {

const wchar_t kWindowMark[] = L"Quilo.PhoneBook.PhonebookWindow";
// A window that is busy (a modal dialog up, a long import) still answers sent messages; one that
// does not answer within this time is hung, and the start goes on with a window of its own.
constexpr UINT kAnswerTimeoutMs = 3000;
// Any value but null marks; the property's presence is what counts.
constexpr ULONG_PTR kMarkValue = 1;

// The path made whole (relative parts resolved) and in its long form, for comparing.
std::wstring Normalized(const std::wstring& path) {
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::vector<wchar_t> full(size);
    if (GetFullPathNameW(path.c_str(), size, full.data(), nullptr) == 0)
        return path;
    size = GetLongPathNameW(full.data(), nullptr, 0);
    if (size == 0)
        return full.data();
    std::vector<wchar_t> longPath(size);
    if (GetLongPathNameW(full.data(), longPath.data(), size) == 0)
        return full.data();
    return longPath.data();
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
    const std::wstring left = Normalized(a);
    const std::wstring right = Normalized(b);
    // File names compare without regard to letter case, as the file system does.
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

struct Search {
    std::wstring path;
    HWND holder = nullptr;
};

BOOL CALLBACK AskWindow(HWND window, LPARAM lParam) {
    auto& search = *reinterpret_cast<Search*>(lParam);
    if (!GetPropW(window, kWindowMark))
        return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        return TRUE;
    COPYDATASTRUCT data{};
    data.dwData = kHoldsPhonebookQuery;
    data.cbData = static_cast<DWORD>(search.path.size() * sizeof(wchar_t));
    data.lpData = search.path.data();
    // The holder may take the foreground from this start, which the shell gave it.
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerTimeoutMs, &answer) &&
        answer == 1) {
        search.holder = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

void Mark(HWND window) { SetPropW(window, kWindowMark, reinterpret_cast<HANDLE>(kMarkValue)); }

void Unmark(HWND window) { RemovePropW(window, kWindowMark); }

bool AsksAbout(const COPYDATASTRUCT& data, const std::wstring& heldPath) {
    if (data.dwData != kHoldsPhonebookQuery || !data.lpData || data.cbData % sizeof(wchar_t) != 0 ||
        heldPath.empty())
        return false;
    const std::wstring asked(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
    return SameFile(asked, heldPath);
}

HWND BringForwardHolder(const std::wstring& path) {
    // Made whole here: a relative path means this start's folder, not the holder's.
    Search search{Normalized(path), nullptr};
    EnumWindows(AskWindow, reinterpret_cast<LPARAM>(&search));
    if (search.holder)
        SetForegroundWindow(search.holder);
    return search.holder;
}

} // namespace RunningPhonebookWindow
