#pragma once
// Searches off the user-interface thread: one worker thread owns the connection; each new text
// replaces the one before (a search under way is abandoned at its next page), and every page of
// the newest search is handed to `deliver`, on the worker thread, tagged with its search's
// number. The window posts it to itself. The worker opens the connection (the settings' URL)
// at the first search, and again at the next search after one that lost or never had it, so a
// dead server costs each search its time limit once and the window never waits. Portable
// (std::thread).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "directory/DirectoryConnection.h"
#include "directory/DirectorySearch.h"

namespace pb {

class DirectorySearcher {
public:
    // `final` is true for the last delivery of a search (its status is then the search's end).
    using Deliver = std::function<void(uint64_t search, const DirectoryResult& result, bool final)>;

    DirectorySearcher(std::unique_ptr<DirectoryConnection> connection, DirectorySettings settings,
                      Deliver deliver);
    // Stops the worker (abandoning its search) and waits for it.
    ~DirectorySearcher();
    DirectorySearcher(const DirectorySearcher&) = delete;
    DirectorySearcher& operator=(const DirectorySearcher&) = delete;

    // Starts a search for `typed`, abandoning the one under way; its number (rising).
    uint64_t Search(const std::string& typed);

private:
    void Run();

    std::unique_ptr<DirectoryConnection> connection_;
    DirectorySettings settings_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pendingText_;
    uint64_t pending_ = 0;  // the newest search asked for
    uint64_t started_ = 0;  // the newest search the worker took up
    std::atomic<bool> stopCurrent_{false};
    bool quit_ = false;
    std::thread worker_;
};

} // namespace pb
