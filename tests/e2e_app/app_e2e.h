// The real program on a private Xvfb with openbox, for end-to-end tests: the server, the window
// manager and the program as processes, tools (xdotool, xclip, xprop) run to their end with a time
// limit, and the main window's geometry in dialog units. The program runs from a copy in a
// temporary folder, so the settings file it writes beside itself is the test's own.
#pragma once

#include <gtest/gtest.h>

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

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Dialog base units of every template: 6 x 12 pixels.
inline int DuX(int x) {
    return (x * 6 + 2) / 4;
}
inline int DuY(int y) {
    return (y * 12 + 4) / 8;
}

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
        // The given variables replace those of the same name (DISPLAY above all).
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) {
            std::string var = *e;
            bool replaced = false;
            for (auto& x : env) replaced |= var.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
            if (!replaced && var.rfind("TINTORA_BACKEND=", 0) != 0) envStore.push_back(var);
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
inline std::optional<std::string> RunCommand(const std::vector<std::string>& argv, const std::string& display,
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

inline std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

template <class F>
bool WaitFor(F cond, std::chrono::milliseconds timeout = 5000ms) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return cond();
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

class AppE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The program lies beside this test in the build's bin folder.
        bin_ = fs::read_symlink("/proc/self/exe").parent_path();
        if (!fs::exists(bin_ / "tintora")) GTEST_SKIP() << "tintora is not built";
        char tmpl[] = "/tmp/tintora-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* f : {"tintora", "libwin32.so", "libgrabhook.so"}) fs::copy_file(bin_ / f, dir_ / f);
        log_ = (dir_ / "log.txt").string();

        // A free display number: no lock file and a server that starts.
        for (int n = 91; n < 120 && display_.empty(); ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            std::string d = ":" + std::to_string(n);
            if (!xvfb_.Start({"Xvfb", d, "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"}, {},
                             log_))
                continue;
            if (WaitFor([&] { return RunCommand({"xdpyinfo"}, d, 2000ms).has_value(); }, 5000ms))
                display_ = d;
            else
                xvfb_.Stop();
        }
        ASSERT_FALSE(display_.empty()) << "no Xvfb display could be started";
        ASSERT_TRUE(wm_.Start({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, log_));
        // openbox names itself on the root before it manages windows, and drops a window mapped
        // in between: wait until it manages one.
        ASSERT_TRUE(RunCommand({(bin_ / "xshot").string(), "--wait-wm"}, display_, 15000ms))
            << "openbox is not ready";
        ASSERT_TRUE(RunCommand({"xsetroot", "-solid", "#0102AB"}, display_));
    }
    void TearDown() override {
        app_.Stop();
        wm_.Stop();
        xvfb_.Stop();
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
        Geometry g;
        auto out = X({"xdotool", "getwindowgeometry", "--shell", id});
        if (!out) return g;
        std::istringstream in(*out);
        std::string line;
        while (std::getline(in, line)) {
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string k = line.substr(0, eq);
            int v = atoi(line.c_str() + eq + 1);
            if (k == "X")
                g.x = v;
            else if (k == "Y")
                g.y = v;
            else if (k == "WIDTH")
                g.w = v;
            else if (k == "HEIGHT")
                g.h = v;
        }
        return g;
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
    bool Above(const std::string& id) {
        auto out = X({"xprop", "-id", id, "_NET_WM_STATE"});
        return out && out->find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }
    // Screen position of a point of the screen pick page given in dialog units. The main window's
    // client area is 280 x 237 units; its frame is as wide at the left, right and bottom.
    std::pair<int, int> PagePoint(const Geometry& main, int xDu, int yDu) {
        int clientW = DuX(280), clientH = DuY(237);
        int border = (main.w - clientW) / 2;
        int clientX = main.x + border, clientY = main.y + main.h - border - clientH;
        // The page lies in the frame (5,23) moved in by 2 pixels.
        int pageX = clientX + DuX(5) + 2, pageY = clientY + DuY(23) + 2;
        return {pageX + DuX(xDu), pageY + DuY(yDu)};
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

    fs::path bin_, dir_;
    std::string log_, display_;
    Process xvfb_, wm_, app_;
};

}  // namespace e2e
