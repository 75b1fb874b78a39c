#pragma once
#include "FileIo.h"
#include "PatternMatcher.h"
#include "PhonebookImage.h"
#include "Transaction.h"
#include "text/CodePage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pbengine {

// The engine's operations on one open file, on records in the file's own encoding.
//
// Nothing outlives a call except a cache of parsed phonebooks keyed by the caller's file
// handle; every call first reads the two header slots and uses the cached copy only when
// they are byte for byte those it was loaded with (they hold the file's random id, its
// generation and checksums). So a change by another process is
// seen at the next call, and a handle value reused for another file is never confused.
class EngineCore {
public:
    explicit EngineCore(const text::CodePage& codec) : codec_(codec) {}

    // Reads and validates the whole file (an open). PB_OK, PB_BAD_FILE or PB_IO_ERROR.
    int Open(FileIo& io, uint64_t key, Format& format);
    // Forgets what is cached for a handle (the handle was closed or the file replaced).
    void Forget(uint64_t key);

    // A batch on a handle: until CommitBatch, the changes below through that key edit the
    // cached phonebook only, and its lookups and walks see them; CommitBatch writes them all
    // as one change (one generation step), AbandonBatch forgets them.
    //   Begin: PB_OK, or PB_ERROR when a batch is open already.
    //   Commit: PB_OK, PB_ERROR without a batch, PB_IO_ERROR when a read or write failed;
    //   after any commit the batch is over (after a failure the next call reads the file).
    //   Abandon: PB_OK, or PB_ERROR without a batch; no I/O.
    // Open and Forget on the key abandon it; a change of the file by another writer seen
    // while it is open ends it, and the call that saw it answers PB_ERROR.
    int BeginBatch(FileIo& io, uint64_t key);
    int CommitBatch(FileIo& io, uint64_t key);
    int AbandonBatch(uint64_t key);

    int Add(FileIo& io, uint64_t key, Record record, uint16_t& newId);
    int Modify(FileIo& io, uint64_t key, uint16_t id, const Record& record);
    int Remove(FileIo& io, uint64_t key, uint16_t id);
    int AddToGroup(FileIo& io, uint64_t key, uint16_t groupId, uint16_t entryId);
    int RemoveFromGroup(FileIo& io, uint64_t key, uint16_t groupId, uint16_t entryId);

    // Lookups copy the record out, so that nothing points into the cache after the call.
    int GetById(FileIo& io, uint64_t key, uint16_t id, Record& out, Format& format);
    int GetByNameAndFax(FileIo& io, uint64_t key, const std::u16string& name, const std::u16string& fax,
                        Record& out, Format& format);
    // The next record at or after `position` in listing order (every entry, then every group)
    // that matches; answers false at the end. `position` becomes the one after the record.
    // The record is handed to `deliver` while the cache is locked, so it is not copied.
    //
    // A walk reads one state: its first call (`continuing` false) validates against the file
    // and the calls that continue it use that state, as positions count in its listing. So a
    // change made by another process during a walk can neither skip nor repeat a record; it
    // shows from the next walk or any other call on.
    bool FindNext(FileIo& io, uint64_t key, const PatternMatcher& matcher, bool continuing,
                  uint32_t& position, bool& atEnd, const std::function<void(const Record&, Format)>& deliver);

    // Converts between wide texts and the file's units.
    std::u16string ToWide(const std::u16string& units, Format format) const;
    // A character the old format's page lacks becomes "?", counted in `report`.
    std::u16string FromWide(const std::u16string& wide, Format format, text::ConversionReport* report = nullptr) const;
    std::u16string FromNarrow(const std::string& bytes, Format format) const;
    std::string ToNarrow(const std::u16string& units, Format format) const;
    const text::CodePage& codec() const { return codec_; }

private:
    // An open batch: the changes so far, and the phonebook as it was at its beginning.
    struct Batch {
        explicit Batch(PhonebookImage& image) : before(image), tx(image) {}
        PhonebookImage before;
        Transaction tx; // edits the cached image
    };
    struct Cached {
        uint8_t header[128]; // both slots as last read or written: equal bytes, same state
        PhonebookImage image;
        std::vector<int> order;                 // listing order, built on first use
        std::vector<PatternMatcher::Keys> keys; // per record, built on first use
        bool walking = false;                   // a walk over this state has begun and not reached its end
        std::unique_ptr<Batch> batch;           // its image holds changes the file does not
    };
    // Answers the validated cache entry for the handle, loading the file when needed. A handle
    // with an open batch is answered from the cache unless `verifyBatch` (the commit) asks for
    // the file's header to be compared first.
    int Fresh(FileIo& io, uint64_t key, Cached*& out, bool verifyBatch = false);
    // The transaction a change goes into: the open batch's, or `single`, made for it alone.
    static Transaction& ChangeOf(Cached& cached, std::optional<Transaction>& single);
    // Ends a change: kept in the open batch, or committed on its own.
    int Finish(FileIo& io, uint64_t key, Cached& cached, Transaction& tx);
    int Commit(FileIo& io, uint64_t key, Cached& cached, Transaction& tx);
    void BuildListing(Cached& cached);

    const text::CodePage& codec_;
    std::mutex mutex_;
    std::map<uint64_t, std::unique_ptr<Cached>> cache_;
};

} // namespace pbengine
