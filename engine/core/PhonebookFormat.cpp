/*
 * Decodes and validates whole phonebook files, and encodes their parts. Parse decodes both header
 * slots and tries the newest valid one, then the older one. For each slot it checks the index's
 * place and checksum. It then checks every index entry's id order, kind, blob bounds, blob
 * checksum, decoded contents and overlap, and finally the relations between records. Report
 * carries problems through all of this: given a list it keeps collecting for the check command;
 * without one, the first failure ends the attempt. Load reads the file through FileIo before
 * calling Parse. Create, EncodeSlot and EncodeRecord write the layout that the decoders read.
 */
#include "PhonebookFormat.h"

#include "ByteOrder.h"
#include "Checksum.h"
#include "PhonebookEngine.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace pbengine {
namespace {

// Collects problems; in open mode (no list) the first one decides.
class Report {
public:
    explicit Report(std::vector<std::string>* list) : list_(list) {}
    // Any problem marks the report failed, even when there is no list to keep its text.
    void Add(std::string text) {
        failed_ = true;
        if (list_)
            list_->push_back(std::move(text));
    }
    bool failed() const { return failed_; }
    bool wantsAll() const { return list_ != nullptr; }

private:
    std::vector<std::string>* list_;
    bool failed_ = false;
};

std::string Id(uint16_t id) {
    return "record " + std::to_string(id);
}

// Decodes one record blob; false (with a problem) when it is malformed.
bool DecodeRecord(const uint8_t* p, size_t size, Format format, Record& record, Report& report,
                  uint16_t expectId) {
    size_t at = 0;
    // need(n) asks whether n more bytes remain after at; it is written as a subtraction so it
    // never sums past size, and it relies on at never exceeding size.
    auto need = [&](size_t n) { return n <= size - at; };
    if (!need(4)) {
        report.Add(Id(expectId) + ": blob too short");
        return false;
    }
    record.id = Get16(p);
    record.kind = p[2];
    if (p[3] != kTextCount) {
        report.Add(Id(expectId) + ": blob holds " + std::to_string(p[3]) + " texts instead of 6");
        return false;
    }
    at = 4;
    // The new format stores each character in two bytes and the old in one; lengths count
    // characters, so a text of 3 characters takes 6 bytes in the new format.
    const size_t unit = format == Format::New ? 2 : 1;
    for (int t = 0; t < kTextCount; ++t) {
        if (!need(1)) {
            report.Add(Id(expectId) + ": blob ends inside its texts");
            return false;
        }
        // Each text is a one-byte character count followed by its characters; its length is
        // checked against kTextMax before any byte is read.
        size_t length = p[at++];
        if (length > kTextMax[t]) {
            report.Add(Id(expectId) + ": text " + std::to_string(t) + " is " + std::to_string(length) +
                       " characters long (at most " + std::to_string(kTextMax[t]) + ")");
            return false;
        }
        if (!need(length * unit)) {
            report.Add(Id(expectId) + ": blob ends inside text " + std::to_string(t));
            return false;
        }
        std::u16string& s = record.text[t];
        s.resize(length);
        for (size_t i = 0; i < length; ++i) {
            s[i] =
                unit == 2 ? static_cast<char16_t>(Get16(p + at + 2 * i)) : static_cast<char16_t>(p[at + i]);
            // A null character is refused, so decoded texts never contain one.
            if (s[i] == 0) {
                report.Add(Id(expectId) + ": text " + std::to_string(t) + " holds a null character");
                return false;
            }
        }
        at += length * unit;
    }
    if (!need(2)) {
        report.Add(Id(expectId) + ": blob ends before its member count");
        return false;
    }
    // After the texts come a 16-bit member count and that many 16-bit member ids.
    size_t count = Get16(p + at);
    at += 2;
    if (count > kMaxMembers || !need(count * 2)) {
        report.Add(Id(expectId) + ": member count " + std::to_string(count) + " does not fit");
        return false;
    }
    record.members.resize(count);
    for (size_t i = 0; i < count; ++i)
        record.members[i] = Get16(p + at + 2 * i);
    at += count * 2;
    // The blob must be used up exactly; e.g. a 20-byte blob whose fields end at byte 18 reports 2
    // stray bytes.
    if (at != size) {
        report.Add(Id(expectId) + ": " + std::to_string(size - at) + " stray bytes after the record");
        return false;
    }
    return true;
}

// Checks the records' relations: kinds, members, duplicates. Records are sorted by id.
void CheckRelations(const std::vector<Record>& records, Report& report) {
    // The binary search depends on records sorted by id, which ParseFromSlot's strictly rising id
    // check guarantees before this runs.
    auto find = [&](uint16_t id) -> const Record* {
        auto it = std::lower_bound(records.begin(), records.end(), id,
                                   [](const Record& r, uint16_t v) { return r.id < v; });
        return it != records.end() && it->id == id ? &*it : nullptr;
    };
    std::set<std::u16string> groupNames;
    std::set<std::pair<std::u16string, std::u16string>> entryKeys;
    for (const Record& r : records) {
        if (r.IsGroup()) {
            if (r.text[kName].empty())
                report.Add(Id(r.id) + ": group without a name");
            // Every text from kFax on must be empty in a group; only its name may be set.
            for (int t = kFax; t < kTextCount; ++t)
                if (!r.text[t].empty())
                    report.Add(Id(r.id) + ": group carries entry texts");
            // Group names must be unique among groups, while entries must be unique by name and
            // fax together, so an entry may share a group's name.
            if (!groupNames.insert(r.text[kName]).second)
                report.Add(Id(r.id) + ": group name taken by another group");
            std::set<uint16_t> seen;
            for (uint16_t m : r.members) {
                const Record* member = find(m);
                if (!member)
                    report.Add(Id(r.id) + ": member " + std::to_string(m) + " does not exist");
                else if (member->IsGroup())
                    report.Add(Id(r.id) + ": member " + std::to_string(m) + " is a group");
                // A listed-twice member is reported even when the same id also failed the
                // existence or kind check above.
                if (!seen.insert(m).second)
                    report.Add(Id(r.id) + ": member " + std::to_string(m) + " listed twice");
            }
        } else {
            if (!r.members.empty())
                report.Add(Id(r.id) + ": entry with members");
            if (!entryKeys.insert({r.text[kName], r.text[kFax]}).second)
                report.Add(Id(r.id) + ": name and fax number taken by another entry");
        }
        // Without a list the walk stops at the first record that fails, because only the outcome
        // matters then.
        if (report.failed() && !report.wantsAll())
            return;
    }
}

// Validates everything the slot refers to and fills the image; false when anything is wrong.
bool ParseFromSlot(const uint8_t* data, size_t size, const SlotInfo& slot, PhonebookImage& image,
                   Report& report) {
    const std::string where = "slot generation " + std::to_string(slot.generation) + ": ";
    // Offset plus length is added in 64 bits so that it cannot wrap around in 32.
    const uint64_t indexEnd = uint64_t(slot.index.offset) + slot.index.length;
    if (slot.recordCount > PB_MAX_RECORDS) {
        report.Add(where + "record count " + std::to_string(slot.recordCount) + " exceeds 1000");
        return false;
    }
    // The index must hold exactly one 16-byte entry per record, start after both slots and end
    // inside the file; recordCount is at most 1000 here, so the product fits in 32 bits.
    if (slot.index.length != slot.recordCount * PhonebookFormat::kIndexEntrySize ||
        slot.index.offset < PhonebookFormat::kHeaderSize || indexEnd > size) {
        report.Add(where + "index lies outside the file or does not match the record count");
        return false;
    }
    if (Checksum64(data + slot.index.offset, slot.index.length, PhonebookFormat::kIndexSeed) !=
        slot.indexChecksum) {
        report.Add(where + "index checksum mismatch");
        return false;
    }
    // A slot reaching this point passed DecodeSlot, so any magic other than the new one is the old
    // one.
    image.format = slot.magic == PB_MAGIC_NEW ? Format::New : Format::Old;
    image.slot = slot;
    // Every field of image is reset for each attempt, so a newer slot that failed leaves nothing
    // behind when the older one is tried.
    image.records.assign(slot.recordCount, Record{});
    image.blobs.assign(slot.recordCount, Extent{});
    image.used.clear();
    if (slot.index.length)
        image.used[slot.index.offset] = slot.index.length;
    bool ok = true;
    uint32_t previousId = 0;
    for (uint32_t i = 0; i < slot.recordCount; ++i) {
        const uint8_t* e = data + slot.index.offset + i * PhonebookFormat::kIndexEntrySize;
        const uint16_t id = Get16(e);
        const uint8_t kind = e[2];
        Extent blob{Get32(e + 4), Get32(e + 8), Get32(e + 12)};
        const uint32_t sum = blob.checksum;
        // Ids must rise strictly, which keeps records sorted and rules out duplicate ids; an id
        // error ends the attempt at once, even when problems are being collected.
        if (id == 0 || id == 0xFFFF || id <= previousId) {
            report.Add(where + "index entry " + std::to_string(i) + " has id " + std::to_string(id) +
                       " (ids must rise and lie in 1..65534)");
            return false;
        }
        previousId = id;
        if (id > slot.lastId) {
            report.Add(Id(id) + ": id above the last id handed out (" + std::to_string(slot.lastId) + ")");
            ok = false;
        }
        if (kind != PB_KIND_ENTRY && kind != PB_KIND_GROUP) {
            report.Add(Id(id) + ": unknown kind " + std::to_string(kind));
            ok = false;
        }
        // Bounds are tested in 64 bits, and the checksum is computed only once the blob is known
        // to lie inside the file.
        if (blob.offset < PhonebookFormat::kHeaderSize || uint64_t(blob.offset) + blob.length > size) {
            report.Add(Id(id) + ": blob points outside the file");
            ok = false;
        } else if (static_cast<uint32_t>(
                       Checksum64(data + blob.offset, blob.length, PhonebookFormat::kBlobSeed)) != sum) {
            report.Add(Id(id) + ": blob checksum mismatch");
            ok = false;
        } else {
            Record& r = image.records[i];
            if (DecodeRecord(data + blob.offset, blob.length, image.format, r, report, id)) {
                if (r.id != id || r.kind != kind) {
                    report.Add(Id(id) + ": blob names id " + std::to_string(r.id) + " kind " +
                               std::to_string(r.kind) + ", the index another");
                    ok = false;
                }
            } else {
                ok = false;
            }
            // Overlapping ranges would let one change overwrite another record.
            auto next = image.used.lower_bound(blob.offset);
            bool overlaps = (next != image.used.end() && next->first < blob.offset + blob.length);
            if (next != image.used.begin()) {
                auto prev = std::prev(next);
                overlaps = overlaps || uint64_t(prev->first) + prev->second > blob.offset;
            }
            // Zero-length blobs are refused here as well, and an overlapping blob is never added
            // to used.
            if (blob.length == 0 || overlaps) {
                report.Add(Id(id) + ": blob overlaps another record or the index");
                ok = false;
            } else {
                image.used[blob.offset] = blob.length;
            }
        }
        // blobs[i] is set even for a failing entry, so blobs stays parallel to records.
        image.blobs[i] = blob;
        if (!ok && !report.wantsAll())
            return false;
    }
    if (!ok)
        return false;
    std::vector<std::string> found;
    // Relations are checked on a separate Report so that, when collecting, each text gains the
    // slot prefix, and otherwise a single summary problem is added.
    Report collect(report.wantsAll() ? &found : nullptr);
    CheckRelations(image.records, collect);
    for (auto& text : found)
        report.Add(where + text);
    if (collect.failed() && !report.wantsAll())
        report.Add(where + "records contradict each other");
    return !collect.failed();
}

} // namespace

// Fields sit at fixed offsets in the 64-byte slot; bytes 4 to 7 and 48 to 55 stay zero, and the
// last 8 bytes hold the checksum of the first 56.
void PhonebookFormat::EncodeSlot(const SlotInfo& slot, uint8_t out[kSlotSize]) {
    std::memset(out, 0, kSlotSize);
    Put16(out, slot.magic);
    Put16(out + 2, kVersion);
    Put64(out + 8, slot.generation);
    Put64(out + 16, slot.fileId);
    Put32(out + 24, slot.index.offset);
    Put32(out + 28, slot.index.length);
    Put64(out + 32, slot.indexChecksum);
    Put32(out + 40, slot.recordCount);
    Put32(out + 44, slot.lastId);
    Put64(out + 56, Checksum64(out, 56, kSlotSeed));
}

void PhonebookFormat::ReadSlotFields(const uint8_t in[kSlotSize], SlotInfo& slot) {
    slot.magic = Get16(in);
    slot.generation = Get64(in + 8);
    slot.fileId = Get64(in + 16);
    slot.index = {Get32(in + 24), Get32(in + 28)};
    slot.indexChecksum = Get64(in + 32);
    slot.recordCount = Get32(in + 40);
    // The last id is stored in 32 bits; any value from 0xFFFF up is clamped to 0xFFFF.
    slot.lastId = static_cast<uint16_t>(std::min<uint32_t>(Get32(in + 44), 0xFFFF));
    slot.slotChecksum = Get64(in + 56);
}

bool PhonebookFormat::DecodeSlot(const uint8_t in[kSlotSize], SlotInfo& slot) {
    // The checksum is tested before any field is looked at, so fields of a slot with a wrong
    // checksum are never read.
    if (Checksum64(in, 56, kSlotSeed) != Get64(in + 56))
        return false;
    const uint16_t magic = Get16(in);
    // Besides a known magic and version, the slot must hold a last id below 0xFFFF, which matches
    // the id range 1..65534 that ParseFromSlot enforces.
    if ((magic != PB_MAGIC_NEW && magic != PB_MAGIC_OLD) || Get16(in + 2) != kVersion ||
        Get32(in + 44) >= 0xFFFF)
        return false;
    ReadSlotFields(in, slot);
    return true;
}

bool PhonebookFormat::DecodeBlob(const uint8_t* blob, size_t size, Format format, Record& record,
                                 std::string* problem) {
    std::vector<std::string> found;
    Report report(&found);
    // The id for the problem text comes from the blob's own first two bytes when there are any,
    // else 0.
    if (DecodeRecord(blob, size, format, record, report, size >= 2 ? Get16(blob) : 0))
        return true;
    if (problem && !found.empty()) {
        // Without the "record N: " that the check's report puts first: the caller names the record.
        const size_t colon = found.front().find(": ");
        *problem = colon == std::string::npos ? found.front() : found.front().substr(colon + 2);
    }
    return false;
}

int PhonebookFormat::Parse(const uint8_t* data, size_t size, PhonebookImage& image,
                           std::vector<std::string>* problems) {
    Report report(problems);
    if (size < kHeaderSize) {
        report.Add("file too short for a phonebook (" + std::to_string(size) + " bytes)");
        return PB_BAD_FILE;
    }
    if (size > kMaxFileSize) {
        report.Add("file too large for a phonebook");
        return PB_BAD_FILE;
    }
    SlotInfo slots[2];
    bool valid[2];
    // Slot i starts at byte i * 64; the size check above ensures that both slots lie inside the
    // data.
    for (int i = 0; i < 2; ++i)
        valid[i] = DecodeSlot(data + i * kSlotSize, slots[i]);
    if (!valid[0] && !valid[1]) {
        report.Add("no valid header slot: not a phonebook, or a damaged one");
        return PB_BAD_FILE;
    }
    // Two valid slots must agree on magic and fileId; otherwise neither can be preferred and the
    // file is refused.
    if (valid[0] && valid[1] && (slots[0].magic != slots[1].magic || slots[0].fileId != slots[1].fileId)) {
        report.Add("the two header slots belong to different phonebooks");
        return PB_BAD_FILE;
    }
    // Newest valid slot first; the older one is the state before the last change.
    int order[2] = {0, 1};
    // The higher generation goes first and a tie keeps slot 0 first; e.g. generations 7 and 8 try
    // slot 1 (8) and then slot 0 (7).
    if (!valid[0] || (valid[1] && slots[1].generation > slots[0].generation))
        std::swap(order[0], order[1]);
    for (int k = 0; k < 2; ++k) {
        const int s = order[k];
        if (!valid[s])
            continue;
        std::vector<std::string> found;
        // Each attempt's problems are held apart and passed on only when that slot fails.
        Report attempt(problems ? &found : nullptr);
        if (ParseFromSlot(data, size, slots[s], image, attempt)) {
            image.activeSlot = s;
            if (k == 1)
                report.Add("newest header slot refers to damaged data; the previous state was used");
            // A fallback to the older slot opens the file normally, but counts as a bad file when
            // problems are being collected, so the check command reports it.
            return k == 1 && problems ? PB_BAD_FILE : PB_OK;
        }
        for (auto& text : found)
            report.Add(text);
    }
    // A general message is added only when no attempt reported anything of its own.
    if (!report.failed())
        report.Add("no header slot refers to sound data");
    return PB_BAD_FILE;
}

int PhonebookFormat::Load(FileIo& io, PhonebookImage& image, std::vector<std::string>* problems) {
    uint64_t size = 0;
    if (!io.Size(size))
        return PB_IO_ERROR;
    if (size > kMaxFileSize || size < kHeaderSize) {
        if (problems)
            problems->push_back("file size " + std::to_string(size) + " is no phonebook's");
        return PB_BAD_FILE;
    }
    // The whole file, at most kMaxFileSize bytes, is read in a single call before parsing.
    std::vector<uint8_t> data(size);
    if (!io.Read(0, data.data(), data.size()))
        return PB_IO_ERROR;
    return Parse(data.data(), data.size(), image, problems);
}

bool PhonebookFormat::ReadNewestSlot(FileIo& io, SlotInfo& slot, int& slotIndex) {
    uint8_t header[kHeaderSize];
    // Only the two slots are read and checked here; the index and blobs they name are not
    // validated.
    if (!io.Read(0, header, sizeof header))
        return false;
    SlotInfo s[2];
    bool valid[2] = {DecodeSlot(header, s[0]), DecodeSlot(header + kSlotSize, s[1])};
    if (!valid[0] && !valid[1])
        return false;
    // The same choice as Parse: the higher generation wins, and a tie keeps slot 0.
    slotIndex = (!valid[0] || (valid[1] && s[1].generation > s[0].generation)) ? 1 : 0;
    slot = s[slotIndex];
    return true;
}

int PhonebookFormat::Create(FileIo& io, Format format, uint64_t fileId) {
    SlotInfo slot;
    slot.magic = format == Format::New ? PB_MAGIC_NEW : PB_MAGIC_OLD;
    slot.generation = 1;
    slot.fileId = fileId;
    // The new phonebook's index is empty and sits right after the header; its checksum is that of
    // no bytes, which Parse compares against. recordCount and lastId keep their zero defaults.
    slot.index = {kHeaderSize, 0};
    slot.indexChecksum = Checksum64(nullptr, 0, kIndexSeed);
    // Only the first slot is encoded; the second stays zero-filled until a later change writes it.
    uint8_t header[kHeaderSize] = {};
    EncodeSlot(slot, header);
    // One write: a create that fails part-way leaves no valid slot, never a wrong one.
    if (!io.Write(0, header, sizeof header) || !io.Flush())
        return PB_IO_ERROR;
    return PB_OK;
}

std::vector<uint8_t> PhonebookFormat::EncodeRecord(const Record& record, Format format) {
    const size_t unit = format == Format::New ? 2 : 1;
    // The size is 4 head bytes, one length byte plus the characters for each text, a 2-byte member
    // count and 2 bytes per member; e.g. six texts holding 3 and 5 characters in the new format
    // take 4 + 6 + 16 + 2 = 28 bytes.
    size_t size = 4 + 2 + 2 * record.members.size();
    for (const auto& t : record.text)
        size += 1 + t.size() * unit;
    std::vector<uint8_t> out(size);
    uint8_t* p = out.data();
    Put16(p, record.id);
    p[2] = record.kind;
    p[3] = kTextCount;
    p += 4;
    for (const auto& t : record.text) {
        *p++ = static_cast<uint8_t>(t.size());
        for (char16_t c : t) {
            if (unit == 2) {
                Put16(p, c);
                p += 2;
            } else {
                *p++ = static_cast<uint8_t>(c);
            }
        }
    }
    // The member count is written in 16 bits; DecodeRecord accepts at most kMaxMembers of them.
    Put16(p, static_cast<uint16_t>(record.members.size()));
    p += 2;
    for (uint16_t m : record.members) {
        Put16(p, m);
        p += 2;
    }
    return out;
}

} // namespace pbengine
