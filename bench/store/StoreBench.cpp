// Store timings under Wine, with the real engine beside the program:
//  - SetSearchPattern + Enumerate over 1000 records (empty filter and a two-word filter);
//  - converting a 1000-record old-format phonebook (900 entries, 100 groups of 5 members).
// Each figure is the median of several runs, in milliseconds.
#include "store/PhonebookDB.h"

#include "platform/TextConversion.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Returns the running program's folder with its trailing backslash, so that a file name can be
// appended directly; MakeOldBook uses it to find the engine DLL.
std::wstring ExeFolder() {
    wchar_t file[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, file, MAX_PATH * 4);
    std::wstring path(file);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Only work is timed; prepare runs untimed before each run. The times are sorted and the middle
// one taken: with 9 runs that is index 4, the fifth fastest; with an even count, the upper of the
// two middle values.
double MedianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The item goes through InitRecord, ResetRecord and ItemToRecord before AddEntry, and the record
// is freed whatever AddEntry returns; the caller compares that code with PB_OK.
template <class Record> int Add(PhonebookDB& db, const std::wstring& name, const std::wstring& fax) {
    PhonebookItem item{};
    wcsncpy(item.name, name.c_str(), 31);
    wcsncpy(item.fax, fax.c_str(), 46);
    wcscpy(item.organization, L"Example Trading Ltd");
    item.itemType = PB_ITEM_TYPE_ENTRY;
    Record record{};
    db.InitRecord(record);
    db.ResetRecord(record);
    db.ItemToRecord(record, item);
    const int rc = db.AddEntry(record, false);
    db.FreeRecord(record);
    return rc;
}

std::wstring EntryName(int i) {
    static const wchar_t* first[] = {L"Anna", L"Bert",  L"Carla", L"Dieter",
                                     L"Eva",  L"Frank", L"Gina",  L"Hugo"};
    // Cycles eight first names with the number as suffix, e.g. 10 gives "Carla Berg10", so every
    // name is distinct and groups can name entries again by number.
    return std::wstring(first[i % 8]) + L" Berg" + std::to_wstring(i);
}

// Fills an open phonebook with 900 entries and 100 groups of five members.
template <class Record> bool Fill(PhonebookDB& db) {
    for (int i = 0; i < 900; ++i)
        if (Add<Record>(db, EntryName(i), L"+49 30 " + std::to_wstring(100000 + i)) != PB_OK)
            return false;
    for (int g = 0; g < 100; ++g) {
        std::wstring name = L"Group " + std::to_wstring(g);
        uint16_t id = 0;
        if (!db.CreateGroup(name, &id, false))
            return false;
        for (int m = 0; m < 5; ++m) {
            // Group g takes entries 9g to 9g+4: group 0 takes 0 to 4, group 99 takes 891 to 895,
            // all below 900, so each member matches an entry added above with the same fax.
            const int i = g * 9 + m;
            if (!db.AddToGroup(id, EntryName(i), L"+49 30 " + std::to_wstring(100000 + i)))
                return false;
        }
    }
    return true;
}

bool MakeOldBook(const std::wstring& path) {
    // The engine's PbCreatePhonebook makes the empty old-format file; its handle is closed and the
    // DLL freed before PhonebookDB opens the file itself.
    HMODULE engine = LoadLibraryW((ExeFolder() + L"qzfpd02.dll").c_str());
    auto create = engine ? reinterpret_cast<PFN_PbCreatePhonebook>(
                               reinterpret_cast<void (*)()>(GetProcAddress(engine, "PbCreatePhonebook")))
                         : nullptr;
    PBHEADER header{};
    header.file = -1;
    // Stays -1 when the DLL or its entry point is missing, so the check below fails.
    int rc = -1;
    if (create)
        create(&header, pb::ToAnsi(path).c_str(), &rc);
    if (header.file != -1)
        CloseHandle(reinterpret_cast<HANDLE>(PbHeaderHandle(header)));
    if (engine)
        FreeLibrary(engine);
    if (rc != PB_OK)
        return false;
    PhonebookDB db;
    db.LocateEngine();
    // isNewFormat must be 0, so the opened file is the old format and gets filled with PBE
    // records.
    return db.Open(path, 0, false) && db.isNewFormat == 0 && Fill<PBE>(db);
}

} // namespace

int wmain() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"store bench " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring newBook = folder + L"listing.qpb";
    const std::wstring oldBook = folder + L"old.pb";
    const std::wstring converted = folder + L"old.qpb";
    int status = 0;

    {
        PhonebookDB db;
        db.LocateEngine();
        // WPBE records here, against PBE for the old-format book.
        if (!db.Create(newBook) || !Fill<WPBE>(db)) {
            std::fprintf(stderr, "could not make the 1000-record phonebook\n");
            return 1;
        }
        PhonebookItemList items;
        for (const wchar_t* filter : {L"", L"an ber"}) {
            const double ms = MedianMs(
                51, [] {},
                [&] {
                    db.SetSearchPattern(filter);
                    db.Enumerate(items, true);
                });
            std::printf(
                "SetSearchPattern+Enumerate, 1000 records, filter \"%ls\": %zu items, median %.3f ms\n",
                filter, items.Size(), ms);
        }
    }

    if (!MakeOldBook(oldBook)) {
        std::fprintf(stderr, "could not make the 1000-record old-format phonebook\n");
        status = 1;
    } else {
        bool ok = true;
        // Each run first deletes the converted file, so every conversion writes it anew; ok stays
        // false once any of the nine runs fails.
        const double ms = MedianMs(
            9, [&] { DeleteFileW(converted.c_str()); },
            [&] {
                PhonebookDB db;
                db.LocateEngine();
                // The path is set without Open, leaving the old file to ConvertOldFormat.
                db.path = oldBook;
                ok = db.ConvertOldFormat() && ok;
            });
        std::printf("ConvertOldFormat, 1000 records (900 entries, 100 groups of 5): %s, median %.1f ms\n",
                    ok ? "converted" : "FAILED", ms);
        status = ok ? 0 : 1;
    }
    DeleteFileW(newBook.c_str());
    DeleteFileW(oldBook.c_str());
    DeleteFileW(converted.c_str());
    RemoveDirectoryW(folder.c_str());
    return status;
}
