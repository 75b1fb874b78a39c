#include "EngineCore.h"

#include "PhonebookEngine.h"
#include "PhonebookFormat.h"
#include "text/Cut.h"

#include <algorithm>
#include <cstring>

namespace pbengine {
namespace {
constexpr size_t kMaxCachedFiles = 16;

// Entry texts cut to their widths, never inside a character (a surrogate pair in the new
// format, a double-byte character in the old); a group keeps its name only. The store cuts
// before it calls and tells the user, so this only guards the file against other callers.
size_t WholeUnits(const std::u16string& s, size_t max, Format format, const text::CodePage& page) {
    if (s.size() <= max)
        return s.size();
    if (format == Format::New)
        return text::WholeLength(s, max);
    const std::string bytes(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(max) + 1);
    return text::WholeLength(bytes, max, page);
}

int Normalize(Record& r, Format format, const text::CodePage& page) {
    if (r.kind != PB_KIND_ENTRY && r.kind != PB_KIND_GROUP)
        return PB_ERROR;
    for (int t = 0; t < kTextCount; ++t) {
        auto& s = r.text[t];
        s.erase(std::find(s.begin(), s.end(), u'\0'), s.end());
        s.resize(WholeUnits(s, kTextMax[t], format, page));
        if (r.IsGroup() && t != kName)
            s.clear();
    }
    if (r.IsGroup() && r.text[kName].empty())
        return PB_ERROR;
    return PB_OK;
}

// Another record with the same key: the same group name, or the same entry name and fax.
bool Taken(const PhonebookImage& image, const Record& r, uint16_t except) {
    for (const Record& other : image.records) {
        if (other.id == except || other.kind != r.kind || other.text[kName] != r.text[kName])
            continue;
        if (r.IsGroup() || other.text[kFax] == r.text[kFax])
            return true;
    }
    return false;
}
} // namespace

int EngineCore::Fresh(FileIo& io, uint64_t key, Cached*& out, bool verifyBatch) {
    static_assert(sizeof(Cached::header) == PhonebookFormat::kHeaderSize);
    auto it = cache_.find(key);
    // Inside a batch the header is read again only at the commit. A batch needs a read-write
    // open, which keeps every other writer out of the file, so the read at each call could only
    // find what it found at the begin; under Wine that read cost more than the change itself.
    if (!verifyBatch && it != cache_.end() && it->second->batch) {
        out = it->second.get();
        return PB_OK;
    }
    uint8_t header[PhonebookFormat::kHeaderSize];
    if (!io.Read(0, header, sizeof header))
        return PB_BAD_FILE;
    if (it != cache_.end() && std::memcmp(it->second->header, header, sizeof header) == 0) {
        out = it->second.get();
        return PB_OK;
    }
    if (it != cache_.end() && it->second->batch) {
        // Another writer changed the file under an open batch: committing would overwrite
        // that change, and going on from the file would mix its state with the batch's. The
        // batch ends, and the caller hears of it.
        cache_.erase(it);
        return PB_ERROR;
    }
    // A writer in another process may commit while we read: the load counts only when the
    // header is the same before and after it (generations only grow, so equal is unchanged).
    auto fresh = std::make_unique<Cached>();
    int rc = PB_BAD_FILE;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !io.Read(0, header, sizeof header))
            return PB_IO_ERROR;
        rc = PhonebookFormat::Load(io, fresh->image, nullptr);
        if (!io.Read(0, fresh->header, sizeof header))
            rc = PB_IO_ERROR;
        else if (std::memcmp(fresh->header, header, sizeof header) != 0)
            rc = PB_BAD_FILE; // changed under us: read again
        else
            break;
    }
    if (rc != PB_OK) {
        if (it != cache_.end())
            cache_.erase(it);
        return rc;
    }
    if (cache_.size() >= kMaxCachedFiles && it == cache_.end()) {
        // Room for a new handle, never at the cost of an open batch (whose changes exist
        // nowhere else): with batches on every cached handle the cache grows instead.
        auto victim =
            std::find_if(cache_.begin(), cache_.end(), [](const auto& c) { return !c.second->batch; });
        if (victim != cache_.end())
            cache_.erase(victim);
    }
    out = fresh.get();
    cache_[key] = std::move(fresh);
    return PB_OK;
}

int EngineCore::Open(FileIo& io, uint64_t key, Format& format) {
    std::lock_guard lock(mutex_);
    cache_.erase(key); // a new open: whatever was cached under this handle value is stale
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc == PB_OK)
        format = cached->image.format;
    return rc;
}

void EngineCore::Forget(uint64_t key) {
    std::lock_guard lock(mutex_);
    cache_.erase(key);
}

int EngineCore::BeginBatch(FileIo& io, uint64_t key) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    if (cached->batch)
        return PB_ERROR;
    cached->batch = std::make_unique<Batch>(cached->image);
    return PB_OK;
}

int EngineCore::CommitBatch(FileIo& io, uint64_t key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end() || !it->second->batch)
        return PB_ERROR;
    Cached* cached = nullptr;
    if (const int rc = Fresh(io, key, cached, true); rc != PB_OK) {
        // Another writer changed the file (PB_ERROR), or its header could not be read. Either
        // way the batch is over, as after any commit: a caller need not tell a failed read
        // from a failed write to know that nothing of it is pending any more.
        cache_.erase(key);
        return rc == PB_ERROR ? PB_ERROR : PB_IO_ERROR;
    }
    if (!cached->batch->tx.changed()) {
        cached->batch.reset(); // nothing to write: no new generation
        return PB_OK;
    }
    // The batch is over whatever the commit answers; on failure Commit drops the whole entry.
    std::unique_ptr<Batch> batch = std::move(cached->batch);
    return Commit(io, key, *cached, batch->tx);
}

int EngineCore::AbandonBatch(uint64_t key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end() || !it->second->batch)
        return PB_ERROR;
    // The image goes back to the file's state at the beginning, which its header still
    // names; if another writer has changed the file since, the next call sees it and reloads.
    Cached& cached = *it->second;
    std::unique_ptr<Batch> batch = std::move(cached.batch);
    cached.image = std::move(batch->before);
    cached.order.clear();
    cached.keys.clear();
    return PB_OK;
}

Transaction& EngineCore::ChangeOf(Cached& cached, std::optional<Transaction>& single) {
    return cached.batch ? cached.batch->tx : single.emplace(cached.image);
}

int EngineCore::Finish(FileIo& io, uint64_t key, Cached& cached, Transaction& tx) {
    if (!cached.batch)
        return Commit(io, key, cached, tx);
    cached.order.clear(); // the listing is rebuilt from the changed image at the next walk
    cached.keys.clear();
    return PB_OK;
}

int EngineCore::Commit(FileIo& io, uint64_t key, Cached& cached, Transaction& tx) {
    cached.order.clear();
    cached.keys.clear();
    int rc = tx.Commit(io);
    if (rc != PB_OK || !io.Read(0, cached.header, sizeof cached.header))
        cache_.erase(key); // the image was edited in place and may not match the file
    return rc;
}

int EngineCore::Add(FileIo& io, uint64_t key, Record record, uint16_t& newId) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    PhonebookImage& image = cached->image;
    if ((rc = Normalize(record, image.format, codec_)) != PB_OK)
        return rc;
    if (image.records.size() >= PB_MAX_RECORDS)
        return PB_FULL;
    if (Taken(image, record, 0))
        return PB_DUPLICATE;
    std::optional<Transaction> single;
    Transaction& tx = ChangeOf(*cached, single);
    // Ids rise from the last one handed out (in a batch, also by the batch's earlier adds);
    // once they run out, the lowest free id is reused (removal has taken a removed entry out
    // of every group, so no stale membership remains).
    uint16_t id = 0;
    if (const uint16_t last = tx.LastId(); last < 0xFFFE) {
        id = static_cast<uint16_t>(last + 1);
    } else {
        id = 1;
        for (const Record& r : image.records) {
            if (r.id != id)
                break;
            ++id;
        }
    }
    record.id = id;
    record.members.clear();
    auto at = std::lower_bound(image.records.begin(), image.records.end(), id,
                               [](const Record& r, uint16_t v) { return r.id < v; });
    const int index = static_cast<int>(at - image.records.begin());
    image.records.insert(at, std::move(record));
    image.blobs.insert(image.blobs.begin() + index, Extent{});
    tx.HandOut(id);
    tx.Put(index);
    rc = Finish(io, key, *cached, tx);
    if (rc == PB_OK)
        newId = id;
    return rc;
}

int EngineCore::Modify(FileIo& io, uint64_t key, uint16_t id, const Record& change) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    PhonebookImage& image = cached->image;
    const int index = image.Find(id);
    if (index < 0)
        return PB_NOT_FOUND;
    // The kind and the members stay; membership changes through AddToGroup/RemoveFromGroup.
    Record next = change;
    next.id = id;
    next.kind = image.records[index].kind;
    next.members = image.records[index].members;
    if ((rc = Normalize(next, image.format, codec_)) != PB_OK)
        return rc;
    if (Taken(image, next, id))
        return PB_DUPLICATE;
    image.records[index] = std::move(next);
    std::optional<Transaction> single;
    Transaction& tx = ChangeOf(*cached, single);
    tx.Put(index);
    return Finish(io, key, *cached, tx);
}

int EngineCore::Remove(FileIo& io, uint64_t key, uint16_t id) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    PhonebookImage& image = cached->image;
    int index = image.Find(id);
    if (index < 0)
        return PB_NOT_FOUND;
    const bool entry = !image.records[index].IsGroup();
    std::optional<Transaction> single;
    Transaction& tx = ChangeOf(*cached, single);
    tx.Erase(index);
    if (entry) {
        // Out of every group in the same change, so that no group names a missing id.
        for (size_t i = 0; i < image.records.size(); ++i) {
            auto& members = image.records[i].members;
            auto it = std::find(members.begin(), members.end(), id);
            if (it != members.end()) {
                members.erase(it);
                tx.Put(static_cast<int>(i));
            }
        }
    }
    return Finish(io, key, *cached, tx);
}

int EngineCore::AddToGroup(FileIo& io, uint64_t key, uint16_t groupId, uint16_t entryId) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    PhonebookImage& image = cached->image;
    const int g = image.Find(groupId);
    const int e = image.Find(entryId);
    if (g < 0 || e < 0)
        return PB_NOT_FOUND;
    if (!image.records[g].IsGroup() || image.records[e].IsGroup())
        return PB_ERROR;
    auto& members = image.records[g].members;
    if (std::find(members.begin(), members.end(), entryId) != members.end())
        return PB_OK; // already a member: nothing to write
    members.push_back(entryId);
    std::optional<Transaction> single;
    Transaction& tx = ChangeOf(*cached, single);
    tx.Put(g);
    return Finish(io, key, *cached, tx);
}

int EngineCore::RemoveFromGroup(FileIo& io, uint64_t key, uint16_t groupId, uint16_t entryId) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    PhonebookImage& image = cached->image;
    const int g = image.Find(groupId);
    if (g < 0 || !image.records[g].IsGroup())
        return PB_NOT_FOUND;
    auto& members = image.records[g].members;
    auto it = std::find(members.begin(), members.end(), entryId);
    if (it == members.end())
        return PB_NOT_FOUND;
    members.erase(it);
    std::optional<Transaction> single;
    Transaction& tx = ChangeOf(*cached, single);
    tx.Put(g);
    return Finish(io, key, *cached, tx);
}

int EngineCore::GetById(FileIo& io, uint64_t key, uint16_t id, Record& out, Format& format) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    const int index = cached->image.Find(id);
    if (index < 0)
        return PB_NOT_FOUND;
    out = cached->image.records[index];
    format = cached->image.format;
    return PB_OK;
}

int EngineCore::GetByNameAndFax(FileIo& io, uint64_t key, const std::u16string& name,
                                const std::u16string& fax, Record& out, Format& format) {
    std::lock_guard lock(mutex_);
    Cached* cached = nullptr;
    int rc = Fresh(io, key, cached);
    if (rc != PB_OK)
        return rc;
    format = cached->image.format;
    const Record* group = nullptr;
    for (const Record& r : cached->image.records) {
        if (r.text[kName] != name || r.text[kFax] != fax)
            continue;
        if (!r.IsGroup()) {
            out = r;
            return PB_OK;
        }
        if (!group)
            group = &r; // entries win over a group of the same name (a group has no fax)
    }
    if (!group)
        return PB_NOT_FOUND;
    out = *group;
    return PB_OK;
}

void EngineCore::BuildListing(Cached& cached) {
    const auto& records = cached.image.records;
    cached.order.clear();
    cached.order.reserve(records.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].IsGroup() == (pass == 1))
                cached.order.push_back(static_cast<int>(i));
    cached.keys.clear();
    cached.keys.reserve(records.size());
    const Format f = cached.image.format;
    for (const Record& r : records)
        cached.keys.push_back(PatternMatcher::MakeKeys(
            ToWide(r.text[kName], f), ToWide(r.text[kOrganization], f), ToWide(r.text[kEmail], f),
            ToWide(r.text[kFax], f), ToWide(r.text[kPhone], f)));
}

bool EngineCore::FindNext(FileIo& io, uint64_t key, const PatternMatcher& matcher, bool continuing,
                          uint32_t& position, bool& atEnd,
                          const std::function<void(const Record&, Format)>& deliver) {
    std::lock_guard lock(mutex_);
    atEnd = true;
    Cached* cached = nullptr;
    auto it = cache_.find(key);
    if (continuing && it != cache_.end() && it->second->walking)
        cached = it->second.get();
    else if (Fresh(io, key, cached) != PB_OK)
        return false;
    cached->walking = true;
    if (cached->order.size() != cached->image.records.size() ||
        cached->keys.size() != cached->image.records.size())
        BuildListing(*cached);
    const uint32_t count = static_cast<uint32_t>(cached->order.size());
    for (uint32_t p = position; p < count; ++p) {
        const int index = cached->order[p];
        if (matcher.empty() || matcher.Matches(cached->keys[index])) {
            deliver(cached->image.records[index], cached->image.format);
            position = p + 1;
            atEnd = position >= count;
            cached->walking = !atEnd;
            return true;
        }
    }
    position = count;
    cached->walking = false;
    return false;
}

std::u16string EngineCore::ToWide(const std::u16string& units, Format format) const {
    if (format == Format::New)
        return units;
    return codec_.Widen(std::string(units.begin(), units.end()));
}

std::u16string EngineCore::FromWide(const std::u16string& wide, Format format, text::ConversionReport* report) const {
    if (format == Format::New)
        return wide;
    std::string bytes = codec_.Narrow(wide, report);
    return std::u16string(reinterpret_cast<const unsigned char*>(bytes.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
}

std::u16string EngineCore::FromNarrow(const std::string& bytes, Format format) const {
    if (format == Format::New)
        return codec_.Widen(bytes);
    return std::u16string(reinterpret_cast<const unsigned char*>(bytes.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
}

std::string EngineCore::ToNarrow(const std::u16string& units, Format format) const {
    if (format == Format::New)
        return codec_.Narrow(units);
    return std::string(units.begin(), units.end());
}

} // namespace pbengine
