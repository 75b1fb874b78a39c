// Start-up of the phonebook program under Wine, with the Wine prefix already running: how long
// from CreateProcessW until the main window is shown and painted with the phonebook listed, and
// the working set at that moment. The same is measured for a minimal window program of our own
// (startup_minimal.exe), started the same way, so that what Wine costs every program can be told
// apart from what the phonebook program adds. A third program, startup_minimal_styled.exe, is
// the minimal one with the phonebook program's manifest and the common controls of version 6
// loaded: the share of visual styles in what Wine costs.
//
// The programs start from this program's folder; the phonebook is copied into a temporary folder
// before every start, so the original is never changed and every start opens the same file.
// Starts go round the three programs in turn, so that a change in the machine's load touches all.
// Usage: startup_bench.exe [--runs N] [--phonebook PATH] [--verbose]
#include "resources/ResourceIds.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kReadyTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 10000;
constexpr DWORD kPollMs = 1;
constexpr UINT kAnswerTimeoutMs = 2000;
constexpr double kBudgetMs = 300;
constexpr double kBudgetMegabytes = 30;
// Against the minimal window of the same run: what the program may add to what Wine costs any
// program.
constexpr double kBudgetRatio = 1.5;
constexpr double kBudgetExtraMegabytes = 5;

std::wstring ExeFolder() {
    wchar_t file[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH * 4);
    std::wstring path(file);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 4] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    return length > 0 && length < MAX_PATH * 4 ? std::wstring(full) : path;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Megabytes(SIZE_T bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// ---- The phonebook's temporary copy --------------------------------------------------------

class ScratchCopy {
public:
    explicit ScratchCopy(const std::wstring& original) : original_(original) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        folder_ = std::wstring(temp) + L"startup_bench_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        path_ = folder_ + L"\\" + original.substr(original.find_last_of(L"\\/") + 1);
    }
    ~ScratchCopy() {
        // The program may leave files of its own beside the phonebook: the folder goes as a whole.
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((folder_ + L"\\" + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder_.c_str());
    }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;

    // A fresh copy of the original, whatever the previous start did to the last one.
    bool Refresh() const { return CopyFileW(original_.c_str(), path_.c_str(), FALSE) != FALSE; }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring original_;
    std::wstring folder_;
    std::wstring path_;
};

// ---- One start -----------------------------------------------------------------------------

struct Program {
    const wchar_t* label;
    std::wstring exe;
    std::wstring arguments;
    bool listsPhonebook; // ready once the entry list has rows, not just once a window shows
};

struct StartResult {
    bool ok = false;
    std::string failure;
    double firstWindowMs = 0; // some top-level window of the process exists, shown or not
    double paintedMs = 0;     // the main window is shown, filled and has nothing left to paint
    double creationLagMs = 0; // from just before CreateProcessW to the creation time the system reports
    SIZE_T peakWorkingSet = 0;
    SIZE_T workingSet = 0;
    bool killed = false;
};

struct WindowSearch {
    DWORD pid = 0;
    bool listsPhonebook = false;
    bool anyWindow = false;
    HWND ready = nullptr;
};

bool ListHasRows(HWND list) {
    DWORD_PTR count = 0;
    return list &&
           SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &count) !=
               0 &&
           count > 0;
}

BOOL CALLBACK InspectWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != search->pid)
        return TRUE;
    search->anyWindow = true;
    if (!IsWindowVisible(window))
        return TRUE;
    if (search->listsPhonebook && !ListHasRows(GetDlgItem(window, IDC_ENTRY_LIST)))
        return TRUE;
    search->ready = window;
    return FALSE;
}

BOOL CALLBACK FindPendingPaint(HWND child, LPARAM param) {
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(param) = true;
        return FALSE;
    }
    return TRUE;
}

// Whether the window or one of its controls still waits to be painted.
bool PaintPending(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    bool pending = false;
    EnumChildWindows(window, FindPendingPaint, reinterpret_cast<LPARAM>(&pending));
    return pending;
}

double FileTimeDifferenceMs(const FILETIME& from, const FILETIME& to) {
    const auto value = [](const FILETIME& t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(value(to) - value(from)) / 10000.0;
}

// Closes the program the way a person would and waits for it to end; kills it only if it does
// not, and says so in the result.
void Close(const PROCESS_INFORMATION& process, HWND mainWindow, StartResult& result) {
    if (mainWindow)
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, kExitTimeoutMs);
        result.killed = true;
    }
}

StartResult StartOnce(const Program& program) {
    StartResult result;
    std::wstring commandLine = L"\"" + program.exe + L"\" " + program.arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    FILETIME requested;
    GetSystemTimePreciseAsFileTime(&requested);
    const Clock::time_point start = Clock::now();
    if (!CreateProcessW(program.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        ExeFolder().c_str(), &startup, &process)) {
        result.failure = "CreateProcessW failed, error " + std::to_string(GetLastError());
        return result;
    }

    WindowSearch search;
    search.pid = process.dwProcessId;
    search.listsPhonebook = program.listsPhonebook;
    HWND mainWindow = nullptr;
    bool exited = false;
    while (Milliseconds(start, Clock::now()) < kReadyTimeoutMs) {
        search.ready = nullptr;
        EnumWindows(InspectWindow, reinterpret_cast<LPARAM>(&search));
        if (search.anyWindow && result.firstWindowMs == 0)
            result.firstWindowMs = Milliseconds(start, Clock::now());
        if (search.ready) {
            // A message sent to the window is answered once its thread is back in its message
            // loop; what is left after that is painting, which the loop does next.
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(search.ready, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer);
            if (!PaintPending(search.ready)) {
                mainWindow = search.ready;
                break;
            }
        }
        if (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) {
            exited = true;
            break;
        }
    }
    const Clock::time_point painted = Clock::now();

    if (mainWindow) {
        result.ok = true;
        result.paintedMs = Milliseconds(start, painted);
        PROCESS_MEMORY_COUNTERS memory = {};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory))) {
            result.peakWorkingSet = memory.PeakWorkingSetSize;
            result.workingSet = memory.WorkingSetSize;
        }
        FILETIME created, ended, kernel, user;
        if (GetProcessTimes(process.hProcess, &created, &ended, &kernel, &user)) {
            result.creationLagMs = FileTimeDifferenceMs(requested, created);
        }
    } else if (exited) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.failure = "ended with exit code " + std::to_string(code) + " before showing its window";
    } else {
        result.failure = "no painted main window within " + std::to_string(kReadyTimeoutMs / 1000) + " s";
    }
    if (!exited)
        Close(process, mainWindow, result);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

// ---- Figures -------------------------------------------------------------------------------

struct Stats {
    double median = 0, min = 0, max = 0;
};

Stats Summarize(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

template <typename Field> Stats Collect(const std::vector<StartResult>& results, Field field) {
    std::vector<double> values;
    for (const StartResult& result : results)
        if (result.ok)
            values.push_back(field(result));
    return Summarize(values);
}

std::string Format(const Stats& stats, int decimals) {
    char text[96];
    std::snprintf(text, sizeof(text), "%.*f (%.*f-%.*f)", decimals, stats.median, decimals, stats.min,
                  decimals, stats.max);
    return text;
}

struct Summary {
    Stats firstWindow, painted, ownPart, peakMb, currentMb;
};

Summary Summarize(const std::vector<StartResult>& results) {
    Summary summary;
    summary.firstWindow = Collect(results, [](const StartResult& r) { return r.firstWindowMs; });
    summary.painted = Collect(results, [](const StartResult& r) { return r.paintedMs; });
    summary.ownPart = Collect(results, [](const StartResult& r) { return r.paintedMs - r.firstWindowMs; });
    summary.peakMb = Collect(results, [](const StartResult& r) { return Megabytes(r.peakWorkingSet); });
    summary.currentMb = Collect(results, [](const StartResult& r) { return Megabytes(r.workingSet); });
    return summary;
}

// One line of the table: the program and its five figures.
void PrintLine(const std::string& label, const std::vector<std::string>& cells) {
    std::printf("| %-17s |", label.c_str());
    for (const std::string& cell : cells)
        std::printf(" %-21s |", cell.c_str());
    std::printf("\n");
}

void PrintHeader() {
    PrintLine("program", {"painted, ms", "first window, ms", "first window->painted", "peak working set, MB",
                          "working set, MB"});
    std::printf("|%s|", std::string(19, '-').c_str());
    for (int i = 0; i < 5; ++i)
        std::printf("%s|", std::string(23, '-').c_str());
    std::printf("\n");
}

void PrintRow(const char* label, const Summary& s) {
    PrintLine(label, {Format(s.painted, 1), Format(s.firstWindow, 1), Format(s.ownPart, 1),
                      Format(s.peakMb, 1), Format(s.currentMb, 1)});
}

// What the phonebook program adds to what a yardstick costs under Wine (the medians' difference).
void PrintDifference(const char* label, const Summary& ours, const Summary& minimal) {
    const auto diff = [](double a, double b) {
        char text[32];
        std::snprintf(text, sizeof(text), "%+.1f", a - b);
        return std::string(text);
    };
    PrintLine(label, {diff(ours.painted.median, minimal.painted.median),
                      diff(ours.firstWindow.median, minimal.firstWindow.median),
                      diff(ours.ownPart.median, minimal.ownPart.median),
                      diff(ours.peakMb.median, minimal.peakMb.median),
                      diff(ours.currentMb.median, minimal.currentMb.median)});
}

void PrintStart(const Program& program, int run, const StartResult& r) {
    if (!r.ok) {
        std::printf("  %ls start %d: FAILED: %s\n", program.label, run, r.failure.c_str());
        return;
    }
    std::printf("  %ls start %d: first window %.1f ms, painted %.1f ms, created %+.1f ms after "
                "the request, working set %.1f MB (peak %.1f)%s\n",
                program.label, run, r.firstWindowMs, r.paintedMs, r.creationLagMs, Megabytes(r.workingSet),
                Megabytes(r.peakWorkingSet), r.killed ? ", KILLED after it did not close" : "");
}

struct Options {
    int runs = 9;
    std::wstring phonebook;
    bool verbose = false;
    bool valid = true;
};

Options ReadOptions(int argc, wchar_t** argv) {
    Options options;
    // The demo phonebook (tools/make-demo) of the build this program belongs to: build/demo
    // beside build/win/bin.
    options.phonebook = ExeFolder() + L"..\\..\\demo\\demo.qpb";
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--runs" && i + 1 < argc)
            options.runs = std::max(1, _wtoi(argv[++i]));
        else if (arg == L"--phonebook" && i + 1 < argc)
            options.phonebook = argv[++i];
        else if (arg == L"--verbose")
            options.verbose = true;
        else
            options.valid = false;
    }
    options.phonebook = FullPath(options.phonebook);
    return options;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const Options options = ReadOptions(argc, argv);
    if (!options.valid) {
        std::printf("usage: startup_bench.exe [--runs N] [--phonebook PATH] [--verbose]\n");
        return 2;
    }
    if (GetFileAttributesW(options.phonebook.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("no phonebook at %ls (make the demo phonebook with tools/make-demo, or give "
                    "--phonebook PATH)\n",
                    options.phonebook.c_str());
        return 2;
    }
    const ScratchCopy copy(options.phonebook);
    const Program phonebook{L"PhoneBook.exe", ExeFolder() + L"PhoneBook.exe", L"-f \"" + copy.Path() + L"\"",
                            true};
    const Program minimal{L"minimal window", ExeFolder() + L"startup_minimal.exe", L"", false};
    const Program styled{L"styled minimal", ExeFolder() + L"startup_minimal_styled.exe", L"", false};

    bool failed = false;
    int killed = 0;
    const auto startOnce = [&](const Program& program, int run, std::vector<StartResult>* results) {
        if (program.listsPhonebook && !copy.Refresh()) {
            std::printf("could not copy %ls to %ls\n", options.phonebook.c_str(), copy.Path().c_str());
            failed = true;
            return;
        }
        const StartResult result = StartOnce(program);
        if (!result.ok)
            failed = true;
        if (result.killed)
            ++killed;
        if (options.verbose || !result.ok || result.killed)
            PrintStart(program, run, result);
        if (results)
            results->push_back(result);
    };

    // The first start of a program after a while pays for reading its files from disk and
    // for Wine loading what it had not loaded yet: a warm-up start of each, not counted.
    startOnce(phonebook, 0, nullptr);
    startOnce(minimal, 0, nullptr);
    startOnce(styled, 0, nullptr);
    std::vector<StartResult> ours, yardstick, styledYardstick;
    for (int run = 1; run <= options.runs; ++run) {
        startOnce(phonebook, run, &ours);
        startOnce(minimal, run, &yardstick);
        startOnce(styled, run, &styledYardstick);
    }

    const Summary oursSummary = Summarize(ours);
    const Summary minimalSummary = Summarize(yardstick);
    const Summary styledSummary = Summarize(styledYardstick);
    std::printf("\nStart-up under Wine, %d starts of each after one warm-up start; phonebook %ls\n",
                options.runs, options.phonebook.c_str());
    std::printf("Milliseconds from CreateProcessW and megabytes, median (min-max):\n\n");
    PrintHeader();
    PrintRow("PhoneBook.exe", oursSummary);
    PrintRow("minimal window", minimalSummary);
    PrintDifference("difference (ours)", oursSummary, minimalSummary);
    PrintRow("styled minimal", styledSummary);
    PrintDifference("ours - styled", oursSummary, styledSummary);

    std::printf("\nBudget: painted within %.0f ms: %s (median %.1f ms); working set under %.0f MB: %s (peak "
                "%.1f MB)\n",
                kBudgetMs, oursSummary.painted.median < kBudgetMs ? "met" : "NOT MET",
                oursSummary.painted.median, kBudgetMegabytes,
                oursSummary.peakMb.median < kBudgetMegabytes ? "met" : "NOT MET", oursSummary.peakMb.median);
    const double ratio =
        minimalSummary.painted.median > 0 ? oursSummary.painted.median / minimalSummary.painted.median : 0;
    const double extraMegabytes = oursSummary.peakMb.median - minimalSummary.peakMb.median;
    std::printf("Against the minimal window: painted within %.1fx its time: %s (%.2fx); working set within "
                "%.0f MB of its: %s (%+.1f MB)\n",
                kBudgetRatio, ratio <= kBudgetRatio ? "met" : "NOT MET", ratio, kBudgetExtraMegabytes,
                extraMegabytes <= kBudgetExtraMegabytes ? "met" : "NOT MET", extraMegabytes);
    if (killed > 0)
        std::printf("%d start(s) did not end after WM_CLOSE within %lu s and were killed.\n", killed,
                    kExitTimeoutMs / 1000);
    if (failed)
        std::printf("At least one start FAILED (see above).\n");
    return failed ? 1 : 0;
}
