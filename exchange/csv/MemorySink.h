#pragma once
#include "exchange/csv/ByteSink.h"

#include <string>

namespace csv {

// A file in memory: what was written, in `bytes`.
class MemorySink : public ByteSink {
public:
    bool Write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    bool Close() override { return true; }

    std::string bytes;
};

} // namespace csv
