// The body of the libFuzzer target, also replayed by tests/engine over kept inputs: an arbitrary file goes
// through open, enumerate (both tables, with and without a pattern), get by id and by name, one add and
// remove, and a batch of every kind of change; and through recovery, whose new phonebook must check clean.
//
// Input: byte 0 picks options, the rest is the file. When bit 0 is set the checksums are
// recomputed first, so that mutations reach the structural checks behind them.
#include "FuzzOneInput.h"
#include "text/CodePage.h"

#include "ByteOrder.h"
#include "Checksum.h"
#include "EngineApi.h"
#include "MemoryFile.h"
#include "PhonebookFormat.h"
#include "PhonebookRecovery.h"

#include <cstring>

using namespace pbengine;

void pbengine::FixChecksums(std::vector<uint8_t>& f) {
    if (f.size() < PhonebookFormat::kHeaderSize)
        return;
    for (int s = 0; s < 2; ++s) {
        uint8_t* slot = f.data() + s * PhonebookFormat::kSlotSize;
        const uint64_t at = Get32(slot + 24), length = Get32(slot + 28);
        if (at + length <= f.size()) {
            for (uint64_t e = at; e + 16 <= at + length; e += 16) {
                const uint64_t blob = Get32(&f[e + 4]), size = Get32(&f[e + 8]);
                if (blob + size <= f.size())
                    Put32(&f[e + 12], static_cast<uint32_t>(
                                          Checksum64(f.data() + blob, size, PhonebookFormat::kBlobSeed)));
            }
            Put64(slot + 32, Checksum64(f.data() + at, length, PhonebookFormat::kIndexSeed));
        }
        Put64(slot + 56, Checksum64(slot, 56, PhonebookFormat::kSlotSeed));
    }
}

namespace {

template <class Table, class Ch> void Walk(EngineCore& core, MemoryFile& io, const void* pattern) {
    typename Table::Entry rec{};
    Ch buffers[PB_FIELD_COUNT][PB_FIELD_BUFFER_CHARS];
    Ch* fields[PB_FIELD_COUNT];
    for (int i = 0; i < PB_FIELD_COUNT; ++i)
        fields[i] = buffers[i];
    uint16_t members[PB_MAX_RECORDS];
    rec.fields = fields;
    rec.members = members;
    uint16_t position = PB_POSITION_FIRST;
    int done = 0;
    for (int guard = 0; !done && guard < 2 * PB_MAX_RECORDS; ++guard)
        EngineApi<Table>::FindNext(core, io, 1, &rec, pattern, &position, &done);
}

bool SameRecords(const Record& a, const Record& b) {
    if (a.id != b.id || a.kind != b.kind || a.members != b.members)
        return false;
    for (int t = 0; t < kTextCount; ++t)
        if (a.text[t] != b.text[t])
            return false;
    return true;
}

// Recovery reads whatever it is given and makes only phonebooks that check clean; from a file
// that checks clean itself it gives back exactly the records the file holds.
void CheckRecovery(const std::vector<uint8_t>& file) {
    PhonebookRecovery::Result result = PhonebookRecovery::Salvage(file.data(), file.size());
    if (!result.readable)
        return;
    auto rebuilt = std::make_shared<MemoryFile::Bytes>();
    MemoryFile out(rebuilt);
    if (PhonebookRecovery::Rebuild(result, out, 7) != PB_OK)
        __builtin_trap();
    PhonebookImage made;
    std::vector<std::string> problems;
    if (PhonebookFormat::Parse(rebuilt->data(), rebuilt->size(), made, &problems) != PB_OK ||
        !problems.empty())
        __builtin_trap();
    if (made.records.size() != result.records.size())
        __builtin_trap();
    PhonebookImage original;
    problems.clear();
    if (PhonebookFormat::Parse(file.data(), file.size(), original, &problems) != PB_OK || !problems.empty())
        return;
    if (!result.lost.empty() || !result.dropped.empty() || made.records.size() != original.records.size() ||
        made.format != original.format)
        __builtin_trap();
    for (size_t i = 0; i < made.records.size(); ++i)
        if (!SameRecords(made.records[i], original.records[i]))
            __builtin_trap();
}

} // namespace

int pbengine::FuzzOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    auto bytes = std::make_shared<std::vector<uint8_t>>(data + 1, data + size);
    if (data[0] & 1)
        FixChecksums(*bytes);
    CheckRecovery(*bytes);

    text::Windows1252 codec;
    EngineCore core(codec);
    MemoryFile io(bytes);
    Format format;
    if (core.Open(io, 1, format) != PB_OK)
        return 0;

    WPBHEADER wide{};
    PBHEADER narrow{};
    EngineApi<WideTable>::FillHeader(&wide, format, 1, false);
    EngineApi<NarrowTable>::FillHeader(&narrow, format, 1, false);

    char16_t wpiece[2][PB_PATTERN_PIECE_CHARS] = {u"a*", u"1*"};
    char npiece[2][PB_PATTERN_PIECE_CHARS] = {"a*", "1*"};
    PbPatternBlock wblocks[3] = {{wpiece[0], 1, 1, {}}, {wpiece[1], 1, 1, {}}, {nullptr, 1, 0, {}}};
    PbPatternBlock nblocks[3] = {{npiece[0], 1, 1, {}}, {npiece[1], 1, 1, {}}, {nullptr, 1, 0, {}}};
    // The pattern is an array of pointers to blocks; the blocks themselves lie anywhere.
    PbPatternElement wpattern[3] = {&wblocks[1], &wblocks[0], &wblocks[2]};
    PbPatternElement npattern[3] = {&nblocks[0], &nblocks[1], &nblocks[2]};
    Walk<WideTable, char16_t>(core, io, nullptr);
    Walk<WideTable, char16_t>(core, io, wpattern);
    Walk<NarrowTable, char>(core, io, npattern);

    WPBE rec{};
    uint16_t members[PB_MAX_RECORDS];
    rec.members = members;
    for (uint16_t id : {1, 2, 3, 1000})
        EngineApi<WideTable>::Get(core, io, 1, &wide, &rec, nullptr, nullptr, id);
    EngineApi<WideTable>::Get(core, io, 1, &wide, &rec, u"a", u"1", PB_ID_BY_NAME);

    // A change must keep the file sound.
    WPBE add{};
    std::memcpy(add.name, u"fuzz", 10);
    add.kind = PB_KIND_ENTRY;
    if (EngineApi<WideTable>::Add(core, io, 1, &wide, &add) == PB_OK) {
        core.Remove(io, 1, add.id);
        PhonebookImage image;
        std::vector<std::string> problems;
        if (PhonebookFormat::Parse(bytes->data(), bytes->size(), image, &problems) != PB_OK)
            __builtin_trap();
    }

    // So must a batch of every kind of change over whatever the file held.
    if (core.BeginBatch(io, 1) == PB_OK) {
        Record r;
        r.text[kName] = u"batch";
        uint16_t entry = 0, group = 0;
        core.Add(io, 1, r, entry);
        core.Modify(io, 1, 1, r);
        r.kind = PB_KIND_GROUP;
        core.Add(io, 1, r, group);
        core.AddToGroup(io, 1, group, entry);
        core.AddToGroup(io, 1, group, 2);
        core.RemoveFromGroup(io, 1, group, entry);
        core.Remove(io, 1, 2);
        core.Remove(io, 1, entry);
        PhonebookImage image;
        if (core.CommitBatch(io, 1) != PB_OK ||
            PhonebookFormat::Parse(bytes->data(), bytes->size(), image, nullptr) != PB_OK)
            __builtin_trap();
    }
    return 0;
}
