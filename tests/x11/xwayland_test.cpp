// The driver on the Wayland road. Telling a Wayland session from the X server alone, with WAYLAND_DISPLAY and
// XDG_SESSION_TYPE unset (a program started from an X terminal, or by a launcher that drops them): a plain
// Xvfb is no Wayland session; Xwayland under weston's headless backend is one (Xwayland 22 has no XWAYLAND
// extension and is known by its output names).
#include <gtest/gtest.h>

#include "backend/x11/x11_backend.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "stand_in_portal.h"
#include "xserver.h"

using w32::x11::X11Backend;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream in(path ? path : "");
    std::string dir;
    while (std::getline(in, dir, ':'))
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

void ForgetSessionVariables() {
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
}

TEST(XwaylandDetection, PlainXvfbIsNoWaylandSession) {
    ForgetSessionVariables();
    xtest::XServer server;
    std::string error;
    ASSERT_TRUE(server.Start(false, error)) << error;
    auto backend = w32::x11::CreateX11Backend();
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(static_cast<X11Backend*>(backend.get())->WaylandSession());
    // The session variables alone are enough.
    setenv("WAYLAND_DISPLAY", "wayland-1", 1);
    backend = w32::x11::CreateX11Backend();
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(static_cast<X11Backend*>(backend.get())->WaylandSession());
    backend.reset();
    ForgetSessionVariables();
}

TEST(XwaylandDetection, XwaylandUnderWeston) {
    if (!OnPath("weston") || !OnPath("Xwayland")) GTEST_SKIP() << "weston or Xwayland is not installed";
    ForgetSessionVariables();
    char dir[] = "/tmp/tintora-weston-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string runtime = dir, log = runtime + "/weston.log";
    setenv("XDG_RUNTIME_DIR", dir, 1);
    const pid_t weston = xtest::Spawn(
        {"weston", "--backend=headless-backend.so", "--xwayland", "--socket=tintora-test", "--log=" + log},
        nullptr, nullptr, nullptr, true);
    ASSERT_GT(weston, 0);
    // weston says which display its Xwayland will serve; Xwayland itself starts on the first connection.
    std::string display;
    const uint64_t deadline = xtest::NowMs() + 15000;
    while (display.empty() && xtest::NowMs() < deadline) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find("xserver listening on display ");
            if (at != std::string::npos) display = xtest::Trim(line.substr(at + 29));
        }
        if (display.empty()) usleep(50000);
    }
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
        auto backend = w32::x11::CreateX11Backend();
        EXPECT_NE(backend, nullptr) << "cannot open Xwayland's display " << display;
        if (backend) EXPECT_TRUE(static_cast<X11Backend*>(backend.get())->WaylandSession());
    }
    kill(weston, SIGTERM);
    xtest::Reap(weston, 5000);
    std::remove(log.c_str());
    rmdir(dir);
    ASSERT_FALSE(display.empty()) << "weston started no Xwayland";
}

}  // namespace

namespace {

using portaltest::PictureColour;

uint32_t ReadPixel(w32::Backend& b, int x, int y) {
    uint32_t px = 0xDEADBEEF;
    b.ReadScreen(w32::IRect{x, y, x + 1, y + 1}, &px);
    return px;
}

// The driver on the Wayland road, with Xvfb standing in for Xwayland: watching the keyboard shows
// the portal's picture; the screen then reads from the picture (not from the server, which on
// Xwayland cannot show native windows), except over our own windows; keys come from the picture
// window; a portal that declines makes watching fail.
TEST(WaylandRoad, TheScreenIsThePictureWhileTheKeyboardIsWatched) {
    char dir[] = "/tmp/tintora-wayland-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string error;
    {
        portaltest::StandInPortal portal(dir);
        ASSERT_TRUE(portal.StartBus(error)) << error;
        ASSERT_TRUE(portaltest::WritePicture(portal.Picture(), 1280, 1024));
        ASSERT_TRUE(portal.StartPortal("ok", error)) << error;
        xtest::XServer server;
        ASSERT_TRUE(server.Start(false, error)) << error;
        setenv("WAYLAND_DISPLAY", "wayland-test", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", portal.Address().c_str(), 1);
        auto backend = w32::x11::CreateX11Backend();
        ASSERT_NE(backend, nullptr);
        auto* x = static_cast<X11Backend*>(backend.get());
        ASSERT_TRUE(x->WaylandSession());
        std::vector<w32::Event> events;
        auto pumpUntil = [&](const std::function<bool()>& done) {
            for (const uint64_t deadline = xtest::NowMs() + 3000; xtest::NowMs() < deadline;
                 backend->Wait(10)) {
                w32::Event e;
                while (backend->PollEvent(e)) events.push_back(e);
                if (done()) return true;
            }
            return done();
        };

        // One of our windows, as the magnifier is during a pick.
        w32::TopLevelParams p;
        p.id = 1;
        p.kind = w32::WindowKind::Utility;
        p.rect = {100, 100, 200, 200};
        ASSERT_TRUE(backend->CreateTopLevel(p));
        backend->ShowTopLevel(1, true);
        std::vector<uint32_t> ours(100 * 100, 0x336699);
        auto present = [&] {
            backend->Present(1, w32::Surface{ours.data(), 100, 100, 100}, w32::IRect{0, 0, 100, 100});
        };
        ASSERT_TRUE(pumpUntil([&] {
            present();
            return ReadPixel(*backend, 150, 150) == 0x336699;
        }));

        ASSERT_TRUE(backend->EnableGlobalKeys(true));
        const Window picture = x->PictureWindow();
        ASSERT_NE(picture, 0u);
        backend->ShowTopLevel(1, false);
        backend->ShowTopLevel(1, true);  // shown again: above the picture, as the magnifier is
        ASSERT_TRUE(pumpUntil([&] {
            present();
            return ReadPixel(*backend, 150, 150) == 0x336699;
        }));

        // Keys pressed on the picture window are the global keys.
        ASSERT_TRUE(xtest::Run({"xdotool", "key", "ctrl"}).status == 0);
        constexpr unsigned kVkLControl = 0xA2;
        auto count = [&](w32::EventType t) {
            return std::count_if(events.begin(), events.end(),
                                 [&](const w32::Event& e) { return e.type == t && e.vk == kVkLControl; });
        };
        EXPECT_TRUE(pumpUntil([&] { return count(w32::EventType::GlobalKeyUp) == 1; }));
        EXPECT_EQ(count(w32::EventType::GlobalKeyDown), 1);

        // The server's own picture changes under the picture window (another program's view of
        // it); the screen still reads the portal's picture, and our window as itself.
        Display* peer = XOpenDisplay(server.DisplayName().c_str());
        ASSERT_NE(peer, nullptr);
        XUnmapWindow(peer, picture);
        XSetWindowBackground(peer, DefaultRootWindow(peer), 0x123456);
        XClearWindow(peer, DefaultRootWindow(peer));
        XSync(peer, False);
        EXPECT_EQ(ReadPixel(*backend, 600, 700), PictureColour(600, 700));
        EXPECT_EQ(ReadPixel(*backend, 0, 0), PictureColour(0, 0));
        EXPECT_EQ(ReadPixel(*backend, 1279, 1023), PictureColour(1279, 1023));
        std::vector<uint32_t> row(20, 0);
        backend->ReadScreen(w32::IRect{90, 150, 110, 151}, row.data());
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(row[size_t(i)], i < 10 ? PictureColour(90 + i, 150) : 0x336699u) << "x " << 90 + i;
        EXPECT_EQ(ReadPixel(*backend, -1, 5), 0u) << "off the screen";

        // The watch ends: the picture goes, and the screen is the server's again.
        backend->EnableGlobalKeys(false);
        EXPECT_EQ(x->PictureWindow(), 0u);
        EXPECT_EQ(ReadPixel(*backend, 600, 700), 0x123456u);
        ASSERT_EQ(portal.Calls().size(), 1u);
        EXPECT_NE(access(portaltest::StandInPortal::Field(portal.Calls()[0], "file").c_str(), F_OK), 0)
            << "the screenshot file was left behind";

        // A declined screenshot: no watch, no picture.
        ASSERT_TRUE(portal.StartPortal("deny", error)) << error;
        EXPECT_FALSE(backend->EnableGlobalKeys(true));
        EXPECT_EQ(x->PictureWindow(), 0u);
        EXPECT_EQ(ReadPixel(*backend, 600, 700), 0x123456u);
        XCloseDisplay(peer);
        backend.reset();
        ForgetSessionVariables();
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
