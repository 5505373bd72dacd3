// Tintora on a private Xvfb with openbox, measured from outside as a user sees it:
//   StartToFirstPaint  exec of tintora until its main window shows the dialog grey on the screen
//   PickLatency        synthetic Ctrl press until the main window is back showing new text
//   MagnifierCpu       CPU of 10 s of picking with the pointer moving (counter cpu_pct)
//   IdleCpu            CPU of 10 s idle with the magnifier hidden (counter cpu_pct)
//   ResidentMemory     resident set after start (counter rss_kib)
// Input is injected with the XTest extension (libXtst, loaded at run time). Skips itself when
// Xvfb, openbox or tintora are missing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include "e2e_support.h"
#include "xserver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

using e2e::Geometry;
using e2e::PagePoint;

// CPU seconds (user + system) used so far by a process.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), {});
    size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(s.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long RssKib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6);
    return 0;
}

// Windows come and go while the tree is walked: errors about vanished windows are expected.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

typedef int (*FakeKeyFn)(Display*, unsigned, Bool, unsigned long);
typedef int (*FakeButtonFn)(Display*, unsigned, Bool, unsigned long);
typedef int (*FakeMotionFn)(Display*, int, int, int, unsigned long);

// The private display, the window manager and the program, shared by all benchmarks.
class Session {
public:
    static Session& Get() {
        static Session s;
        return s;
    }
    bool Ok() const { return dpy_ != nullptr && fake_key_ != nullptr; }
    const std::string& Error() const { return error_; }

    bool StartApp() {
        return app_.Start({(dir_ / "tintora").string()}, {"DISPLAY=" + display_}, "/dev/null");
    }
    void StopApp() { app_.Stop(); }
    pid_t App() const { return app_.Pid(); }

    // The program's mapped main window (its only top-level wider than 200 pixels), and its screen
    // rectangle; the magnifier is its 130 x 130 one.
    bool FindMain(Geometry* g) { return FindWindow(-1, &g->x, &g->y, &g->w, &g->h); }
    bool FindMagnifier(int* x, int* y) {
        int w, h;
        return FindWindow(130, x, y, &w, &h);
    }

    // Screen pixels as 0xRRGGBB.
    unsigned long Pixel(int x, int y) {
        const std::vector<unsigned long> p = xtest::RootPixels(dpy_, x, y, 1, 1);
        return p.empty() ? 0 : p[0];
    }
    std::vector<unsigned long> Pixels(int x, int y, int w, int h) {
        return xtest::RootPixels(dpy_, x, y, w, h);
    }
    void Move(int x, int y) {
        fake_motion_(dpy_, -1, x, y, CurrentTime);
        XFlush(dpy_);
    }
    void Click(int x, int y) {
        Move(x, y);
        fake_button_(dpy_, 1, True, CurrentTime);
        fake_button_(dpy_, 1, False, CurrentTime);
        XFlush(dpy_);
    }
    void Ctrl() {
        KeyCode ctrl = XKeysymToKeycode(dpy_, 0xffe3 /* Control_L */);
        fake_key_(dpy_, ctrl, True, CurrentTime);
        fake_key_(dpy_, ctrl, False, CurrentTime);
        XFlush(dpy_);
    }
    void SetRoot(unsigned long rgb) {
        XSetWindowBackground(dpy_, DefaultRootWindow(dpy_), rgb);
        XClearWindow(dpy_, DefaultRootWindow(dpy_));
        XSync(dpy_, False);
    }

    ~Session() {
        app_.Stop();
        if (dpy_) XCloseDisplay(dpy_);
        server_.Stop();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

private:
    Session() {
        fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        if (!fs::exists(bin / "tintora")) {
            error_ = "tintora is not built";
            return;
        }
        char tmpl[] = "/tmp/tintora-bench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            error_ = "no temporary folder";
            return;
        }
        dir_ = tmpl;
        for (const char* f : {"tintora", "libwin32.so", "libgrabhook.so"}) fs::copy_file(bin / f, dir_ / f);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (xtst) {
            fake_key_ = (FakeKeyFn)dlsym(xtst, "XTestFakeKeyEvent");
            fake_button_ = (FakeButtonFn)dlsym(xtst, "XTestFakeButtonEvent");
            fake_motion_ = (FakeMotionFn)dlsym(xtst, "XTestFakeMotionEvent");
        }
        if (!fake_key_ || !fake_button_ || !fake_motion_) {
            error_ = "libXtst.so.6 is missing";
            return;
        }
        // A private display managed by openbox (which drops a window mapped before it manages
        // windows: XServer waits for that).
        if (!server_.Start(true, error_)) return;
        display_ = server_.DisplayName();
        dpy_ = XOpenDisplay(display_.c_str());
        if (!dpy_) {
            error_ = "cannot open " + display_;
            return;
        }
        XSetErrorHandler(IgnoreXErrors);
        SetRoot(0x0102AB);
    }

    bool FindWindow(int size, int* x, int* y, int* w, int* h) {
        Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, root, &root, &parent, &children, &n)) return false;
        bool found = false;
        for (unsigned i = 0; i < n && !found; ++i) found = Match(children[i], size, x, y, w, h, 2);
        if (children) XFree(children);
        return found;
    }
    bool Match(Window win, int size, int* x, int* y, int* w, int* h, int depth) {
        XWindowAttributes wa;
        if (!XGetWindowAttributes(dpy_, win, &wa) || wa.map_state != IsViewable) return false;
        bool match = false;
        XClassHint hint;
        if (XGetClassHint(dpy_, win, &hint)) {
            bool sized = size < 0 ? wa.width > 200 : wa.width == size && wa.height == size;
            match = strcmp(hint.res_class, "Tintora") == 0 && sized;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (match) {
            Window child;
            XTranslateCoordinates(dpy_, win, DefaultRootWindow(dpy_), 0, 0, x, y, &child);
            *w = wa.width;
            *h = wa.height;
            return true;
        }
        if (depth == 0) return false;
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, win, &root, &parent, &children, &n)) return false;
        bool found = false;
        for (unsigned i = 0; i < n && !found; ++i) found = Match(children[i], size, x, y, w, h, depth - 1);
        if (children) XFree(children);
        return found;
    }

    fs::path dir_;
    std::string display_, error_;
    xtest::XServer server_;
    xtest::Process app_;
    Display* dpy_ = nullptr;
    FakeKeyFn fake_key_ = nullptr;
    FakeButtonFn fake_button_ = nullptr;
    FakeMotionFn fake_motion_ = nullptr;
};

// Polls often: the figures are latencies.
template <class F>
bool Until(F cond, std::chrono::milliseconds timeout) {
    return e2e::WaitFor(cond, timeout, 100us);
}

// An empty corner of the screen pick page, below the settings group: dialog grey once painted.
const int kProbeXDu = 60, kProbeYDu = 203;

bool StartAndWaitForPaint(Session& s) {
    if (!s.StartApp()) return false;
    Geometry g;
    return Until(
        [&] {
            if (!s.FindMain(&g)) return false;
            const auto [px, py] = PagePoint(g, kProbeXDu, kProbeYDu);
            return s.Pixel(px, py) == 0xCCCCCC;
        },
        10s);
}

void StartToFirstPaint(benchmark::State& state) {
    Session& s = Session::Get();
    if (!s.Ok()) {
        state.SkipWithError(s.Error().c_str());
        return;
    }
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool ok = StartAndWaitForPaint(s);
        auto t1 = Clock::now();
        s.StopApp();
        if (!ok) {
            state.SkipWithError("the main window was not painted");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void PickLatency(benchmark::State& state) {
    Session& s = Session::Get();
    if (!s.Ok() || !StartAndWaitForPaint(s)) {
        state.SkipWithError(s.Ok() ? "tintora did not start" : s.Error().c_str());
        return;
    }
    Geometry g;
    unsigned long colours[2] = {0x0102AB, 0xFF8000};
    int i = 0;
    for (auto _ : state) {
        s.FindMain(&g);
        const auto [bx, by] = PagePoint(g, 9 + 37, 79 + 10);  // "开始取色"
        const auto [ex, ey] = PagePoint(g, 125, 81);          // HTML edit box
        std::vector<unsigned long> before = s.Pixels(ex, ey, e2e::DuX(126), e2e::DuY(15));
        s.SetRoot(colours[i++ % 2]);
        s.Click(bx, by);
        int mx, my;
        if (!Until([&] { return s.FindMagnifier(&mx, &my); }, 5s)) {
            state.SkipWithError("no magnifier");
            break;
        }
        s.Move(700, 800);
        std::this_thread::sleep_for(50ms);
        auto t0 = Clock::now();
        s.Ctrl();
        bool back = Until(
            [&] {
                Geometry now;
                if (!s.FindMain(&now)) return false;
                // Painted: the box has its white again (a window just mapped shows what was below
                // it) and its text is not the one from before.
                std::vector<unsigned long> box = s.Pixels(ex, ey, e2e::DuX(126), e2e::DuY(15));
                return box != before && std::find(box.begin(), box.end(), 0xFFFFFFul) != box.end();
            },
            5s);
        auto t1 = Clock::now();
        if (!back) {
            state.SkipWithError("the main window did not come back with new text");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // The next click lands where the last one did: within the double-click time it would
        // be the second half of a double click, which an owner-drawn button reports as
        // BN_DOUBLECLICKED rather than as a click.
        std::this_thread::sleep_for(600ms);
    }
    s.StopApp();
}
BENCHMARK(PickLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void CpuOver10s(benchmark::State& state, bool picking) {
    Session& s = Session::Get();
    if (!s.Ok() || !StartAndWaitForPaint(s)) {
        state.SkipWithError(s.Ok() ? "tintora did not start" : s.Error().c_str());
        return;
    }
    Geometry g;
    int mx, my;
    s.FindMain(&g);
    if (picking) {
        const auto [bx, by] = PagePoint(g, 9 + 37, 79 + 10);
        s.Click(bx, by);
        if (!Until([&] { return s.FindMagnifier(&mx, &my); }, 5s)) {
            state.SkipWithError("no magnifier");
            s.StopApp();
            return;
        }
    }
    std::this_thread::sleep_for(300ms);
    double cpu = 0;
    for (auto _ : state) {
        double c0 = CpuSeconds(s.App());
        auto t0 = Clock::now();
        for (int i = 0; Clock::now() - t0 < 10s; ++i) {
            if (picking) s.Move(300 + (i * 7) % 600, 300 + (i * 3) % 400);
            std::this_thread::sleep_for(16ms);
        }
        cpu = CpuSeconds(s.App()) - c0;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["cpu_pct"] = cpu / 10.0 * 100.0;
    state.counters["rss_kib"] = (double)RssKib(s.App());
    if (picking) s.Ctrl();
    s.StopApp();
}
void MagnifierCpu(benchmark::State& state) {
    CpuOver10s(state, true);
}
void IdleCpu(benchmark::State& state) {
    CpuOver10s(state, false);
}
BENCHMARK(MagnifierCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(IdleCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void ResidentMemory(benchmark::State& state) {
    Session& s = Session::Get();
    if (!s.Ok() || !StartAndWaitForPaint(s)) {
        state.SkipWithError(s.Ok() ? "tintora did not start" : s.Error().c_str());
        return;
    }
    std::this_thread::sleep_for(500ms);
    long rss = 0;
    for (auto _ : state) rss = RssKib(s.App());
    state.counters["rss_kib"] = (double)rss;
    s.StopApp();
}
BENCHMARK(ResidentMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
