// The installed program: `cmake --install` into a DESTDIR gives the program, its libraries, the
// desktop entry, icons, AppStream data and the manual page, all of which validate; the installed
// tree runs on a private X server and picks a colour (the pick test run against it); the Debian
// package holds every installed file, installs, runs and removes cleanly; and the command-line
// options answer without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "xserver.h"

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to the empty string both come back as "", so callers can only test
// for emptiness.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, so the checks that follow fail on content instead of throwing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a tool with some variables set ("NAME=value") or removed ("NAME").
xtest::RunResult RunWith(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int timeoutMs = 60000) {
    // The default limit of one minute covers the ordinary tools. Longer runs, such as the
    // end-to-end test and cpack, pass their own limit.
    return xtest::Run(argv, timeoutMs, {}, nullptr, env);
}

// Every file (not folder) below root, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
    // A set keeps the paths sorted, so the result compares directly with want_ whatever order the
    // walk visits them in.
    std::set<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

// Each test gets a fresh temporary folder holding a DESTDIR install of the build tree under root/.
// want_ holds the relative paths that install must produce, with the same spelling that dpkg-deb's
// listing is cut down to.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the build folder there is nothing to install, so the fixture stops the test
        // here.
        build_ = Env("TINTORA_BUILD_DIR");
        ASSERT_FALSE(build_.empty());
        // mkdtemp rewrites the trailing X's in place, so the template must be a writable array,
        // and the folder name is read back from it afterwards.
        char tmpl[] = "/tmp/tintora-install-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        dest_ = dir_ / "root";
        // With --prefix /usr and DESTDIR set, every file lands under dest_/usr/. That is why every
        // path in want_ begins with "usr/".
        auto r = RunWith({Env("TINTORA_CMAKE"), "--install", build_.string(), "--prefix", "/usr"},
                         {"DESTDIR=" + dest_.string()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // The library folder name is taken from the environment, so the expected paths follow
        // whatever folder the build was configured with.
        const std::string lib = "usr/" + Env("TINTORA_INSTALL_LIBDIR") + "/";
        const std::string icons = "usr/share/icons/hicolor/";
        want_ = {"usr/bin/tintora",
                 lib + "libwin32.so",
                 lib + "libgrabhook.so",
                 "usr/share/applications/" + kAppId + ".desktop",
                 "usr/share/metainfo/" + kAppId + ".metainfo.xml",
                 "usr/share/man/man1/tintora.1.gz"};
        // There are six icon sizes, each giving a path like
        // usr/share/icons/hicolor/48x48/apps/<id>.png. With the six fixed files, want_ holds
        // twelve entries.
        for (int size : {16, 32, 48, 64, 128, 256})
            want_.insert(icons + std::to_string(size) + "x" + std::to_string(size) + "/apps/" + kAppId +
                         ".png");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    const std::string kAppId = "example.tintora.Tintora";
    fs::path build_, dir_, dest_;
    std::set<std::string> want_;
};

TEST_F(Installed, TreeHoldsItsFilesAndTheDesktopDataValidates) {
    // The comparison is exact equality, so an unexpected extra file fails the test just as a
    // missing one does.
    EXPECT_EQ(FilesBelow(dest_), want_);

    const fs::path desktop = dest_ / "usr/share/applications" / (kAppId + ".desktop");
    auto r = xtest::Run({"desktop-file-validate", desktop.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    const std::string entry = ReadFile(desktop);
    // The expected lines keep their trailing newline so that a longer value cannot match:
    // "Exec=tintora\n" does not match "Exec=tintora --x". Categories is checked only for its
    // start.
    for (const std::string& line : std::vector<std::string>{
             "Name=Tintora\n", "Name[zh_CN]=屏幕取色器\n", "Exec=tintora\n", "Icon=" + kAppId + "\n",
             "StartupWMClass=Tintora\n", "Categories=Graphics;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    // --no-net keeps the metadata check offline.
    r = xtest::Run({"appstreamcli", "validate", "--no-net",
                    (dest_ / "usr/share/metainfo" / (kAppId + ".metainfo.xml")).string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // MANPAGER and PAGER set to cat make man print to standard output instead of waiting in a
    // pager, and MANWIDTH fixes the line width. With --warnings, formatting problems go to
    // standard error, which must stay empty.
    r = RunWith({"man", "--warnings", "-l", (dest_ / "usr/share/man/man1/tintora.1.gz").string()},
                {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* section : {"SYNOPSIS", "PICKING A COLOUR", "FILES", "cset.ini", "EXIT STATUS"})
        EXPECT_NE(r.out.find(section), std::string::npos) << section;

    // Each icon is a PNG of its folder's size.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        const std::string png =
            ReadFile(dest_ / "usr/share/icons/hicolor" / (s + "x" + s) / "apps" / (kAppId + ".png"));
        // be32(20) reads bytes 20 to 23, so 24 bytes must exist before any index is used. The
        // ASSERT stops the test at the first short file.
        ASSERT_GE(png.size(), 24u) << size;
        // A PNG file starts with one non-ASCII byte followed by the letters PNG.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Builds a big-endian 32-bit value. After the 8-byte signature come the first chunk's
        // length and type, so the IHDR width sits at byte 16 and the height at byte 20.
        auto be32 = [&](size_t at) {
            return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
                   (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
        };
        // For example, the file in the 48x48 folder must report a width of 48 and a height of 48.
        EXPECT_EQ(be32(16), unsigned(size));
        EXPECT_EQ(be32(20), unsigned(size));
    }
}

TEST_F(Installed, InstalledProgramRunsAndPicksOnAnXServer) {
    // Only the program is in bin: the libraries come from the library folder through its RUNPATH.
    const fs::path program = dest_ / "usr/bin/tintora";
    // The build tree's end-to-end test binary runs only its PickE2E tests, against the installed
    // program named in TINTORA_E2E_PROGRAM, with a limit of 200 seconds.
    auto r = RunWith({(build_ / "bin" / "test_e2e_app").string(), "--gtest_filter=PickE2E.*"},
                     {"TINTORA_E2E_PROGRAM=" + program.string()}, 200000);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
    // A skipped test still leaves a PASSED line for the rest of the run, so the absence of SKIPPED
    // is what shows that the picks really ran.
    EXPECT_EQ(r.out.find("[  SKIPPED ]"), std::string::npos) << r.out;
}

TEST_F(Installed, PackageHoldsEveryInstalledFileInstallsRunsAndRemoves) {
    const fs::path out = dir_ / "package";
    auto r = xtest::Run(
        {Env("TINTORA_CPACK"), "-G", "DEB", "--config", Env("TINTORA_CPACK_CONFIG"), "-B", out.string()},
        120000);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    fs::path deb;
    // The last .deb file the iteration meets is kept; directory_iterator visits files in no set
    // order.
    for (auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << r.out;

    // The package's regular files, "./usr/..." in dpkg-deb's listing, are exactly the installed ones.
    r = xtest::Run({"dpkg-deb", "-c", deb.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> listed;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // Folders show a 'd' in the listing's first column. A line such as "-rwxr-xr-x root/root
        // ... ./usr/bin/tintora" yields "usr/bin/tintora", in the same form as want_.
        if (line.empty() || line[0] == 'd') continue;
        const size_t at = line.find(" ./");
        if (at != std::string::npos) listed.insert(line.substr(at + 3));
    }
    EXPECT_EQ(listed, want_);

    // Both fields are printed together, so each package name may appear in either one.
    r = xtest::Run({"dpkg-deb", "-f", deb.string(), "Depends", "Recommends"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* dep : {"libc6", "libx11-6", "libxi6", "libfreetype6", "libpng16-16", "xfonts-wqy",
                            "fonts-arphic-uming", "xdg-utils", "curl"})
        EXPECT_NE(r.out.find(dep), std::string::npos) << dep << " missing from\n" << r.out;

    // Installing touches the system: only as root, and never over a tintora installed already.
    if (getuid() != 0) GTEST_SKIP() << "installing the package needs root";
    if (xtest::Run({"dpkg-query", "-W", "-f=${Status}", "tintora"}).out.find("installed") !=
        std::string::npos)
        GTEST_SKIP() << "a tintora package is installed already; left alone";
    // Another dpkg run (an apt-get elsewhere) holds the lock for a while: wait for it.
    for (uint64_t end = xtest::NowMs() + 120000;;) {
        // Retries every half second while the failure text mentions a lock, for up to two minutes.
        // Success or any other error ends the loop at once.
        r = xtest::Run({"dpkg", "-i", deb.string()}, 120000);
        if (r.status == 0 || r.err.find("lock") == std::string::npos || xtest::NowMs() > end) break;
        usleep(500000);
    }
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // DISPLAY and TINTORA_BACKEND are removed, so --version has to answer from the installed
    // program without any display.
    auto v = RunWith({"/usr/bin/tintora", "--version"}, {"DISPLAY", "TINTORA_BACKEND"});
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out, "tintora 1.0\n");
    EXPECT_TRUE(fs::exists("/usr/share/man/man1/tintora.1.gz"));
    for (uint64_t end = xtest::NowMs() + 120000;;) {
        r = xtest::Run({"dpkg", "--purge", "tintora"}, 120000);
        if (r.status == 0 || r.err.find("lock") == std::string::npos || xtest::NowMs() > end) break;
        usleep(500000);
    }
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The paths in want_ are relative, so a leading "/" points at the real system locations the
    // package used.
    for (const std::string& f : want_) EXPECT_FALSE(fs::exists("/" + f)) << f << " left after removal";
    // A purge that removed the package leaves dpkg-query with no record of it, and the query then
    // exits with status 1.
    EXPECT_EQ(xtest::Run({"dpkg-query", "-W", "tintora"}).status, 1) << "package still known to dpkg";
}

TEST(Options, HelpAndVersionNeedNoDisplayAndAnythingElseIsAUsageError) {
    const std::string program = Env("TINTORA_BUILD_DIR") + "/bin/tintora";
    const std::vector<std::string> noDisplay = {"DISPLAY", "TINTORA_BACKEND"};
    // out must be the start of the real output, and an empty out means no output at all. err must
    // occur somewhere in standard error. For example, "--version --help" still prints the usage
    // text, while "--help --bogus" is a usage error with status 2 and nothing on standard output.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // start of standard output
        std::string err;  // part of standard error ("" : none at all)
    } const cases[] = {
        {{"--help"}, 0, "Usage: tintora [--help | --version]\n", ""},
        {{"--version"}, 0, "tintora 1.0\n", ""},
        {{"--version", "--help"}, 0, "Usage: tintora", ""},
        {{"--bogus"}, 2, "", "unrecognized option '--bogus'"},
        {{"-h"}, 2, "", "unrecognized option '-h'"},
        {{"picture.png"}, 2, "", "unexpected argument 'picture.png'"},
        {{"--help", "--bogus"}, 2, "", "'--bogus'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunWith(argv, noDisplay, 10000);
        // Labels each failure with the case's last argument.
        SCOPED_TRACE(argv.back());
        EXPECT_EQ(r.status, c.status) << r.err;
        // substr clamps to the output's length, so a short output fails the comparison instead of
        // throwing.
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
        // An empty expected prefix would match anything, so in that case the whole output must be
        // empty.
        if (c.out.empty()) {
            EXPECT_EQ(r.out, "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
}

}  // namespace
