#include <gtest/gtest.h>
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool WaitForFile(const fs::path& p) {
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tintora-shell-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

// Arguments reach the program as they were written: quotes group, and shell syntax is plain text.
TEST_F(Shell, WinExecPassesArgumentsWithoutAShell) {
    fs::path spaced = dir / "a b;echo x";
    std::string cmd = "touch \"" + spaced.string() + "\"";
    EXPECT_GT(WinExec(cmd.c_str(), 1), 31u);
    EXPECT_TRUE(WaitForFile(spaced));
    EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST_F(Shell, FailuresReportTheDocumentedCodes) {
    EXPECT_EQ(WinExec("/nonexistent/program-xyz", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    auto missing = ShellExecuteA(nullptr, "open", (dir / "missing.chm").c_str(), nullptr, nullptr, 1);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(missing), SE_ERR_FNF);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 1)), SE_ERR_FNF);
}

TEST_F(Shell, ShellExecuteRunsAProgramWithItsParameters) {
    fs::path script = dir / "prog.sh";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\ntouch \"$1\"\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    fs::path made = dir / "made it";
    std::string params = "\"" + made.string() + "\"";
    auto r = ShellExecuteA(nullptr, "open", script.c_str(), params.c_str(), nullptr, 1);
    EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
    EXPECT_TRUE(WaitForFile(made));
}
