// The company directory's keystroke as the person waits for it, under Wine: the real directory
// window (its template, list and search thread) over wldap32, against a private slapd holding
// 10,000 people. For each case the search edit already holds the text but its last character;
// the clock starts when that character is typed into the edit and stops when the window has
// listed every row of the search and has nothing left to paint. A second figure stops at the first
// rows of the new search on the screen. The same search by the back end alone, on its own
// connection, is printed beside it: the difference is the window's share.
// Usage: directory_ui_bench.exe [--runs N]
#include "bench/directory/BenchLdapServer.h"
#include "bench/directory/DirectorySearchCases.h"
#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearch.h"
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "ui/directory/CDirectoryDlg.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGiveUpMs = 30000;
constexpr DWORD kWakeMs = 20; // a look now and then besides, in case a paint comes without a message

std::wstring ExeFolder() {
    wchar_t file[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH * 4);
    std::wstring path(file);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

int Argument(int argc, wchar_t** argv, const wchar_t* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], name) == 0)
            return std::max(1, _wtoi(argv[i + 1]));
    return fallback;
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void PumpOnce() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::wstring TextOf(HWND control) {
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    return text;
}

bool NothingToPaint(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE))
        return false;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE))
            return false;
    return true;
}

// The window as a person sees it while typing.
class Window {
public:
    explicit Window(HWND window)
        : window_(window), edit_(GetDlgItem(window, IDC_SEARCH_EDIT)), list_(GetDlgItem(window, IDC_ENTRY_LIST)),
          status_(GetDlgItem(window, IDC_STATUS_TEXT)),
          searching_(TextResourceLoader::LoadStringW(TextId::DirectorySearchingText)) {}

    // Puts `text` in the edit as typed text and waits until its search is listed.
    bool Settle(const std::wstring& text) {
        SetWindowTextW(edit_, text.c_str());
        SendMessageW(edit_, EM_SETSEL, text.size(), text.size());
        return WaitForListing(nullptr, nullptr, nullptr);
    }

    // Types one character; `firstRows` and `allRows` get the times until the new search's first
    // rows and all its rows are on the screen; `rows` its row count.
    bool Type(wchar_t character, double& firstRows, double& allRows, int& rows) {
        topBefore_ = TopRow();
        const Clock::time_point start = Clock::now();
        SendMessageW(edit_, WM_CHAR, character, 0);
        Clock::time_point first{}, all{};
        if (!WaitForListing(&first, &all, &rows))
            return false;
        firstRows = Ms(start, first);
        allRows = Ms(start, all);
        return true;
    }

private:
    std::wstring TopRow() const {
        wchar_t text[128] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(list_, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
        return std::to_wstring(ListView_GetItemCount(list_)) + L"|" + text;
    }

    // Until the status line no longer says a search is under way and nothing waits to be painted.
    bool WaitForListing(Clock::time_point* first, Clock::time_point* all, int* rows) {
        const Clock::time_point start = Clock::now();
        bool sawFirst = false;
        for (;;) {
            PumpOnce();
            UpdateWindow(window_);
            const bool painted = NothingToPaint(window_);
            if (first && !sawFirst && painted && TopRow() != topBefore_) {
                *first = Clock::now();
                sawFirst = true;
            }
            if (painted && TextOf(status_) != searching_) {
                if (first && !sawFirst)
                    *first = Clock::now(); // the same rows as before: they were on the screen already
                if (all)
                    *all = Clock::now();
                if (rows)
                    *rows = ListView_GetItemCount(list_);
                return true;
            }
            if (Ms(start, Clock::now()) > kGiveUpMs)
                return false;
            // Asleep until the window has a message (the search thread posts each page): a
            // watcher that kept asking would take the machine from the search it watches.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kWakeMs, QS_ALLINPUT);
        }
    }

    HWND window_, edit_, list_, status_;
    std::wstring searching_;
    std::wstring topBefore_;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = Argument(argc, argv, L"--runs", 15);
    if (!TextResourceLoader::Initialize(ExeFolder() + L"Quilo\\Language Data\\V5.0\\en-US\\qztxtOL.dll", false)) {
        std::fprintf(stderr, "the English text library is missing beside the program\n");
        return 1;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    bench_directory::BenchLdapServer server;
    const pb::DirectorySettings settings = server.Settings();
    // The back end alone, on a connection of its own.
    pb::DirectoryUrl url;
    const auto connection = server.Connect(settings, url);
    if (!connection)
        return 1;

    CDirectoryDlg dialog(settings, L"");
    if (!dialog.Create(GetModuleHandleW(nullptr), nullptr)) {
        std::fprintf(stderr, "the directory window was not made\n");
        return 1;
    }
    ShowWindow(dialog.window, SW_SHOW);
    Window window(dialog.window);

    std::printf("%d people, %d runs each; median (min-max) ms from the keystroke\n", bench_directory::kPeople, runs);
    std::printf("%-24s %-15s %6s  %-22s %-22s %-22s\n", "case", "text", "rows", "first rows painted",
                "all rows painted", "back end alone");
    bool failed = false;
    for (const bench_directory::SearchCase& c : bench_directory::kSearchCases) {
        const std::string before = c.before;
        const std::wstring beforeWide(before.begin(), before.end());
        std::vector<double> first, all, alone;
        int rows = 0;
        for (int run = 0; run < runs && !failed; ++run) {
            double firstMs = 0, allMs = 0;
            if (!window.Settle(beforeWide) || !window.Type(static_cast<wchar_t>(c.typed), firstMs, allMs, rows)) {
                std::fprintf(stderr, "\"%s%c\": no listing within %d s\n", c.before, c.typed, kGiveUpMs / 1000);
                failed = true;
                break;
            }
            first.push_back(firstMs);
            all.push_back(allMs);
            const Clock::time_point start = Clock::now();
            const pb::DirectoryResult result =
                pb::SearchDirectory(*connection, url, settings, before + c.typed);
            alone.push_back(Ms(start, Clock::now()));
            const size_t expected = result.people.size() + result.groups.size();
            if (result.status != pb::DirectoryStatus::Ok || static_cast<size_t>(rows) != expected) {
                std::fprintf(stderr, "\"%s%c\": the window lists %d rows, the back end finds %zu\n", c.before,
                             c.typed, rows, expected);
                failed = true;
            }
        }
        if (failed)
            break;
        const bench_directory::Figures f = bench_directory::FiguresOf(first), a = bench_directory::FiguresOf(all),
                                      b = bench_directory::FiguresOf(alone);
        std::printf("%-24s %-15s %6d  %6.1f (%5.1f-%6.1f)  %6.1f (%5.1f-%6.1f)  %6.1f (%5.1f-%6.1f)\n", c.label,
                    (before + c.typed).c_str(), rows, f.median, f.min, f.max, a.median, a.min, a.max, b.median,
                    b.min, b.max);
    }
    connection->Close();
    DestroyWindow(dialog.window);
    return failed ? 1 : 0;
}
