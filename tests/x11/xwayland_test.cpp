// Telling a Wayland session from the X server alone, with WAYLAND_DISPLAY and XDG_SESSION_TYPE
// unset (a program started from an X terminal, or by a launcher that drops them): a plain Xvfb is
// no Wayland session; Xwayland under weston's headless backend is one (Xwayland 22 has no XWAYLAND
// extension and is known by its output names).
#include <gtest/gtest.h>

#include "backend/x11/x11_backend.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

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
