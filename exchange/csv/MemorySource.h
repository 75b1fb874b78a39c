#pragma once
#include "exchange/csv/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace csv {

// Bytes in memory as a file, handed out at most `piece` bytes per read (a file system, a pipe or
// a share can give fewer bytes than asked for).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string bytes, size_t piece = SIZE_MAX)
        : bytes_(std::move(bytes)), piece_(std::max<size_t>(piece, 1)) {}

    ReadResult Read(void* buffer, size_t size, size_t* got) override {
        *got = std::min({size, piece_, bytes_.size() - at_});
        if (*got == 0)
            return ReadResult::End;
        std::memcpy(buffer, bytes_.data() + at_, *got);
        at_ += *got;
        return ReadResult::Ok;
    }

private:
    std::string bytes_;
    size_t piece_;
    size_t at_ = 0;
};

} // namespace csv
