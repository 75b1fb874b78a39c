#pragma once
// A fixture for pbtool's file commands (native): a folder of the test's own, whose Greek name
// shows that paths go through as UTF-8 and never through an 8-bit page, removed afterwards.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/ToolRun.h"

namespace testing_support {

class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pbtool-\xCE\xB1-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& name) { return (dir / name).string(); }
    // A new empty phonebook of that name, of the old format when `old`.
    std::string Book(const std::string& name, bool old = false) {
        std::vector<std::string> args = {"create", Path(name)};
        if (old)
            args.push_back("--old");
        EXPECT_EQ(Tool(args).code, 0);
        return Path(name);
    }
    // A file of that name holding `bytes`.
    std::string File(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
};

} // namespace testing_support
