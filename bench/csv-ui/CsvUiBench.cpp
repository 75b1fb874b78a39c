// Timings of the CSV import and export as the settings dialog runs them, under Wine: the real
// engine beside the program, a model whose list lies in a visible dialog, real files in a
// temporary folder.
//
//  - export: the entries of a 1000-record phonebook (the list as the model fills it) written to a
//    new file, the file deleted before each run;
//  - import: that file read into a new empty phonebook, made afresh before each run.
// Both with the dialog's defaults (UTF-8, carriage return and line feed, comma, every field).
//  - vcard-export, vcard-import: the same entries as a vCard file, written and read back the
//    same way (the import under its progress window once the file is long).
//  - conversion: an old-format phonebook of as many records (entries, and a few groups with
//    members) converted to the new format as the main window converts one (ConvertAndOpen),
//    the new file deleted before each run and checked after it.
// Usage: csv_ui_bench.exe [--runs N] [--records N]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "exchange/csv/CsvImporter.h"
#include "ui/csv/CImportExportDlg.h"
#include "ui/csv/CsvExportRun.h"
#include "ui/csv/CsvImportRun.h"
#include "ui/csv/CsvRunSettings.h"
#include "ui/csv/CsvText.h"
#include "ui/csv/VCardImportRun.h"
#include "text/CodePage.h"
#include "exchange/csv/win/Win32File.h"
#include "model/CPhonebook.h"
#include "model/ListViewUIControl.h"
#include "platform/TextResourceLoader.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/TestDialog.h"

namespace {

using testing_support::TestDialog;

constexpr int kListId = 1045;
// The old-format phonebook of the conversion: its last records are groups of members.
constexpr int kConversionGroups = 10;
constexpr int kMembersPerGroup = 20;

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

struct Stats {
    double median = 0, min = 0, max = 0;
};

// The settings of a vCard run as the dialog gives them once a .vcf file is chosen.
class VCardSettings : public CsvRunSettings {
public:
    VCardSettings(CPhonebook& model, HWND owner, std::wstring path)
        : model_(model), owner_(owner), path_(std::move(path)) {}
    std::wstring FilePath() const override { return path_; }
    CPhonebook& Phonebook() const override { return model_; }
    bool VCard() const override { return true; }
    HWND MessageOwner() const override { return owner_; }
    bool MessagesRightToLeft() const override { return false; }
    csv::CsvLayout Layout() const override { return {}; }
    bool MatchHeadings() const override { return false; }
    const csv::CsvHeadingMap& HeadingMap() const override { return headings_; }
    std::vector<csv::CsvField> CheckedFields() const override { return {}; }
    std::unique_ptr<csv::ByteSource> OpenFileToRead(const std::wstring& path) override {
        return csv::Win32File::OpenForReading(path);
    }
    std::unique_ptr<csv::ByteSink> CreateFileToWrite(const std::wstring& path) override {
        return csv::Win32File::CreateForWriting(path);
    }

private:
    CPhonebook& model_;
    HWND owner_;
    std::wstring path_;
    csv::CsvHeadingMap headings_;
};

// One run of `work` after `prepare`, in ms.
double TimeOnce(const std::function<bool()>& work, const std::function<void()>& prepare, bool& failed) {
    TestDialog::Pump();
    prepare();
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        failed = true;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Stats Summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

Stats Measure(int runs, const std::function<bool()>& work, const std::function<void()>& prepare,
              bool& failed) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(TimeOnce(work, prepare, failed));
    return Summary(times);
}

// Values as people keep them: names with accents and commas, organizations with quotes, numbers
// with dashes, a few mailboxes.
const wchar_t* const kFirstNames[] = {L"Anna",  L"Bernd", L"Carla",  L"Daniel", L"Élodie", L"Frank",
                                      L"Greta", L"Hans",  L"Ingrid", L"Jürgen", L"Karin",  L"Lukas"};
const wchar_t* const kLastNames[] = {L"Becker", L"Schmidt", L"Weber", L"Wagner",  L"Hoffmann", L"Koch",
                                     L"Müller", L"Klein",   L"Wolf",  L"Neumann", L"Braun",    L"Lange"};
const wchar_t* const kOrganizations[] = {L"Becker & Sons", L"Nordlicht, GmbH", L"", L"The \"Town\" Hall",
                                         L""};

// Adds `count` entries to the open phonebook; `ids` (may be null) receives their ids.
bool AddEntries(CPhonebook& model, int count, std::vector<uint16_t>* ids = nullptr) {
    for (int i = 0; i < count; ++i) {
        const std::wstring name = std::wstring(kFirstNames[i % std::size(kFirstNames)]) + L" " +
                                  kLastNames[(i / std::size(kFirstNames)) % std::size(kLastNames)] + L" " +
                                  std::to_wstring(i);
        const std::wstring fax = L"+49 30 555-" + std::to_wstring(10000 + i);
        const std::wstring phone = i % 3 ? L"030 555 " + std::to_wstring(20000 + i) : L"";
        const std::wstring email = i % 2 ? L"person" + std::to_wstring(i) + L"@example.com" : L"";
        const std::wstring mailbox = i % 7 ? L"" : std::to_wstring(1 + i % 999);
        uint16_t id = 0;
        if (model.AddNewEntry(name, fax, kOrganizations[i % std::size(kOrganizations)], phone, email, mailbox,
                              false, false, &id) != PB_OK)
            return false;
        if (ids)
            ids->push_back(id);
    }
    return true;
}

bool FillPhonebook(CPhonebook& model, int records) {
    if (!AddEntries(model, records))
        return false;
    model.Refresh(true);
    return model.GetRowCount() == records;
}

// The shape of the old-format phonebook for `records` records.
struct OldBook {
    int entries = 0, groups = 0, membersPerGroup = 0;
    explicit OldBook(int records)
        : entries(records - std::min(kConversionGroups, records / 2)), groups(records - entries),
          membersPerGroup(std::min(kMembersPerGroup, entries / std::max(groups, 1))) {}
};

std::wstring GroupName(int group) {
    return L"Group " + std::to_wstring(group + 1);
}

// An old-format phonebook made by the engine's 8-bit table and filled through the model: the
// entries, then the groups, each with members of its own spread over the entries.
bool MakeOldFormatPhonebook(CPhonebook& model, const std::wstring& path, const OldBook& book) {
    model.ClosePhonebook();
    model.store.isNewFormat = 1;
    if (!store_test::CreateOldFormatFile(path) || !model.store.Open(path, 0, false) ||
        model.store.isNewFormat)
        return false;
    std::vector<uint16_t> ids;
    if (!AddEntries(model, book.entries, &ids))
        return false;
    for (int g = 0; g < book.groups; ++g) {
        uint16_t group = 0;
        if (model.AddOrFindGroup(GroupName(g), group) != PB_OK)
            return false;
        for (int m = 0; m < book.membersPerGroup; ++m)
            if (model.store.EngineAddToGroup(group, ids[g + m * book.groups]) != PB_OK)
                return false;
    }
    model.ClosePhonebook();
    return true;
}

// Whether the open phonebook is the new-format copy of the old one: every record, and every
// group with all its members. A faster conversion must still bring all of it across.
bool HoldsConvertedBook(CPhonebook& model, const OldBook& book) {
    if (!model.IsOpen() || !model.store.isNewFormat ||
        store_test::ListNames(model.store).size() != static_cast<size_t>(book.entries + book.groups))
        return false;
    for (int g = 0; g < book.groups; ++g) {
        const uint16_t id = store_test::IdOf(model.store, L"[" + GroupName(g) + L"]");
        if (id == 0 ||
            store_test::MemberNames(model.store, id).size() != static_cast<size_t>(book.membersPerGroup))
            return false;
    }
    return true;
}

void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = Argument(argc, argv, L"--runs", 11);
    const int records = Argument(argc, argv, L"--records", 1000);
    if (!TextResourceLoader::Initialize(ExeFolder() + L"Quilo\\Language Data\\V5.0\\en-US\\qztxtOL.dll",
                                        false)) {
        std::fprintf(stderr, "the English text library is missing beside the program\n");
        return 1;
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"csv bench " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring source = folder + L"source.qpb";
    const std::wstring csvFile = folder + L"entries.csv";

    bool failed = false;
    {
        TestDialog dialog({{L"SysListView32", kListId, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 5, 5, 290, 290, L""}},
                          300, 300);
        ListViewUIControl list(kListId);
        list.Attach(dialog.Window());
        CPhonebook model(dialog.Window());
        model.BindEntryList(&list);
        model.store.isNewFormat = 1;
        if (!model.store.Create(source) || !model.store.Open(source, 0, false) ||
            !FillPhonebook(model, records)) {
            std::fprintf(stderr, "could not make the %d-record phonebook\n", records);
            RemoveFolder(folder);
            return 1;
        }

        CImportExportDlg exporting(dialog.Window(), CImportExportDlg::kModeExport, &model, true);
        exporting.path = csvFile;
        const Stats exportStats = Measure(
            runs, [&] { return CsvExportRun(exporting).Run(); }, [&] { DeleteFileW(csvFile.c_str()); },
            failed);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(csvFile.c_str(), GetFileExInfoStandard, &data);

        int book = 0;
        // A new empty phonebook for every run of an import.
        const auto newBook = [&] {
            model.ClosePhonebook();
            const std::wstring target = folder + L"import " + std::to_wstring(++book) + L".qpb";
            model.store.isNewFormat = 1;
            if (!model.store.Create(target) || !model.store.Open(target, 0, false))
                failed = true;
            model.Refresh(true);
        };
        CImportExportDlg importing(dialog.Window(), CImportExportDlg::kModeImport, &model, true);
        importing.path = csvFile;
        // The import's own share: the file read and every record judged, with no store behind.
        const csv::CsvLayout layout = importing.Layout();
        const Stats readStats = Measure(
            runs,
            [&] {
                auto file = csv::Win32File::OpenForReading(csvFile);
                if (!file)
                    return false;
                const text::CodePage& codePage = text::SystemCodePage();
                csv::CsvReader reader(*file, layout, codePage);
                const csv::CsvRecordRules rules(AsU16(model.faxCharacters), AsU16(model.mailboxCharacters));
                csv::ImportCounters counters;
                const auto count = [](const csv::ImportedEntry&) { return csv::CsvImporter::kAdded; };
                const bool done = csv::CsvImporter().Run(reader, rules, count, counters);
                if (counters.added != records)
                    std::fprintf(stderr, "read: %d of %d records accepted\n", counters.added, records);
                return done && counters.added == records;
            },
            [] {}, failed);
        // The same entries as a vCard file, written from the source phonebook.
        const std::wstring vcardFile = folder + L"entries.vcf";
        VCardSettings vcardSettings(model, dialog.Window(), vcardFile);
        const Stats vcardExportStats = Measure(
            runs, [&] { return CsvExportRun(vcardSettings).Run(); }, [&] { DeleteFileW(vcardFile.c_str()); },
            failed);
        WIN32_FILE_ATTRIBUTE_DATA vcardData{};
        GetFileAttributesExW(vcardFile.c_str(), GetFileExInfoStandard, &vcardData);

        // Both imports into new phonebooks, one after the other in turn, so that the disk's
        // flushes, which most of their time is, weigh on both alike.
        const auto csvImport = [&] {
            CsvImportRun run(importing);
            const bool done = run.Run();
            if (run.counters.added != records)
                std::fprintf(stderr, "import: %d of %d records added (%d processed, %d rejected, %d duplicates)\n",
                             run.counters.added, records, run.counters.processed, run.counters.rejected,
                             run.counters.duplicates);
            return done && run.counters.added == records;
        };
        const auto vcardImport = [&] {
            VCardImportRun run(vcardSettings);
            const bool done = run.Run();
            if (run.counts.added != records)
                std::fprintf(stderr, "vcard-import: %d of %d contacts added\n", run.counts.added, records);
            return done && run.counts.added == records;
        };
        std::vector<double> csvTimes, vcardTimes;
        for (int i = 0; i < runs; ++i) {
            csvTimes.push_back(TimeOnce(csvImport, newBook, failed));
            vcardTimes.push_back(TimeOnce(vcardImport, newBook, failed));
        }
        const Stats importStats = Summary(csvTimes);
        const Stats vcardImportStats = Summary(vcardTimes);
        model.Refresh(true);
        const int imported = model.GetRowCount();
        model.ClosePhonebook();

        // The conversion, each run from the same old file to a new file deleted before it (an
        // existing one would make the conversion ask whether to replace it).
        const OldBook oldBook(records);
        const std::wstring oldPath = folder + L"old format.pb";
        const std::wstring convertedPath = PhonebookDB::NewFormatPath(oldPath);
        Stats conversionStats;
        if (!MakeOldFormatPhonebook(model, oldPath, oldBook)) {
            std::fprintf(stderr, "could not make the %d-record old-format phonebook\n", records);
            failed = true;
        } else {
            bool cleared = false;
            const auto clear = [&] {
                model.ClosePhonebook();
                DeleteFileW(convertedPath.c_str());
                cleared = !store_test::Exists(convertedPath);
            };
            const auto convert = [&] { return cleared && model.ConvertAndOpen(oldPath); };
            std::vector<double> times;
            for (int i = 0; i < runs; ++i) {
                times.push_back(TimeOnce(convert, clear, failed));
                if (!HoldsConvertedBook(model, oldBook)) {
                    std::fprintf(stderr, "conversion: run %d left no whole new-format copy\n", i + 1);
                    failed = true;
                }
            }
            conversionStats = Summary(times);
            model.ClosePhonebook();
        }

        std::printf("csv_ui_bench: %d records, %d runs, file of %lu bytes (UTF-8, CR LF, comma, 6 fields)\n",
                    records, runs, data.nFileSizeLow);
        std::printf("%-12s %10s %10s %10s\n", "task", "median ms", "min ms", "max ms");
        std::printf("%-12s %10.1f %10.1f %10.1f\n", "export", exportStats.median, exportStats.min,
                    exportStats.max);
        std::printf("%-12s %10.1f %10.1f %10.1f\n", "import", importStats.median, importStats.min,
                    importStats.max);
        std::printf("%-12s %10.1f %10.1f %10.1f   (the import without the store: read and judge only)\n",
                    "read", readStats.median, readStats.min, readStats.max);
        std::printf("%-12s %10.1f %10.1f %10.1f   (a vCard file of %lu bytes)\n", "vcard-export",
                    vcardExportStats.median, vcardExportStats.min, vcardExportStats.max, vcardData.nFileSizeLow);
        std::printf("%-12s %10.1f %10.1f %10.1f\n", "vcard-import", vcardImportStats.median, vcardImportStats.min,
                    vcardImportStats.max);
        std::printf("%-12s %10.1f %10.1f %10.1f   (an old-format phonebook: %d entries, %d groups of %d)\n",
                    "conversion", conversionStats.median, conversionStats.min, conversionStats.max,
                    oldBook.entries, oldBook.groups, oldBook.membersPerGroup);
        if (imported != records) {
            std::fprintf(stderr, "the last import listed %d entries, not %d\n", imported, records);
            failed = true;
        }
    }
    RemoveFolder(folder);
    if (failed)
        std::fprintf(stderr, "a run failed\n");
    return failed ? 1 : 0;
}
