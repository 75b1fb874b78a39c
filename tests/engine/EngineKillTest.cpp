// A batch on a real file, its process killed between any two steps of the commit: the real
// pbtool, another process, then finds a phonebook that checks clean and holds the state before
// the batch or the state after it (POSIX: fork, a pipe, SIGKILL).
#include "EngineTestSupport.h"
#include "PlatformFiles.h"
#include "tests/support/ToolFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace pbtest;

constexpr char kStep = 's'; // the child is about to write or flush
constexpr char kDone = 'd'; // the child's commit has returned
constexpr char kGo = 'g';   // the parent lets the child take its step

// Before every write and flush, tells the parent and waits for its word; the parent kills
// the process instead once the steps it allows are done. Reads go straight through.
class SteppedFile : public FileIo {
public:
    SteppedFile(FileIo& file, int report, int go) : file_(file), report_(report), go_(go) {}
    bool Read(uint64_t offset, void* buffer, size_t size) override {
        return file_.Read(offset, buffer, size);
    }
    bool Write(uint64_t offset, const void* buffer, size_t size) override {
        return Wait() && file_.Write(offset, buffer, size);
    }
    bool Flush() override { return Wait() && file_.Flush(); }
    bool Size(uint64_t& size) override { return file_.Size(size); }

private:
    bool Wait() {
        char word = 0;
        return ::write(report_, &kStep, 1) == 1 && ::read(go_, &word, 1) == 1 && word == kGo;
    }
    FileIo& file_;
    int report_, go_;
};

struct Program {
    int code = -1;
    std::string out;
};

// Runs the real pbtool as another process; its exit code and standard output.
Program RunPbtool(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv{const_cast<char*>(PB_PBTOOL_PATH)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(PB_PBTOOL_PATH, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Program result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The child: opens the file as pbtool would, runs the batch through SteppedFile, says when
// its commit has returned and waits to be killed. It never returns into the test.
[[noreturn]] void RunBatchChild(const std::string& path, int report, int go) {
    OpenedFile file;
    if (OpenFileHandle(FromUtf8(path), false, file) != PB_OK)
        ::_exit(2);
    text::Windows1252 codec;
    EngineCore core(codec);
    const uint64_t key = static_cast<uint64_t>(file.handle);
    Format format;
    if (core.Open(*file.io, key, format) != PB_OK)
        ::_exit(3);
    SteppedFile io(*file.io, report, go);
    if (BatchOfEveryChange(core, io, key) != PB_OK)
        ::_exit(4);
    char word = 0;
    if (::write(report, &kDone, 1) == 1)
        ::read(go, &word, 1); // killed here
    ::_exit(5);
}

using KillTest = testing_support::ToolFolder;

// The commit's steps, counted on a copy: the second-to-last writes the header slot.
TEST_F(KillTest, ABatchKilledBetweenAnyTwoStepsLeavesTheStateBeforeOrAfter) {
    const auto base = BaseBook(Format::New);
    const std::string baseBytes(base->begin(), base->end());
    const std::string path = File("book.qpb", baseBytes);
    const std::string before = RunPbtool({"list", path}).out;
    ASSERT_EQ(before, "entry\t1\tAnna\t1\t\t\t\t\n"
                      "entry\t2\tBob\t1\t\t\t\t\n"
                      "group\t3\tTeam\t1\n");
    int steps = 0;
    const std::string copy = File("copy.qpb", baseBytes);
    {
        OpenedFile file;
        ASSERT_EQ(OpenFileHandle(FromUtf8(copy), false, file), PB_OK);
        text::Windows1252 codec;
        EngineCore core(codec);
        Format format;
        ASSERT_EQ(core.Open(*file.io, 1, format), PB_OK);
        CountingFile io(*file.io);
        ASSERT_EQ(BatchOfEveryChange(core, io, 1), PB_OK);
        steps = io.steps();
        CloseFileHandle(file.handle);
    }
    const std::string after = RunPbtool({"list", copy}).out;
    ASSERT_EQ(after, "entry\t2\tBob Builder\t2\t\t\t\t\n"
                     "entry\t4\tCarl\t3\t\t\t\t\n"
                     "group\t3\tTeam\t2\n"
                     "group\t5\tOthers\t4\n");
    const int slotWrite = steps - 1;

    // Killed once `allowed` steps are done: 0 is inside the batch, before the commit wrote
    // anything; `steps` is after the commit returned.
    for (int allowed = 0; allowed <= steps; ++allowed) {
        const std::string where =
            "killed after step " + std::to_string(allowed) + " of " + std::to_string(steps);
        File("book.qpb", baseBytes);
        int report[2], go[2];
        ASSERT_EQ(::pipe(report), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(report[0]);
            ::close(go[1]);
            RunBatchChild(path, report[1], go[0]);
        }
        ::close(report[1]);
        ::close(go[0]);
        int taken = 0;
        char word = 0;
        bool heard = false;
        while ((heard = ::read(report[0], &word, 1) == 1) && word == kStep && taken < allowed) {
            ++taken;
            ASSERT_EQ(::write(go[1], &kGo, 1), 1) << where;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(report[0]);
        ::close(go[1]);
        ASSERT_TRUE(heard) << where << ": the child ended by itself, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where;
        EXPECT_EQ(word, allowed < steps ? kStep : kDone) << where;

        const Program check = RunPbtool({"check", path});
        EXPECT_EQ(check.code, 0) << where << "\n" << check.out;
        EXPECT_EQ(RunPbtool({"list", path}).out, allowed >= slotWrite ? after : before) << where;
    }
}

} // namespace
