// Helpers of the end-to-end tests: processes and commands with time limits, and a fixture that
// runs the real tintora from a copy in a temporary folder (so the files it keeps beside itself are
// the test's own) on a private Xvfb with openbox (tests/x11/xserver.h), driven by xdotool.
#pragma once

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "xserver.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::DuX;
using e2e::DuY;
using e2e::Geometry;
using e2e::WaitFor;

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Stop(); }

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& log) {
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The given variables replace those of the same name (DISPLAY above all). The program is
        // on the X11 road whatever session the test runs in, unless a test names the variables.
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) {
            std::string var = *e;
            bool replaced = false;
            for (auto& x : env) replaced |= var.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
            for (const char* drop : {"TINTORA_BACKEND=", "WAYLAND_DISPLAY=", "XDG_SESSION_TYPE="})
                replaced |= var.rfind(drop, 0) == 0;
            if (!replaced) envStore.push_back(var);
        }
        for (auto& e : env) envStore.push_back(e);
        for (auto& e : envStore) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        int rc = posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }
    // Waits for the process to end on its own; its exit status, or nullopt on time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t Pid() const { return pid_; }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!Wait(3000ms)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Runs a command to its end with a time limit; its standard output, or nullopt on failure.
std::optional<std::string> RunCommand(const std::vector<std::string>& argv, const std::string& display,
                                      std::chrono::milliseconds timeout = 10000ms) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DISPLAY=", 8) != 0) envStore.push_back(*e);
    envStore.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string out;
    auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    bool done = false;
    while (!done) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            done = true;
            while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
        } else if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(fds[0]);
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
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
    // Screen position of a point of the main window's client area given in dialog units. The
    // client area is 280 x 237 units; the window's frame is as wide at the left, right and bottom.
    std::pair<int, int> ClientPoint(const Geometry& main, int xDu, int yDu) {
        int clientW = DuX(280), clientH = DuY(237);
        int border = (main.w - clientW) / 2;
        int clientX = main.x + border, clientY = main.y + main.h - border - clientH;
        return {clientX + DuX(xDu), clientY + DuY(yDu)};
    }
    // Screen position of a point of a page given in dialog units: every page lies in the frame
    // (5,23) moved in by 2 pixels.
    std::pair<int, int> PagePoint(const Geometry& main, int xDu, int yDu) {
        auto [x, y] = ClientPoint(main, 5, 23);
        return {x + 2 + DuX(xDu), y + 2 + DuY(yDu)};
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
