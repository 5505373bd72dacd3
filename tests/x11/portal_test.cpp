// The pure parts of the Wayland road: telling a Wayland session, the portal's file URI, the
// mapping of screen pixels to a scaled screenshot's pixels, reading the screenshot.
#include <gtest/gtest.h>

#include "backend/x11/x11_portal.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace w32::x11;

namespace {

// Each case carries at most one sign of Wayland, and any one alone is enough; XWAYLAND0 as an
// output name counts, DP-XWAYLAND does not.
TEST(WaylandSession, AnyOneSignSuffices) {
    struct Case {
        const char* name;
        SessionHints hints;
        bool wayland;
    };
    const Case cases[] = {
        {"plain X11", {"", "x11", false, {"screen", "HDMI-1"}}, false},
        {"nothing known", {}, false},
        {"WAYLAND_DISPLAY", {"wayland-0", "", false, {}}, true},
        {"XDG_SESSION_TYPE", {"", "wayland", false, {}}, true},
        {"XWAYLAND extension", {"", "", true, {}}, true},
        {"Xwayland 22 output names", {"", "", false, {"XWAYLAND0", "XWAYLAND1"}}, true},
        {"a name that only contains it", {"", "", false, {"DP-XWAYLAND"}}, false},
        {"session type tty", {"", "tty", false, {}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWaylandSession(c.hints), c.wayland) << c.name;
}

// Only file: URIs with an empty host or localhost are accepted; escapes are decoded and a query
// dropped, while %00, bad hex digits or a cut-off escape make the call fail.
TEST(PortalFileUri, LocalFilesOnly) {
    struct Case {
        const char* uri;
        bool ok;
        const char* path;
    };
    const Case cases[] = {
        {"file:///tmp/Screenshot.png", true, "/tmp/Screenshot.png"},
        {"file://localhost/tmp/a.png", true, "/tmp/a.png"},
        {"file:///home/u/Bilder/Bildschirmfoto%20vom%202024.png", true,
         "/home/u/Bilder/Bildschirmfoto vom 2024.png"},
        {"file:///tmp/%E5%B1%8F.png", true, "/tmp/\xE5\xB1\x8F.png"},
        {"file:///tmp/a.png?x=1", true, "/tmp/a.png"},
        {"file://otherhost/tmp/a.png", false, ""},
        {"http://example.org/a.png", false, ""},
        {"file:relative.png", false, ""},
        {"file:///tmp/%00.png", false, ""},
        {"file:///tmp/%zz.png", false, ""},
        {"file:///tmp/a%2", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // path starts as "unchanged" and is compared only on success, so what a failed call leaves
        // in it is not tested.
        std::string path = "unchanged";
        EXPECT_EQ(FileUriToPath(c.uri, path), c.ok) << c.uri;
        if (c.ok) EXPECT_EQ(path, c.path) << c.uri;
    }
}

TEST(ScreenToPicture, CentreOfTheScreenPixel) {
    struct Case {
        int v, screen, picture, expected;
    };
    // The expected values fit floor((v + 0.5) × picture / screen), the picture pixel under the
    // screen pixel's centre: v = 601 at scale 2 gives 1203, v = 3 at scale 1.5 gives 5.25, so 5;
    // results are clamped to 0..picture − 1, and a zero screen gives 0.
    const Case cases[] = {
        {0, 1280, 1280, 0},       {1279, 1280, 1280, 1279},  // same size: the pixel itself
        {0, 1280, 2560, 1},       {601, 1280, 2560, 1203},   // scale 2: the lower right of the four
        {1279, 1280, 2560, 2559}, {1, 1280, 1920, 2},        // scale 1.5
        {2, 1280, 1920, 3},       {3, 1280, 1920, 5},        // scale 1.5
        {5, 2560, 1280, 2},       {-7, 1280, 1280, 0},       // a smaller picture; clamped below
        {1280, 1280, 1280, 1279}, {100, 0, 1280, 0},         // clamped above; no screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenToPicture(c.v, c.screen, c.picture), c.expected)
            << c.v << " of " << c.screen << " on " << c.picture;
}

// Each test gets a fresh directory from mkdtemp; files named through File are removed in TearDown
// before the directory.
class PortalPng : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/tintora-png-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        for (const std::string& f : files_) unlink(f.c_str());
        rmdir(dir_.c_str());
    }
    std::string File(const std::string& name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(PortalPng, ReadsPixelsAndComposesTransparencyOnBlack) {
    // 3 x 2 RGBA: opaque colours, one fully transparent pixel.
    const png_byte rgba[] = {255, 0, 0,   255, 0,   255, 0,  255, 0,   0,   255, 255,
                             1,   2, 171, 255, 200, 100, 50, 0,   255, 255, 255, 255};
    // libpng's simplified writer needs the struct zeroed and its version set; rows are packed
    // RGBA, four bytes a pixel.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = File("a.png");
    // Row stride 0 lets libpng take width × 4 bytes per row.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr));
    Picture pic;
    std::string error;
    ASSERT_TRUE(ReadPngFile(path, pic, error)) << error;
    EXPECT_EQ(pic.width, 3);
    EXPECT_EQ(pic.height, 2);
    // Opaque pixels come back as 0xRRGGBB; the fifth, (200, 100, 50) with alpha 0, composed on
    // black gives 0x000000.
    EXPECT_EQ(pic.pixels,
              (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x0102AB, 0x000000, 0xFFFFFF}));
}

TEST_F(PortalPng, OtherFilesAreRefused) {
    const std::string text = File("b.png");
    // Plain text under a .png name must be refused with a message; a file that does not exist is
    // refused too.
    std::ofstream(text) << "not a picture";
    Picture pic;
    std::string error;
    EXPECT_FALSE(ReadPngFile(text, pic, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadPngFile(dir_ + "/missing.png", pic, error));
}

}  // namespace
