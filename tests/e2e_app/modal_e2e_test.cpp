// End to end: modal windows over the real tintora on a private Xvfb with openbox, as a person meets
// them. The About box from the system menu and a message box close and the control that had the
// focus takes keys again; a second click on a link while its error box is up opens nothing more;
// the always-on-top check box shows whole at start. The program runs from a copy in a temporary
// folder, so the settings file it writes beside itself is the test's own.
#include "e2e_app.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class ModalE2E : public AppE2E {
protected:
    // Starts the program with a PATH and XDG folders of the test's own, so no opener is found.
    void StartApp() {
        for (const char* d : {"nobin", "xdg/config", "xdg/data"}) fs::create_directories(dir_ / d);
        ASSERT_TRUE(app_.Start({(dir_ / "tintora").string()},
                               {"DISPLAY=" + display_, "PATH=" + (dir_ / "nobin").string(),
                                "XDG_CONFIG_HOME=" + (dir_ / "xdg/config").string(),
                                "XDG_CONFIG_DIRS=" + (dir_ / "xdg/config").string(),
                                "XDG_DATA_HOME=" + (dir_ / "xdg/data").string(),
                                "XDG_DATA_DIRS=" + (dir_ / "xdg/data").string()},
                               log_));
        ASSERT_TRUE(WaitFor([&] { return !(main_ = MainWindow()).empty(); }, 10000ms))
            << "main window not found";
        main_geometry_ = GeometryOf(main_);
    }
    bool AppRunning() { return app_.Running(); }

    std::vector<std::string> Windows(const std::vector<std::string>& search) {
        std::vector<std::string> ids;
        std::vector<std::string> argv = {"xdotool", "search", "--onlyvisible"};
        argv.insert(argv.end(), search.begin(), search.end());
        if (auto out = X(argv)) {
            std::istringstream in(*out);
            for (std::string id; in >> id;) ids.push_back(id);
        }
        return ids;
    }
    std::string Name(const std::string& id) {
        auto out = X({"xdotool", "getwindowname", id});
        return out ? Trim(*out) : "";
    }
    // The program's visible dialogs other than the main window: named windows of its class.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const std::string& id : Windows({"--class", "Tintora"}))
            if (id != main_ && !Name(id).empty()) out.push_back(id);
        return out;
    }
    // Points of the main window's client area and of the page shown, in dialog units.
    std::pair<int, int> ClientPoint(int xDu, int yDu) { return e2e::ClientPoint(main_geometry_, xDu, yDu); }
    std::pair<int, int> PagePoint(int xDu, int yDu) { return e2e::PagePoint(main_geometry_, xDu, yDu); }
    bool Click(std::pair<int, int> p, const char* button = "1") {
        return X({"xdotool", "mousemove", std::to_string(p.first), std::to_string(p.second), "click", button})
            .has_value();
    }
    bool Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        return X(argv).has_value();
    }
    // The focused edit's text, through select-all and the clipboard (no click: the focus stays).
    std::string CopyFocused(const std::string& previous) {
        X({"xdotool", "key", "Home", "shift+End", "ctrl+c"});
        return ClipboardOnceItDiffers(previous);
    }
    // Pixels of a screen rectangle as 0xRRGGBB.
    std::vector<unsigned long> ScreenPixels(int x, int y, int w, int h) {
        std::vector<unsigned long> px;
        if (Display* d = XOpenDisplay(display_.c_str())) {
            px = xtest::RootPixels(d, x, y, w, h);
            XCloseDisplay(d);
        }
        return px;
    }
    std::string Screenshot(const std::string& name) {
        const char* dir = std::getenv("TINTORA_SCREENSHOTS");
        fs::path out = (dir ? fs::path(dir) : dir_) / name;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        X({(bin_ / "xshot").string(), out.string(), main_});
        return out.string();
    }

    std::string main_;
    Geometry main_geometry_;
};

// HTML box of the screen pick page at (125,81) 126 x 15; the always-on-top box at (8,143).
const std::pair<int, int> kHtmlEdit{125 + 63, 81 + 7};
const std::pair<int, int> kTopMostBox{8, 143};

TEST_F(ModalE2E, TheFocusedControlTakesKeysAgainAfterTheAboutBoxAndAMessageBox) {
    StartApp();
    ASSERT_TRUE(Click(PagePoint(kHtmlEdit.first, kHtmlEdit.second)));
    ASSERT_TRUE(Keys({"Home", "shift+End", "a", "b", "c"}));
    ASSERT_EQ(CopyFocused(""), "abc");

    // The system menu from a right click on the caption (a window of the program more); its last
    // entry opens the About box.
    const size_t windows = Windows({"--class", "Tintora"}).size();
    ASSERT_TRUE(Click({main_geometry_.x + main_geometry_.w / 2, main_geometry_.y + 12}, "3"));
    ASSERT_TRUE(WaitFor([&] {
        return Windows({"--class", "Tintora"}).size() > windows;
    })) << "no system menu";
    ASSERT_TRUE(Keys({"Up", "Return"}));
    std::string about;
    ASSERT_TRUE(WaitFor([&] {
        auto ids = Windows({"--name", "^关于 Tintora$"});
        return !ids.empty() && !(about = ids.front()).empty();
    })) << "no About box";
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(WaitFor([&] {
        return Windows({"--name", "^关于 Tintora$"}).empty();
    })) << "About box still open";
    // The dialog manager gives an edit the focus back with all its text selected: typing replaces it.
    ASSERT_TRUE(Keys({"d", "e", "f"}));
    EXPECT_EQ(CopyFocused("abc"), "def") << "keys after the About box";

    // A message box: the settings file cannot be written (a folder stands in its place), so the
    // always-on-top box reports the failure. After it closes, the space bar reaches the check box
    // that had the focus, which tries again and reports again.
    fs::create_directories(dir_ / "cset.ini");
    ASSERT_TRUE(Click(PagePoint(kTopMostBox.first + 6, kTopMostBox.second + 6)));
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 1; })) << "no message box";
    ASSERT_TRUE(Keys({"Return"}));
    ASSERT_TRUE(WaitFor([&] { return Boxes().empty(); })) << "message box still open";
    ASSERT_TRUE(Keys({"space"}));
    EXPECT_TRUE(WaitFor([&] { return Boxes().size() == 1; })) << "the check box did not get the key";
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(WaitFor([&] { return Boxes().empty(); }));
    EXPECT_TRUE(AppRunning());
}

TEST_F(ModalE2E, ASecondClickOnALinkWithItsErrorBoxUpOpensNothingMore) {
    StartApp();
    ASSERT_TRUE(Click(ClientPoint(212 + 31, 1 + 10)));  // the "关于我们" tab
    // The site link at (151,32) on the About page.
    const std::pair<int, int> link = PagePoint(151 + 8, 32 + 5);
    ASSERT_TRUE(Click(link));
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 1; })) << "no error box";
    const std::string box = Boxes().front();
    // The same place again, without moving: nothing but the box coming forward.
    ASSERT_TRUE(Click(link));
    // A box that would come of it has a second to show (no wait can prove its absence).
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(AppRunning()) << "the program died";
    ASSERT_TRUE(AppRunning());
    EXPECT_EQ(Boxes(), std::vector<std::string>{box});
    ASSERT_TRUE(X({"xdotool", "windowactivate", "--sync", box}));
    ASSERT_TRUE(Keys({"Return"}));
    EXPECT_TRUE(WaitFor([&] { return Boxes().empty(); })) << "Enter did not close the box";
    EXPECT_TRUE(AppRunning());
}

TEST_F(ModalE2E, AlwaysOnTopCheckBoxShowsWholeAtStart) {
    StartApp();
    // The box is a 13 x 13 etched frame: a grey square outline with a white one a pixel further
    // right and down. It is found from its bottom left corner near where the template puts it
    // (the frame's exact width aside), which the text above does not overlap; then its top two
    // rows must be there: grey across the top, white inside it.
    const int span = 6;
    const auto p = PagePoint(kTopMostBox.first, kTopMostBox.second);
    const int w = 2 * span + 14, h = 2 * span + 14;
    const unsigned long grey = 0x808080, white = 0xFFFFFF, face = 0xCCCCCC;
    std::vector<unsigned long> px;
    auto at = [&](int x, int y) { return px[size_t(y * w + x)]; };
    int bx = -1, by = -1;
    auto topRowsWhole = [&] {
        for (int x = 0; x < 12; ++x)
            if (at(bx + x, by) != grey) return false;
        for (int x = 1; x < 11; ++x)
            if (at(bx + x, by + 1) != white) return false;
        return true;
    };
    // Read until the box is drawn whole, or the time is up (the first paint takes a moment).
    WaitFor([&] {
        px = ScreenPixels(p.first - span, p.second - span, w, h);
        if (px.size() != size_t(w * h)) return false;
        bx = by = -1;
        for (int x = 1; x + 13 <= w && bx < 0; ++x)
            for (int y = 11; y + 1 < h && bx < 0; ++y) {
                bool corner = at(x, y) == grey && at(x, y + 1) == white && at(x - 1, y + 1) == face;
                for (int k = 1; k <= 9; ++k)
                    corner = corner && at(x, y - k) == grey && at(x + 1, y - k) == white;
                if (corner) bx = x, by = y - 11;
            }
        return bx >= 0 && topRowsWhole();
    });
    Screenshot("e2e-screen-page.png");
    ASSERT_GE(bx, 0) << "no check box near (" << p.first << "," << p.second << ")";
    for (int x = 0; x < 12; ++x) EXPECT_EQ(at(bx + x, by), grey) << "top row, x " << x;
    for (int x = 1; x < 11; ++x) EXPECT_EQ(at(bx + x, by + 1), white) << "second row, x " << x;
}

}  // namespace
