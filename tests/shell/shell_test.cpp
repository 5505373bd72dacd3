// ShellExecute and WinExec against stand-in programs: a recording `xdg-open` on a PATH of the
// test's own (it succeeds, fails with a given status or is absent), and files that would leave a
// mark if they were ever run.
#include <gtest/gtest.h>
#include <shellapi.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool WaitForFile(const fs::path& p) {
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text, fs::perms perms) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
}

const fs::perms kMode755 = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
const fs::perms kMode644 =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tintora-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "bin");
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        // Only our own programs: no opener of the machine takes part.
        setenv("PATH", (dir / "bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path Record() const { return dir / "opened"; }
    // A stand-in for the desktop's opener: writes its arguments, one a line, then exits with
    // `status`. Built from shell built-ins and absolute paths only.
    void InstallOpener(int status) {
        WriteFile(dir / "bin" / "xdg-open",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + Record().string() +
                      ".part'\n/bin/mv '" + Record().string() + ".part' '" + Record().string() + "'\nexit " +
                      std::to_string(status) + "\n",
                  fs::perms::owner_all);
    }
    std::vector<std::string> Recorded() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadAll(Record()));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // ShellExecute without the message box; its result code.
    static INT_PTR Open(const std::string& file, const char* params = nullptr,
                        const char* directory = nullptr) {
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.lpVerb = "open";
        info.lpFile = file.c_str();
        info.lpParameters = params;
        info.lpDirectory = directory;
        info.nShow = SW_SHOW;
        BOOL ok = ShellExecuteExA(&info);
        INT_PTR r = reinterpret_cast<INT_PTR>(info.hInstApp);
        EXPECT_EQ(ok != FALSE, r > 32) << file.substr(0, 100);
        return r;
    }

    fs::path dir;

private:
    std::string oldPath_;
};

}  // namespace

// Arguments reach the program as they were written: quotes group, and shell syntax is plain text.
TEST_F(Shell, WinExecPassesArgumentsWithoutAShell) {
    fs::path spaced = dir / "a b;echo x";
    std::string cmd = "/usr/bin/touch \"" + spaced.string() + "\"";
    EXPECT_GT(WinExec(cmd.c_str(), 1), 31u);
    EXPECT_TRUE(WaitForFile(spaced));
    EXPECT_FALSE(fs::exists(dir / "a"));
    // A program named without a folder is looked up on PATH.
    fs::create_symlink("/usr/bin/touch", dir / "bin" / "touch");
    EXPECT_GT(WinExec(("touch " + (dir / "by-path").string()).c_str(), 1), 31u);
    EXPECT_TRUE(WaitForFile(dir / "by-path"));
}

// A file with execute bits that is no program by its content is refused, not handed to /bin/sh.
TEST_F(Shell, WinExecRunsNoTextFileThroughAShell) {
    fs::path mark = dir / "ran";
    fs::path text = dir / "notes.txt";
    WriteFile(text, "/usr/bin/touch '" + mark.string() + "'\n", kMode755);
    EXPECT_EQ(WinExec(text.c_str(), 1), static_cast<UINT>(ERROR_BAD_FORMAT));
    // Through PATH too.
    fs::copy_file(text, dir / "bin" / "notes");
    EXPECT_EQ(WinExec("notes", 1), static_cast<UINT>(ERROR_BAD_FORMAT));
    // Given time to have run, nothing did.
    fs::path script = dir / "after.sh";
    WriteFile(script, "#!/bin/sh\n/usr/bin/touch \"$1\"\n", kMode755);
    EXPECT_GT(WinExec((script.string() + " " + (dir / "after").string()).c_str(), 1), 31u);
    EXPECT_TRUE(WaitForFile(dir / "after"));
    EXPECT_FALSE(fs::exists(mark));
}

TEST_F(Shell, FailuresReportTheDocumentedCodes) {
    EXPECT_EQ(WinExec("/nonexistent/program-xyz", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("program-xyz-not-on-path", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    InstallOpener(0);
    EXPECT_EQ(Open((dir / "missing.chm").string()), SE_ERR_FNF);
    EXPECT_EQ(Open((dir / "missing.chm" / "x").string()), SE_ERR_FNF);
    WriteFile(dir / "plain", "x", kMode644);
    EXPECT_EQ(Open((dir / "plain" / "x").string()), SE_ERR_PNF);
    EXPECT_EQ(Open(""), SE_ERR_FNF);
    // Verbs other than "open" have no handler here.
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "print";
    info.lpFile = "http://example.com/";
    EXPECT_FALSE(ShellExecuteExA(&info));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
    EXPECT_FALSE(fs::exists(Record()));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 1)),
              SE_ERR_FNF);
}

// What runs and what is opened is decided by content: mode bits make no document a program.
TEST_F(Shell, OpenRunsOnlyProgramsByContentAndOpensEverythingElse) {
    fs::path mark = dir / "ran";
    const std::string commands = "/usr/bin/touch '" + mark.string() + "'\n";
    struct Case {
        const char* name;
        std::string content;
        fs::perms perms;
        bool runs;  // else it goes to the opener
    } const cases[] = {
        {"help.chm", commands, kMode755, false},
        {"notes.txt", "#comment\n" + commands, kMode755, false},
        {"readme", commands, kMode644, false},
        {"empty", "", kMode755, false},
        {"lib.so",
         "\x7f"
         "ELF",
         kMode755, false},  // too short for an ELF header
        {"script.sh", "#!/bin/sh\n/usr/bin/touch \"$1\"\n", kMode755, true},
        {"script-not-executable.sh", "#!/bin/sh\n" + commands, kMode644, false},
        {"touch-copy", ReadAll("/usr/bin/touch"), kMode755, true},
    };
    InstallOpener(0);
    for (const Case& c : cases) {
        fs::path file = dir / c.name;
        WriteFile(file, c.content, c.perms);
        std::error_code ec;
        fs::remove(Record(), ec);
        fs::path made = dir / (std::string(c.name) + " made");
        std::string params = "\"" + made.string() + "\"";
        INT_PTR r = Open(file.string(), params.c_str());
        EXPECT_GT(r, 32) << c.name;
        if (c.runs) {
            EXPECT_TRUE(WaitForFile(made)) << c.name;
            EXPECT_FALSE(fs::exists(Record())) << c.name;
        } else {
            // The opener has answered by the time ShellExecute returns.
            EXPECT_EQ(Recorded(), std::vector<std::string>{file.string()}) << c.name;
        }
    }
    // A program that may not be executed is refused, not opened.
    fs::path locked = dir / "touch-locked";
    WriteFile(locked, ReadAll("/usr/bin/touch"), kMode644);
    std::error_code ec;
    fs::remove(Record(), ec);
    EXPECT_EQ(Open(locked.string(), (dir / "x").c_str()), SE_ERR_ACCESSDENIED);
    EXPECT_FALSE(fs::exists(Record()));
    // A folder is opened; a relative name is found in lpDirectory.
    EXPECT_GT(Open(dir.string()), 32);
    EXPECT_EQ(Recorded(), std::vector<std::string>{dir.string()});
    EXPECT_GT(Open("help.chm", nullptr, dir.c_str()), 32);
    EXPECT_EQ(Recorded(), std::vector<std::string>{(dir / "help.chm").string()});
    EXPECT_FALSE(fs::exists(mark));
}

// Success is the opener's word: its exit status decides, a missing opener is no association, and
// one that keeps running past the wait counts as having started.
TEST_F(Shell, OpenReportsWhatTheOpenerSays) {
    WriteFile(dir / "doc.chm", "help", kMode644);
    struct Case {
        int status;  // -1: no opener
        INT_PTR want;
    } const cases[] = {{0, 42},         {3, SE_ERR_NOASSOC}, {4, SE_ERR_NOASSOC}, {1, SE_ERR_NOASSOC},
                       {2, SE_ERR_FNF}, {-1, SE_ERR_NOASSOC}};
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(dir / "bin" / "xdg-open", ec);
        if (c.status >= 0) InstallOpener(c.status);
        for (const std::string& target :
             {std::string("tencent://message/?uin=1"), (dir / "doc.chm").string()}) {
            INT_PTR r = Open(target);
            if (c.want > 32)
                EXPECT_GT(r, 32) << c.status << " " << target;
            else
                EXPECT_EQ(r, c.want) << c.status << " " << target;
        }
    }
    // An opener that stays: it counts as started. It writes its process id, so it can be ended.
    fs::path pidFile = dir / "pid";
    WriteFile(dir / "bin" / "xdg-open",
              "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec /bin/sleep 60\n", fs::perms::owner_all);
    EXPECT_GT(Open("http://example.com/"), 32);
    ASSERT_TRUE(WaitForFile(pidFile));
    pid_t pid = std::atoi(ReadAll(pidFile).c_str());
    ASSERT_GT(pid, 1);
    kill(pid, SIGKILL);
}

// Hostile targets reach the opener as one argument, unchanged, or fail cleanly; none runs anything
// and none becomes an option.
TEST_F(Shell, HostileTargetsStayOneArgumentOrFail) {
    fs::path mark = dir / "ran";
    const std::string touch = "/usr/bin/touch " + mark.string();
    InstallOpener(0);
    const std::string big(200 * 1024, 'a');
    struct Case {
        std::string target;
        bool file;           // create it as a file in dir first (target then is relative to dir)
        std::string opened;  // what the opener gets; empty: nothing, and the result is `code`
        INT_PTR code;
    } const cases[] = {
        {"http://example.com/a b\" c", false, "http://example.com/a b\" c", 0},
        {"http://example.com/;" + touch, false, "http://example.com/;" + touch, 0},
        {"http://example.com/$(" + touch + ")", false, "http://example.com/$(" + touch + ")", 0},
        {"http://example.com/`" + touch + "`", false, "http://example.com/`" + touch + "`", 0},
        {"mailto:a@b.c?subject=' ; " + touch + " '", false, "mailto:a@b.c?subject=' ; " + touch + " '", 0},
        {"file://" + mark.string(), false, "file://" + mark.string(), 0},
        {"file:$(" + touch + ")", false, "file:$(" + touch + ")", 0},
        // A leading '-' is no scheme: it is a file name, and a missing one.
        {"-x:y", false, "", SE_ERR_FNF},
        {"--help", false, "", SE_ERR_FNF},
        // Files with such names are passed by their full path, never as an option.
        {"--help", true, "--help", 0},
        {"-x; touch ran", true, "-x; touch ran", 0},
        {"a \"b\" $(c) `d`", true, "a \"b\" $(c) `d`", 0},
        // Too long for one argument: a clean failure.
        {"http://example.com/" + big, false, "", 0},
        {(dir / big).string(), false, "", SE_ERR_FNF},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(Record(), ec);
        std::string target = c.target;
        if (c.file) {
            WriteFile(dir / c.target, "x", kMode644);
            // Given relative to the current folder.
            fs::current_path(dir);
        }
        INT_PTR r = Open(target);
        std::string label = target.substr(0, 60);
        if (c.opened.empty()) {
            EXPECT_EQ(r, c.code) << label;
            EXPECT_FALSE(fs::exists(Record())) << label;
        } else {
            EXPECT_GT(r, 32) << label;
            std::string want = c.file ? (dir / c.opened).string() : c.opened;
            EXPECT_EQ(Recorded(), std::vector<std::string>{want}) << label;
        }
    }
    fs::current_path("/");
    EXPECT_FALSE(fs::exists(mark));
}
