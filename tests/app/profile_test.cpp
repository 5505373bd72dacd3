// Private-profile functions: reads, the cut-buffer contract, writes that keep every other line, and
// files that cannot be read or written. Expected values follow the documented behaviour of
// GetPrivateProfileString / WritePrivateProfileString.
#include <windows.h>

#include "../x11/process.h"
#include "kernel/profile_internal.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tintora-profile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        chmod(dir_.c_str(), 0755);
        path_ = dir_ + "/cset.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::all, ec);
        fs::remove_all(dir_, ec);
    }
    void Put(const std::string& bytes) { Put(path_, bytes); }
    static void Put(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Read(const char* section, const char* key, const char* def = "dflt", DWORD size = 256) {
        std::string buf(size + 1, '\x7f');
        DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, path_.c_str());
        EXPECT_EQ(buf[n], '\0');
        return buf.substr(0, n);
    }
    // Files other than cset.ini in the folder: a failed write must leave no temporary behind.
    size_t OtherFiles() const {
        size_t n = 0;
        for (auto& e : fs::directory_iterator(dir_)) n += e.path().filename() != "cset.ini";
        return n;
    }
    std::string dir_, path_;
};

TEST_F(ProfileTest, ReadsValuesTable) {
    Put("; comment=1\n"
        "top=before any section\n"
        "[Other]\nAllwaysTop=9\n"
        "  [ tintora ]  \n"
        "  allwaystop  =   1  \n"
        "Spaced Key = a b  c \n"
        "Empty=\n"
        "Quoted=\"  q  \"\n"
        "Single='x'\n"
        "Half=\"x\n"
        "NoEquals\n"
        "AllwaysTop=2\n"
        "[TINTORA]\nLater=only in the second header\n"
        "[Crlf]\r\nKey=v\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* want;
    } cases[] = {
        {"TINTORA", "AllwaysTop", "d", "1"},       // case and blanks ignored, first key wins
        {"  TINTORA ", " AllwaysTop ", "d", "1"},  // blanks around the arguments too
        {"TINTORA", "spaced key", "d", "a b  c"},  // inner blanks kept
        {"TINTORA", "Empty", "d", ""},             // present but empty: not the default
        {"TINTORA", "Quoted", "d", "  q  "},       // matching quotes removed
        {"TINTORA", "Single", "d", "x"},
        {"TINTORA", "Half", "d", "\"x"},  // unmatched quote kept
        {"TINTORA", "NoEquals", "d", ""},
        {"TINTORA", "Later", "d", "d"},  // only the first header of a name counts
        {"Other", "AllwaysTop", "d", "9"},
        {"Crlf", "Key", "d", "v"},                 // no '\r' in the value
        {"TINTORA", "Missing", "dflt  ", "dflt"},  // default without trailing blanks
        {"Nope", "AllwaysTop", nullptr, ""},       // NULL default is ""
        {"TINTORA", "; comment", "d", "d"},
        {"", "top", "d", "d"},  // lines before any section are in none
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingFileGivesDefault) {
    EXPECT_EQ(Read("TINTORA", "AllwaysTop", "0"), "0");
    EXPECT_EQ(GetPrivateProfileIntA("TINTORA", "AllwaysTop", 5, path_.c_str()), 5u);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ProfileTest, CutValueReturnsSizeMinusOneSoAGrowingReadGetsItWhole) {
    const std::string value(300, 'v');
    Put("[TINTORA]\nLong=" + value + "\n");
    EXPECT_EQ(Read("TINTORA", "Long", "", 256), value.substr(0, 255));
    std::string buf(256, 0);
    EXPECT_EQ(GetPrivateProfileStringA("TINTORA", "Long", "", buf.data(), 256, path_.c_str()), 255u);

    // The reading loop of the settings class: grow by 256 while the result is size - 1 (up to a
    // size far past the value, so that a wrong result ends the loop too).
    DWORD size = 256, n;
    for (; size <= 64 * 1024;) {
        buf.assign(size, 0);
        n = GetPrivateProfileStringA("TINTORA", "Long", "", buf.data(), size, path_.c_str());
        if (n != size - 1) break;
        size += 256;
    }
    EXPECT_EQ(buf.substr(0, n), value);

    // A cut default follows the same rule; a zero-size buffer is left alone.
    EXPECT_EQ(Read("TINTORA", "Missing", "abcdef", 4), "abc");
    char one = 'x';
    EXPECT_EQ(GetPrivateProfileStringA("TINTORA", "Long", "", &one, 0, path_.c_str()), 0u);
    EXPECT_EQ(one, 'x');
}

TEST_F(ProfileTest, NullSectionOrKeyListsNames) {
    Put("[A]\nk1=1\n;c\nk2=2\n\n[Bb]\n[C]\nx=\n");
    char buf[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, path_.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("A\0Bb\0C\0\0", 8));
    n = GetPrivateProfileStringA("a", nullptr, "", buf, sizeof buf, path_.c_str());
    EXPECT_EQ(std::string(buf, n + 1), std::string("k1\0k2\0\0", 7));
    // Cut lists end in two nulls and return size - 2.
    n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, 5, path_.c_str());
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(buf, 5), std::string("A\0B\0\0", 5));
}

TEST_F(ProfileTest, IntReadsLikeAtoi) {
    struct Case {
        const char* value;  // nullptr: no key at all
        UINT want;
    } cases[] = {
        {"1", 1},
        {" 1", 1},
        {"+1", 1},
        {"7", 7},
        {"-1", (UINT)-1},
        {"12abc", 12},
        {"0", 0},
        {"abc", 0},
        {"", 42},
        {nullptr, 42},
        {"99999999999", 2147483647u},
    };
    for (const Case& c : cases) {
        Put(c.value ? std::string("[TINTORA]\nAllwaysTop=") + c.value + "\n" : "[TINTORA]\n");
        EXPECT_EQ(GetPrivateProfileIntA("tintora", "allwaystop", 42, path_.c_str()), c.want)
            << (c.value ? c.value : "(missing)");
    }
}

TEST_F(ProfileTest, WritesKeepEveryOtherLine) {
    using namespace std::string_literals;
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file
        const char* section;
        const char* key;
        const char* value;
        std::optional<std::string> after;  // nullopt: still no file
    } cases[] = {
        {"new file", none, "TINTORA", "AllwaysTop", "1", "[TINTORA]\nAllwaysTop=1\n"},
        {"replace", "; keep me\n[tintora]\nallwaystop = 0 \nOther=x\n", "TINTORA", "AllwaysTop", "1",
         "; keep me\n[tintora]\nAllwaysTop=1\nOther=x\n"},
        {"add key after the section's last line", "[A]\na=1\n\n[B]\nb=2\n", "a", "c", "3",
         "[A]\na=1\nc=3\n\n[B]\nb=2\n"},
        {"add section at the end, CRLF kept", "[A]\r\na=1\r\n", "TINTORA", "AllwaysTop", "0",
         "[A]\r\na=1\r\n\r\n[TINTORA]\r\nAllwaysTop=0\r\n"},
        {"file without final newline", "[A]\na=1", "A", "b", "2", "[A]\na=1\nb=2\n"},
        {"garbage lines survive", "\x01\x02\xff\n\x00zz\n"s, "S", "k", "v",
         "\x01\x02\xff\n\x00zz\n\n[S]\nk=v\n"s},
        {"delete key", "[A]\na=1\nb=2\n[B]\na=3\n", "A", "a", nullptr, "[A]\nb=2\n[B]\na=3\n"},
        {"delete section", "x=0\n[A]\na=1\n\n[B]\nb=2\n", "a", nullptr, nullptr, "x=0\n[B]\nb=2\n"},
        {"delete in missing file", none, "A", "a", nullptr, none},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        if (c.before) Put(*c.before);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path_.c_str())) << c.name;
        if (c.after)
            EXPECT_EQ(Get(path_), *c.after) << c.name;
        else
            EXPECT_FALSE(fs::exists(path_)) << c.name;
        EXPECT_EQ(OtherFiles(), 0u) << c.name;
    }
}

TEST_F(ProfileTest, WrittenValueIsReadBack) {
    ASSERT_TRUE(WritePrivateProfileStringA("TINTORA", "AllwaysTop", "1", path_.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("TINTORA", "AllwaysTop", 0, path_.c_str()), 1u);
    ASSERT_TRUE(WritePrivateProfileStringA("TINTORA", "AllwaysTop", "0", path_.c_str()));
    EXPECT_EQ(Read("TINTORA", "AllwaysTop"), "0");
    EXPECT_EQ(Get(path_), "[TINTORA]\nAllwaysTop=0\n");
}

TEST_F(ProfileTest, FolderAndGarbageReadAsDefaultsAndStayUndamaged) {
    fs::create_directory(path_);
    Put(path_ + "/inside", "keep");
    EXPECT_EQ(Read("TINTORA", "AllwaysTop", "0"), "0");
    EXPECT_EQ(GetPrivateProfileIntA("TINTORA", "AllwaysTop", 0, path_.c_str()), 0u);
    EXPECT_FALSE(WritePrivateProfileStringA("TINTORA", "AllwaysTop", "1", path_.c_str()));
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(Get(path_ + "/inside"), "keep");
    fs::remove_all(path_);

    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage.push_back((char)((i * 7919 + 13) % 256));
    Put(garbage);
    EXPECT_EQ(Read("TINTORA", "AllwaysTop", "0"), "0");
    EXPECT_EQ(GetPrivateProfileIntA("TINTORA", "AllwaysTop", 0, path_.c_str()), 0u);
    EXPECT_EQ(Get(path_), garbage);
}

TEST_F(ProfileTest, ReadOnlyFileFailsAndKeepsItsBytes) {
    const std::string text = "[TINTORA]\nAllwaysTop=0\n";
    Put(text);
    chmod(path_.c_str(), 0444);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("TINTORA", "AllwaysTop", "1", path_.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Get(path_), text);
    EXPECT_EQ(OtherFiles(), 0u);
}

TEST_F(ProfileTest, KeepsModeAndWritesThroughSymlink) {
    Put("[A]\na=1\n");
    chmod(path_.c_str(), 0640);
    std::string link = dir_ + "/link.ini";
    fs::create_symlink(path_, link);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "a", "2", link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Get(path_), "[A]\na=2\n");
    struct stat st;
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileTest, LineBreaksInArgumentsAreRejected) {
    EXPECT_FALSE(WritePrivateProfileStringA("A", "a", "1\n[Evil]\nx=1", path_.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("A\n", "a", "1", path_.c_str()));
    EXPECT_FALSE(fs::exists(path_));
}

// Runs `body` in a child process (for limits and identities the test process must not take on)
// and returns its exit status; 100 when a signal ended it or it was still running after a minute.
template <class F>
int InChild(F body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    bool timedOut = false;
    const int status = xtest::Reap(pid, 60000, &timedOut);
    return timedOut || status >= 128 ? 100 : status;
}

TEST_F(ProfileTest, FullDiskLeavesTheOldFile) {
    const std::string text = "[TINTORA]\nAllwaysTop=0\n" + std::string(100, ';') + "\n";
    Put(text);
    // A file-size limit below the new file's size makes every write past it fail as on a full disk.
    int rc = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = {64, 64};
        setrlimit(RLIMIT_FSIZE, &lim);
        BOOL ok = WritePrivateProfileStringA("TINTORA", "AllwaysTop", "1", path_.c_str());
        return ok ? 1 : (GetLastError() == ERROR_DISK_FULL ? 0 : 2);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Get(path_), text);
    EXPECT_EQ(OtherFiles(), 0u);
}

TEST_F(ProfileTest, FolderWithoutWritePermissionFails) {
    const std::string text = "[TINTORA]\nAllwaysTop=0\n";
    Put(text);
    chmod(path_.c_str(), 0666);
    chmod(dir_.c_str(), 0555);
    // As an ordinary user: the superuser may write into any folder.
    int rc = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
        return WritePrivateProfileStringA("TINTORA", "AllwaysTop", "1", path_.c_str()) ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Get(path_), text);
    EXPECT_EQ(OtherFiles(), 0u);
}

// Sets a file's times an hour back and lets its change time (now) pass out of the moment in which
// a file counts as just written and is not kept.
void AgeFile(const std::string& p) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    usleep(300 * 1000);
}

// The caller's loop: the buffer grows by 256 bytes until the value fits.
std::string ReadGrowing(const std::string& p, const char* section, const char* key) {
    std::vector<char> buf;
    for (DWORD size = 256;; size += 256) {
        buf.assign(size, '\0');
        DWORD n = GetPrivateProfileStringA(section, key, "", buf.data(), size, p.c_str());
        if (n != size - 1) break;
    }
    return buf.data();
}

TEST_F(ProfileTest, GrowingReadOfALongValueReadsTheFileOnceUntilItChanges) {
    const std::string value(300 * 1024, '7');
    Put("[TINTORA]\nAllwaysTop=" + value + "\n");
    AgeFile(path_);
    unsigned long before = w32::kernel::g_profileFileReads;
    EXPECT_EQ(ReadGrowing(path_, "TINTORA", "AllwaysTop"), value);  // some 1,200 calls
    EXPECT_EQ(GetPrivateProfileIntA("TINTORA", "AllwaysTop", 5, path_.c_str()), (UINT)INT_MAX);
    EXPECT_EQ(w32::kernel::g_profileFileReads - before, 1u);

    // Rewritten in place at the same size, even with the old times put back: the change time
    // tells.
    struct stat old;
    ASSERT_EQ(stat(path_.c_str(), &old), 0);
    {
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(22);
        f << '8';
    }
    struct timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    EXPECT_EQ(Read("TINTORA", "AllwaysTop", "", 4), "787");
    // Replaced by another file of the same size and times.
    Put(dir_ + "/other.ini", "[TINTORA]\nAllwaysTop=9" + value.substr(1) + "\n");
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ + "/other.ini").c_str(), times, 0), 0);
    ASSERT_EQ(rename((dir_ + "/other.ini").c_str(), path_.c_str()), 0);
    EXPECT_EQ(Read("TINTORA", "AllwaysTop", "", 4), "977");
    // And our own write is seen at once.
    ASSERT_TRUE(WritePrivateProfileStringA("TINTORA", "AllwaysTop", "1", path_.c_str()));
    EXPECT_EQ(Read("TINTORA", "AllwaysTop"), "1");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROFILE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PROFILE_TEST_ASAN 1
#endif

#ifndef PROFILE_TEST_ASAN
// A file of 10 MiB of empty lines, and one of 10 MiB of one-letter keys, are read within 100 MB of
// address space above what the process already has: the memory follows the file's size, not its
// number of lines. (The sanitizer builds reserve address space of their own, so this runs only in
// the plain build.)
TEST_F(ProfileTest, ManyLinesCostTheFileSizeInMemory) {
    for (const std::string unit : {"\n", "k\n"}) {
        std::string text = "[TINTORA]\n";
        text.reserve(10 << 20);
        while (text.size() < (10u << 20)) text += unit;
        text += "AllwaysTop=1\n";
        Put(text);
        text.clear();
        text.shrink_to_fit();
        int rc = InChild([&] {
            // Address space now, from /proc/self/statm (pages).
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (100u << 20);
            struct rlimit lim = {limit, limit};
            if (setrlimit(RLIMIT_AS, &lim) != 0) return 3;
            try {
                return GetPrivateProfileIntA("TINTORA", "AllwaysTop", 0, path_.c_str()) == 1 ? 0 : 1;
            } catch (const std::bad_alloc&) {
                return 2;
            }
        });
        EXPECT_EQ(rc, 0) << "lines of " << unit.size() << " bytes";
    }
}
#endif

// Two processes write different keys of one file, many times each: every write is kept.
TEST_F(ProfileTest, ConcurrentWritersOfDifferentKeysKeepEachOthersWrites) {
    Put("[TINTORA]\nAllwaysTop=0\n");
    const int kWrites = 60;
    auto writer = [&](const char* prefix) {
        pid_t pid = fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) {
                std::string key = prefix + std::to_string(i);
                failed += !WritePrivateProfileStringA("TINTORA", key.c_str(), std::to_string(i).c_str(),
                                                      path_.c_str());
            }
            _exit(failed ? 1 : 0);
        }
        return pid;
    };
    pid_t a = writer("a"), b = writer("b");
    for (pid_t pid : {a, b}) {
        // Watchdog: a writer stuck for a minute is killed and fails the test.
        int status = 0;
        for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
            if (waited == 6000) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(10000);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int kept = 0;
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kWrites; ++i)
            kept += Read("TINTORA", (prefix + std::to_string(i)).c_str()) == std::to_string(i);
    EXPECT_EQ(kept, 2 * kWrites);
    EXPECT_EQ(Read("TINTORA", "AllwaysTop"), "0");
    EXPECT_EQ(OtherFiles(), 0u);
}

}  // namespace
