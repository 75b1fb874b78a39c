// Timings of the phonebook model's list under Wine: a real list view in a visible dialog, the
// real engine beside the program, a 1000-record phonebook in a temporary folder.
//
// Each task is measured twice in the same run:
//  - "ours": the model as shipped (Refresh fills rows already sorted, SortItems reads each key
//    once);
//  - "literal": the straightforward way, written here as a yardstick: after every inserted row the
//    whole list is sorted with LVM_SORTITEMS, and every comparison finds both rows by id with
//    LVM_FINDITEM and reads both cell texts (49 characters, brackets dropped, compared
//    case-insensitively).
// A refresh counts the search, the fill, the sort and the repaint (UpdateWindow on the list).
// Usage: model_bench.exe [--runs N] [--literal-runs N] [--records N] [--filter TEXT]
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/TextResourceLoader.h"
#include "tests/support/TestDialog.h"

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

using testing_support::TestDialog;

constexpr int kListId = 1045;
constexpr int kSortTextChars = 50; // the literal comparison reads at most 49 characters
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

// ---- The literal reference -------------------------------------------------------------------

struct LiteralSort {
    HWND list;
    int column;
    bool descending;
};

int FindRowById(HWND list, LPARAM id) {
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = id;
    return static_cast<int>(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

std::wstring CellText(HWND list, int row, int column, int maxChars) {
    std::wstring buffer(static_cast<size_t>(maxChars), L'\0');
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = maxChars;
    const int length =
        static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    buffer.resize(static_cast<size_t>(std::clamp(length, 0, maxChars - 1)));
    return buffer;
}

std::wstring WithoutBrackets(std::wstring text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c == L'[' || c == L']'; }),
               text.end());
    return text;
}

int CALLBACK LiteralCompare(LPARAM first, LPARAM second, LPARAM context) {
    const auto* sort = reinterpret_cast<const LiteralSort*>(context);
    const std::wstring a =
        WithoutBrackets(CellText(sort->list, FindRowById(sort->list, first), sort->column, kSortTextChars));
    const std::wstring b =
        WithoutBrackets(CellText(sort->list, FindRowById(sort->list, second), sort->column, kSortTextChars));
    return sort->descending ? _wcsicmp(b.c_str(), a.c_str()) : _wcsicmp(a.c_str(), b.c_str());
}

void LiteralSortItems(ListViewUIControl& list, int column, bool descending) {
    LiteralSort context{list.ListWindow(), column, descending};
    SendMessageW(list.ListWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                 reinterpret_cast<LPARAM>(&LiteralCompare));
}

// Search, then one row per listed item with a sort of the whole list after each, then repaint.
void LiteralRefresh(CPhonebook& model, ListViewUIControl& list, PhonebookItemList& items) {
    items.Clear();
    model.store.SetSearchPattern(model.filterText);
    model.store.Enumerate(items, true);
    list.DeleteAllItems();
    list.SetRedraw(false);
    for (const auto& held : items) {
        const PhonebookItem& item = *held.Get();
        const std::wstring fax = item.fax;
        if (fax.find_first_not_of(model.faxCharacters) != std::wstring::npos)
            continue;
        const int row = list.AddItem(static_cast<uint16_t>(item.id), false);
        list.SetItemText(row, 0, item.name, false);
        if (item.itemType == PB_ITEM_TYPE_ENTRY)
            list.SetItemText(row, 1, fax, false);
        LiteralSortItems(list, 0, false);
    }
    list.DeselectAll();
    list.SelectItem(0);
    list.SetRedraw(true);
    UpdateWindow(list.ListWindow());
}

std::vector<std::wstring> Column0(const ListViewUIControl& list) {
    std::vector<std::wstring> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetItemText(row, 0, kReadBackChars));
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
    int rows;
    Stats ours, literal;
    int differences;
};

void PrintTable(const std::vector<Row>& table) {
    std::printf("\n%-34s %5s | %-26s | %-30s | %8s | %s\n", "task", "rows", "ours ms: median (min-max) n",
                "literal ms: median (min-max) n", "lit/ours", "same order");
    std::printf("%s\n", std::string(132, '-').c_str());
    for (const auto& r : table)
        std::printf("%-34s %5d | %7.2f (%6.2f-%6.2f) %3d | %9.1f (%8.1f-%8.1f) %2d | %8.1f | %s\n",
                    r.task.c_str(), r.rows, r.ours.median, r.ours.min, r.ours.max, r.ours.runs,
                    r.literal.median, r.literal.min, r.literal.max, r.literal.runs,
                    r.literal.median / r.ours.median,
                    r.differences == 0 ? "yes" : ("NO, " + std::to_string(r.differences) + " rows").c_str());
}

// Where a full refresh of ours spends its time, piece by piece, next to the list view's own
// cost of taking the rows unsorted.
void PrintBreakdown(TestDialog& dialog, CPhonebook& model, ListViewUIControl& list, int runs) {
    model.SetFilterText(L"");
    model.Refresh(true);
    UpdateWindow(list.ListWindow());
    const int rows = list.GetItemCount();
    PhonebookItemList items;
    const Stats enumerate = Measure(runs, [&] {
        model.store.SetSearchPattern(L"");
        model.store.Enumerate(items, true);
    });
    const Stats keys = Measure(runs, [&] {
        std::vector<std::pair<std::wstring, const PhonebookItem*>> keyed;
        for (const auto& item : items)
            keyed.emplace_back(ListViewUIControl::SortKey(item->name), item.Get());
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return ListViewUIControl::CompareSortKeys(a.first, b.first) < 0;
        });
    });
    const Stats populate = Measure(runs, [&] { model.Populate(true); });
    const Stats repaint = Measure(
        runs, [&] { UpdateWindow(list.ListWindow()); }, [&] { model.Populate(true); });
    const Stats clear = Measure(
        runs, [&] { list.DeleteAllItems(); }, [&] { model.Populate(true); });
    // The same, with the parent answering the list's "deleting all rows" notice with TRUE, which
    // tells the list to skip its notice per row.
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != LVN_DELETEALLITEMS)
            return FALSE;
        SetWindowLongPtrW(dialog.Window(), DWLP_MSGRESULT, TRUE);
        return TRUE;
    };
    const Stats quietClear = Measure(
        runs, [&] { list.DeleteAllItems(); }, [&] { model.Populate(true); });
    dialog.onMessage = nullptr;
    const Stats bare = Measure(runs, [&] {
        list.DeleteAllItems();
        list.SetRedraw(false);
        for (const auto& item : items) {
            const int row = list.AddItem(static_cast<uint16_t>(item->id), false);
            list.SetItemText(row, 0, item->name, false);
            if (item->itemType == PB_ITEM_TYPE_ENTRY)
                list.SetItemText(row, 1, item->fax, false);
        }
        list.SetRedraw(true);
    });
    std::printf("\nWhere a refresh of %d rows goes (ours, medians of %d runs, ms):\n", rows, runs);
    std::printf("  SetSearchPattern + Enumerate            %7.2f\n", enumerate.median);
    std::printf("  sort keys of the items (no list)        %7.2f\n", keys.median);
    std::printf("  Populate(true), whole (no repaint)      %7.2f\n", populate.median);
    std::printf("    of which: delete all rows             %7.2f\n", clear.median);
    std::printf("    delete all rows, no notice per row    %7.2f (parent answers the list's notice)\n",
                quietClear.median);
    std::printf("  repaint (UpdateWindow after Populate)   %7.2f\n", repaint.median);
    std::printf("  list view alone: rows inserted unsorted %7.2f (delete, insert, texts; no model)\n",
                bare.median);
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
    const int literalRuns = Argument(argc, argv, L"--literal-runs", 3);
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
    const std::wstring path = folder + L"bench.qpb";

    int status = 0;
    {
        // About the main window's list: 28 rows visible, so the repaint has real work.
        TestDialog dialog({{L"SysListView32", kListId, LVS_REPORT | LVS_SHOWSELALWAYS, 5, 5, 290, 290, L""}},
                          300, 300);
        ListViewUIControl list(kListId);
        list.Attach(dialog.Window());
        CPhonebook model(dialog.Window());
        model.BindEntryList(&list);
        model.store.isNewFormat = 1;
        if (!model.store.Create(path) || !model.store.Open(path, 0, false) || !model.store.isNewFormat ||
            !FillPhonebook(model, records)) {
            std::fprintf(stderr, "could not make the %d-record phonebook\n", records);
            RemoveFolder(folder);
            return 1;
        }
        RECT client = {};
        GetClientRect(list.ListWindow(), &client);
        std::printf(
            "model_bench: %d records (%d groups), list %ldx%ld px, %d runs (literal refresh: %d runs)\n",
            records, std::min(kGroupCount, records / 20), client.right, client.bottom, runs, literalRuns);

        std::vector<Row> table;
        PhonebookItemList literalItems;
        for (const std::wstring& text : {std::wstring(), secondFilter}) {
            const wchar_t* filter = text.c_str();
            model.SetFilterText(filter);
            const Stats ours = Measure(runs, [&] {
                model.Refresh(true);
                UpdateWindow(list.ListWindow());
            });
            const auto oursRows = Column0(list);
            std::printf("filter \"%ls\": %zu rows; timing the literal refresh...\n", filter, oursRows.size());
            std::fflush(stdout);
            const Stats literal = Measure(literalRuns, [&] { LiteralRefresh(model, list, literalItems); });
            const auto literalRows = Column0(list);
            char task[64];
            std::snprintf(task, sizeof task, "Refresh(true), filter \"%ls\"", filter);
            table.push_back(
                {task, static_cast<int>(oursRows.size()), ours, literal, Differences(oursRows, literalRows)});
        }

        // Column sorts on the full list; each run sorts the other way round, so every run moves
        // every row.
        model.SetFilterText(L"");
        model.Refresh(true);
        const Stats ours = Measure(runs, [&] {
            model.SortByColumn(0);
            UpdateWindow(list.ListWindow());
        });
        const auto oursRows = Column0(list);
        model.Refresh(true);
        bool descending = false;
        const Stats literal = Measure(runs, [&] {
            LiteralSortItems(list, 0, descending);
            descending = !descending;
            UpdateWindow(list.ListWindow());
        });
        const auto literalRows = Column0(list);
        // Both alternate starting ascending, so both end in the same direction.
        table.push_back({"SortByColumn(0), alternating", static_cast<int>(oursRows.size()), ours, literal,
                         Differences(oursRows, literalRows)});
        PrintTable(table);

        PrintBreakdown(dialog, model, list, runs);

        const Row& full = table.front();
        std::printf("\nBudget: a refresh of %d records within 16 ms: %s (median %.2f ms, max %.2f ms)\n",
                    records, full.ours.median <= 16.0 ? "met" : "NOT met", full.ours.median, full.ours.max);
        for (const auto& r : table)
            if (r.differences != 0)
                status = 1;
        model.ClosePhonebook();
    }
    RemoveFolder(folder);
    return status;
}
