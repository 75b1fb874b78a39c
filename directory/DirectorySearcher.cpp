// The search thread. The newest text is all that matters to the window: a text typed while a
// search runs stops that search at its next page (or before it starts, when the connection was
// still being opened), and a stopped search delivers nothing.
#include "DirectorySearcher.h"

#include <new>

namespace pb {
namespace {

// After these the connection is no use any more: the next search opens a new one.
bool LosesConnection(DirectoryStatus status) {
    return status == DirectoryStatus::ConnectionLost || status == DirectoryStatus::Unreachable ||
           status == DirectoryStatus::TimedOut;
}

} // namespace

DirectorySearcher::DirectorySearcher(std::unique_ptr<DirectoryConnection> connection,
                                     DirectorySettings settings, Deliver deliver)
    : connection_(std::move(connection)), settings_(std::move(settings)), deliver_(std::move(deliver)) {
    worker_ = std::thread([this] { Run(); });
}

DirectorySearcher::~DirectorySearcher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        stopCurrent_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

uint64_t DirectorySearcher::Search(const std::string& typed) {
    uint64_t number;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pendingText_ = typed;
        number = ++pending_;
        stopCurrent_ = true;
    }
    wake_.notify_one();
    return number;
}

void DirectorySearcher::Run() {
    bool open = false;
    for (;;) {
        std::string text;
        uint64_t number;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_ != started_; });
            if (quit_)
                break;
            number = started_ = pending_;
            text = pendingText_;
            stopCurrent_ = false;
        }
        auto superseded = [this, number] {
            std::lock_guard<std::mutex> lock(mutex_);
            return quit_ || pending_ != number;
        };
        DirectoryResult result;
        try {
            auto url = ParseDirectoryUrl(settings_.url);
            if (!url) {
                result.status = DirectoryStatus::BadAddress;
            } else {
                if (!open) {
                    result.status = connection_->Open(*url, settings_, result.detail);
                    open = result.status == DirectoryStatus::Ok;
                }
                if (open && !stopCurrent_) {
                    auto progress = [&](const DirectoryResult& soFar) {
                        if (superseded())
                            return false;
                        deliver_(number, soFar, false);
                        return true;
                    };
                    result = SearchDirectory(*connection_, *url, settings_, text, &stopCurrent_, progress);
                    if (LosesConnection(result.status)) {
                        connection_->Close();
                        open = false;
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            // A result too large for memory ends this search, not the program.
            result = DirectoryResult{};
            result.status = DirectoryStatus::ServerError;
            result.detail = "out of memory";
        }
        if (!superseded())
            deliver_(number, result, true);
    }
    if (open)
        connection_->Close();
}

} // namespace pb
