#pragma once
// Helpers for the engine's tests: records with their buffers, in-memory phonebooks, a
// canonical dump of a file's content, and an I/O layer that fails or stops on cue.
#include "EngineApi.h"
#include "MemoryFile.h"
#include "PhonebookFormat.h"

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
