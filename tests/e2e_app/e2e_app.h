// The fixture of the end-to-end tests: it runs the real tintora from a copy in a temporary folder
// (so the files it keeps beside itself are the test's own) on a private Xvfb with openbox, driven
// by xdotool through the commands and processes of tests/x11/xserver.h.
#pragma once

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "xserver.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::ClientPoint;
using e2e::DuX;
using e2e::DuY;
using e2e::Geometry;
using e2e::PagePoint;
using e2e::WaitFor;

using xtest::Process;
using xtest::Trim;

// Runs a command on `display` to its end with a time limit; its standard output, or nullopt when
// it fails or takes too long.
std::optional<std::string> RunCommand(const std::vector<std::string>& argv, const std::string& display,
                                      std::chrono::milliseconds timeout = 10000ms) {
    const xtest::RunResult r = xtest::Run(argv, int(timeout.count()), {}, nullptr, {"DISPLAY=" + display});
    if (!r.started || r.timedOut || r.status != 0) return std::nullopt;
    return r.out;
}

// The fixture: a copy of the program in a temporary folder, and a private Xvfb with openbox.
class AppE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The program lies beside this test in the build's bin folder.
        bin_ = fs::read_symlink("/proc/self/exe").parent_path();
        if (!fs::exists(bin_ / "tintora")) GTEST_SKIP() << "tintora is not built";
        char tmpl[] = "/tmp/tintora-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // With TINTORA_E2E_PROGRAM set, that program runs where it lies (an installed tree, whose
        // libraries are found through its RUNPATH), and the settings file beside it is cleared
        // before and after.
        const char* installed = std::getenv("TINTORA_E2E_PROGRAM");
        if (installed && *installed) {
            program_ = installed;
            progDir_ = program_.parent_path();
            std::error_code ec;
            fs::remove(progDir_ / "cset.ini", ec);
        } else {
            for (const char* f : {"tintora", "libwin32.so", "libgrabhook.so"})
                fs::copy_file(bin_ / f, dir_ / f);
            program_ = dir_ / "tintora";
            progDir_ = dir_;
        }
        log_ = (dir_ / "log.txt").string();

        // A display of our own (Xvfb picks a free number), managed by openbox.
        std::string error;
        ASSERT_TRUE(xserver_.Start(true, error)) << error;
        display_ = xserver_.DisplayName();
        ASSERT_TRUE(RunCommand({"xsetroot", "-solid", "#0102AB"}, display_));
    }
    void TearDown() override {
        app_.Stop();
        xserver_.Stop();
        if (!progDir_.empty()) {
            std::error_code ec;
            fs::permissions(progDir_,
                            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec,
                            ec);
            if (progDir_ != dir_) fs::remove(progDir_ / "cset.ini", ec);
        }
        if (!dir_.empty() && !HasFailure()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        } else if (!dir_.empty()) {
            std::ifstream in(log_);
            std::stringstream ss;
            ss << in.rdbuf();
            std::cerr << "kept " << dir_ << "; log:\n" << ss.str();
        }
    }

    std::optional<std::string> X(const std::vector<std::string>& argv) { return RunCommand(argv, display_); }

    // Visible windows whose title is the main window's.
    std::string MainWindow() {
        auto out = X({"xdotool", "search", "--onlyvisible", "--name", "^屏幕取色器$"});
        if (!out) return "";
        std::istringstream in(*out);
        std::string id;
        in >> id;
        return id;
    }
    Geometry GeometryOf(const std::string& id) {
        auto out = X({"xdotool", "getwindowgeometry", "--shell", id});
        return out ? e2e::ParseGeometry(*out) : Geometry{};
    }
    // A visible window of the program with exactly this size, or "".
    std::string VisibleWindowOfSize(int w, int h, Geometry* where) {
        auto out = X({"xdotool", "search", "--onlyvisible", "--class", "Tintora"});
        if (!out) return "";
        std::istringstream in(*out);
        std::string id;
        while (in >> id) {
            Geometry g = GeometryOf(id);
            if (g.w == w && g.h == h) {
                if (where) *where = g;
                return id;
            }
        }
        return "";
    }
    bool KeptAbove(const std::string& id) {
        auto out = X({"xprop", "-id", id, "_NET_WM_STATE"});
        return out && out->find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }
    void ClickAt(std::pair<int, int> p) {
        ASSERT_TRUE(
            X({"xdotool", "mousemove", std::to_string(p.first), std::to_string(p.second), "click", "1"}));
    }
    // Selects the whole text of an edit box, copies it (by default with Home, Shift+End, Ctrl+C) and
    // reads the clipboard back (waiting until it holds something other than `previous`).
    std::string CopyEdit(const Geometry& main, int xDu, int yDu, const std::string& previous = "",
                         const std::vector<std::string>& keys = {"Home", "shift+End", "ctrl+c"}) {
        ClickAt(PagePoint(main, xDu, yDu));
        std::vector<std::string> argv{"xdotool", "key"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        X(argv);
        return ClipboardOnceItDiffers(previous);
    }
    // The clipboard's text once it holds something other than `previous` (waiting up to 3 s).
    std::string ClipboardOnceItDiffers(const std::string& previous) {
        std::string text;
        WaitFor(
            [&] {
                auto out = X({"xclip", "-o", "-selection", "clipboard"});
                text = out ? Trim(*out) : "";
                return !text.empty() && text != previous;
            },
            3000ms);
        return text;
    }
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Starts the program and waits for its main window; "" when it does not appear.
    std::string StartProgram(const std::vector<std::string>& env = {}) {
        std::vector<std::string> all = {"DISPLAY=" + display_};
        all.insert(all.end(), env.begin(), env.end());
        if (!app_.Start({program_.string()}, all, log_)) return "";
        std::string main;
        WaitFor([&] { return !(main = MainWindow()).empty(); }, 10000ms);
        return main;
    }
    // Closes the main window with Alt+F4; the program's exit status.
    std::optional<int> CloseWithAltF4(const std::string& main) {
        X({"xdotool", "windowactivate", "--sync", main});
        if (!X({"xdotool", "key", "alt+F4"})) return std::nullopt;
        return app_.Wait(5000ms);
    }

    fs::path bin_, dir_, program_, progDir_;
    std::string log_, display_;
    xtest::XServer xserver_;
    Process app_;
};

}  // namespace
