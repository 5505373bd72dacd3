// A private X server for the tests and benchmarks that run real X programs: Xvfb on a display
// number it picks itself (-displayfd), optionally openbox on it, both stopped by process id; the
// server killed under a program; the root window's pixels. Processes come from process.h.
// Header-only so that the benchmarks and xshot can use it too.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process.h"

namespace xtest {

// The root window's pixels in a rectangle as 0xRRGGBB, row by row; empty when it cannot be read.
inline std::vector<unsigned long> RootPixels(Display* d, int x, int y, int w, int h) {
    std::vector<unsigned long> px;
    if (XImage* img =
            XGetImage(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) px.push_back(XGetPixel(img, i, j) & 0xFFFFFF);
        XDestroyImage(img);
    }
    return px;
}

// A window manager is ready when it manages a window: openbox advertises itself on the root
// (_NET_SUPPORTING_WM_CHECK) before it is, and drops map requests that come in between. Maps a
// probe window until it is reparented; false when that does not happen within the time.
inline bool WaitForWindowManager(Display* d, uint64_t timeoutMs) {
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(d, probe, StructureNotifyMask);
    bool ready = false;
    for (uint64_t deadline = NowMs() + timeoutMs; !ready && NowMs() < deadline;) {
        XMapWindow(d, probe);
        XFlush(d);
        for (uint64_t retry = NowMs() + 200; !ready && NowMs() < retry;) {
            while (!ready && XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                ready = e.type == ReparentNotify && e.xreparent.window == probe;
            }
            if (!ready) usleep(5000);
        }
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    return ready;
}

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Starts Xvfb (1280 x 1024 x 24, -noreset) and, when `withWm`, openbox; sets DISPLAY for this
    // process and the tools it starts. False with `error` set when anything is missing or fails.
    bool Start(bool withWm, std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // Xvfb inherits only the write end
        const std::vector<std::string> argv = {"Xvfb",     "-displayfd", std::to_string(fds[1]),
                                               "-noreset", "-nolisten",  "tcp",
                                               "-screen",  "0",          "1280x1024x24"};
        char logPath[] = "/tmp/tintora-xvfb-XXXXXX";
        const int logFd = mkstemp(logPath);
        if (logFd >= 0) close(logFd);
        xvfb_ = Spawn(argv, nullptr, nullptr, nullptr, false, logFd >= 0 ? logPath : nullptr);
        close(fds[1]);
        if (xvfb_ < 0) {
            close(fds[0]);
            unlink(logPath);
            error = std::string("cannot start Xvfb (") + std::strerror(errno) +
                    "): install the package xvfb (scripts/install-deps lists it)";
            return false;
        }
        std::string number;
        const uint64_t deadline = NowMs() + 10000;
        while (number.find('\n') == std::string::npos && NowMs() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            poll(&p, 1, 50);
            char buf[64];
            if (p.revents & (POLLIN | POLLHUP)) {
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, size_t(n));
            }
        }
        close(fds[0]);
        std::string log;
        if (FILE* f = std::fopen(logPath, "r")) {
            char buf[512];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, n);
            std::fclose(f);
        }
        unlink(logPath);  // Xvfb keeps writing into the unlinked file
        number = Trim(number);
        if (number.empty()) {
            error = "Xvfb did not start: " + log;
            Stop();
            return false;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        if (withWm && !StartWm(error)) return false;
        return true;
    }

    bool StartWm(std::string& error) {
        wm_ = Spawn({"openbox", "--sm-disable"}, nullptr, nullptr, nullptr, true);
        if (wm_ < 0) {
            error = "cannot start openbox: install the package openbox (scripts/install-deps lists it)";
            return false;
        }
        Display* d = XOpenDisplay(display_.c_str());
        if (!d) {
            error = "cannot connect to " + display_;
            return false;
        }
        const bool ready = WaitForWindowManager(d, 10000);
        XCloseDisplay(d);
        if (!ready) error = "openbox did not start managing windows";
        return ready;
    }

    void StopWm() {
        if (wm_ > 0) {
            kill(wm_, SIGTERM);
            Reap(wm_, 3000);
        }
        wm_ = -1;
    }

    // Ends the X server abruptly, as a crash would.
    void KillServer() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGKILL);
            Reap(xvfb_, 3000);
        }
        xvfb_ = -1;
    }

    void Stop() {
        StopWm();
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            Reap(xvfb_, 3000);
        }
        xvfb_ = -1;
    }

    const std::string& DisplayName() const { return display_; }

private:
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    std::string display_;
};

// How a program ended when its X server went away under it.
struct ServerLoss {
    bool ready = false;     // it said "ready" on its stdout, so it ran on the server
    int status = -1;        // as Reap gives it
    bool timedOut = false;  // it was still running `timeoutMs` after the server's end
    std::string err;        // what it wrote on stderr
};

// Starts `argv`, waits (at most 30 s) until it says "ready", kills the server abruptly and waits
// (at most `timeoutMs`, long enough that only a program that never ends runs into it) for the
// program to end; a program that never got ready is killed.
inline ServerLoss KillServerUnder(XServer& server, const std::vector<std::string>& argv,
                                  int timeoutMs = 30000) {
    ServerLoss r;
    int out = -1, err = -1;
    const pid_t pid = Spawn(argv, &out, &err, nullptr);
    if (pid < 0) return r;
    r.ready = ReadUntil(out, "ready", 30000).find("ready") != std::string::npos;
    if (r.ready) {
        server.KillServer();
        r.status = Reap(pid, timeoutMs, &r.timedOut);
    } else {
        kill(pid, SIGKILL);
        Reap(pid, timeoutMs);
    }
    r.err = ReadAvailable(err);
    close(out);
    close(err);
    return r;
}

}  // namespace xtest
