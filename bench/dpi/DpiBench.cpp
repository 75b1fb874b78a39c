// What a person waits for when the phonebook window moves to a monitor of another scale: from the
// WM_DPICHANGED the system sends until the window is painted again at the new DPI (its controls
// laid out again, its fonts and button images made anew, the list's rows repainted), measured in
// the real window on a phonebook, against a plain repaint of the same window, which is the least
// any change can cost.
// Usage: dpi_bench.exe [--runs N] [PHONEBOOK]   (default: the demo phonebook, build/demo/demo.qpb)
#include "lang/TextIds.h"
#include "platform/TextResourceLoader.h"
#include "resources/ResourceIds.h"
#include "toolkit/WindowDpi.h"
#include "ui/Application.h"
#include "ui/main/CPhoneBookDlg.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kOtherDpi = 192;

std::wstring ExeFolder() {
    wchar_t file[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH * 4);
    std::wstring path(file);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Everything the window shows, painted now.
void PaintAll(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

double Median(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        Pump();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

RECT Scaled(const RECT& rect, UINT from, UINT to) {
    return {rect.left, rect.top, rect.left + MulDiv(rect.right - rect.left, static_cast<int>(to), static_cast<int>(from)),
            rect.top + MulDiv(rect.bottom - rect.top, static_cast<int>(to), static_cast<int>(from))};
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = 15;
    std::wstring book = ExeFolder() + L"..\\..\\demo\\demo.qpb";
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--runs") == 0 && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
        else
            book = argv[i];
    }
    if (!TextResourceLoader::Initialize(ExeFolder() + L"Quilo\\Language Data\\V5.0\\en-US\\qztxtOL.dll", false)) {
        std::fprintf(stderr, "the English text library is missing beside the program\n");
        return 1;
    }
    if (GetFileAttributesW(book.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "no phonebook at %ls (tools/make-demo makes the demo)\n", book.c_str());
        return 1;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application::Current().instance = GetModuleHandleW(nullptr);

    CPhoneBookDlg main;
    main.phonebookPath = book;
    main.openReadOnly = true;
    HWND window = main.Create(GetModuleHandleW(nullptr), IDD_MAIN, nullptr);
    if (!window) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    PaintAll(window);
    Pump();
    RECT start{};
    GetWindowRect(window, &start);
    const UINT dpi = WindowDpi::Of(window);
    const RECT there = Scaled(start, dpi, kOtherDpi);

    const double repaint = Median(runs, [&] {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
    });
    std::vector<double> forth, back;
    for (int i = 0; i < runs; ++i) {
        forth.push_back(Median(1, [&] {
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(kOtherDpi, kOtherDpi), reinterpret_cast<LPARAM>(&there));
            PaintAll(window);
        }));
        back.push_back(Median(1, [&] {
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&start));
            PaintAll(window);
        }));
    }
    std::sort(forth.begin(), forth.end());
    std::sort(back.begin(), back.end());
    const double toOther = forth[forth.size() / 2], toStart = back[back.size() / 2];
    std::printf("dpi_bench: %d runs, %d rows listed, window at %u DPI\n", runs,
                ListView_GetItemCount(GetDlgItem(window, IDC_ENTRY_LIST)), dpi);
    std::printf("  repaint of the whole window            %8.1f ms (median)\n", repaint);
    std::printf("  moved to %u DPI, until painted         %8.1f ms (median)  %.1fx the repaint\n", kOtherDpi,
                toOther, toOther / repaint);
    std::printf("  moved back to %u DPI, until painted     %8.1f ms (median)  %.1fx the repaint\n", dpi, toStart,
                toStart / repaint);
    DestroyWindow(window);
    return 0;
}
