// Where the settings file is: copies of settings_probe run from folders of each kind. A copy whose
// folder holds cset.ini or can take it keeps the file beside itself; a copy in a folder it cannot
// write (as an installed program) uses $XDG_CONFIG_HOME/tintora/cset.ini; without a readable
// executable path there is no file at all. Folder and file modes decide, so the cases hold for the
// superuser too.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../x11/process.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line runs. Write errors are not reported.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Removes a tree of any depth, walking it by handle (paths deeper than the system's limit
// cannot be named whole).
void RemoveTree(int parent, const char* name) {
    // O_NOFOLLOW together with O_DIRECTORY makes symlinks and plain files fail to open. They fall
    // to the unlink in the else branch, so a link is removed and never descended.
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        // The tests leave folders without write permission, and entries cannot be removed from
        // such a folder, so the write and search bits are restored first.
        fchmod(fd, 0700);
        if (DIR* d = fdopendir(fd)) {
            // Names are gathered before any removal so that entries are not deleted while readdir
            // is still walking the folder.
            std::vector<std::string> names;
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            // dirfd(d) serves as the parent handle, so no full path is ever built, even below the
            // system's length limit.
            for (auto& n : names) RemoveTree(dirfd(d), n.c_str());
            closedir(d);
        } else {
            // fdopendir failed, so the descriptor is still owned here and must be closed.
            close(fd);
        }
        // The folder is empty by now, so it can be removed.
        unlinkat(parent, name, AT_REMOVEDIR);
    } else {
        unlinkat(parent, name, 0);
    }
}

// This is mode 0555: the folder can be listed and entered, with no write bit for anyone.
const fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// root_/prog holds copies of the probe and its two libraries, so the test decides the folder's
// mode and contents. config_ is never created by the fixture, which lets the tests check whether
// the probe wrote there.
class SettingsPath : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tintora-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        prog_ = root_ / "prog";
        fs::create_directory(prog_);
        // /proc/self/exe names this test binary, and the probe and libraries are copied from the
        // same build folder.
        bin_ = fs::read_symlink("/proc/self/exe").parent_path();
        for (const char* f : {"settings_probe", "libwin32.so", "libgrabhook.so"})
            fs::copy_file(bin_ / f, prog_ / f);
        home_ = root_ / "home";
        fs::create_directory(home_);
        config_ = root_ / "config";
    }
    void TearDown() override {
        // root_ is empty only if mkdtemp failed. RemoveTree copes with the read-only folders and
        // over-long paths the tests leave behind.
        if (!root_.empty()) RemoveTree(AT_FDCWD, root_.c_str());
    }

    // Runs the probe copy with HOME and XDG_CONFIG_HOME of the test; its first output line.
    std::string Probe(const std::vector<std::string>& args, const std::string& xdg) {
        // A probe that moved itself away ("deep") is put back first.
        if (!fs::exists(prog_ / "settings_probe"))
            fs::copy_file(bin_ / "settings_probe", prog_ / "settings_probe");
        std::vector<std::string> argv = {(prog_ / "settings_probe").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        // An empty xdg passes the bare name, which takes XDG_CONFIG_HOME out of the probe's
        // environment rather than setting it empty.
        const xtest::RunResult r = xtest::Run(
            argv, 20000, {}, nullptr,
            {"HOME=" + home_.string(), xdg.empty() ? "XDG_CONFIG_HOME" : "XDG_CONFIG_HOME=" + xdg});
        // Each failure kind returns its own text, so a mismatch in the EXPECT shows what went
        // wrong.
        if (!r.started) return "cannot start the probe";
        if (r.timedOut) return "probe timed out";
        if (r.status != 0) return "probe failed";
        // With no newline, find returns npos and substr keeps the whole output.
        return r.out.substr(0, r.out.find('\n'));
    }

    fs::path bin_, root_, prog_, home_, config_;
};

TEST_F(SettingsPath, FolderAndFileDecideWhereTheSettingsAre) {
    const std::string beside = (prog_ / "cset.ini").string();
    const std::string inConfig = (config_ / "tintora" / "cset.ini").string();
    const std::string inHome = (home_ / ".config" / "tintora" / "cset.ini").string();
    // A relative XDG_CONFIG_HOME is treated like an unset one, falling back to
    // home/.config/tintora. A read-only folder still keeps a file that already lies beside the
    // program.
    struct Case {
        const char* what;
        bool readOnlyFolder;
        const char* fileBeside;  // nullptr: none
        std::string xdg;
        std::string want;
    } const cases[] = {
        {"writable folder, no file", false, nullptr, config_.string(), beside},
        {"writable folder, a file", false, "[TINTORA]\nAllwaysTop=1\n", config_.string(), beside},
        {"read-only folder, a file (portable copy)", true, "[TINTORA]\nAllwaysTop=1\n", config_.string(),
         beside},
        {"read-only folder, no file", true, nullptr, config_.string(), inConfig},
        {"read-only folder, no XDG_CONFIG_HOME", true, nullptr, "", inHome},
        {"read-only folder, relative XDG_CONFIG_HOME", true, nullptr, "relative/config", inHome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left the folder read-only, so it is made writable again
        // before its file can be removed or written.
        fs::permissions(prog_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove(prog_ / "cset.ini");
        if (c.fileBeside) WriteFile(prog_ / "cset.ini", c.fileBeside);
        if (c.readOnlyFolder) fs::permissions(prog_, kReadOnlyFolder);
        EXPECT_EQ(Probe({"path"}, c.xdg), c.want);
        // read prints 1 only when the file beside the program, which has AllwaysTop=1, is found.
        // Otherwise it prints the default, 0.
        EXPECT_EQ(Probe({"read"}, c.xdg), c.fileBeside ? "1" : "0");
    }
}

TEST_F(SettingsPath, InstalledCopyWritesTheConfigFolderAndReadsItBack) {
    // A read-only folder with no file beside the program is the installed-program case.
    fs::permissions(prog_, kReadOnlyFolder);
    EXPECT_EQ(Probe({"write", "1"}, config_.string()), "ok");
    // The write creates the tintora folder under config_ together with the file, section and key.
    EXPECT_EQ(ReadFile(config_ / "tintora" / "cset.ini"), "[TINTORA]\nAllwaysTop=1\n");
    EXPECT_FALSE(fs::exists(prog_ / "cset.ini"));
    EXPECT_EQ(Probe({"read"}, config_.string()), "1");
    EXPECT_EQ(Probe({"write", "0"}, config_.string()), "ok");
    // Writing 0 replaces the earlier 1 instead of adding a second key.
    EXPECT_EQ(Probe({"read"}, config_.string()), "0");
}

TEST_F(SettingsPath, AReadOnlyFileBesideTheProgramFailsTheWriteAndKeepsItsBytes) {
    const std::string text = "; mine\n[TINTORA]\nAllwaysTop=1\n";
    WriteFile(prog_ / "cset.ini", text);
    // The file exists in a writable folder, so it stays the settings file. With its write bits
    // gone, the write fails and nothing falls back to config_.
    fs::permissions(prog_ / "cset.ini",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Probe({"write", "0"}, config_.string()), "failed");
    EXPECT_EQ(ReadFile(prog_ / "cset.ini"), text);
    EXPECT_EQ(Probe({"read"}, config_.string()), "1");
    // After the failed write, the config folder was never created.
    EXPECT_FALSE(fs::exists(config_));
}

TEST_F(SettingsPath, WithoutTheExecutablesPathThereIsNoFile) {
    // The probe moves itself deeper than the system's path limit before it asks.
    const bool rootHadFile = fs::exists("/cset.ini");
    // Without "deep", help.chm is reported beside the probe. This is the baseline the deep cases
    // are compared against.
    EXPECT_EQ(Probe({"help"}, config_.string()), (prog_ / "help.chm").string());
    // With the executable's path unreadable, both paths are empty, read gives the default 0, and
    // write fails.
    EXPECT_EQ(Probe({"deep", "path"}, config_.string()), "");
    EXPECT_EQ(Probe({"deep", "help"}, config_.string()), "");
    EXPECT_EQ(Probe({"deep", "read"}, config_.string()), "0");
    EXPECT_EQ(Probe({"deep", "write", "1"}, config_.string()), "failed");
    if (!rootHadFile) {
        EXPECT_FALSE(fs::exists("/cset.ini"));
    }
    EXPECT_FALSE(fs::exists(config_));
}

// The platform calls the decision rests on, asked directly.
TEST_F(SettingsPath, FolderAttributesAndTheUsersApplicationDataFolder) {
    const fs::path file = root_ / "file", folder = root_ / "folder";
    WriteFile(file, "x");
    fs::create_directory(folder);
    // GetFileAttributesA builds its answer from the file mode: a plain writable file reports
    // NORMAL.
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA((root_ / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
    // GetLastError is read right after the failing call, before anything else can overwrite it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // No write permission bit: read-only, also for the superuser.
    fs::permissions(file, fs::perms::owner_read);
    fs::permissions(folder, kReadOnlyFolder);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    // A read-only folder reports both bits at once.
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));

    // Unset, empty and relative values all give HOME/.config. Trailing slashes are dropped from an
    // absolute value, so "/abs/config//" becomes "/abs/config".
    struct Case {
        const char* xdg;  // nullptr: unset
        std::string want;
    } const cases[] = {
        {nullptr, (home_ / ".config").string()},
        {"", (home_ / ".config").string()},
        {"relative/config", (home_ / ".config").string()},
        {"/abs/config//", "/abs/config"},
    };
    // HOME and XDG_CONFIG_HOME are saved here. Only non-fatal EXPECT checks run before they are
    // restored, so the restore is always reached.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("HOME", home_.c_str(), 1);
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // The buffer starts as "x", so a call that writes nothing cannot match the expected path
        // by accident.
        char path[MAX_PATH] = "x";
        EXPECT_TRUE(SUCCEEDED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, path)));
        EXPECT_EQ(std::string(path), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
    // The folder is made only when asked to.
    unsetenv("XDG_CONFIG_HOME");
    char path[MAX_PATH];
    // Without CSIDL_FLAG_CREATE, a missing folder gives S_FALSE and is not made.
    EXPECT_EQ(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, path), S_FALSE);
    EXPECT_FALSE(fs::exists(home_ / ".config"));
    EXPECT_EQ(SHGetFolderPathA(NULL, CSIDL_APPDATA | CSIDL_FLAG_CREATE, NULL, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_TRUE(fs::is_directory(home_ / ".config"));
    // Any folder other than application data is rejected with E_INVALIDARG.
    EXPECT_EQ(SHGetFolderPathA(NULL, 0x0005 /* CSIDL_PERSONAL */, NULL, SHGFP_TYPE_CURRENT, path),
              E_INVALIDARG);
    setenv("HOME", oldHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    // Folders with all their missing parents; an existing one, a relative path, a file in the way.
    const fs::path deep = root_ / "a" / "b" / "c";
    // Creates every missing parent. A second call on the same path reports ERROR_ALREADY_EXISTS
    // rather than success.
    EXPECT_EQ(SHCreateDirectoryExA(NULL, deep.c_str(), NULL), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(SHCreateDirectoryExA(NULL, deep.c_str(), NULL), ERROR_ALREADY_EXISTS);
    // Only absolute paths are accepted.
    EXPECT_EQ(SHCreateDirectoryExA(NULL, "relative/folder", NULL), ERROR_BAD_PATHNAME);
    // A plain file in place of a parent folder gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(SHCreateDirectoryExA(NULL, (file / "sub").c_str(), NULL), ERROR_PATH_NOT_FOUND);
}

}  // namespace
