#include "exchange/csv/BufferedSink.h"

#include <algorithm>

namespace csv {

BufferedSink::BufferedSink(ByteSink& file, size_t capacity)
    : file_(file), capacity_(std::max<size_t>(capacity, 1)) {}

bool BufferedSink::Write(const void* data, size_t size) {
    if (failed_ || closed_)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Copying a block that fills the buffer on its own would only delay it.
        if (gathered_.empty() && size >= capacity_) {
            failed_ = !file_.Write(bytes, size);
            return !failed_;
        }
        const size_t taken = std::min(size, capacity_ - gathered_.size());
        gathered_.append(bytes, taken);
        bytes += taken;
        size -= taken;
        if (gathered_.size() == capacity_ && !Flush())
            return false;
    }
    return true;
}

bool BufferedSink::Flush() {
    if (!failed_ && !gathered_.empty() && !file_.Write(gathered_.data(), gathered_.size()))
        failed_ = true;
    gathered_.clear();
    return !failed_;
}

bool BufferedSink::Close() {
    if (closed_)
        return false;
    closed_ = true;
    // The last block is often where a full disk shows; the file is closed either way, so that
    // its handle does not outlive the export.
    const bool flushed = Flush();
    const bool fileClosed = file_.Close();
    failed_ = !(flushed && fileClosed);
    return !failed_;
}

} // namespace csv
