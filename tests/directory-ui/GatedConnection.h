#pragma once
// A real connection whose searches wait at a gate the test opens page by page: so a test holds
// the search thread between two pages, and sees what the window shows meanwhile (the pages come
// while the window answers; a page of a search typed over is not shown). Every SearchPage call
// counts, a group member's read too.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "directory/DirectoryConnection.h"

namespace directory_ui_test {

class Gate {
public:
    // Lets `pages` more calls through.
    void Allow(int pages) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            allowed_ += pages;
        }
        changed_.notify_all();
    }
    // Lets everything through from now on (a test's end must never leave the thread waiting).
    void OpenAll() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits, without handling the thread's messages, until `count` calls have come to the gate;
    // false when they did not within the time.
    bool WaitForCalls(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return calls_ >= count; });
    }
    int Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Called by the connection on the search thread.
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        const int mine = ++calls_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ || mine <= allowed_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    int allowed_ = 0;
    bool open_ = false;
};

class GatedConnection : public pb::DirectoryConnection {
public:
    GatedConnection(std::unique_ptr<pb::DirectoryConnection> inner, std::shared_ptr<Gate> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}

    pb::DirectoryStatus Open(const pb::DirectoryUrl& url, const pb::DirectorySettings& settings,
                             std::string& detail) override {
        return inner_->Open(url, settings, detail);
    }
    pb::DirectoryStatus SearchPage(const std::string& base, pb::DirectoryScope scope,
                                   const std::string& filter, const std::vector<std::string>& attributes,
                                   int pageSize, const std::string& cookie, pb::DirectoryPage& page,
                                   std::string& detail) override {
        gate_->Pass();
        return inner_->SearchPage(base, scope, filter, attributes, pageSize, cookie, page, detail);
    }
    void AbandonPaging(const std::string& base, pb::DirectoryScope scope, const std::string& filter,
                       const std::string& cookie) override {
        inner_->AbandonPaging(base, scope, filter, cookie);
    }
    void Close() override { inner_->Close(); }

private:
    std::unique_ptr<pb::DirectoryConnection> inner_;
    std::shared_ptr<Gate> gate_;
};

} // namespace directory_ui_test
