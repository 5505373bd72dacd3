// End to end: the real tintora on a private Xvfb with openbox, driven by xdotool and read back
// through the clipboard with xclip.
#include "app_e2e.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

class PickE2E : public AppE2E {};

TEST_F(PickE2E, PickFromTheScreenAlwaysOnTopAndClose) {
    ASSERT_TRUE(app_.Start({(dir_ / "tintora").string()}, {"DISPLAY=" + display_}, log_));
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = MainWindow()).empty(); }, 10000ms)) << "main window not found";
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
    EXPECT_TRUE(WaitFor([&] { return Above(main); })) << "not _NET_WM_STATE_ABOVE after the pick";
    EXPECT_TRUE(WaitFor([&] { return VisibleWindowOfSize(130, 130, nullptr).empty(); }))
        << "magnifier still shown";
    g = GeometryOf(main);

    // HTML box at (125,81) 126 x 15, RGB box at (125,104).
    const std::string html = CopyEdit(g, 125 + 63, 81 + 7);
    EXPECT_EQ(html, "#0102AB");
    EXPECT_EQ(CopyEdit(g, 125 + 63, 104 + 7, html), "RGB(1,2,171)");

    // The always-on-top box at (8,143) 73 x 12: on writes 1 and stays above, off writes 0 and
    // makes the window an ordinary one.
    const fs::path ini = dir_ / "cset.ini";
    ClickAt(PagePoint(g, 8 + 6, 143 + 6));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(ini).find("AllwaysTop=1") != std::string::npos; }));
    EXPECT_TRUE(Above(main));
    // Elsewhere on the box, so that the two clicks do not make a double-click.
    ClickAt(PagePoint(g, 8 + 40, 143 + 6));
    EXPECT_TRUE(WaitFor([&] { return ReadFile(ini).find("AllwaysTop=0") != std::string::npos; }));
    EXPECT_TRUE(WaitFor([&] { return !Above(main); })) << "still _NET_WM_STATE_ABOVE after unticking";

    // Alt+F4 ends the process and writes nothing.
    const std::string before = ReadFile(ini);
    auto files = [&] {
        size_t n = 0;
        for (auto& e : fs::directory_iterator(dir_)) n += e.path().filename() != "log.txt";
        return n;
    };
    const size_t fileCount = files();
    X({"xdotool", "windowactivate", "--sync", main});
    ASSERT_TRUE(X({"xdotool", "key", "alt+F4"}));
    auto status = app_.Wait(5000ms);
    ASSERT_TRUE(status.has_value()) << "tintora still running after Alt+F4";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadFile(ini), before);
    EXPECT_EQ(files(), fileCount);
}

}  // namespace
