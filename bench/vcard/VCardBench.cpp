// The vCard export on files in memory, 1000 and 100,000 entries: the cost per entry should stay
// the same from the one to the other.
#include "VCardBenchEntries.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Write(benchmark::State& state) {
    const std::vector<vcard::ExportEntry> entries = vcardbench::Entries(static_cast<int>(state.range(0)));
    const std::vector<std::u16string> emptyGroups = {u"Leer"};
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = vcard::WriteFile(entries, emptyGroups);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Write)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
