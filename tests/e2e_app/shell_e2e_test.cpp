// End to end: the About page's links and help button on a private Xvfb, with the desktop replaced
// by stand-ins: PATH holds only a recording `xdg-open`, and the XDG folders are empty, so no
// browser is registered. Pixels are read from screen captures (xshot).
#include <png.h>

#include "e2e_app.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    unsigned Pixel(int x, int y) const {
        const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
        return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
    }
};

bool ReadPng(const std::string& path, Image* img) {
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    img->w = int(png.width);
    img->h = int(png.height);
    img->rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, img->rgb.data(), 0, nullptr) != 0;
}

const unsigned kLinkNormal = 0x0000EE;   // RGB(0,0,238)
const unsigned kLinkVisited = 0x551A8B;  // RGB(85,26,139)

class ShellE2E : public AppE2E {
protected:
    void SetUp() override {
        AppE2E::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* d : {"bin", "config", "data"}) fs::create_directories(dir_ / "desk" / d);
    }

    fs::path Record() const { return dir_ / "opened"; }
    // The stand-in opener: records its arguments, one a line, and exits with `status`.
    void InstallOpener(int status) {
        fs::path program = dir_ / "desk" / "bin" / "xdg-open";
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << Record().string() << ".part'\n/bin/mv '" << Record().string() << ".part' '"
                               << Record().string() << "'\nexit " << status << "\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    std::error_code ec_;
    std::vector<std::string> WaitForRecord() {
        WaitFor([&] { return fs::exists(Record()); }, 15000ms);
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(Record()));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    // Starts the program with the stand-in desktop and shows the About page; the main window's id.
    std::string StartOnAboutPage(Geometry* g) {
        const fs::path desk = dir_ / "desk";
        EXPECT_TRUE(app_.Start(
            {(dir_ / "tintora").string()},
            {"DISPLAY=" + display_, "PATH=" + (desk / "bin").string(),
             "XDG_CONFIG_HOME=" + (desk / "config").string(), "XDG_CONFIG_DIRS=" + (desk / "config").string(),
             "XDG_DATA_HOME=" + (desk / "data").string(), "XDG_DATA_DIRS=" + (desk / "data").string()},
            log_));
        std::string main;
        EXPECT_TRUE(WaitFor([&] { return !(main = MainWindow()).empty(); }, 10000ms))
            << "main window not found";
        if (main.empty()) return main;
        *g = GeometryOf(main);
        // The tab "关于我们" at (212,1) 62 x 21 of the main window; the page is up once its site
        // link shows.
        ClickAt(ClientPoint(*g, 212 + 31, 1 + 10));
        EXPECT_TRUE(WaitFor([&] { return SiteLinkPixels(*g, kLinkNormal) > 0; }, 15000ms)) << "no About page";
        return main;
    }

    // The visible message boxes: their caption is the program's name (a tooltip has none).
    std::vector<std::string> Boxes() {
        std::vector<std::string> ids;
        auto out = X({"xdotool", "search", "--onlyvisible", "--name", "^tintora$"});
        if (!out) return ids;
        std::istringstream in(*out);
        for (std::string id; in >> id;) ids.push_back(id);
        return ids;
    }

    // The pixels of `color` in the site link at (151,32) on the page, 12 pixels high.
    int SiteLinkPixels(const Geometry& g, unsigned color) {
        auto [x, y] = PagePoint(g, 151, 32);
        return CountOnScreen(x, y, 60, 12, color, "shot.png");
    }

    // Counts the pixels of `color` in a screen rectangle.
    int CountOnScreen(int x, int y, int w, int h, unsigned color, const std::string& shot) {
        std::string png = (dir_ / shot).string();
        if (!RunCommand({(bin_ / "xshot").string(), png}, display_)) return -1;
        Image img;
        if (!ReadPng(png, &img)) return -1;
        int n = 0;
        for (int yy = y; yy < y + h && yy < img.h; ++yy)
            for (int xx = x; xx < x + w && xx < img.w; ++xx) n += img.Pixel(xx, yy) == color;
        return n;
    }
};

// The opener finds no program for the address and no browser is registered: the link reports it
// in a box, and once the box is closed it still shows in the colour of a link not yet opened.
TEST_F(ShellE2E, LinkWhoseOpenerFailsShowsTheErrorBoxAndStaysUnvisited) {
    InstallOpener(3);
    Geometry g;
    std::string main = StartOnAboutPage(&g);
    ASSERT_FALSE(main.empty());
    auto [lx, ly] = PagePoint(g, 151, 32);
    ClickAt({lx + 10, ly + 6});
    EXPECT_EQ(WaitForRecord(), std::vector<std::string>{"http://www.tintora.example"});
    std::vector<std::string> boxes;
    ASSERT_TRUE(WaitFor([&] { return !(boxes = Boxes()).empty(); }, 15000ms)) << "no error box";
    ASSERT_EQ(boxes.size(), 1u);
    const char* shots = std::getenv("TINTORA_SCREENSHOTS");
    if (shots && fs::create_directories(shots, ec_) | fs::is_directory(shots))
        RunCommand(
            {(bin_ / "xshot").string(), (fs::path(shots) / "e2e-link-error-box.png").string(), boxes[0]},
            display_);
    // The box is modal: it has the focus. Enter presses its OK button.
    X({"xdotool", "windowactivate", "--sync", boxes[0]});
    ASSERT_TRUE(X({"xdotool", "key", "Return"}));
    EXPECT_TRUE(WaitFor([&] { return Boxes().empty(); }, 15000ms)) << "the box did not close";
    // The box took the label's capture, so it keeps the hover colour until the pointer passes over
    // it and leaves it again; then it shows its own colour.
    X({"xdotool", "mousemove", std::to_string(lx + 12), std::to_string(ly + 6)});
    X({"xdotool", "mousemove", std::to_string(lx + 14), std::to_string(ly + 7)});
    X({"xdotool", "mousemove", std::to_string(g.x + 5), std::to_string(g.y + g.h - 5)});
    EXPECT_TRUE(WaitFor([&] { return SiteLinkPixels(g, kLinkNormal) > 0; }, 15000ms));
    EXPECT_EQ(SiteLinkPixels(g, kLinkVisited), 0);
}

// A help file with every execute bit whose text would create a file if it were run: the opener
// gets it, and nothing is created.
TEST_F(ShellE2E, ExecutableHelpFileIsOpenedNotRun) {
    InstallOpener(0);
    const fs::path help = dir_ / "help.chm", ran = dir_ / "ran";
    std::ofstream(help) << "/usr/bin/touch '" << ran.string() << "'\n";
    fs::permissions(help, fs::perms::all);
    Geometry g;
    std::string main = StartOnAboutPage(&g);
    ASSERT_FALSE(main.empty());
    // "获取本地帮助" at (176,178) 77 x 18 on the page.
    ClickAt(PagePoint(g, 176 + 38, 178 + 9));
    EXPECT_EQ(WaitForRecord(), std::vector<std::string>{help.string()});
    // Time enough for a started program to have left its mark.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_TRUE(Boxes().empty()) << "a box appeared";
}

}  // namespace
