// The CSV codec alone on files in memory (1k, 10k and 100k lines, to show its cost grows with the
// file's size and no faster), and pbtool's import and export of 1000 records on real files.
#include "pbtool/PhonebookTool.h"

#include "exchange/csv/CsvImporter.h"
#include "exchange/csv/CsvWriter.h"
#include "exchange/csv/MemorySink.h"
#include "exchange/csv/MemorySource.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using csv::CsvField;

// Every codec run here uses these six columns in this order, so the writer's output and the
// reader's input line up column for column.
csv::CsvLayout Layout() {
    csv::CsvLayout layout;
    layout.fields = {CsvField::Name,        CsvField::FaxNumber,    CsvField::Organization,
                     CsvField::PhoneNumber, CsvField::EmailAddress, CsvField::Mailbox};
    return layout;
}

// Records as people keep them: a quoted name with a comma now and then, dashes in fax numbers,
// a non-ASCII letter.
std::vector<std::u16string> Record(int i) {
    // The name varies by position: letter A to Z from i % 26, then é, then digit from i % 10. For
    // example, i = 27 gives "Person Bé7", and the names repeat every 130 records.
    const std::u16string n = std::u16string(u"Person ") + static_cast<char16_t>(u'A' + i % 26) + u"\u00e9" +
                             static_cast<char16_t>(u'0' + i % 10);
    // Every fifth record (i % 5 == 0) gets ", Jr." appended, putting a comma inside a field. The
    // fax digit is 1 + i % 9, so i = 27 gives "+49 30-1234-567".
    return {i % 5 == 0 ? n + u", Jr." : n,
            u"+49 30-" + std::u16string(1, static_cast<char16_t>(u'1' + i % 9)) + u"234-567",
            u"ACME Widgets GmbH",
            u"555 0100",
            u"person@example.org",
            u"7"};
}

// Builds the encoded file in memory. The timed loops only run on bytes made beforehand, so
// encoding and decoding are measured apart.
std::string File(int lines) {
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    csv::MemorySink sink;
    csv::CsvWriter writer(sink, layout, codec);
    for (int i = 0; i < lines; ++i)
        writer.WriteRecord(Record(i));
    // The bytes are taken from the sink only after Finish, the writer's last call.
    writer.Finish();
    return sink.bytes;
}

void BM_Read(benchmark::State& state) {
    // The file is made once, before the loop, so only the reading is timed.
    const std::string bytes = File(static_cast<int>(state.range(0)));
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    const csv::CsvRecordRules rules(u"0123456789 +()*#,./|-", u"0123456789");
    // A fresh source, reader and counters each pass make every iteration parse the whole file from
    // its first byte.
    for (auto _ : state) {
        csv::MemorySource source(bytes);
        csv::CsvReader reader(source, layout, codec);
        csv::ImportCounters counters;
        size_t chars = 0;
        // The callback adds each name's length and returns 0 through the comma operator. The sum
        // goes to DoNotOptimize, so the import's results are consumed and its work can't be
        // dropped.
        csv::CsvImporter().Run(
            reader, rules, [&](const csv::ImportedEntry& e) { return chars += e.name.size(), 0; }, counters);
        benchmark::DoNotOptimize(chars);
    }
    // Reports lines and bytes per second, so the three sizes can be compared by throughput rather
    // than by total time.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    // The records are built outside the timed loop, so only the writer's work is measured.
    std::vector<std::vector<std::u16string>> records;
    for (int i = 0; i < lines; ++i)
        records.push_back(Record(i));
    const csv::CsvLayout layout = Layout();
    const text::Windows1252 codec;
    for (auto _ : state) {
        // A new sink each pass keeps the output from growing across iterations.
        csv::MemorySink sink;
        csv::CsvWriter writer(sink, layout, codec);
        for (const auto& r : records)
            writer.WriteRecord(r);
        writer.Finish();
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_Write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Runs the tool in-process with empty input, and its output and error text thrown away. Only the
// exit code is returned.
int Tool(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    return pbengine::RunPhonebookTool(args, in, out, err);
}

fs::path Folder() {
    const fs::path dir = fs::current_path() / "csv-bench-files";
    fs::create_directories(dir);
    return dir;
}

// A whole `pbtool import-csv` of 1000 records into a new phonebook on disk (all of them one
// durable change of the phonebook, an engine batch).
void BM_PbtoolImport1000(benchmark::State& state) {
    const fs::path dir = Folder();
    const std::string csvFile = (dir / "in.csv").string(), book = (dir / "import.qpb").string();
    std::ofstream(csvFile, std::ios::binary) << File(1000);
    for (auto _ : state) {
        // Removing and recreating the phonebook is left out of the time, so each timed import
        // starts from an empty book.
        state.PauseTiming();
        fs::remove(book);
        Tool({"create", book});
        state.ResumeTiming();
        if (Tool({"import-csv", book, csvFile}) != 0)
            state.SkipWithError("import failed");
    }
}
// Real time counts the wall clock, including waits on the file system, not just the CPU time of
// the benchmark thread.
BENCHMARK(BM_PbtoolImport1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PbtoolExport1000(benchmark::State& state) {
    const fs::path dir = Folder();
    const std::string csvFile = (dir / "in.csv").string(), book = (dir / "export.qpb").string(),
                      out = (dir / "out.csv").string();
    std::ofstream(csvFile, std::ios::binary) << File(1000);
    // The book is filled once, so every timed export reads the same 1000 records.
    fs::remove(book);
    Tool({"create", book});
    Tool({"import-csv", book, csvFile});
    for (auto _ : state) {
        if (Tool({"export-csv", book, out}) != 0)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_PbtoolExport1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
