#include "PhonebookRecovery.h"

#include "ByteOrder.h"
#include "Checksum.h"
#include "EngineCore.h"
#include "PhonebookEngine.h"
#include "PhonebookFormat.h"

#include <algorithm>
#include <map>
#include <set>

namespace pbengine {
namespace {

const char* const kSlotName[2] = {"A", "B"};

enum class SlotState { Missing, Blank, Valid, Damaged };

// One state of the file that records can be read from: a header slot and the index it names.
struct Source {
    int slot = 0;
    SlotInfo info;
    bool valid = false; // the slot passed its own checks
    Format format = Format::New;
};

struct IndexEntry {
    uint16_t id;
    uint8_t kind;
    Extent blob;
};

// The index a slot names. Sound when its checksum matches; otherwise the entries that lie in
// the file are still read, and each is judged by its own blob's checks.
struct IndexRead {
    bool usable = false;
    bool sound = false;
    std::vector<IndexEntry> entries;
};

std::u16string FromAscii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

bool AllZero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

std::string SlotText(int slot) {
    return std::string("header slot ") + kSlotName[slot];
}

IndexRead ReadIndex(const uint8_t* data, size_t size, const Source& source, std::vector<std::string>& notes) {
    IndexRead out;
    const Extent& index = source.info.index;
    const std::string where = SlotText(source.slot) + "'s index";
    if (index.length % PhonebookFormat::kIndexEntrySize != 0 ||
        index.length > PB_MAX_RECORDS * PhonebookFormat::kIndexEntrySize) {
        notes.push_back(where + " has a length no index has");
        return out;
    }
    if (index.length == 0) {
        out.usable = out.sound =
            source.info.indexChecksum == Checksum64(nullptr, 0, PhonebookFormat::kIndexSeed);
        if (!out.sound)
            notes.push_back(where + " is empty but its checksum does not say so");
        return out;
    }
    if (index.offset < PhonebookFormat::kHeaderSize || index.offset >= size) {
        notes.push_back(where + " (" + std::to_string(index.length / PhonebookFormat::kIndexEntrySize) +
                        " records) lies outside the file");
        return out;
    }
    const uint64_t end = std::min<uint64_t>(uint64_t(index.offset) + index.length, size);
    out.sound = end == uint64_t(index.offset) + index.length &&
                Checksum64(data + index.offset, index.length, PhonebookFormat::kIndexSeed) ==
                    source.info.indexChecksum;
    // A damaged slot is trusted only as far as its index checksum vouches for the index's
    // place, length and content.
    if (!out.sound && !source.valid) {
        notes.push_back(where + " does not match the checksum the damaged slot holds");
        return out;
    }
    out.usable = true;
    const uint32_t entries = index.length / PhonebookFormat::kIndexEntrySize;
    if (end < uint64_t(index.offset) + index.length)
        notes.push_back(where + " is cut short by the end of the file: " +
                        std::to_string((end - index.offset) / PhonebookFormat::kIndexEntrySize) + " of its " +
                        std::to_string(entries) + " entries remain, each checked on its own");
    else if (!out.sound)
        notes.push_back(where + " is damaged (checksum mismatch): its " + std::to_string(entries) +
                        " entries were checked one by one");
    for (uint64_t at = index.offset; at + PhonebookFormat::kIndexEntrySize <= end;
         at += PhonebookFormat::kIndexEntrySize) {
        const uint8_t* e = data + at;
        out.entries.push_back({Get16(e), e[2], Extent{Get32(e + 4), Get32(e + 8), Get32(e + 12)}});
    }
    return out;
}

// The record an index entry names, when its blob passes every check of its own; otherwise
// the reason, and the name when that much of the blob can still be read.
bool ReadEntry(const uint8_t* data, size_t size, Format format, const IndexEntry& e, Record& record,
               PhonebookRecovery::Lost& lost) {
    lost.id = e.id;
    lost.kind = e.kind == PB_KIND_ENTRY || e.kind == PB_KIND_GROUP ? e.kind : 0;
    if (e.id == 0 || e.id == 0xFFFF || lost.kind == 0) {
        lost.reason = "index entry names no record (id " + std::to_string(e.id) + ", kind " +
                      std::to_string(e.kind) + ")";
        return false;
    }
    if (e.blob.offset < PhonebookFormat::kHeaderSize || e.blob.length == 0 ||
        e.blob.length > PhonebookFormat::kMaxBlobSize || uint64_t(e.blob.offset) + e.blob.length > size) {
        lost.reason = e.blob.offset < size && e.blob.length <= PhonebookFormat::kMaxBlobSize
                          ? "record cut short by the end of the file"
                          : "index entry points outside the file";
        // The name comes first in the blob, so a cut record may still show it.
        if (e.blob.offset >= PhonebookFormat::kHeaderSize && e.blob.offset < size) {
            Record partial;
            std::string ignored;
            const size_t have = std::min<size_t>(size - e.blob.offset, PhonebookFormat::kMaxBlobSize);
            // Decoding stops at the first text that runs past the bytes there are; the texts
            // before it are kept.
            PhonebookFormat::DecodeBlob(data + e.blob.offset, have, format, partial, &ignored);
            if (!partial.text[kName].empty()) {
                lost.name = partial.text[kName];
                lost.nameRead = true;
            }
        }
        return false;
    }
    const uint8_t* blob = data + e.blob.offset;
    const bool sumOk =
        static_cast<uint32_t>(Checksum64(blob, e.blob.length, PhonebookFormat::kBlobSeed)) == e.blob.checksum;
    std::string problem;
    const bool decoded = PhonebookFormat::DecodeBlob(blob, e.blob.length, format, record, &problem);
    if (!record.text[kName].empty()) {
        lost.name = record.text[kName];
        lost.nameRead = true;
    }
    if (!sumOk) {
        lost.reason = "record blob checksum mismatch";
        return false;
    }
    if (!decoded) {
        lost.reason = "record blob does not decode: " + problem;
        return false;
    }
    if (record.id != e.id || record.kind != e.kind) {
        lost.reason = "record blob names id " + std::to_string(record.id) + " kind " +
                      std::to_string(record.kind) + ", the index another";
        return false;
    }
    return true;
}

} // namespace

bool PhonebookRecovery::Result::Complete() const {
    if (!readable || !newestStateWhole || !lost.empty() || !dropped.empty())
        return false;
    return std::none_of(records.begin(), records.end(), [](const Salvaged& s) { return s.previousState; });
}

PhonebookRecovery::Result PhonebookRecovery::Salvage(const uint8_t* data, size_t size) {
    Result result;
    SlotState state[2];
    SlotInfo info[2];
    for (int s = 0; s < 2; ++s) {
        if (size < (s + 1) * PhonebookFormat::kSlotSize) {
            state[s] = SlotState::Missing; // reported below with what it means
            continue;
        }
        const uint8_t* p = data + s * PhonebookFormat::kSlotSize;
        if (PhonebookFormat::DecodeSlot(p, info[s])) {
            state[s] = SlotState::Valid;
        } else if (AllZero(p, PhonebookFormat::kSlotSize)) {
            state[s] = SlotState::Blank; // never written: a file that has seen no change yet
        } else {
            state[s] = SlotState::Damaged;
            PhonebookFormat::ReadSlotFields(p, info[s]);
            result.notes.push_back(SlotText(s) + " is damaged");
        }
    }

    // Valid slots, newest first. Two valid slots of different phonebooks cannot both be
    // believed; the newer one is taken and the other left alone.
    std::vector<Source> sources;
    for (int s = 0; s < 2; ++s)
        if (state[s] == SlotState::Valid)
            sources.push_back({s, info[s], true, info[s].magic == PB_MAGIC_NEW ? Format::New : Format::Old});
    std::sort(sources.begin(), sources.end(),
              [](const Source& a, const Source& b) { return a.info.generation > b.info.generation; });
    bool otherMayBeNewer = false; // a slot that could hold a later change than the one read
    if (sources.size() == 2 && (sources[0].info.magic != sources[1].info.magic ||
                                sources[0].info.fileId != sources[1].info.fileId)) {
        result.notes.push_back(SlotText(sources[1].slot) + " belongs to another phonebook; it was not used");
        sources.pop_back();
        otherMayBeNewer = true;
    }
    if (!sources.empty()) {
        // A damaged slot of this file with an older generation held the state before; one
        // that reads otherwise may have held the last change, which is then lost.
        const SlotInfo& newest = sources[0].info;
        for (int s = 0; s < 2; ++s)
            if ((state[s] == SlotState::Damaged || state[s] == SlotState::Missing) &&
                !(state[s] == SlotState::Damaged && info[s].fileId == newest.fileId &&
                  info[s].magic == newest.magic && info[s].generation < newest.generation)) {
                otherMayBeNewer = true;
                result.notes.push_back(SlotText(s) +
                                       (state[s] == SlotState::Missing ? " is cut off and may" : " may") +
                                       " have held the last change; if so, that change is lost");
            }
    } else {
        for (int s = 0; s < 2; ++s)
            if (state[s] == SlotState::Missing)
                result.notes.push_back(SlotText(s) + " is cut off: the file ends before it");
        // No valid slot: a damaged one still leads to its records when its index matches the
        // checksum it holds. Its format is taken from whichever slot still names one.
        for (int s = 0; s < 2; ++s) {
            if (state[s] != SlotState::Damaged)
                continue;
            auto known = [](uint16_t m) { return m == PB_MAGIC_NEW || m == PB_MAGIC_OLD; };
            uint16_t magic = info[s].magic;
            if (!known(magic) && state[s ^ 1] == SlotState::Damaged)
                magic = info[s ^ 1].magic;
            if (!known(magic))
                continue;
            sources.push_back({s, info[s], false, magic == PB_MAGIC_NEW ? Format::New : Format::Old});
        }
        std::sort(sources.begin(), sources.end(),
                  [](const Source& a, const Source& b) { return a.info.generation > b.info.generation; });
        otherMayBeNewer = true; // generations of damaged slots are not vouched for
    }

    std::map<uint16_t, Salvaged> got;
    std::map<uint16_t, Lost> missing;
    // Once one state's index has been read whole, it says which records exist: an older
    // state only fills in what that one cannot give, and never brings back what it removed.
    bool haveList = false;
    std::set<uint16_t> listed;
    for (size_t k = 0; k < sources.size(); ++k) {
        const Source& source = sources[k];
        const bool first = k == 0; // the newest state; what comes from later sources is older
        if (source.valid)
            result.lastId = std::max(result.lastId, source.info.lastId);
        const IndexRead index = ReadIndex(data, size, source, result.notes);
        if (!index.usable)
            continue;
        if (!result.readable) {
            result.readable = true;
            result.format = source.format;
        }
        if (source.format != result.format) {
            result.notes.push_back(SlotText(source.slot) + " is of the other format; it was not used");
            continue;
        }
        if (first && source.valid && index.sound && !otherMayBeNewer)
            result.newestStateWhole = true;
        size_t nameless = 0; // entries too damaged to name a record (a zeroed stretch has many)
        for (const IndexEntry& e : index.entries) {
            if (got.count(e.id) || (haveList && !listed.count(e.id)))
                continue;
            Salvaged s;
            Lost lost;
            if (ReadEntry(data, size, source.format, e, s.record, lost)) {
                s.previousState = !first;
                got[e.id] = std::move(s);
                missing.erase(e.id);
            } else if (lost.kind != 0 && e.id != 0 && e.id != 0xFFFF) {
                if (!index.sound)
                    lost.reason += " (the index naming it is damaged too)";
                Lost& known = missing[e.id];
                if (known.reason.empty() || (!known.nameRead && lost.nameRead))
                    known = std::move(lost); // keep the most telling account of it
            } else {
                ++nameless;
            }
        }
        if (nameless)
            result.notes.push_back(SlotText(source.slot) + "'s index: " + std::to_string(nameless) +
                                   " entries name no record (no id or no known kind)");
        if (index.sound && !haveList) {
            haveList = true;
            for (const IndexEntry& e : index.entries)
                listed.insert(e.id);
            // What a damaged newer index named but this sound one lacks is either a record of
            // the last change or a damaged entry's garbage; both are reported lost as named.
        }
    }
    if (!result.readable)
        result.notes.push_back("no header slot leads to an index: nothing could be read");
    for (auto& [id, s] : got) {
        result.lastId = std::max(result.lastId, id);
        result.records.push_back(std::move(s));
    }
    for (auto& [id, l] : missing)
        result.lost.push_back(std::move(l));
    return result;
}

int PhonebookRecovery::Rebuild(Result& result, FileIo& io, uint64_t fileId) {
    int rc = PhonebookFormat::Create(io, result.format, fileId);
    if (rc != PB_OK)
        return rc;
    // Texts go in as the damaged file holds them: the new phonebook has the same format, so
    // no conversion (and no code page) is involved.
    EngineCore core(text::SystemCodePage());
    const uint64_t key = 1;
    Format format;
    if ((rc = core.Open(io, key, format)) != PB_OK)
        return rc;
    // One change for the whole phonebook: the placeholders that keep ids (up to 65534 adds and
    // removes) and a group's members one by one cost nothing on the way.
    if ((rc = core.BeginBatch(io, key)) != PB_OK)
        return rc;

    uint16_t lastId = 0;
    bool placeholderWorks = true;
    // Ids are handed out from the last one up, so an id is kept by using up the ones before
    // it the way a removed record did: a placeholder added and removed again.
    Record placeholder;
    placeholder.text[kName].assign(1, u'\x01'); // a name no one types
    unsigned variant = 0;
    auto useUpTo = [&](uint16_t id) -> int {
        while (placeholderWorks && lastId < id) {
            uint16_t got = 0;
            int r = core.Add(io, key, placeholder, got);
            if (r == PB_DUPLICATE) {
                // A record with that very name and fax number: another fax number, until one is free.
                placeholder.text[kFax] = FromAscii(std::to_string(++variant));
                continue;
            }
            if (r == PB_IO_ERROR)
                return r;
            if (r != PB_OK) {
                // Full: the remaining ids cannot be kept.
                placeholderWorks = false;
                break;
            }
            if ((r = core.Remove(io, key, got)) != PB_OK)
                return r;
            if (got != lastId + 1) {
                // Past 65534 the engine reuses the lowest free id: rising ids are over.
                placeholderWorks = false;
                break;
            }
            lastId = got;
        }
        return PB_OK;
    };

    std::map<uint16_t, uint16_t> newIds;
    for (Salvaged& s : result.records) {
        if ((rc = useUpTo(static_cast<uint16_t>(s.record.id - 1))) != PB_OK)
            return rc;
        uint16_t got = 0;
        rc = core.Add(io, key, s.record, got);
        if (rc == PB_IO_ERROR)
            return rc;
        if (rc != PB_OK) {
            Lost lost;
            lost.id = s.record.id;
            lost.kind = s.record.kind;
            lost.name = s.record.text[kName];
            lost.nameRead = true;
            lost.reason = rc == PB_DUPLICATE
                              ? "the new phonebook refused it: its name (and fax number) are taken"
                          : rc == PB_FULL ? "the new phonebook refused it: 1000 records already"
                                          : "the new phonebook refused it: a group without a name";
            result.lost.push_back(std::move(lost));
            continue;
        }
        s.newId = got;
        lastId = std::max(lastId, got);
        newIds[s.record.id] = got;
    }
    if ((rc = useUpTo(result.lastId)) != PB_OK)
        return rc;

    for (const Salvaged& s : result.records) {
        if (!s.newId || !s.record.IsGroup())
            continue;
        for (uint16_t member : s.record.members) {
            auto it = newIds.find(member);
            std::string reason;
            if (it == newIds.end()) {
                reason = "the member was not recovered";
            } else {
                rc = core.AddToGroup(io, key, s.newId, it->second);
                if (rc == PB_IO_ERROR)
                    return rc;
                if (rc != PB_OK)
                    reason = "the member is a group";
            }
            if (!reason.empty())
                result.dropped.push_back({s.record.id, member, reason});
        }
    }
    result.records.erase(std::remove_if(result.records.begin(), result.records.end(),
                                        [](const Salvaged& s) { return s.newId == 0; }),
                         result.records.end());
    std::sort(result.lost.begin(), result.lost.end(),
              [](const Lost& a, const Lost& b) { return a.id < b.id; });
    rc = core.CommitBatch(io, key);
    core.Forget(key);
    return rc;
}

} // namespace pbengine
