// The vCard import of what the export writes, 1000 and 100,000 entries, so that reading and
// writing can be compared on the same file.
#include "VCardBenchEntries.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Read(benchmark::State& state) {
    const std::string file = vcard::WriteFile(vcardbench::Entries(static_cast<int>(state.range(0))), {});
    const vcard::ImportRules rules{u"0123456789 +()*#,./|-", u"0123456789"};
    for (auto _ : state) {
        const vcard::ImportFile read = vcard::ReadFile(file, rules);
        benchmark::DoNotOptimize(read.contacts.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_Read)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
