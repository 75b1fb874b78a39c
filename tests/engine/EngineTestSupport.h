#pragma once
// Helpers for the engine's tests: records with their buffers, in-memory phonebooks, a
// canonical dump of a file's content, and an I/O layer that fails or stops on cue.
#include "EngineApi.h"
#include "MemoryFile.h"
#include "PhonebookFormat.h"
#include "text/CodePage.h"

#include <algorithm>
#include <functional>
#include <string>

namespace pbtest {

using namespace pbengine;

// A PBE or WPBE with the buffers the store would give it.
template <class Table> struct OwnedEntry {
    using Char = typename Table::Char;
    typename Table::Entry rec{};
    Char buffers[PB_FIELD_COUNT][PB_FIELD_BUFFER_CHARS]{};
    Char* fields[PB_FIELD_COUNT];
    uint16_t members[PB_MAX_RECORDS]{};

    OwnedEntry() {
        for (int i = 0; i < PB_FIELD_COUNT; ++i)
            fields[i] = buffers[i];
        rec.fields = fields;
        rec.members = members;
        rec.kind = PB_KIND_ENTRY;
    }
    typename Table::Entry* operator->() { return &rec; }
    typename Table::Entry* get() { return &rec; }
};

template <class Ch, size_t N> void SetText(Ch (&buffer)[N], const std::basic_string<Ch>& text) {
    std::fill(std::begin(buffer), std::end(buffer), Ch(0));
    std::copy_n(text.begin(), std::min(text.size(), N - 1), buffer);
}
template <class Ch> void SetField(Ch* buffer, const std::basic_string<Ch>& text) {
    std::fill(buffer, buffer + PB_FIELD_BUFFER_CHARS, Ch(0));
    std::copy_n(text.begin(), std::min<size_t>(text.size(), PB_FIELD_BUFFER_CHARS - 1), buffer);
}

inline std::shared_ptr<MemoryFile::Bytes> NewBook(Format format) {
    auto bytes = std::make_shared<MemoryFile::Bytes>();
    MemoryFile io(bytes);
    PhonebookFormat::Create(io, format, 0x1234567890ull);
    return bytes;
}

// Two entries and a group holding the first (ids 1, 2, 3), so that every kind of change has
// something to do.
inline std::shared_ptr<MemoryFile::Bytes> BaseBook(Format format) {
    auto bytes = NewBook(format);
    MemoryFile io(bytes);
    text::Windows1252 codec;
    EngineCore core(codec);
    Format f;
    core.Open(io, 1, f);
    uint16_t id;
    Record r;
    r.text[kName] = u"Anna";
    r.text[kFax] = u"1";
    core.Add(io, 1, r, id); // 1
    r.text[kName] = u"Bob";
    core.Add(io, 1, r, id); // 2
    r = Record{};
    r.kind = PB_KIND_GROUP;
    r.text[kName] = u"Team";
    core.Add(io, 1, r, id); // 3
    core.AddToGroup(io, 1, 3, 1);
    return bytes;
}

// One batch of every kind of change on BaseBook's phonebook, begun and committed: adds of
// entries and a group, a modify, members in and out, the removal of a committed member and of
// an entry the batch itself added. Answers the first call that fails, else the commit's code.
// Afterwards the file holds Bob renamed (2), Team with Bob (3), Carl (4), Others with Carl
// (5); Anna is gone, and id 6 was handed out to Eve and removed again.
inline int BatchOfEveryChange(EngineCore& core, FileIo& io, uint64_t key) {
    auto record = [](uint8_t kind, const char16_t* name, const char16_t* fax) {
        Record r;
        r.kind = kind;
        r.text[kName] = name;
        r.text[kFax] = fax;
        return r;
    };
    uint16_t carl = 0, others = 0, eve = 0;
    const std::function<int()> calls[] = {
        [&] { return core.BeginBatch(io, key); },
        [&] { return core.Add(io, key, record(PB_KIND_ENTRY, u"Carl", u"3"), carl); },
        [&] { return core.Add(io, key, record(PB_KIND_GROUP, u"Others", u""), others); },
        [&] { return core.Modify(io, key, 2, record(PB_KIND_ENTRY, u"Bob Builder", u"2")); },
        [&] { return core.AddToGroup(io, key, 3, 2); },
        [&] { return core.AddToGroup(io, key, others, carl); },
        [&] { return core.AddToGroup(io, key, others, 1); },
        [&] { return core.RemoveFromGroup(io, key, 3, 1); },
        [&] { return core.Add(io, key, record(PB_KIND_ENTRY, u"Eve", u"5"), eve); },
        [&] { return core.AddToGroup(io, key, others, eve); },
        [&] { return core.Remove(io, key, eve); },
        [&] { return core.Remove(io, key, 1); },
        [&] { return core.CommitBatch(io, key); },
    };
    for (const auto& call : calls)
        if (const int rc = call(); rc != PB_OK)
            return rc;
    return PB_OK;
}

// Every record of a file, one line each; "BAD" plus the problems when it does not check.
inline std::string Dump(const MemoryFile::Bytes& bytes) {
    PhonebookImage image;
    std::vector<std::string> problems;
    if (PhonebookFormat::Parse(bytes.data(), bytes.size(), image, &problems) != PB_OK || !problems.empty()) {
        std::string out = "BAD";
        for (auto& p : problems)
            out += "\n" + p;
        return out;
    }
    std::string out;
    for (const Record& r : image.records) {
        out += std::to_string(r.id) + (r.IsGroup() ? " group" : " entry");
        for (const auto& t : r.text)
            out += "|" + std::string(t.begin(), t.end());
        for (uint16_t m : r.members)
            out += " m" + std::to_string(m);
        out += "\n";
    }
    return out;
}

// Counts the changes (writes and flushes) that reach a file: the steps of a commit.
class CountingFile : public FileIo {
public:
    explicit CountingFile(FileIo& file) : file_(file) {}
    bool Read(uint64_t offset, void* buffer, size_t size) override {
        return file_.Read(offset, buffer, size);
    }
    bool Write(uint64_t offset, const void* buffer, size_t size) override {
        ++steps_;
        return file_.Write(offset, buffer, size);
    }
    bool Flush() override {
        ++steps_;
        return file_.Flush();
    }
    bool Size(uint64_t& size) override { return file_.Size(size); }
    int steps() const { return steps_; }

private:
    FileIo& file_;
    int steps_ = 0;
};

// Fails or stops at the N-th change (write or flush). Fail: that call answers false, having
// written the first half of its bytes when `torn`. Stop: that call and all later ones are
// dropped but answer true, as if the process had died after N - 1 changes reached the disk.
class FaultyFile : public FileIo {
public:
    enum class Mode { None, Fail, FailTorn, Stop };
    FaultyFile(std::shared_ptr<MemoryFile::Bytes> bytes, Mode mode, int n)
        : file_(std::move(bytes)), mode_(mode), n_(n) {}

    bool Read(uint64_t offset, void* buffer, size_t size) override {
        return file_.Read(offset, buffer, size);
    }
    bool Write(uint64_t offset, const void* buffer, size_t size) override {
        if (!Hit())
            return file_.Write(offset, buffer, size);
        if (mode_ == Mode::FailTorn)
            file_.Write(offset, buffer, size / 2);
        return mode_ == Mode::Stop;
    }
    bool Flush() override { return !Hit() || mode_ == Mode::Stop; }
    bool Size(uint64_t& size) override { return file_.Size(size); }
    bool triggered() const { return triggered_; }

private:
    bool Hit() {
        if (mode_ == Mode::None)
            return false;
        if (triggered_ && mode_ == Mode::Stop)
            return true;
        if (++count_ < n_)
            return false;
        const bool first = !triggered_;
        triggered_ = true;
        return first || mode_ == Mode::Stop;
    }
    MemoryFile file_;
    Mode mode_;
    int n_;
    int count_ = 0;
    bool triggered_ = false;
};

} // namespace pbtest
