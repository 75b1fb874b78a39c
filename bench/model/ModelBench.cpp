// Timings of the phonebook model's list under Wine: a real list view in a visible dialog, the
// real engine beside the program, phonebooks of 100, 500 and 1000 records in a temporary folder.
//
// Each task runs, in the same run and on the same phonebook, with the two kinds of list view the
// model can drive:
//  - "stored": a plain list view that keeps every row and its texts itself;
//  - "owner data": a list view made with LVS_OWNERDATA (as the program's templates make them),
//    which keeps no rows and asks for the texts of the rows it paints.
// A refresh counts the search, the fill, the sort and the repaint (UpdateWindow on the list).
// Usage: model_bench.exe [--runs N] [--records N] [--filter TEXT]
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "toolkit/WaitCursor.h"
#include "platform/TextResourceLoader.h"
#include "tests/support/TestDialog.h"
#include "tests/support/UiDriver.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::TestDialog;

constexpr int kListId = 1045;
constexpr int kReadBackChars = 260;

std::wstring ExeFolder() {
    wchar_t file[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH * 4);
    std::wstring path(file);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// ---- Timing --------------------------------------------------------------------------------

struct Stats {
    double median = 0, min = 0, max = 0;
    int runs = 0;
};

Stats Measure(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        TestDialog::Pump(); // whatever the previous run posted is not this run's cost
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back(), runs};
}

// ---- A realistic phonebook -------------------------------------------------------------------

const wchar_t* const kFirstNames[] = {
    L"Anna",   L"Bernd",  L"Carla",  L"Daniel", L"Elena",   L"Frank",  L"Greta",  L"Hans",
    L"Ingrid", L"Jan",    L"Karin",  L"Lukas",  L"Maria",   L"Niklas", L"Olga",   L"Peter",
    L"Renate", L"Stefan", L"Tanja",  L"Uwe",    L"Vanessa", L"Werner", L"Yvonne", L"Zoe",
    L"Amelie", L"Boris",  L"Claire", L"Dennis", L"Emma",    L"Fabian", L"Helena", L"Jonas"};
const wchar_t* const kLastNames[] = {
    L"Becker", L"Schmidt", L"Weber",   L"Wagner",     L"Hoffmann", L"Koch",     L"Richter", L"Klein",
    L"Wolf",   L"Neumann", L"Schwarz", L"Zimmermann", L"Braun",    L"Hartmann", L"Lange",   L"Krause",
    L"Meyer",  L"Fischer", L"Jansen",  L"Bergmann",   L"Vogel",    L"Brandt",   L"Haas",    L"Lorenz",
    L"Sommer", L"Kaiser",  L"Franke",  L"Albrecht",   L"Berger",   L"Dietrich", L"Engel",   L"Peters"};
const wchar_t* const kOrganizations[] = {
    L"Becker & Sons", L"Nordlicht GmbH", L"City Hospital", L"Weber Logistics", L"", L"Hansa Insurance", L"",
    L"Town Hall"};
const wchar_t* const kGroupTopics[] = {L"Sales", L"Support", L"Suppliers", L"Family",  L"Friends",
                                       L"Board", L"Press",   L"Legal",     L"Finance", L"Clients"};
const wchar_t* const kRegions[] = {L"North", L"South", L"East", L"West", L"Central"};

constexpr int kGroupCount = 50;

bool FillPhonebook(CPhonebook& model, int records) {
    const int groups = std::min(kGroupCount, records / 20);
    const int entries = records - groups;
    constexpr int first = std::size(kFirstNames);
    constexpr int last = std::size(kLastNames);
    for (int i = 0; i < entries; ++i) {
        // A stride through all first/last pairs: unique names, not in alphabetical order.
        const int pair = (i * 389) % (first * last);
        std::wstring name = std::wstring(kFirstNames[pair % first]) + L" " + kLastNames[pair / first];
        if (i >= first * last)
            name += L" " + std::to_wstring(i / (first * last) + 1);
        const std::wstring fax =
            L"+49 " + std::to_wstring(30 + i % 60) + L" " + std::to_wstring(4100000 + i * 37);
        const std::wstring organization = kOrganizations[i % std::size(kOrganizations)];
        const std::wstring phone =
            L"+49 " + std::to_wstring(30 + i % 60) + L" " + std::to_wstring(5200000 + i * 53);
        std::wstring email =
            std::wstring(kFirstNames[pair % first]) + L"." + kLastNames[pair / first] + L"@example.org";
        std::transform(email.begin(), email.end(), email.begin(), towlower);
        const std::wstring mailbox = i % 5 == 0 ? std::to_wstring(i % 999 + 1) : L"";
        if (model.AddNewEntry(name, fax, organization, phone, email, mailbox, false, false) != PB_OK)
            return false;
    }
    for (int g = 0; g < groups; ++g) {
        const std::wstring name = std::wstring(kGroupTopics[g % std::size(kGroupTopics)]) + L" " +
                                  kRegions[g / std::size(kGroupTopics) % std::size(kRegions)];
        if (model.AddNewEntry(name, L"", L"", L"", L"", L"", false, false) != PB_OK)
            return false;
    }
    return true;
}

// The names as the list view shows them, asked of the list view itself.
std::vector<std::wstring> Column0(const ListViewUIControl& list) {
    std::vector<std::wstring> rows;
    const int count = static_cast<int>(SendMessageW(list.ListWindow(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        wchar_t text[kReadBackChars] = {};
        ListView_GetItemText(list.ListWindow(), row, 0, text, kReadBackChars);
        rows.emplace_back(text);
    }
    return rows;
}

// Rows whose texts differ between two listings, ignoring case (equal keys may come in either
// order); the count of rows is compared too.
int Differences(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b) {
    int differences = static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (_wcsicmp(a[i].c_str(), b[i].c_str()) != 0)
            ++differences;
    return differences;
}

// ---- Report ----------------------------------------------------------------------------------

struct Row {
    std::string task;
    int records;
    int rows;
    Stats stored, ownerData;
    int differences;
};

void PrintTable(const std::vector<Row>& table) {
    std::printf("\n%-28s %7s %5s | %-27s | %-27s | %13s | %s\n", "task", "records", "rows",
                "stored ms: median (min-max)", "owner data ms: median (min-max)", "stored/owner",
                "same rows");
    std::printf("%s\n", std::string(136, '-').c_str());
    for (const auto& r : table)
        std::printf("%-28s %7d %5d | %8.2f (%6.2f-%7.2f)  | %8.2f (%6.2f-%7.2f)      | %13.1f | %s\n",
                    r.task.c_str(), r.records, r.rows, r.stored.median, r.stored.min, r.stored.max,
                    r.ownerData.median, r.ownerData.min, r.ownerData.max,
                    r.stored.median / r.ownerData.median,
                    r.differences == 0 ? "yes" : ("NO, " + std::to_string(r.differences) + " rows").c_str());
}

// The timings of one list kind on the open phonebook.
struct KindResult {
    Stats full, filtered, sort;
    int fullRows = 0, filteredRows = 0;
    std::vector<std::wstring> fullNames, filteredNames, sortedNames;
};

// Where a full refresh goes, piece by piece.
void PrintBreakdown(CPhonebook& model, ListViewUIControl& list, int runs) {
    model.SetFilterText(L"");
    model.Refresh(true);
    UpdateWindow(list.ListWindow());
    PhonebookItemList items;
    const Stats enumerate = Measure(runs, [&] {
        model.store.SetSearchPattern(L"");
        model.store.Enumerate(items, true);
    });
    const Stats populate = Measure(runs, [&] { model.Populate(true); });
    const Stats repaint = Measure(
        runs, [&] { UpdateWindow(list.ListWindow()); }, [&] { model.Populate(true); });
    const Stats paintOnly = Measure(
        runs, [&] { UpdateWindow(list.ListWindow()); },
        [&] { InvalidateRect(list.ListWindow(), nullptr, TRUE); });
    const Stats redrawSwitch = Measure(runs, [&] {
        list.SetRedraw(false);
        list.SetRedraw(true);
        UpdateWindow(list.ListWindow());
    });
    const Stats cursor = Measure(runs, [&] { WaitCursor wait; });
    std::printf("\nWhere a refresh of %d rows goes (owner data, medians of %d runs, ms):\n",
                list.GetItemCount(), runs);
    std::printf("  SetSearchPattern + Enumerate              %7.2f\n", enumerate.median);
    std::printf("  Populate(true) (no repaint)               %7.2f\n", populate.median);
    std::printf("  repaint after Populate                    %7.2f\n", repaint.median);
    std::printf("  repaint of the unchanged list             %7.2f\n", paintOnly.median);
    std::printf("  redrawing off and on, then repaint        %7.2f\n", redrawSwitch.median);
    std::printf("  wait cursor shown and taken back          %7.2f\n", cursor.median);
}

// A list like the main window's, in a visible dialog that hands it its notifications: 28 rows
// visible, so that a repaint has real work.
struct ListInDialog {
    explicit ListInDialog(DWORD listStyle)
        : dialog({{L"SysListView32", kListId, LVS_REPORT | LVS_SHOWSELALWAYS | listStyle, 5, 5, 290, 290, L""}},
                 300, 300) {
        list.Attach(dialog.Window());
        dialog.onNotify = [this](int id, NMHDR* header) {
            list.OnNotify(WM_NOTIFY, id, header);
            dialog.notifyAnswered = list.answered;
        };
    }
    ~ListInDialog() { dialog.onNotify = nullptr; }
    ListInDialog(const ListInDialog&) = delete;
    ListInDialog& operator=(const ListInDialog&) = delete;

    TestDialog dialog;
    ListViewUIControl list{kListId};
};

KindResult MeasureKind(CPhonebook& model, DWORD listStyle, const std::wstring& filter, int runs,
                       bool breakdown) {
    ListInDialog shown(listStyle);
    ListViewUIControl& list = shown.list;
    model.BindEntryList(&list);
    KindResult result;
    const auto refresh = [&] {
        model.Refresh(true);
        UpdateWindow(list.ListWindow());
    };
    model.SetFilterText(L"");
    result.full = Measure(runs, refresh);
    result.fullNames = Column0(list);
    model.SetFilterText(filter);
    result.filtered = Measure(runs, refresh);
    result.filteredNames = Column0(list);
    // Column sorts on the full list; each run sorts the other way round, so every run moves every row.
    model.SetFilterText(L"");
    model.Refresh(true);
    // An even number of sorts leaves the model's sort direction as it found it, so the next kind
    // sorts the same way.
    result.sort = Measure(runs + runs % 2, [&] {
        model.SortByColumn(0);
        UpdateWindow(list.ListWindow());
    });
    result.sortedNames = Column0(list);
    if (breakdown)
        PrintBreakdown(model, list, runs);
    model.BindEntryList(nullptr);
    return result;
}

// Every row of a copy of `source` selected and deleted through the model, as the main window's
// Delete does, until the empty list is painted. Two figures per run: from the Delete (the
// confirmation included, which a person reads) and from the click on OK in the confirmation,
// which is what the person then waits for. `rowsLeft` receives the rows the last run left.
struct DeleteStats {
    Stats afterConfirmation, withQuestion;
};
DeleteStats MeasureDeleteSelection(const std::wstring& source, const std::wstring& folder, int runs, int& rowsLeft) {
    ListInDialog shown(LVS_OWNERDATA);
    ListViewUIControl& list = shown.list;
    CPhonebook model(shown.dialog.Window());
    model.BindEntryList(&list);
    const std::wstring copy = folder + L"delete.qpb";
    testing_support::UiDriver driver;
    std::vector<double> afterConfirmation;
    std::chrono::steady_clock::time_point confirmed;
    const Stats withQuestion = Measure(
        runs,
        [&] {
            driver.Then([&](HWND question) {
                confirmed = std::chrono::steady_clock::now();
                testing_support::UiDriver::Press(question, IDOK);
            });
            model.DeleteSelection();
            UpdateWindow(list.ListWindow());
            afterConfirmation.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - confirmed).count());
        },
        [&] {
            model.ClosePhonebook();
            CopyFileW(source.c_str(), copy.c_str(), FALSE);
            model.store.isNewFormat = 1;
            model.store.Open(copy, 0, false);
            model.Refresh(true);
            ListView_SetItemState(list.ListWindow(), -1, LVIS_SELECTED, LVIS_SELECTED);
        });
    rowsLeft = list.GetItemCount();
    model.ClosePhonebook();
    model.BindEntryList(nullptr);
    std::sort(afterConfirmation.begin(), afterConfirmation.end());
    const Stats after{afterConfirmation[afterConfirmation.size() / 2], afterConfirmation.front(),
                      afterConfirmation.back(), runs};
    return {after, withQuestion};
}

int Argument(int argc, wchar_t** argv, const wchar_t* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], name) == 0)
            return std::max(1, _wtoi(argv[i + 1]));
    return fallback;
}

// Removes the temporary folder and what the engine left in it.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + data.cFileName).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = Argument(argc, argv, L"--runs", 15);
    const int records = Argument(argc, argv, L"--records", 1000);
    std::wstring secondFilter = L"an be";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wcscmp(argv[i], L"--filter") == 0)
            secondFilter = argv[i + 1];

    if (!TextResourceLoader::Initialize(ExeFolder() + L"Quilo\\Language Data\\V5.0\\en-US\\qztxtOL.dll",
                                        false)) {
        std::fprintf(stderr, "the English text library is missing beside the program\n");
        return 1;
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"model bench " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);

    int status = 0;
    std::vector<Row> table;
    std::vector<std::pair<int, DeleteStats>> deletes; // rows, and the times to delete them all
    std::vector<int> sizes{100, 500, records};
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [&](int n) { return n > records; }), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    std::printf("model_bench: %d runs per task, filter \"%ls\"\n", runs, secondFilter.c_str());
    for (const int size : sizes) {
        const std::wstring path = folder + L"bench-" + std::to_wstring(size) + L".qpb";
        TestDialog owner({}, 50, 50);
        CPhonebook model(owner.Window());
        model.store.isNewFormat = 1;
        if (!model.store.Create(path) || !model.store.Open(path, 0, false) || !model.store.isNewFormat ||
            !FillPhonebook(model, size)) {
            std::fprintf(stderr, "could not make the %d-record phonebook\n", size);
            RemoveFolder(folder);
            return 1;
        }
        std::printf("%d records (%d groups): measuring...\n", size, std::min(kGroupCount, size / 20));
        std::fflush(stdout);
        const KindResult stored = MeasureKind(model, 0, secondFilter, runs, false);
        const KindResult ownerData =
            MeasureKind(model, LVS_OWNERDATA, secondFilter, runs, size == sizes.back());
        table.push_back({"Refresh(true), filter \"\"", size, static_cast<int>(ownerData.fullNames.size()),
                         stored.full, ownerData.full, Differences(stored.fullNames, ownerData.fullNames)});
        table.push_back({"Refresh(true), filter", size, static_cast<int>(ownerData.filteredNames.size()),
                         stored.filtered, ownerData.filtered,
                         Differences(stored.filteredNames, ownerData.filteredNames)});
        table.push_back({"SortByColumn(0), alternating", size, static_cast<int>(ownerData.sortedNames.size()),
                         stored.sort, ownerData.sort,
                         Differences(stored.sortedNames, ownerData.sortedNames)});
        model.ClosePhonebook();
        int rowsLeft = 0;
        deletes.push_back({size, MeasureDeleteSelection(path, folder, runs, rowsLeft)});
        if (rowsLeft != 0) {
            std::fprintf(stderr, "DeleteSelection of %d records left %d rows\n", size, rowsLeft);
            status = 1;
        }
    }
    PrintTable(table);
    std::printf("\n%-16s %7s %10s %10s %10s\n", "task", "rows", "median ms", "min ms", "max ms");
    // DeleteSelection: from OK in the confirmation to the painted list; +question: from the
    // Delete, the confirmation's own showing included.
    for (const auto& [rows, stats] : deletes)
        std::printf("%-16s %7d %10.1f %10.1f %10.1f\n", "DeleteSelection", rows, stats.afterConfirmation.median,
                    stats.afterConfirmation.min, stats.afterConfirmation.max);
    for (const auto& [rows, stats] : deletes)
        std::printf("%-16s %7d %10.1f %10.1f %10.1f\n", "+question", rows, stats.withQuestion.median,
                    stats.withQuestion.min, stats.withQuestion.max);
    for (const auto& r : table)
        if (r.differences != 0)
            status = 1;
    const Row& full = table[table.size() - 3];
    std::printf(
        "\nBudget: a refresh of %d records within 16 ms: %s (owner data: median %.2f ms, max %.2f ms)\n",
        full.records, full.ownerData.median <= 16.0 ? "met" : "NOT met", full.ownerData.median,
        full.ownerData.max);
    RemoveFolder(folder);
    return status;
}
