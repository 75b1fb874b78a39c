#pragma once
#include "FileIo.h"

#include <memory>
#include <vector>

namespace pbengine {

// A file kept in memory; several MemoryFile objects may share one byte vector, as several
// handles share one file. Used by tests, the fuzz target and the benchmark.
class MemoryFile : public FileIo {
public:
    using Bytes = std::vector<uint8_t>;
    explicit MemoryFile(std::shared_ptr<Bytes> bytes = std::make_shared<Bytes>())
        : bytes_(std::move(bytes)) {}

    bool Read(uint64_t offset, void* buffer, size_t size) override;
    bool Write(uint64_t offset, const void* buffer, size_t size) override;
    bool Flush() override { return true; }
    bool Size(uint64_t& size) override;

    const std::shared_ptr<Bytes>& bytes() const { return bytes_; }

private:
    std::shared_ptr<Bytes> bytes_;
};

} // namespace pbengine
