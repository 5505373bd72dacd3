// The X11 driver through the display seam, on a private Xvfb (and openbox where a window manager
// matters), checked with the tools a user's desktop has: xdotool, xclip, xprop, xwininfo, xsetroot,
// and a second X connection of the test's own playing "another program".
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "backend/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include "xserver.h"

// Xlib's event-type macros collide with the seam's event names.
#undef Expose
#undef FocusIn
#undef FocusOut

using namespace w32;
using w32::x11::X11Backend;
using xtest::ExeDir;
using xtest::Trim;

namespace {

// Virtual-key codes the keyboard tests expect: global key events keep the left-hand control code,
// while window key events carry the folded codes.
constexpr unsigned kVkShift = 0x10, kVkControl = 0x11, kVkLControl = 0xA2, kVkF5 = 0x74, kVkLeft = 0x25,
                   kVkDelete = 0x2E;

// Each test calls Start first; it starts the X server, opens the driver and a second connection,
// peer_, acting as another program. TearDown releases the driver before closing peer_ and stopping
// the server, so the driver's connection ends while the server still runs.
class X11Driver : public ::testing::Test {
protected:
    // withWm also starts a window manager on the server; ASSERT in this helper returns only from
    // the helper, leaving the test to go on.
    void Start(bool withWm) {
        std::string error;
        ASSERT_TRUE(server_.Start(withWm, error)) << error;
        backend_ = x11::CreateX11Backend();
        ASSERT_NE(backend_, nullptr) << "cannot open " << server_.DisplayName();
        // A non-owning view of backend_ for calls only the X11 driver has; it must be reassigned
        // whenever backend_ is recreated, as the Present test does.
        x_ = static_cast<X11Backend*>(backend_.get());
        peer_ = XOpenDisplay(server_.DisplayName().c_str());
        ASSERT_NE(peer_, nullptr);
    }
    void TearDown() override {
        backend_.reset();
        if (peer_) XCloseDisplay(peer_);
        server_.Stop();
    }

    // Drains every pending event; react_ sees each one before it is recorded, so a reaction such
    // as starting a drag happens while the press is still current.
    void Pump() {
        Event e;
        while (backend_->PollEvent(e)) {
            if (react_) react_(e);
            events_.push_back(e);
        }
    }
    // The condition is checked after each drain; between checks the driver's own Wait sleeps up to
    // 10 ms, so X events cut the sleep short. Returns false on timeout.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
        return xtest::PollUntil(
            [&] {
                Pump();
                return done();
            },
            timeoutMs, [this] { backend_->Wait(10); });
    }
    void PumpFor(int ms) {
        // A condition that never holds makes this pump for the whole time given.
        PumpUntil([] { return false; }, ms);
    }
    // The tool runs while events are pumped: a tool that asks for a selection we own waits on our
    // answer, and without pumping it would hang until the timeout.
    xtest::RunResult Tool(const std::vector<std::string>& argv, int timeoutMs = 5000,
                          const std::string* input = nullptr) {
        xtest::RunResult r = xtest::Run(
            argv, timeoutMs, [this] { Pump(); }, input);
        EXPECT_TRUE(r.started) << r.err;
        EXPECT_FALSE(r.timedOut) << argv[0] << " timed out";
        return r;
    }
    // A window of 0 counts events for any window.
    int Count(EventType type, uintptr_t window = 0) const {
        return int(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
            return e.type == type && (window == 0 || e.window == window);
        }));
    }
    // The returned pointer points into events_ and becomes invalid when the next Pump adds events.
    const Event* Last(EventType type) const {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }

    // Creates, shows and paints a top-level; returns once the server has shown it.
    void Open(uintptr_t id, IRect r, WindowKind kind, const std::string& title, uint32_t color,
              bool topmost = false, uintptr_t owner = 0) {
        TopLevelParams p;
        p.id = id;
        p.owner = owner;
        p.kind = kind;
        p.rect = r;
        p.title = title;
        p.topmost = topmost;
        ASSERT_TRUE(backend_->CreateTopLevel(p));
        backend_->ShowTopLevel(id, true);
        // Painting waits for the first Expose, so the fill goes to a window that is shown; on
        // failure the window tree is printed to show where the window went.
        const bool exposed = PumpUntil([&] { return Count(EventType::Expose, id) > 0; });
        ASSERT_TRUE(exposed) << "no Expose for window " << id << "; windows:\n"
                             << Tool({"xwininfo", "-root", "-tree"}).out;
        Paint(id, color, r.right - r.left, r.bottom - r.top);
    }
    void Paint(uintptr_t id, uint32_t color, int w, int h) {
        // The pixels live in buffers_, one buffer per window id, and are handed to Present with a
        // stride equal to the width.
        auto& pixels = buffers_[id];
        pixels.assign(size_t(w) * h, color);
        backend_->Present(id, Surface{pixels.data(), w, h, w}, IRect{0, 0, w, h});
    }
    uint32_t Pixel(int x, int y) {
        // A sentinel left in place when the read fails, so a failed read cannot pass for black.
        uint32_t p = 0xDEADBEEF;
        EXPECT_TRUE(backend_->ReadScreen(IRect{x, y, x + 1, y + 1}, &p));
        return p;
    }
    std::string Prop(Window w, const char* name) {
        return Trim(Tool({"xprop", "-id", std::to_string(w), name}).out);
    }
    // Waits for a property to read as wanted: the window manager acts in its own time.
    bool PropBecomes(Window w, const char* name, const std::function<bool(const std::string&)>& want) {
        // Keeps the last reading so a failure reports what the property stayed at.
        std::string last;
        const bool ok = PumpUntil(
            [&] {
                last = Prop(w, name);
                return want(last);
            },
            3000);
        if (!ok) ADD_FAILURE() << name << " stayed " << last;
        return ok;
    }

    xtest::XServer server_;
    std::unique_ptr<Backend> backend_;
    X11Backend* x_ = nullptr;
    Display* peer_ = nullptr;  // another program on the same display
    std::vector<Event> events_;
    // Optional hook run on each event as it is pumped.
    std::function<void(const Event&)> react_;
    std::map<uintptr_t, std::vector<uint32_t>> buffers_;
};

// ---- Windows under a window manager ------------------------------------------------------------

TEST_F(X11Driver, CaptionedWindowHasNoFrameIsFoundByTitleAndFollowsTopmost) {
    Start(true);
    Open(1, IRect{100, 120, 400, 320}, WindowKind::Normal, "Tintora Probe", 0xFF0000);
    const Window xid = x_->NativeWindow(1);

    // No frame: the window manager adds nothing around it and leaves it where it was asked to be.
    EXPECT_TRUE(PropBecomes(xid, "_NET_FRAME_EXTENTS", [](const std::string& s) {
        return s.find("= 0, 0, 0, 0") != std::string::npos;
    }));
    const std::string plain = Tool({"xwininfo", "-id", std::to_string(xid)}).out;
    const std::string framed = Tool({"xwininfo", "-frame", "-id", std::to_string(xid)}).out;
    for (const char* field :
         {"Absolute upper-left X:  100", "Absolute upper-left Y:  120", "Width: 300", "Height: 200"}) {
        EXPECT_NE(plain.find(field), std::string::npos) << plain;
        EXPECT_NE(framed.find(field), std::string::npos) << framed;
    }
    EXPECT_EQ(Pixel(150, 150), 0xFF0000u);

    // The anchored pattern must match this window's exact title, and the search must print its id
    // alone.
    const auto found = Tool({"xdotool", "search", "--onlyvisible", "--name", "^Tintora Probe$"});
    EXPECT_EQ(Trim(found.out), std::to_string(xid));

    auto above = [](const std::string& s) { return s.find("_NET_WM_STATE_ABOVE") != std::string::npos; };
    auto notAbove = [&](const std::string& s) { return !above(s); };
    // Not above at first; each SetTopmost must show in the window manager's state in turn.
    EXPECT_TRUE(PropBecomes(xid, "_NET_WM_STATE", notAbove));
    backend_->SetTopmost(1, true);
    EXPECT_TRUE(PropBecomes(xid, "_NET_WM_STATE", above));
    backend_->SetTopmost(1, false);
    EXPECT_TRUE(PropBecomes(xid, "_NET_WM_STATE", notAbove));

    // Topmost from the start: set before the window manager sees the window.
    Open(2, IRect{500, 100, 600, 200}, WindowKind::Dialog, "Topmost", 0x00FF00, true, 1);
    EXPECT_TRUE(PropBecomes(x_->NativeWindow(2), "_NET_WM_STATE", above));
}

TEST_F(X11Driver, CaptionDragMovesTheWindowByTheDragDistance) {
    Start(true);
    Open(1, IRect{200, 200, 500, 400}, WindowKind::Normal, "Drag me", 0x3366CC);
    bool started = false;
    // A press above y = 220 falls in the top 20 pixels of the window placed at y = 200.
    react_ = [&](const Event& e) {
        // What the platform does on a press in the caption.
        if (e.type == EventType::ButtonDown && e.window == 1 && e.y < 220)
            started = backend_->BeginMoveDrag(1, e.x, e.y);
    };
    // Press at (260, 210), then moves to (300, 230) and (360, 260): (+100, +50) in all, so the
    // window at (200, 200) must end at (300, 250).
    Tool({"xdotool", "mousemove", "260",       "210", "sleep",   "0.2",   "mousedown", "1",
          "sleep",   "0.3",       "mousemove", "300", "230",     "sleep", "0.1",       "mousemove",
          "360",     "260",       "sleep",     "0.3", "mouseup", "1",     "sleep",     "0.2"});
    EXPECT_TRUE(started);
    EXPECT_TRUE(PumpUntil([&] {
        const Event* c = Last(EventType::Configure);
        return c && c->rect.left == 300 && c->rect.top == 250;
    })) << "window not moved by (+100, +50)";
    const Event* c = Last(EventType::Configure);
    ASSERT_NE(c, nullptr);
    // The move keeps the width of 300.
    EXPECT_EQ(c->rect.right - c->rect.left, 300);
    EXPECT_EQ(Pixel(310, 260), 0x3366CCu);
}

TEST_F(X11Driver, WindowManagerProtocolsAndIconify) {
    Start(true);
    Open(1, IRect{100, 100, 300, 200}, WindowKind::Normal, "Protocols", 0x123456);
    const Window xid = x_->NativeWindow(1);
    const Atom protocols = XInternAtom(peer_, "WM_PROTOCOLS", False);

    // Close box of a window manager: WM_DELETE_WINDOW.
    XEvent ev{};
    // A WM_PROTOCOLS client message of format 32 with the protocol atom in data.l[0], as a window
    // manager sends it; with an empty event mask it goes to the client that created the window.
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
    XSendEvent(peer_, xid, False, NoEventMask, &ev);
    XFlush(peer_);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::CloseRequest, 1) == 1; }));

    // A ping comes back on the root window.
    const Window root = DefaultRootWindow(peer_);
    // The pong is sent to the root, so the peer selects substructure events there to receive it.
    XSelectInput(peer_, root, SubstructureNotifyMask);
    ev.xclient.data.l[0] = long(XInternAtom(peer_, "_NET_WM_PING", False));
    // 4242 serves as a marker in the timestamp slot; the answer must carry it back in data.l[1].
    ev.xclient.data.l[1] = 4242;
    ev.xclient.data.l[2] = long(xid);
    XSendEvent(peer_, xid, False, NoEventMask, &ev);
    XFlush(peer_);
    bool pong = false;
    PumpUntil([&] {
        // The peer's queue is drained on every pump so the answer is seen as soon as it arrives.
        while (XPending(peer_)) {
            XEvent e;
            XNextEvent(peer_, &e);
            if (e.type == ClientMessage && e.xclient.window == root && e.xclient.data.l[1] == 4242)
                pong = true;
        }
        return pong;
    });
    EXPECT_TRUE(pong) << "_NET_WM_PING not answered";

    // Iconic in the window manager's eyes too (WM_STATE), not merely unmapped.
    backend_->Iconify(1);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::Iconified, 1) == 1; }));
    EXPECT_NE(Prop(xid, "WM_STATE").find("window state: Iconic"), std::string::npos);
    // Showing again must give one Restored and leave the Iconified count at one.
    backend_->ShowTopLevel(1, true);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::Restored, 1) == 1; }));
    EXPECT_EQ(Count(EventType::Iconified, 1), 1);
    EXPECT_NE(Prop(xid, "WM_STATE").find("window state: Normal"), std::string::npos);

    // Activation goes through the window manager and comes back as focus.
    Open(2, IRect{400, 100, 600, 200}, WindowKind::Normal, "Second", 0x654321);
    backend_->Activate(1);
    EXPECT_TRUE(PumpUntil([&] {
        const Event* in = Last(EventType::FocusIn);
        return in && in->window == 1;
    }));
    // Focus must move: FocusIn on window 2 and FocusOut on window 1.
    backend_->Activate(2);
    EXPECT_TRUE(PumpUntil([&] {
        const Event* in = Last(EventType::FocusIn);
        const Event* out = Last(EventType::FocusOut);
        return in && in->window == 2 && out && out->window == 1;
    }));
}

TEST_F(X11Driver, RestackOrdersManagedWindowsThroughTheWindowManager) {
    Start(true);
    Open(1, IRect{100, 100, 300, 300}, WindowKind::Normal, "Lower", 0xAA0000);
    Open(2, IRect{200, 200, 400, 400}, WindowKind::Normal, "Upper", 0x00AA00);
    // Both windows are repainted on every check, since a restack may uncover parts of them; (250,
    // 250) lies where window 1 (100..300) and window 2 (200..400) overlap.
    const auto shows = [&](uint32_t color) {
        return PumpUntil([&] {
            Paint(1, 0xAA0000, 200, 200);
            Paint(2, 0x00AA00, 200, 200);
            return Pixel(250, 250) == color;
        });
    };
    // The window listed first is expected on top.
    backend_->Restack({1, 2});
    EXPECT_TRUE(shows(0xAA0000u)) << "window 1 is not on top";
    backend_->Restack({2, 1});
    EXPECT_TRUE(shows(0x00AA00u)) << "window 2 is not on top";
}

TEST_F(X11Driver, PointerButtonsWheelCrossingAndGrab) {
    Start(false);
    Open(1, IRect{100, 100, 300, 200}, WindowKind::Normal, "Pointer", 0);
    // The pointer starts outside, enters at (150, 130), clicks buttons 1 and 3, turns the wheel
    // with buttons 4 and 5 (5 twice), then leaves again.
    Tool({"xdotool", "mousemove", "500",  "500",   "sleep", "0.05",      "mousemove", "150",
          "130",     "sleep",     "0.05", "click", "1",     "click",     "3",         "click",
          "4",       "click",     "5",    "click", "5",     "mousemove", "500",       "500"});
    PumpFor(50);
    std::vector<std::tuple<EventType, int, int, int>> seen;  // type, x, y, button or wheel delta
    for (const Event& e : events_) {
        if (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp)
            seen.push_back({e.type, e.x, e.y, e.button});
        if (e.type == EventType::Wheel) seen.push_back({e.type, e.x, e.y, e.delta});
    }
    using T = std::tuple<EventType, int, int, int>;
    // Buttons 4 and 5 come only as Wheel events, +120 for 4 and -120 for 5, never as button
    // presses; button 3 keeps its number.
    EXPECT_EQ(seen,
              (std::vector<T>{T{EventType::ButtonDown, 150, 130, 1}, T{EventType::ButtonUp, 150, 130, 1},
                              T{EventType::ButtonDown, 150, 130, 3}, T{EventType::ButtonUp, 150, 130, 3},
                              T{EventType::Wheel, 150, 130, 120}, T{EventType::Wheel, 150, 130, -120},
                              T{EventType::Wheel, 150, 130, -120}}));
    EXPECT_EQ(Count(EventType::Enter, 1), 1);
    EXPECT_EQ(Count(EventType::Leave, 1), 1);

    // Captured, the window sees the pointer far outside it, in screen coordinates.
    events_.clear();
    // The pointer goes back inside before the grab, so window 1 has it when the capture starts.
    Tool({"xdotool", "mousemove", "150", "130"});
    backend_->GrabPointer(1, true);
    // (700, 650) lies far outside the window at 100..300 by 100..200; while grabbed, the move
    // still goes to window 1, in screen coordinates.
    Tool({"xdotool", "mousemove", "700", "650", "sleep", "0.05"});
    PumpFor(30);
    const Event* move = Last(EventType::PointerMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->window, 1u);
    EXPECT_EQ(move->x, 700);
    EXPECT_EQ(move->y, 650);
    backend_->GrabPointer(1, false);
    events_.clear();
    // Released, the pointer over the root brings no moves to us.
    Tool({"xdotool", "mousemove", "710", "660", "sleep", "0.05"});
    PumpFor(30);
    EXPECT_EQ(Count(EventType::PointerMove), 0) << "released: the pointer is another window's again";
}

TEST_F(X11Driver, ExposeSeriesBecomesOneRepaintAndWakeEndsAWait) {
    Start(false);
    Open(1, IRect{100, 100, 300, 300}, WindowKind::Utility, "", 0x777777);
    // Another program's window shaped as two separate squares lies over ours; when it goes, our
    // window is exposed in two rectangles: one Expose for their union.
    const Window cover = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 100, 100, 200, 200, 0, 0, 0);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(peer_, cover, CWOverrideRedirect, &a);
    // The cover is shaped to two squares; unmapping it uncovers just those, and their union is
    // left 10, top 10, right 150 + 30 = 180, bottom 120 + 40 = 160.
    XRectangle squares[] = {{10, 10, 20, 20}, {150, 120, 30, 40}};
    XShapeCombineRectangles(peer_, cover, ShapeBounding, 0, 0, squares, 2, ShapeSet, Unsorted);
    XMapRaised(peer_, cover);
    XSync(peer_, False);
    PumpFor(50);
    // Exposes from mapping the cover are dropped, so only those from unmapping it are counted.
    events_.clear();
    XUnmapWindow(peer_, cover);
    XSync(peer_, False);
    PumpUntil([&] { return Count(EventType::Expose, 1) > 0; });
    // The extra pump lets a second Expose arrive, if one would, before the count is checked.
    PumpFor(50);
    ASSERT_EQ(Count(EventType::Expose, 1), 1);
    const IRect r = Last(EventType::Expose)->rect;
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 180);
    EXPECT_EQ(r.bottom, 160);

    // Wake from another thread ends a long wait: the wait returns before its own time is up.
    std::thread waker([this] {
        usleep(50000);
        backend_->Wake();
    });
    // The waker wakes the wait after 50 ms; at least 40 ms allows for clock steps, and under 60000
    // shows the wake ended it.
    const uint64_t t0 = backend_->NowMs();
    backend_->Wait(60000);
    const uint64_t waited = backend_->NowMs() - t0;
    waker.join();
    EXPECT_GE(waited, 40u);
    EXPECT_LT(waited, 60000u);
}

// ---- Windows on a bare server ------------------------------------------------------------------

TEST_F(X11Driver, WindowPropertiesTellWhatEachWindowIs) {
    Start(false);
    Open(1, IRect{10, 10, 110, 110}, WindowKind::Normal, "颜色 Picker", 0);
    Open(2, IRect{120, 10, 220, 110}, WindowKind::Dialog, "Dialog", 0, false, 1);
    Open(3, IRect{230, 10, 330, 110}, WindowKind::Utility, "Magnifier", 0);
    Open(4, IRect{340, 10, 440, 110}, WindowKind::PopupMenu, "", 0);
    Open(5, IRect{450, 10, 550, 110}, WindowKind::Tooltip, "", 0);
    // A 2 x 1 icon of two ARGB pixels.
    IconImage icon{2, 1, {0xFFFF0000, 0x8000FF00}};
    backend_->SetIcons(1, {icon});

    // Utility, popup-menu and tooltip windows bypass the window manager; normal and dialog windows
    // are managed and carry Motif hints with decorations flagged and set to none.
    const struct {
        uintptr_t id;
        const char* type;
        bool overrideRedirect;
    } cases[] = {
        {1, "_NET_WM_WINDOW_TYPE_NORMAL", false}, {2, "_NET_WM_WINDOW_TYPE_DIALOG", false},
        {3, "_NET_WM_WINDOW_TYPE_UTILITY", true}, {4, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true},
        {5, "_NET_WM_WINDOW_TYPE_TOOLTIP", true},
    };
    for (const auto& c : cases) {
        const Window xid = x_->NativeWindow(c.id);
        SCOPED_TRACE(c.type);
        EXPECT_NE(Prop(xid, "_NET_WM_WINDOW_TYPE").find(c.type), std::string::npos);
        EXPECT_EQ(Prop(xid, "WM_CLASS"), "WM_CLASS(STRING) = \"tintora\", \"Tintora\"");
        EXPECT_EQ(Prop(xid, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(getpid()));
        EXPECT_NE(Prop(xid, "WM_PROTOCOLS").find("WM_DELETE_WINDOW, _NET_WM_PING"), std::string::npos);
        XWindowAttributes a{};
        XGetWindowAttributes(peer_, xid, &a);
        EXPECT_EQ(bool(a.override_redirect), c.overrideRedirect);
        if (!c.overrideRedirect) {
            EXPECT_NE(Prop(xid, "_MOTIF_WM_HINTS").find("0x2, 0x0, 0x0, 0x0, 0x0"), std::string::npos);
        }
    }
    // The owner in the form xprop prints a window id.
    char owner[32];
    std::snprintf(owner, sizeof owner, "window id # 0x%lx", x_->NativeWindow(1));
    EXPECT_NE(Prop(x_->NativeWindow(2), "WM_TRANSIENT_FOR").find(owner), std::string::npos)
        << "the owned dialog names its owner";

    // The title as UTF-8, and the icon as width, height, ARGB.
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // At most 100 units are read; for this 8-bit property n is the byte count.
    XGetWindowProperty(peer_, x_->NativeWindow(1), XInternAtom(peer_, "_NET_WM_NAME", False), 0, 100, False,
                       XInternAtom(peer_, "UTF8_STRING", False), &type, &format, &n, &after, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), n), "颜色 Picker");
    XFree(data);
    XGetWindowProperty(peer_, x_->NativeWindow(1), XInternAtom(peer_, "_NET_WM_ICON", False), 0, 100, False,
                       XA_CARDINAL, &type, &format, &n, &after, &data);
    ASSERT_NE(data, nullptr);
    // Four items: width, height, then the two pixels.
    ASSERT_EQ(n, 4u);
    const auto* longs = reinterpret_cast<unsigned long*>(data);
    EXPECT_EQ(longs[0], 2u);
    EXPECT_EQ(longs[1], 1u);
    EXPECT_EQ(longs[2] & 0xFFFFFFFF, 0xFFFF0000u);  // Xlib widens 32-bit items to long with sign
    EXPECT_EQ(longs[3] & 0xFFFFFFFF, 0x8000FF00u);
    XFree(data);

    // The new title must be searchable under its exact name.
    backend_->SetTitle(1, "Renamed");
    EXPECT_EQ(Trim(Tool({"xdotool", "search", "--name", "^Renamed$"}).out),
              std::to_string(x_->NativeWindow(1)));
}

// A window without a sizing border pins its size in WM_NORMAL_HINTS (minimum = maximum), so that a
// window manager neither stretches nor maximises it; the pin follows the program's own resizes.
TEST_F(X11Driver, FixedSizeWindowsPinTheirSizeInTheNormalHints) {
    Start(false);
    // Window 1 can be resized and window 2 cannot; neither is shown.
    for (bool resizable : {true, false}) {
        TopLevelParams p;
        p.id = resizable ? 1 : 2;
        p.rect = IRect{10, 20, 310, 220};
        p.resizable = resizable;
        ASSERT_TRUE(backend_->CreateTopLevel(p));
    }
    // Resizing the fixed window must move the pin: 430 - 30 = 400 wide and 290 - 40 = 250 high.
    backend_->MoveTopLevel(2, IRect{30, 40, 430, 290});
    auto hints = [&](uintptr_t id) {
        XSizeHints h{};
        long supplied = 0;
        EXPECT_TRUE(XGetWMNormalHints(peer_, x_->NativeWindow(id), &h, &supplied));
        return h;
    };
    const XSizeHints free = hints(1), fixed = hints(2);
    EXPECT_EQ(free.flags & (PMinSize | PMaxSize), 0);
    EXPECT_EQ(fixed.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
    EXPECT_EQ(std::tie(fixed.min_width, fixed.min_height, fixed.max_width, fixed.max_height),
              std::make_tuple(400, 250, 400, 250));
}

TEST_F(X11Driver, WithoutWindowManagerThePlatformMovesActivatesAndIconifies) {
    Start(false);
    Open(1, IRect{100, 100, 300, 200}, WindowKind::Normal, "Bare", 0xAA0000);
    // Without a window manager BeginMoveDrag returns false, leaving the caller to move the window
    // with MoveTopLevel.
    EXPECT_FALSE(backend_->BeginMoveDrag(1, 150, 105)) << "no window manager: the platform moves the window";
    backend_->MoveTopLevel(1, IRect{400, 300, 600, 400});
    Paint(1, 0xAA0000, 200, 100);
    PumpFor(100);
    EXPECT_EQ(Pixel(450, 350), 0xAA0000u);
    // A move the program made itself gives no Configure event back.
    EXPECT_EQ(Count(EventType::Configure, 1), 0) << "our own move is not news";

    backend_->Activate(1);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::FocusIn, 1) == 1; }));
    backend_->Iconify(1);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::Iconified, 1) == 1; }));
    // Activating an iconified window restores it.
    backend_->Activate(1);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::Restored, 1) == 1; }));

    // With no window manager the state property is written on the window directly.
    backend_->SetTopmost(1, true);
    EXPECT_NE(Prop(x_->NativeWindow(1), "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);

    // Activated at once after being shown, before the server has mapped it.
    TopLevelParams p;
    p.id = 2;
    p.rect = IRect{10, 10, 110, 110};
    p.title = "Second";
    ASSERT_TRUE(backend_->CreateTopLevel(p));
    // Shown and activated at once, before the server has mapped it: focus must still arrive.
    backend_->ShowTopLevel(2, true);
    backend_->Activate(2);
    EXPECT_TRUE(PumpUntil([&] { return Count(EventType::FocusIn, 2) == 1; }));
}

TEST_F(X11Driver, PresentPutsTheDirtyPartOfTheBackBufferOnScreen) {
    Start(false);
    // One pass with shared memory and one with XPutImage; the variable is read when the driver is
    // created and removed right after, so the next driver uses shared memory again.
    for (bool shm : {true, false}) {
        SCOPED_TRACE(shm ? "shared memory" : "XPutImage");
        // The old driver goes first, so window 1 is destroyed before the new driver creates id 1
        // again.
        backend_.reset();
        events_.clear();
        if (!shm) setenv("TINTORA_X11_NO_SHM", "1", 1);
        backend_ = x11::CreateX11Backend();
        unsetenv("TINTORA_X11_NO_SHM");
        x_ = static_cast<X11Backend*>(backend_.get());
        EXPECT_EQ(x_->UsesSharedMemory(), shm);
        Open(1, IRect{300, 300, 364, 364}, WindowKind::Utility, "", 0x0000FF);
        auto& pixels = buffers_[1];
        // Three presents of 0xFF0000, 0xFF0001 and 0xFF0002: only the last must show; the dirty
        // rectangle 10..20 covers screen 310..319 for a window at 300.
        for (uint32_t i = 0; i < 3; ++i) {
            std::fill(pixels.begin(), pixels.end(), 0xFF0000u + i);
            backend_->Present(1, Surface{pixels.data(), 64, 64, 64}, IRect{10, 10, 20, 20});
        }
        EXPECT_EQ(Pixel(310, 310), 0xFF0002u);
        EXPECT_EQ(Pixel(319, 319), 0xFF0002u);
        // (320, 320) and (309, 315) lie just outside the dirty rectangle and keep the blue painted
        // by Open.
        EXPECT_EQ(Pixel(320, 320), 0x0000FFu) << "outside the dirty rectangle nothing changes";
        EXPECT_EQ(Pixel(309, 315), 0x0000FFu);
    }
}

TEST_F(X11Driver, ShapeCutsTheWindowAndRestackOrdersPopups) {
    Start(false);
    // The root gets a known colour, so a cut-away part reads as that colour.
    Tool({"xsetroot", "-solid", "#0102AB"});
    Open(1, IRect{500, 500, 600, 600}, WindowKind::Utility, "", 0xEE0000);
    // The shape keeps only the left half, 0..50 of 100: (525, 550) is inside it and (575, 550) is
    // not.
    backend_->SetShape(1, {IRect{0, 0, 50, 100}});
    PumpFor(50);
    EXPECT_EQ(Pixel(525, 550), 0xEE0000u);
    EXPECT_EQ(Pixel(575, 550), 0x0102ABu) << "the cut-away part shows what is below";
    // An empty list removes the shape; the window is repainted only after the Expose that follows.
    backend_->SetShape(1, {});
    PumpUntil([&] { return Count(EventType::Expose, 1) > 1; });
    Paint(1, 0xEE0000, 100, 100);
    EXPECT_EQ(Pixel(575, 550), 0xEE0000u);

    Open(2, IRect{550, 550, 650, 650}, WindowKind::Utility, "", 0x00EE00);
    // Windows 1 and 2 overlap at 550..600; (575, 575) lies in the overlap, and the window listed
    // first must show there.
    backend_->Restack({1, 2});
    Paint(1, 0xEE0000, 100, 100);
    PumpFor(50);
    EXPECT_EQ(Pixel(575, 575), 0xEE0000u);
    backend_->Restack({2, 1});
    Paint(2, 0x00EE00, 100, 100);
    PumpFor(50);
    EXPECT_EQ(Pixel(575, 575), 0x00EE00u);
}

TEST_F(X11Driver, MaskCursorShowsWithItsHotSpot) {
    Start(false);
    Open(1, IRect{100, 100, 200, 200}, WindowKind::Normal, "Cursor", 0);
    // 16 x 16: top half white, bottom-left quarter black, the rest transparent; hot spot (3, 5).
    CursorImage c;
    c.width = c.height = 16;
    c.hotX = 3;
    c.hotY = 5;
    c.andMask.assign(32, 0);
    c.xorMask.assign(32, 0);
    // Rows are 2 bytes of 16 pixels: XOR 1 with AND 0 is white in the top eight rows; below, AND 1
    // with XOR 0 is transparent on the right and AND 0 with XOR 0 is black on the left.
    for (int y = 0; y < 16; ++y) {
        if (y < 8) {
            c.xorMask[y * 2] = c.xorMask[y * 2 + 1] = 0xFF;
        } else {
            c.andMask[y * 2 + 1] = 0xFF;  // right half transparent
        }
    }
    backend_->SetCursor(1, &c);
    // The pointer is placed inside the window so its cursor is the current one, which XFixes reads
    // back.
    backend_->SetCursorPos(150, 150);
    PumpFor(50);
    int px = 0, py = 0;
    ASSERT_TRUE(backend_->GetCursorPos(px, py));
    EXPECT_EQ(px, 150);
    EXPECT_EQ(py, 150);
    XFixesCursorImage* img = XFixesGetCursorImage(peer_);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 16);
    EXPECT_EQ(img->xhot, 3);
    EXPECT_EQ(img->yhot, 5);
    // ARGB pixels: opaque white at (2, 2), opaque black at (2, 12) and alpha 0 at (12, 12).
    auto at = [&](int x, int y) { return uint32_t(img->pixels[y * img->width + x]); };
    EXPECT_EQ(at(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(at(2, 12), 0xFF000000u);
    EXPECT_EQ(at(12, 12) >> 24, 0u) << "transparent";
    XFree(img);
}

// ---- Selections --------------------------------------------------------------------------------

TEST_F(X11Driver, ClipboardAndPrimaryServeOtherProgramsAndPaste) {
    Start(false);
    backend_->SetClipboardText("#FF8000", false);
    // The flag picks the selection: false the clipboard, true primary, as the reads by the other
    // program show.
    backend_->SetClipboardText("RGB(255,128,0) café", true);
    EXPECT_EQ(Tool({"xclip", "-o", "-selection", "clipboard"}).out, "#FF8000");
    EXPECT_EQ(Tool({"xclip", "-o", "-selection", "primary"}).out, "RGB(255,128,0) café");
    // Asked for STRING, the owner answers in Latin-1, so é becomes the single byte E9.
    EXPECT_EQ(Tool({"xclip", "-o", "-selection", "primary", "-t", "STRING"}).out, "RGB(255,128,0) caf\xE9");
    const std::string targets = Tool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}).out;
    for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
        EXPECT_NE(targets.find(t), std::string::npos) << targets;
    std::string text;
    // A paste while we own the clipboard returns our own text.
    EXPECT_TRUE(backend_->GetClipboardText(text, false));
    EXPECT_EQ(text, "#FF8000");

    // Another program copies: our copy is replaced, and a paste reads theirs.
    const std::string copied = "pasted 颜色";
    // (xclip takes the selection from a child it forks: wait for the owner to change.)
    Tool({"xclip", "-i", "-selection", "clipboard"}, 5000, &copied);
    // The driver must notice that the owner changed before a read returns the other program's
    // text.
    EXPECT_TRUE(PumpUntil([&] { return backend_->GetClipboardText(text, false) && text == copied; })) << text;
    const std::string latin = "latin";
    Tool({"xclip", "-i", "-selection", "primary", "-t", "STRING"}, 5000, &latin);
    EXPECT_TRUE(PumpUntil([&] { return backend_->GetClipboardText(text, true) && text == "latin"; })) << text;

    // Copying again takes the clipboard back, though our last event is older than their claim.
    backend_->SetClipboardText("#0102AB", false);
    EXPECT_EQ(Tool({"xclip", "-o", "-selection", "clipboard"}).out, "#0102AB");
}

TEST_F(X11Driver, ClipboardManagerKeepsTheTextAfterTheOwnerEnds) {
    Start(false);
    // A minimal clipboard manager on its own connection: on SAVE_TARGETS it reads the clipboard's
    // UTF8_STRING from the owner and answers.
    std::string saved;
    std::atomic<bool> ready{false}, done{false};
    // The thread owns CLIPBOARD_MANAGER; a request for it leads the thread to ask the clipboard
    // owner for UTF8_STRING into _SAVED on its own window, and on that answer it stores the text,
    // deleting the property, and replies to the held request.
    std::thread manager([&] {
        Display* d = XOpenDisplay(server_.DisplayName().c_str());
        if (!d) {
            done = true;
            return;
        }
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        const Atom managerSel = XInternAtom(d, "CLIPBOARD_MANAGER", False);
        const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        const Atom prop = XInternAtom(d, "_SAVED", False);
        XSetSelectionOwner(d, managerSel, w, CurrentTime);
        XSync(d, False);
        ready = true;
        XSelectionRequestEvent pending{};
        // The loop ends after eight seconds or once done is set, by the thread itself or by the
        // main thread when it gives up.
        for (uint64_t end = xtest::NowMs() + 8000; xtest::NowMs() < end && !done;) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == SelectionRequest && e.xselectionrequest.selection == managerSel) {
                    pending = e.xselectionrequest;
                    XConvertSelection(d, clipboard, utf8, prop, w, CurrentTime);
                } else if (e.type == SelectionNotify && e.xselection.selection == clipboard) {
                    Atom type;
                    int format;
                    unsigned long n, after;
                    unsigned char* data = nullptr;
                    XGetWindowProperty(d, w, prop, 0, 1000, True, AnyPropertyType, &type, &format, &n, &after,
                                       &data);
                    if (data) saved.assign(reinterpret_cast<char*>(data), n), XFree(data);
                    XEvent reply{};
                    reply.xselection.type = SelectionNotify;
                    reply.xselection.requestor = pending.requestor;
                    reply.xselection.selection = pending.selection;
                    reply.xselection.target = pending.target;
                    reply.xselection.property = pending.property;
                    reply.xselection.time = pending.time;
                    // The reply echoes the held request's requestor, selection, target, property
                    // and time.
                    XSendEvent(d, pending.requestor, False, NoEventMask, &reply);
                    XFlush(d);
                    done = true;
                }
            }
            usleep(2000);
        }
        XCloseDisplay(d);
    });
    // Waits up to five seconds for the thread to take the manager selection; it also stops early
    // if the thread could not open the display.
    for (const uint64_t end = xtest::NowMs() + 5000; !ready && !done && xtest::NowMs() < end;) usleep(1000);
    if (!ready) {
        done = true;
        manager.join();
        FAIL() << "the clipboard manager did not start";
    }
    backend_->SetClipboardText("#0102AB", false);
    // Destroying the driver must hand the clipboard text to the manager before it ends; the join
    // waits for the thread to finish or time out.
    backend_.reset();  // the program ends
    manager.join();
    EXPECT_EQ(saved, "#0102AB");
}

// ---- Keyboard ----------------------------------------------------------------------------------

TEST_F(X11Driver, GlobalKeysSeeEachPressOnceWhereverTheFocusIs) {
    Start(false);
    Open(1, IRect{10, 10, 110, 110}, WindowKind::Normal, "Picker", 0);
    // Another program has the keyboard focus.
    const Window other = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 300, 300, 100, 100, 0, 0, 0);
    XMapWindow(peer_, other);
    XSync(peer_, False);
    usleep(50000);
    XSetInputFocus(peer_, other, RevertToParent, CurrentTime);
    XSync(peer_, False);

    backend_->EnableGlobalKeys(true);
    PumpFor(50);
    // Three presses of the left Control key must give three GlobalKeyDown events with the
    // left-hand code and three releases, but no KeyDown, since the focus is elsewhere.
    for (int i = 0; i < 3; ++i) Tool({"xdotool", "key", "ctrl"});
    PumpUntil([&] { return Count(EventType::GlobalKeyUp) >= 3; });
    PumpFor(200);
    int downs = 0, ups = 0;
    for (const Event& e : events_) {
        if (e.type == EventType::GlobalKeyDown) {
            ++downs;
            EXPECT_EQ(e.vk, kVkLControl);
        }
        if (e.type == EventType::GlobalKeyUp) ++ups;
    }
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 3);
    EXPECT_EQ(Count(EventType::KeyDown), 0) << "the focus is elsewhere";

    // Once disabled, a further press adds nothing: the count stays at 3.
    backend_->EnableGlobalKeys(false);
    Tool({"xdotool", "key", "ctrl"});
    PumpFor(200);
    EXPECT_EQ(Count(EventType::GlobalKeyDown), 3);
}

TEST_F(X11Driver, TypingGivesKeysTextAndRepeats) {
    Start(false);
    Open(1, IRect{10, 10, 210, 110}, WindowKind::Normal, "Edit", 0);
    // Typing only starts once the window has the focus.
    backend_->Activate(1);
    ASSERT_TRUE(PumpUntil([&] { return Count(EventType::FocusIn, 1) == 1; }));

    // Give two spare keys the Chinese characters, as a Chinese layout would. (xdotool would map
    // them itself for each character and map them back at once, racing with our lookup.)
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(peer_, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(peer_, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    std::vector<int> spare;
    // Keycodes with every symbol NoSymbol are taken, searching from the highest down.
    for (int k = maxCode; k >= minCode && spare.size() < 2; --k) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(k - minCode) * perCode + i] == NoSymbol;
        if (empty) spare.push_back(k);
    }
    XFree(map);
    ASSERT_EQ(spare.size(), 2u);
    // These are Unicode keysyms: 0x1000000 plus the code point.
    KeySym shi = 0x1004E16, jie = 0x100754C;  // U+4E16, U+754C
    XChangeKeyboardMapping(peer_, spare[0], 1, &shi, 1);
    XChangeKeyboardMapping(peer_, spare[1], 1, &jie, 1);
    XSync(peer_, False);
    PumpFor(100);

    Tool({"xdotool", "type", "--delay", "15", "Hi, 世界!"});
    PumpFor(100);
    // Keys carry their text (for TranslateMessage); characters no key names come as Char.
    std::string text, chars;
    for (const Event& e : events_) {
        if (e.type == EventType::KeyDown || e.type == EventType::Char) text += e.text;
        if (e.type == EventType::Char) chars += e.text;
    }
    // KeyDown and Char texts joined give the typed string exactly once, so no character arrives
    // both ways; the two Chinese characters arrive as Char.
    EXPECT_EQ(text, "Hi, 世界!");
    EXPECT_EQ(chars, "世界");

    events_.clear();
    Tool({"xdotool", "key", "shift+1", "F5", "Left", "ctrl+c", "Delete"});
    PumpFor(100);
    std::vector<unsigned> downs;
    std::vector<std::string> texts;
    for (const Event& e : events_) {
        if (e.type == EventType::KeyDown) {
            downs.push_back(e.vk);
            texts.push_back(e.text);
        }
        EXPECT_NE(e.type, EventType::Char);
    }
    // Shift and Control come folded; shift+1 gives "!", Ctrl+C gives control character 3, and F5,
    // Left and Delete carry no text.
    EXPECT_EQ(downs, (std::vector<unsigned>{kVkShift, '1', kVkF5, kVkLeft, kVkControl, 'C', kVkDelete}));
    EXPECT_EQ(texts, (std::vector<std::string>{"", "!", "", "", "", "\x03", ""}))
        << "Delete types nothing; Ctrl+C is the control character";

    events_.clear();
    // Held for one second: one first press, at least one press flagged repeat, and a single
    // release.
    Tool({"xdotool", "keydown", "a", "sleep", "1", "keyup", "a"});
    PumpFor(100);
    int first = 0, repeats = 0, ups = 0;
    for (const Event& e : events_) {
        if (e.type == EventType::KeyDown && e.vk == 'A') (e.repeat ? repeats : first)++;
        if (e.type == EventType::KeyUp && e.vk == 'A') ++ups;
    }
    EXPECT_EQ(first, 1);
    EXPECT_GE(repeats, 1) << "held for a second: the key repeats";
    EXPECT_EQ(ups, 1) << "repeats bring no releases";
}

// ---- Screen ------------------------------------------------------------------------------------

TEST_F(X11Driver, ScreenReadsSeeTheRootAndAreBlackPastTheEdge) {
    Start(false);
    Tool({"xsetroot", "-solid", "#0102AB"});
    // The private server's screen is 1280 x 1024.
    EXPECT_EQ(backend_->ScreenWidth(), 1280);
    EXPECT_EQ(backend_->ScreenHeight(), 1024);
    EXPECT_EQ(backend_->VirtualScreen().right, 1280);
    EXPECT_EQ(Pixel(10, 10), 0x0102ABu);

    // Stderr is captured to show that reads past the edge raise no X errors.
    testing::internal::CaptureStderr();
    std::vector<uint32_t> px(13 * 13, 0xDEAD);
    // 13 x 13 from (1273, 1017): seven columns (1273..1279) and seven rows lie on the screen and
    // the rest must read 0; for example x = 6 reads 1279, inside, and x = 7 reads 1280, outside.
    ASSERT_TRUE(backend_->ReadScreen(IRect{1273, 1017, 1286, 1030}, px.data()));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool inside = 1273 + x < 1280 && 1017 + y < 1024;
            EXPECT_EQ(px[size_t(y) * 13 + x], inside ? 0x0102ABu : 0u) << x << "," << y;
        }
    // A rectangle wholly above and left of the screen reads all 169 pixels as 0.
    ASSERT_TRUE(backend_->ReadScreen(IRect{-20, -20, -7, -7}, px.data()));
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), 169);
    // The pump lets errors that arrive late be printed before stderr is checked.
    PumpFor(20);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no X errors";
}

TEST_F(X11Driver, XErrorsFromGoneWindowsAreQuietOthersAreReported) {
    Start(false);
    // The driver's own connection, so the errors go to the driver's handler.
    Display* d = x_->NativeDisplay();
    testing::internal::CaptureStderr();
    // A window id that no window has.
    XDestroyWindow(d, 0x7FFFFF);  // a window that is already gone: expected, quiet
    XSync(d, False);
    const std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet, "");
    testing::internal::CaptureStderr();
    XFreePixmap(d, 0x7FFFFF);  // a fault of ours: reported, and the program goes on
    XSync(d, False);
    const std::string loud = testing::internal::GetCapturedStderr();
    EXPECT_NE(loud.find("tintora: X error"), std::string::npos) << loud;
    // After the reported error the driver still reads the screen.
    EXPECT_EQ(Pixel(0, 0) >> 24, 0u);
}

TEST_F(X11Driver, ScreenSizeAndPrimaryMonitorFollowRandR) {
    Start(false);
    Tool({"xsetroot", "-solid", "#0102AB"});
    // The frame buffer shrinks (xrandr then fails to keep its output and says so: not our business).
    xtest::Run({"xrandr", "--fb", "1024x768"});
    EXPECT_TRUE(PumpUntil([&] { return backend_->VirtualScreen().right == 1024; }));
    EXPECT_EQ(backend_->VirtualScreen().bottom, 768);
    uint32_t px[2] = {1, 1};
    // The read spans the new edge at 1024: px[0] at 1023 is on the screen and px[1] at 1024 is
    // not.
    EXPECT_TRUE(backend_->ReadScreen(IRect{1023, 10, 1025, 11}, px));
    EXPECT_EQ(px[1], 0u) << "past the new edge";
    // A monitor on the left half is the only one: the screen metrics are its own.
    Tool({"xrandr", "--setmonitor", "left", "512/100x768/200+0+0", "none"});
    EXPECT_TRUE(PumpUntil([&] { return backend_->ScreenWidth() == 512; })) << backend_->ScreenWidth();
    EXPECT_EQ(backend_->ScreenHeight(), 768);
}

// Two monitors side by side, the primary on the right: the program's (0, 0) is its top-left, the
// left monitor has negative coordinates, and windows, the pointer, input and screen reads all agree.
TEST_F(X11Driver, ThePrimaryMonitorsTopLeftIsTheOriginOnEveryMonitor) {
    Start(false);
    Tool({"xsetroot", "-solid", "#0102AB"});
    xtest::Run({"xrandr", "--fb", "1280x1024"});
    Tool({"xrandr", "--setmonitor", "left", "640/100x1024/200+0+0", "none"});
    // The '*' marks the right monitor primary; the left covers root 0..640 and the right
    // 640..1280, so the program's screen runs from -640 to 640.
    Tool({"xrandr", "--setmonitor", "*right", "640/100x1024/200+640+0", "none"});
    ASSERT_TRUE(PumpUntil([&] { return backend_->VirtualScreen().left == -640; }))
        << backend_->VirtualScreen().left << "; " << xtest::Run({"xrandr", "--listactivemonitors"}).out;
    EXPECT_EQ(backend_->VirtualScreen().right, 640);
    EXPECT_EQ(backend_->ScreenWidth(), 640);

    // A window on the left monitor, at the program's (-600, 100).
    Open(1, IRect{-600, 100, -500, 160}, WindowKind::Utility, "Left", 0x00C0FFEE);
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(peer_, x_->NativeWindow(1), DefaultRootWindow(peer_), 0, 0, &rx, &ry, &child);
    // Program x -600 plus 640 gives root x 40; y is unchanged.
    EXPECT_EQ(std::tie(rx, ry), std::make_tuple(40, 100)) << "on the root";
    // (-590, 110) is root (50, 110), inside the window; program (10, 10) is root (650, 10), which
    // shows the root.
    EXPECT_EQ(Pixel(-590, 110), 0x00C0FFEEu);
    EXPECT_EQ(Pixel(10, 10), 0x000102ABu);

    // The pointer: moved by another program, read by us; moved by us, seen by another program.
    events_.clear();
    Tool({"xdotool", "mousemove", "50", "120", "click", "1"});
    PumpFor(50);
    const Event* down = Last(EventType::ButtonDown);
    ASSERT_NE(down, nullptr);
    // A click at root (50, 120) arrives at program (-590, 120).
    EXPECT_EQ(std::tie(down->x, down->y), std::make_tuple(-590, 120));
    int x = 0, y = 0;
    ASSERT_TRUE(backend_->GetCursorPos(x, y));
    EXPECT_EQ(std::tie(x, y), std::make_tuple(-590, 120));
    // Program (30, 40) is root (670, 40), as the other program reads it.
    backend_->SetCursorPos(30, 40);
    EXPECT_NE(Tool({"xdotool", "getmouselocation"}).out.find("x:670 y:40"), std::string::npos);
}

// ---- Ending ------------------------------------------------------------------------------------

TEST(X11Process, LostDisplayEndsTheProgram) {
    // In both modes the probe must end within the time limit, with a nonzero status and the
    // message about the lost connection.
    for (const char* mode : {"ignore-lost", "handle-lost"}) {
        SCOPED_TRACE(mode);
        xtest::XServer server;
        std::string error;
        ASSERT_TRUE(server.Start(false, error)) << error;
        const xtest::ServerLoss r = xtest::KillServerUnder(server, {ExeDir() + "/x11_probe", mode});
        ASSERT_TRUE(r.ready);
        EXPECT_FALSE(r.timedOut);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("lost the connection"), std::string::npos);
    }
}

TEST(X11Process, NoDisplayIsAClearMessageAndStatus2) {
    // DISPLAY is saved so it can be restored; the backend variable is removed so no backend choice
    // from the environment applies.
    const char* saved = getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    unsetenv("TINTORA_BACKEND");
    const xtest::RunResult r = xtest::Run({ExeDir() + "/x11_probe"}, 5000);
    // Restored before the checks, so a failing check cannot leave DISPLAY unset for later tests.
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Set DISPLAY"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("scripts/run"), std::string::npos) << r.err;
    // The message must not point to a headless run.
    EXPECT_EQ(r.err.find("headless"), std::string::npos)
        << "a headless run shows nothing to the user: " << r.err;
    EXPECT_EQ(r.out, "");

    // A display no server answers must give status 2 and a message naming that display.
    setenv("DISPLAY", ":4321", 1);  // a display nobody serves
    const xtest::RunResult r2 = xtest::Run({ExeDir() + "/x11_probe"}, 5000);
    // DISPLAY is left as it was found: restored when it was set, removed otherwise.
    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_EQ(r2.status, 2);
    EXPECT_NE(r2.err.find("cannot open the X display ':4321'. Set DISPLAY"), std::string::npos) << r2.err;
    EXPECT_NE(r2.err.find("scripts/run"), std::string::npos) << r2.err;
}

// Without the descriptor that wakes its loop the driver does not start: the program names the
// cause and ends as it does without a display, instead of running a loop nothing can wake.
TEST(X11Process, NoWakeUpDescriptorIsAClearMessageAndStatus2) {
    xtest::XServer server;
    std::string error;
    ASSERT_TRUE(server.Start(false, error)) << error;
    // The probe's no-descriptors mode: status 2, a message naming the eventfd cause, and nothing
    // on stdout.
    const xtest::RunResult r = xtest::Run({ExeDir() + "/x11_probe", "no-descriptors"}, 5000);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("the X11 driver cannot make its wake-up descriptor (eventfd: "), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
