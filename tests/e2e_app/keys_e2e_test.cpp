// End to end: the keyboard after the window manager's own shortcuts (Alt+Tab to another client and
// back, Alt+Space and Esc, Ctrl+Alt+Right/Left to another desktop and back). Each takes the
// keyboard from the program while modifiers pressed in it are still down and releases them
// elsewhere; afterwards the keys must do in the program what they do without a shortcut before.
#include "e2e_app.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

class KeysE2E : public AppE2E {
protected:
    void TearDown() override {
        other_.Stop();
        if (probe_) XCloseDisplay(probe_);
        probe_ = nullptr;
        AppE2E::TearDown();
    }

    // Starts the program and shows the RGB mixer page; the main window's geometry.
    Geometry StartOnTheRgbPage() {
        EXPECT_TRUE(app_.Start({(dir_ / "tintora").string()}, {"DISPLAY=" + display_}, log_));
        EXPECT_TRUE(WaitFor([&] { return !(main_ = MainWindow()).empty(); }, 10000ms))
            << "main window not found";
        Geometry g = GeometryOf(main_);
        // The tab button "RGB配色" at (74,1) 62 x 21 of the main window's client area.
        ClickAt(ClientPoint(g, 74 + 31, 1 + 10));
        return g;
    }
    // The red slider at (32,66) 218 x 19 on the page, pressed at its left end: it takes the focus
    // and stays at 0 (the press is on the thumb at 0, or left of it).
    void FocusRedSlider(const Geometry& g) {
        auto p = PagePoint(g, 32, 66 + 9);
        ClickAt({p.first + 3, p.second});
    }
    // The HTML box at (115,147) 133 x 14 on the page: its whole text, copied with Ctrl+A, Ctrl+C and
    // read back from the clipboard once it differs from `previous`.
    std::string CopyHtml(const Geometry& g, const std::string& previous) {
        return CopyEdit(g, 115 + 66, 147 + 7, previous, {"ctrl+a", "ctrl+c"});
    }
    std::string ActiveWindow() {
        auto out = X({"xdotool", "getactivewindow"});
        return out ? Trim(*out) : "";
    }
    std::string Desktop() {
        auto out = X({"xdotool", "get_desktop"});
        return out ? Trim(*out) : "";
    }
    // True while openbox shows a menu: a viewable override-redirect window of its own (no WM_CLASS,
    // unlike the program's popups) bigger than its 1 x 1 helpers. Found without touching the
    // keyboard, so that the probe cannot take a grab from the menu.
    bool WindowManagerMenuShown() {
        if (!probe_) probe_ = XOpenDisplay(display_.c_str());
        if (!probe_) return false;
        Window root = DefaultRootWindow(probe_), parent = 0, *children = nullptr;
        unsigned n = 0;
        bool shown = false;
        if (XQueryTree(probe_, root, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !shown; ++i) {
                XWindowAttributes a{};
                if (!XGetWindowAttributes(probe_, children[i], &a) || a.map_state != IsViewable ||
                    !a.override_redirect || a.width < 20 || a.height < 20)
                    continue;
                XClassHint cls{};
                if (XGetClassHint(probe_, children[i], &cls)) {
                    XFree(cls.res_name);
                    XFree(cls.res_class);
                    continue;
                }
                shown = true;
            }
            if (children) XFree(children);
        }
        return shown;
    }

    std::string main_;
    Process other_;
    Display* probe_ = nullptr;
};

TEST_F(KeysE2E, AltTabToAnotherClientAndBackThenSliderArrowsAndTyping) {
    Geometry g = StartOnTheRgbPage();
    ASSERT_TRUE(
        other_.Start({"xmessage", "-name", "other", "another program"}, {"DISPLAY=" + display_}, log_));
    ASSERT_TRUE(WaitFor([&] {
        return X({"xdotool", "search", "--onlyvisible", "--name", "^other$"}).has_value();
    })) << "xmessage did not show";
    ASSERT_TRUE(X({"xdotool", "windowactivate", "--sync", main_}));
    FocusRedSlider(g);

    ASSERT_TRUE(X({"xdotool", "key", "alt+Tab"}));
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() != main_; })) << "Alt+Tab did not leave the program";
    ASSERT_TRUE(X({"xdotool", "key", "alt+Tab"}));
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main_; })) << "Alt+Tab did not come back";

    FocusRedSlider(g);
    ASSERT_TRUE(X({"xdotool", "key", "Right", "Right", "Right"}));
    EXPECT_EQ(CopyHtml(g, ""), "#030000") << "the arrows did not move the red slider by 3";
    ASSERT_TRUE(X({"xdotool", "key", "End", "x"}));
    EXPECT_EQ(CopyHtml(g, "#030000"), "#030000x") << "a letter typed into the box";
}

TEST_F(KeysE2E, AltSpaceThenEscThenSliderArrows) {
    Geometry g = StartOnTheRgbPage();
    ASSERT_TRUE(X({"xdotool", "windowactivate", "--sync", main_}));
    FocusRedSlider(g);
    // Alt+Space is openbox's: its key grab takes the Space and the release of Alt. It may show its
    // window menu (not for every window): then Esc closes it; else Esc reaches the slider, which
    // ignores it.
    ASSERT_TRUE(X({"xdotool", "key", "alt+space"}));
    WaitFor([&] { return WindowManagerMenuShown(); }, 1000ms);
    ASSERT_TRUE(X({"xdotool", "key", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return !WindowManagerMenuShown(); })) << "the window menu did not close";

    ASSERT_TRUE(X({"xdotool", "key", "Right", "Right"}));
    EXPECT_EQ(CopyHtml(g, ""), "#020000") << "the arrows did not move the red slider by 2";
    // Space in the slider does nothing; no system menu takes the next keys. (The press left of the
    // thumb pages the slider back to 0.)
    FocusRedSlider(g);
    ASSERT_TRUE(X({"xdotool", "key", "space", "Right"}));
    EXPECT_EQ(CopyHtml(g, "#020000"), "#010000");
}

TEST_F(KeysE2E, DesktopSwitchAndBackThenVTypesV) {
    Geometry g = StartOnTheRgbPage();
    ASSERT_TRUE(X({"xdotool", "windowactivate", "--sync", main_}));
    ASSERT_EQ(CopyHtml(g, ""), "#000000");  // the clipboard now holds "#000000"

    ASSERT_TRUE(X({"xdotool", "key", "ctrl+alt+Right"}));
    ASSERT_TRUE(WaitFor([&] { return Desktop() == "1"; })) << "no switch to the second desktop";
    ASSERT_TRUE(X({"xdotool", "key", "ctrl+alt+Left"}));
    ASSERT_TRUE(WaitFor([&] { return Desktop() == "0" && ActiveWindow() == main_; }))
        << "the program's desktop did not come back with the program active";

    ClickAt(PagePoint(g, 115 + 66, 147 + 7));
    ASSERT_TRUE(X({"xdotool", "key", "End", "v"}));
    EXPECT_EQ(CopyHtml(g, "#000000"), "#000000v") << "v pasted instead of typed";
}

}  // namespace
