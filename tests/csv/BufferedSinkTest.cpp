// The blocks an export hands its file, and what happens when the file fails: at a write in the
// middle, at the last block written at the close, or at the close itself.
#include "exchange/csv/BufferedSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A file that keeps each block it was given, and fails at its n-th write (0: never) or at the
// close, as a full disk or a lost share does.
class BlockFile : public csv::ByteSink {
public:
    BlockFile(int failingWrite, bool failClose) : failingWrite_(failingWrite), failClose_(failClose) {}
    bool Write(const void* data, size_t size) override {
        if (++writes == failingWrite_)
            return false;
        blocks.emplace_back(static_cast<const char*>(data), size);
        return true;
    }
    bool Close() override {
        ++closes;
        return !failClose_;
    }
    int writes = 0, closes = 0;
    std::vector<std::string> blocks;

private:
    int failingWrite_;
    bool failClose_;
};

TEST(BufferedSink, HandsTheFileFullBlocksAndStopsAtTheFirstFailure) {
    constexpr size_t kBlock = 4; // small, so that a few letters show where the blocks end
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        int failingWrite;
        bool failClose;
        std::vector<bool> written; // what each piece's Write answered
        std::vector<std::string> blocks;
        bool closed;
    } cases[] = {
        {"small pieces fill whole blocks; the rest goes at the close",
         {"ab", "cde", "f", "ghijk"},
         0,
         false,
         {true, true, true, true},
         {"abcd", "efgh", "ijk"},
         true},
        {"a piece as large as a block goes out whole once nothing waits",
         {"ab", "cdefghij", "k"},
         0,
         false,
         {true, true, true},
         {"abcd", "efghij", "k"},
         true},
        {"nothing written: the file is still closed", {}, 0, false, {}, {}, true},
        {"a write fails in the middle: nothing more reaches the file",
         {"abc", "def", "ghi", "jkl"},
         2,
         false,
         {true, true, false, false},
         {"abcd"},
         false},
        {"only the last block, written at the close, fails",
         {"abc", "def"},
         2,
         false,
         {true, true},
         {"abcd"},
         false},
        {"the close fails after every block went out",
         {"abcd", "e"},
         0,
         true,
         {true, true},
         {"abcd", "e"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlockFile file(c.failingWrite, c.failClose);
        csv::BufferedSink sink(file, kBlock);
        std::vector<bool> written;
        for (const std::string& piece : c.pieces)
            written.push_back(sink.Write(piece.data(), piece.size()));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(sink.Close(), c.closed);
        EXPECT_EQ(file.blocks, c.blocks);
        EXPECT_EQ(file.closes, 1);
        // Once closed, nothing more goes out and a second close does not close again.
        const int writes = file.writes;
        EXPECT_FALSE(sink.Write("x", 1));
        EXPECT_FALSE(sink.Close());
        EXPECT_EQ(file.writes, writes);
        EXPECT_EQ(file.closes, 1);
    }
}

} // namespace
