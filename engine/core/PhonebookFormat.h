#pragma once
#include "FileIo.h"
#include "PhonebookImage.h"

#include <string>
#include <vector>

namespace pbengine {

// The on-disk layout of both formats (engine/FORMAT.md): two checksummed header slots, a
// checksummed index and one checksummed blob per record. Parsing validates everything, so the
// rest of the engine works only on sound images.
class PhonebookFormat {
public:
    static constexpr uint32_t kSlotSize = 64;
    static constexpr uint32_t kHeaderSize = 2 * kSlotSize;
    static constexpr uint32_t kIndexEntrySize = 16;
    static constexpr uint16_t kVersion = 1;
    static constexpr uint64_t kMaxFileSize = 64u << 20; // far beyond 1000 records of any size
    static constexpr uint64_t kSlotSeed = 0x50425F534C4F5431ull;
    static constexpr uint64_t kIndexSeed = 0x50425F494E444558ull;
    static constexpr uint64_t kBlobSeed = 0x50425F424C4F4230ull;
    // The longest blob a record can have: every text at its width in the new format, and a
    // group's 999 members (a group has no other texts, so this is generous).
    static constexpr uint32_t kMaxBlobSize =
        4 + kTextCount + 2 * (kNameMax + kFaxMax + kOrganizationMax + kMailboxMax + kPhoneMax + kEmailMax) +
        2 + 2 * kMaxMembers;

    // Parses a whole file into `image`. Answers PB_OK or PB_BAD_FILE; every problem found is
    // appended to `problems` when it is given (the check command's report).
    static int Parse(const uint8_t* data, size_t size, PhonebookImage& image,
                     std::vector<std::string>* problems);
    // Reads the file through `io` and parses it; PB_IO_ERROR when it cannot be read.
    static int Load(FileIo& io, PhonebookImage& image, std::vector<std::string>* problems);
    // Reads only the two header slots and picks the newest valid one; false when none is.
    static bool ReadNewestSlot(FileIo& io, SlotInfo& slot, int& slotIndex);
    // Writes an empty phonebook of the given format into an empty file.
    static int Create(FileIo& io, Format format, uint64_t fileId);

    static std::vector<uint8_t> EncodeRecord(const Record& record, Format format);
    static void EncodeSlot(const SlotInfo& slot, uint8_t out[kSlotSize]);
    static bool DecodeSlot(const uint8_t in[kSlotSize], SlotInfo& slot);
    // The slot's fields as they stand, checksum and values unchecked (recovery reads damaged
    // slots too); a last id beyond 16 bits comes back as 0xFFFF.
    static void ReadSlotFields(const uint8_t in[kSlotSize], SlotInfo& slot);
    // Decodes one record blob exactly; false, with the reason in `problem`, when it does not.
    static bool DecodeBlob(const uint8_t* blob, size_t size, Format format, Record& record,
                           std::string* problem);
};

} // namespace pbengine
