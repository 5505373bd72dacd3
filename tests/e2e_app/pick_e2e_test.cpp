// End to end: the real tintora on a private Xvfb with openbox, driven by xdotool and read back
// through the clipboard with xclip. The program runs from a copy in a temporary folder, so the
// settings file it writes beside itself is the test's own; with TINTORA_E2E_PROGRAM set it runs
// that program where it lies instead (see e2e_app.h).
#include "e2e_app.h"

namespace {

class PickE2E : public AppE2E {};

TEST_F(PickE2E, PickFromTheScreenAlwaysOnTopAndClose) {
    std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "main window not found";
    Geometry g = GeometryOf(main);
    ASSERT_GT(g.w, DuX(280));

    // "开始取色" at (9,79) 74 x 20 on the page: the window hides and the magnifier shows top right.
    ClickAt(PagePoint(g, 9 + 37, 79 + 10));
    EXPECT_TRUE(WaitFor([&] { return MainWindow().empty(); })) << "main window still visible";
    Geometry mag;
    EXPECT_TRUE(WaitFor([&] { return !VisibleWindowOfSize(130, 130, &mag).empty(); })) << "no magnifier";
    EXPECT_EQ(mag.x, 1280 - 133);
    EXPECT_EQ(mag.y, 3);

    // Point at the root and press Ctrl: the window comes back on top with the root's colour.
    ASSERT_TRUE(X({"xdotool", "mousemove", "600", "700"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(X({"xdotool", "key", "ctrl"}));
    ASSERT_TRUE(WaitFor([&] { return !(main = MainWindow()).empty(); })) << "main window did not come back";
    EXPECT_TRUE(WaitFor([&] { return KeptAbove(main); })) << "not _NET_WM_STATE_ABOVE after the pick";
    EXPECT_TRUE(WaitFor([&] { return VisibleWindowOfSize(130, 130, nullptr).empty(); }))
        << "magnifier still shown";
    g = GeometryOf(main);

    // HTML box at (125,81) 126 x 15, RGB box at (125,104).
    const std::string html = CopyEdit(g, 125 + 63, 81 + 7);
    EXPECT_EQ(html, "#0102AB");
    EXPECT_EQ(CopyEdit(g, 125 + 63, 104 + 7, html), "RGB(1,2,171)");

    // The always-on-top box at (8,143) 73 x 12: on writes 1 and stays above, off writes 0 and
    // makes the window an ordinary one.
    const fs::path ini = progDir_ / "cset.ini";
    ClickAt(PagePoint(g, 8 + 6, 143 + 6));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(ini).find("AllwaysTop=1") != std::string::npos; }));
    EXPECT_TRUE(KeptAbove(main));
    // Elsewhere on the box, so that the two clicks do not make a double-click.
    ClickAt(PagePoint(g, 8 + 40, 143 + 6));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(ini).find("AllwaysTop=0") != std::string::npos; }));
    EXPECT_TRUE(WaitFor([&] { return !KeptAbove(main); })) << "still _NET_WM_STATE_ABOVE after unticking";

    // Alt+F4 ends the process and writes nothing.
    const std::string before = ReadFile(ini);
    auto files = [&] {
        size_t n = 0;
        for (auto& e : fs::directory_iterator(progDir_)) n += e.path().filename() != "log.txt";
        return n;
    };
    const size_t fileCount = files();
    auto status = CloseWithAltF4(main);
    ASSERT_TRUE(status.has_value()) << "tintora still running after Alt+F4";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadFile(ini), before);
    EXPECT_EQ(files(), fileCount);
}

// A program folder the user cannot write (as an installed /usr/bin): ticking the box writes the
// setting into the user's configuration folder, made on that first write, and the next start reads
// it back from there. Folder modes are checked as such, so this holds for the superuser too.
TEST_F(PickE2E, ReadOnlyProgramFolderKeepsTheSettingInTheConfigFolder) {
    const fs::path config = dir_ / "config";
    const fs::path ini = config / "tintora" / "cset.ini";
    fs::permissions(progDir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::string main = StartProgram({"XDG_CONFIG_HOME=" + config.string()});
    ASSERT_FALSE(main.empty()) << "main window not found";
    EXPECT_FALSE(KeptAbove(main));
    ClickAt(PagePoint(GeometryOf(main), 8 + 6, 143 + 6));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(ini) == "[TINTORA]\nAllwaysTop=1\n"; })) << ReadFile(ini);
    EXPECT_TRUE(WaitFor([&] { return KeptAbove(main); })) << "ticked but not on top";
    EXPECT_FALSE(fs::exists(progDir_ / "cset.ini"));
    auto status = CloseWithAltF4(main);
    ASSERT_TRUE(status.has_value()) << "tintora still running after Alt+F4";

    main = StartProgram({"XDG_CONFIG_HOME=" + config.string()});
    ASSERT_FALSE(main.empty()) << "main window not found at the second start";
    EXPECT_TRUE(WaitFor([&] { return KeptAbove(main); })) << "the setting was not read back";
}

}  // namespace
