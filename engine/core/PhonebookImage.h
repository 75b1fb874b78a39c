#pragma once
#include "Record.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pbengine {

struct Extent {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t checksum = 0; // of a record blob: low 32 bits of its checksum (FORMAT.md)
};

// What the active header slot says (see FORMAT.md).
struct SlotInfo {
    uint16_t magic = 0;
    uint64_t generation = 0;
    uint64_t fileId = 0;
    Extent index;
    uint64_t indexChecksum = 0;
    uint32_t recordCount = 0;
    uint16_t lastId = 0;
    uint64_t slotChecksum = 0;
};

// A whole validated phonebook in memory: records sorted by id, where each one lives in the
// file, and which byte ranges are in use (so that a change writes only to free space).
struct PhonebookImage {
    Format format = Format::New;
    int activeSlot = 0; // 0 or 1
    SlotInfo slot;
    std::vector<Record> records;       // sorted by id
    std::vector<Extent> blobs;         // blobs[i] holds records[i]
    std::map<uint32_t, uint32_t> used; // offset -> length of every range in use, header excluded

    // Index into records, or -1.
    int Find(uint16_t id) const;
};

} // namespace pbengine
