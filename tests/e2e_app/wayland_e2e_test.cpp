// End to end on the Wayland road: the real tintora on Xvfb + openbox with WAYLAND_DISPLAY set, so
// that it takes the session for a Wayland one, and a stand-in desktop portal (fake_portal.py) on a
// private session bus answering with a picture whose every pixel tells its place. Xvfb stands in
// for Xwayland here: the pick must read the portal's picture, and keys must come through the
// picture window.
#include "e2e_app.h"
#include "stand_in_portal.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace e2e;
using portaltest::PictureColour;
using portaltest::StandInPortal;

// One pixel of a PNG file (xshot's screenshots), or nullopt.
std::optional<uint32_t> PngPixel(const fs::path& path, int x, int y) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    if (x < 0 || y < 0 || png_uint_32(x) >= image.width || png_uint_32(y) >= image.height)
        return std::nullopt;
    const png_byte* p = &rgb[(size_t(y) * image.width + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

std::string Html(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c >> 16, (c >> 8) & 0xFF, c & 0xFF);
    return buf;
}
std::string Rgb(uint32_t c) {
    return "RGB(" + std::to_string(c >> 16) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string(c & 0xFF) + ")";
}

class WaylandE2E : public AppE2E {
protected:
    void SetUp() override {
        AppE2E::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        fs::create_directories(dir_ / "run");
        portal_ = std::make_unique<StandInPortal>(dir_.string());
        std::string error;
        ASSERT_TRUE(portal_->StartBus(error)) << error;
    }
    void TearDown() override {
        app_.Stop();
        portal_.reset();
        AppE2E::TearDown();
    }
    void StartPortal(const std::string& mode) {
        std::string error;
        ASSERT_TRUE(portal_->StartPortal(mode, error)) << error;
    }
    // The program on a "Wayland session"; `bus` false: no session bus at all.
    void StartApp(bool bus) {
        app_.Stop();
        ASSERT_TRUE(app_.Start({(dir_ / "tintora").string()},
                               {"DISPLAY=" + display_, "WAYLAND_DISPLAY=wayland-tintora-test",
                                "DBUS_SESSION_BUS_ADDRESS=" + (bus ? portal_->Address() : std::string()),
                                "XDG_RUNTIME_DIR=" + (dir_ / "run").string()},
                               log_));
        ASSERT_TRUE(WaitFor([&] { return !MainWindow().empty(); }, 10000ms)) << "main window not found";
    }
    // Presses "开始取色" (at (9,79) 74 x 20 on the page).
    void PressPick() {
        const std::string main = MainWindow();
        ASSERT_FALSE(main.empty());
        ClickAt(PagePoint(GeometryOf(main), 9 + 37, 79 + 10));
    }
    // Visible windows titled as the main window: the main window and, while it shows, the message box.
    std::vector<std::string> TitledWindows() {
        auto out = X({"xdotool", "search", "--onlyvisible", "--name", "^屏幕取色器$"});
        std::vector<std::string> ids;
        std::istringstream in(out ? *out : "");
        std::string id;
        while (in >> id) ids.push_back(id);
        return ids;
    }
    // Moves the pointer to (x, y), presses Ctrl, and reads both texts back.
    void PickAt(int x, int y, std::string& html, std::string& rgb, const std::string& previousHtml) {
        ASSERT_TRUE(X({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}));
        ASSERT_TRUE(X({"xdotool", "key", "ctrl"}));
        std::string main;
        ASSERT_TRUE(WaitFor([&] { return !(main = MainWindow()).empty(); }))
            << "main window did not come back";
        EXPECT_TRUE(WaitFor([&] { return KeptAbove(main); })) << "not _NET_WM_STATE_ABOVE after the pick";
        EXPECT_TRUE(WaitFor([&] { return VisibleWindowOfSize(1280, 1024, nullptr).empty(); }))
            << "the picture window is still shown";
        EXPECT_TRUE(WaitFor([&] { return VisibleWindowOfSize(130, 130, nullptr).empty(); }))
            << "magnifier still shown";
        const Geometry g = GeometryOf(main);
        html = CopyEdit(g, 125 + 63, 81 + 7, previousHtml);
        rgb = CopyEdit(g, 125 + 63, 104 + 7, html);
    }

    std::unique_ptr<StandInPortal> portal_;
};

TEST_F(WaylandE2E, PicksReadThePortalPictureAtItsScale) {
    ASSERT_NO_FATAL_FAILURE(StartPortal("ok"));
    ASSERT_TRUE(portaltest::WritePicture(portal_->Picture(), 1280, 1024));
    ASSERT_NO_FATAL_FAILURE(StartApp(true));

    // A picture as large as the screen: the pick under way shows the picture window and the
    // magnifier, which enlarges the picture's pixels around the pointer.
    PressPick();
    EXPECT_TRUE(WaitFor([&] { return MainWindow().empty(); })) << "main window still visible";
    Geometry mag;
    ASSERT_TRUE(WaitFor([&] { return !VisibleWindowOfSize(130, 130, &mag).empty(); })) << "no magnifier";
    EXPECT_EQ(mag.x, 1280 - 133);
    EXPECT_FALSE(VisibleWindowOfSize(1280, 1024, nullptr).empty()) << "no picture window";
    ASSERT_TRUE(X({"xdotool", "mousemove", "600", "700"}));
    // Block (2, 2) of the 13 x 13 source square is the pixel 4 left of and above the pointer.
    const fs::path shot = dir_ / "magnifier.png";
    std::optional<uint32_t> shown;
    EXPECT_TRUE(WaitFor([&] {
        if (!RunCommand({(bin_ / "xshot").string(), shot.string()}, display_)) return false;
        shown = PngPixel(shot, mag.x + 25, mag.y + 25);
        return shown == PictureColour(596, 696);
    })) << "the magnifier shows "
        << (shown ? Html(*shown) : "nothing") << ", not " << Html(PictureColour(596, 696));

    std::string html, rgb;
    ASSERT_NO_FATAL_FAILURE(PickAt(600, 700, html, rgb, ""));
    EXPECT_EQ(html, Html(PictureColour(600, 700)));
    EXPECT_EQ(rgb, Rgb(PictureColour(600, 700)));

    // The portal was asked once, without a dialog, on the request path the token names; the
    // picture's file is gone.
    auto calls = portal_->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(StandInPortal::Field(calls[0], "interactive"), "0");
    const std::string token = StandInPortal::Field(calls[0], "token");
    EXPECT_NE(token, "none");
    EXPECT_TRUE(StandInPortal::Field(calls[0], "handle").ends_with("/" + token));
    EXPECT_FALSE(fs::exists(StandInPortal::Field(calls[0], "file"))) << "the screenshot file was left behind";

    // A picture of twice the screen's size (an output scaled by 2): screen pixel (x, y) covers
    // picture pixels 2x..2x+1, 2y..2y+1, and the pick reads the one under its centre, (2x+1, 2y+1).
    ASSERT_TRUE(portaltest::WritePicture(portal_->Picture(), 2560, 2048));
    PressPick();
    ASSERT_TRUE(WaitFor([&] { return !VisibleWindowOfSize(130, 130, nullptr).empty(); })) << "no magnifier";
    const std::string before = html;
    ASSERT_NO_FATAL_FAILURE(PickAt(601, 333, html, rgb, before));
    EXPECT_EQ(html, Html(PictureColour(1203, 667)));
    EXPECT_EQ(rgb, Rgb(PictureColour(1203, 667)));
    calls = portal_->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(fs::exists(StandInPortal::Field(calls[1], "file")));
}

// Without a picture no pick can start: the main window comes back at once with the program's
// message, and neither the magnifier nor a picture window shows.
TEST_F(WaylandE2E, NoPictureBringsTheWindowBackWithAMessage) {
    struct Case {
        const char* name;
        const char* portal;  // mode of the stand-in portal, or null for none on the bus
        bool bus;
        const char* reason;  // what the program says on stderr
    };
    const Case cases[] = {
        {"declined", "deny", true, "the screenshot was declined"},
        {"no portal", nullptr, true, "no desktop portal on the session bus"},
        {"no bus", nullptr, false, "no session bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.portal)
            ASSERT_NO_FATAL_FAILURE(StartPortal(c.portal));
        else
            portal_->StopPortal();
        ASSERT_NO_FATAL_FAILURE(StartApp(c.bus));
        const std::string main = MainWindow();
        PressPick();
        std::vector<std::string> titled;
        ASSERT_TRUE(WaitFor([&] { return (titled = TitledWindows()).size() == 2; })) << "no message box";
        std::string box = titled[0] == main ? titled[1] : titled[0];
        EXPECT_LT(GeometryOf(box).w, GeometryOf(main).w);
        EXPECT_NE(std::find(titled.begin(), titled.end(), main), titled.end())
            << "the main window is not shown";
        EXPECT_TRUE(VisibleWindowOfSize(130, 130, nullptr).empty()) << "the magnifier shows";
        EXPECT_TRUE(VisibleWindowOfSize(1280, 1024, nullptr).empty()) << "a picture window shows";
        EXPECT_NE(ReadFile(log_).find(c.reason), std::string::npos) << "stderr does not say: " << c.reason;
        // Enter closes the box; the main window stays.
        X({"xdotool", "windowactivate", "--sync", box});
        ASSERT_TRUE(X({"xdotool", "key", "Return"}));
        // The window left is read from the search that saw the box go: another search may run
        // while the box is being destroyed, fail on it and find nothing.
        EXPECT_TRUE(WaitFor([&] { return (titled = TitledWindows()).size() == 1; }))
            << "the message box stays";
        EXPECT_EQ(titled, std::vector<std::string>{main}) << "the main window is not the one left";
        if (c.portal) EXPECT_EQ(portal_->Calls().size(), 1u);
    }
    EXPECT_TRUE(fs::is_empty(portal_->Shots()));
}

}  // namespace
