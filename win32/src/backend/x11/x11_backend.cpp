// The X11 display driver: connection, error handling, top-level windows, presenting and the event
// loop. See x11_backend.h for how the parts fit together.
#include "backend/x11/x11_backend.h"
#include "backend/x11/x11_convert.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

// Xlib names event types with macros that collide with the platform's event names.
constexpr int kXExpose = Expose, kXFocusIn = FocusIn, kXFocusOut = FocusOut;
#undef Expose
#undef FocusIn
#undef FocusOut

// From the web pane (web/fetch.h, which cannot be included beside Xlib's headers); weak, since
// the driver is also linked alone, without the rest of the platform.
namespace w32::web {
[[gnu::weak]] void KillAllFetches();
}

namespace w32::x11 {
namespace {

// Errors that are part of normal life on a shared display; anything else is reported on stderr.
struct ExpectedError {
    unsigned char error;
    unsigned char request;  // 0: from any request
};
constexpr ExpectedError kExpectedErrors[] = {
    // A window that is already gone: ours, with requests still in flight when it was destroyed, or
    // another client's (a selection requestor that quit, a stale window-manager check window).
    {BadWindow, 0},
    {BadDrawable, 0},
    // Focus on a window that is not viewable yet (activation right after mapping, without a WM).
    {BadMatch, X_SetInputFocus},
    // Restacking windows that a window manager reparented meanwhile.
    {BadMatch, X_ConfigureWindow},
    // The screen shrank between clipping a read to it and the read.
    {BadMatch, X_GetImage},
};

// While a probe runs (does shared memory work on this display?), errors are recorded, not shown.
bool g_trapping = false;
int g_trappedError = 0;

int OnXError(Display* dpy, XErrorEvent* e) {
    if (g_trapping) {
        g_trappedError = e->error_code;
        return 0;
    }
    for (const ExpectedError& x : kExpectedErrors)
        if (x.error == e->error_code && (x.request == 0 || x.request == e->request_code)) return 0;
    char text[160] = "";
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::fprintf(stderr, "tintora: X error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code,
                 e->minor_code, e->resourceid);
    return 0;
}

// The message and the ending come from the per-connection exit handler below; returning here lets
// Xlib call it.
int OnIoError(Display*) {
    return 0;
}

void OnIoExit(Display*, void* self) {
    static_cast<X11Backend*>(self)->OnConnectionLost();
}

constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                               ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                               LeaveWindowMask | FocusChangeMask | PropertyChangeMask;

constexpr long kNetWmStateRemove = 0, kNetWmStateAdd = 1;
constexpr long kMoveResizeMove = 8;
constexpr long kSourceApplication = 1;

bool Empty(const IRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
bool Same(const IRect& a, const IRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
IRect Intersect(const IRect& a, const IRect& b) {
    IRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    if (Empty(r)) return IRect{};
    return r;
}
IRect Union(const IRect& a, const IRect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return IRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// Converts between 0x00RRGGBB and a visual's pixel layout when it is not the usual one.
struct ChannelMask {
    unsigned long mask;
    int shift = 0, bits = 0;
    explicit ChannelMask(unsigned long m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while ((m >> (shift + bits)) & 1) ++bits;
    }
    unsigned long Encode(uint32_t v8) const {
        if (!bits) return 0;
        unsigned long v = bits >= 8 ? (unsigned long)v8 << (bits - 8) : v8 >> (8 - bits);
        return (v << shift) & mask;
    }
    uint32_t Decode(unsigned long pixel) const {
        if (!bits) return 0;
        unsigned long v = (pixel & mask) >> shift;
        return uint32_t(bits >= 8 ? v >> (bits - 8) : (v * 255) / ((1ul << bits) - 1));
    }
};

bool IsNativeRgb(const XImage* img) {
    const bool littleEndianHost = [] {
        const uint16_t one = 1;
        return *reinterpret_cast<const uint8_t*>(&one) == 1;
    }();
    return img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 &&
           img->blue_mask == 0xFF && img->byte_order == (littleEndianHost ? LSBFirst : MSBFirst);
}

}  // namespace

// Copies the part `d` of `src` to the same place of `img`.
void CopyToImage(XImage* img, const Surface& src, const IRect& d) {
    if (IsNativeRgb(img)) {
        const size_t bytes = size_t(d.right - d.left) * 4;
        for (int y = d.top; y < d.bottom; ++y)
            std::memcpy(img->data + size_t(y) * img->bytes_per_line + size_t(d.left) * 4,
                        src.pixels + size_t(y) * src.stride + d.left, bytes);
        return;
    }
    const ChannelMask r(img->red_mask), g(img->green_mask), b(img->blue_mask);
    for (int y = d.top; y < d.bottom; ++y)
        for (int x = d.left; x < d.right; ++x) {
            const uint32_t p = src.pixels[size_t(y) * src.stride + x];
            XPutPixel(img, x, y, r.Encode((p >> 16) & 0xFF) | g.Encode((p >> 8) & 0xFF) | b.Encode(p & 0xFF));
        }
}

std::unique_ptr<Backend> CreateX11Backend() {
    // Made first: without it a loop blocked in Wait could never be woken by another thread.
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        std::fprintf(stderr, "tintora: the X11 driver cannot make its wake-up descriptor (eventfd: %s)\n",
                     std::strerror(errno));
        return nullptr;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        close(wakeFd);
        return nullptr;
    }
    return std::make_unique<X11Backend>(dpy, wakeFd);
}

static BackendRegistrar registrar("x11", &CreateX11Backend);

X11Backend::X11Backend(Display* dpy, int wakeFd) : dpy_(dpy), wakeFd_(wakeFd) {
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(dpy_, OnIoExit, this);
    fcntl(ConnectionNumber(dpy_), F_SETFD, FD_CLOEXEC);  // programs we start must not hold it

    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    colormap_ = DefaultColormap(dpy_, screen_);

    const char* names[] = {
#define TINTORA_X11_ATOM_NAME(name) #name,
        TINTORA_X11_ATOMS(TINTORA_X11_ATOM_NAME)
#undef TINTORA_X11_ATOM_NAME
    };
    constexpr int kAtomCount = sizeof names / sizeof names[0];
    Atom values[kAtomCount] = {};
    XInternAtoms(dpy_, const_cast<char**>(names), kAtomCount, False, values);
    {
        int i = 0;
#define TINTORA_X11_ATOM_SET(name) atoms_.name = values[i++];
        TINTORA_X11_ATOMS(TINTORA_X11_ATOM_SET)
#undef TINTORA_X11_ATOM_SET
    }

    gc_ = XCreateGC(dpy_, root_, 0, nullptr);
    helper_ = XCreateSimpleWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, helper_, PropertyChangeMask);
    XSelectInput(dpy_, root_, StructureNotifyMask);

    // Shared memory only works when the server runs on this machine: probe it with a small segment.
    if (!std::getenv("TINTORA_X11_NO_SHM") && XShmQueryExtension(dpy_)) {
        ShmImage probe;
        XSync(dpy_, False);
        g_trapping = true;
        g_trappedError = 0;
        const bool made = probe.Create(dpy_, visual_, depth_, 1, 1, false);
        g_trapping = false;
        shm_ = made && g_trappedError == 0;
        if (shm_)
            probe.Reset();
        else
            probe.Abandon();  // the server refused the attachment: nothing to detach
        if (shm_) shmCompletion_ = XShmGetEventBase(dpy_) + ShmCompletion;
    }

    int eventBase = 0, errorBase = 0;
    shape_ = XShapeQueryExtension(dpy_, &eventBase, &errorBase);
    if (XRRQueryExtension(dpy_, &eventBase, &errorBase)) {
        int major = 0, minor = 0;
        XRRQueryVersion(dpy_, &major, &minor);
        randrEvent_ = eventBase;
        randr15_ = major > 1 || (major == 1 && minor >= 5);
        // Screen size changes, and monitors turned on, off or rearranged.
        XRRSelectInput(dpy_, root_,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }

    wayland_ = DetectWaylandSession();

    InitInput();
    UpdateScreenInfo();
}

X11Backend::~X11Backend() {
    if (!lost_) {
        HandOffClipboard();
        for (auto& [id, w] : wins_) {
            if (w->ic) XDestroyIC(w->ic);
            w->image.Reset();
            XDestroyWindow(dpy_, w->xid);
        }
        wins_.clear();
        byXid_.clear();
        FreeInput();
        XDestroyWindow(dpy_, helper_);
        XFreeGC(dpy_, gc_);
        XCloseDisplay(dpy_);
    } else {
        // The connection is gone: release only what lives in this process.
        for (auto& [id, w] : wins_) w->image.Abandon();
    }
    if (wakeFd_ >= 0) close(wakeFd_);
}

void X11Backend::OnConnectionLost() {
    if (lost_) return;
    lost_ = true;
    std::fprintf(stderr, "tintora: lost the connection to the X display \"%s\"; ending\n",
                 DisplayString(dpy_));
    // The platform ends the program on DisplayLost; if it does not within a moment, end it here so
    // that it never hangs without a display.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        std::fflush(nullptr);
        if (&web::KillAllFetches) web::KillAllFetches();  // _exit runs no exit handler
        _exit(1);
    }).detach();
    Wake();
}

uint64_t X11Backend::NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

Window X11Backend::NativeWindow(uintptr_t id) const {
    Win* w = Find(id);
    return w ? w->xid : 0;
}

X11Backend::Win* X11Backend::Find(uintptr_t id) const {
    auto it = wins_.find(id);
    return it == wins_.end() ? nullptr : it->second.get();
}

X11Backend::Win* X11Backend::FindX(Window xid) const {
    auto it = byXid_.find(xid);
    return it == byXid_.end() ? nullptr : it->second;
}

// ---- Screen -------------------------------------------------------------------------------------

void X11Backend::UpdateScreenInfo() {
    if (lost_) return;
    Window rootReturn;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    if (XGetGeometry(dpy_, root_, &rootReturn, &x, &y, &w, &h, &border, &depth)) {
        screenW_ = int(w);
        screenH_ = int(h);
    } else {
        screenW_ = DisplayWidth(dpy_, screen_);
        screenH_ = DisplayHeight(dpy_, screen_);
    }
    std::vector<Monitor> list;
    if (randr15_) {
        int n = 0;
        const XPtr<XRRMonitorInfo, XRRFreeMonitors> monitors(XRRGetMonitors(dpy_, root_, True, &n));
        for (int i = 0; monitors && i < n; ++i) {
            const XRRMonitorInfo& m = monitors.get()[i];
            list.push_back(Monitor{m.x, m.y, m.width, m.height, m.primary != 0});
        }
    }
    const IRect before = primary_;
    primary_ = PrimaryMonitor(list, screenW_, screenH_);
    screenDirty_ = false;
    if (primary_.left != before.left || primary_.top != before.top) {
        // The origin moved: every window is somewhere else in the program's coordinates.
        for (auto& [id, win] : wins_) {
            Event e;
            e.type = EventType::Configure;
            e.window = id;
            e.rect = win->rect;
            Push(e);
        }
    }
}

int X11Backend::ScreenWidth() {
    if (screenDirty_) UpdateScreenInfo();
    return primary_.right - primary_.left;
}

int X11Backend::ScreenHeight() {
    if (screenDirty_) UpdateScreenInfo();
    return primary_.bottom - primary_.top;
}

IRect X11Backend::VirtualScreen() {
    if (screenDirty_) UpdateScreenInfo();
    return ToOurs(IRect{0, 0, screenW_, screenH_});
}

// Root and program coordinates differ by the primary monitor's place on the root.
X11Backend::Offset X11Backend::Origin() {
    if (screenDirty_) UpdateScreenInfo();
    return Offset{primary_.left, primary_.top};
}

IRect X11Backend::ToOurs(IRect r) {
    const Offset o = Origin();
    return IRect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

IRect X11Backend::ToRoot(IRect r) {
    const Offset o = Origin();
    return IRect{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

int X11Backend::BitsPerPixel() {
    return depth_ >= 24 ? 32 : depth_;
}

bool X11Backend::ReadScreen(const IRect& r, uint32_t* out) {
    return frozen_ ? ReadFrozen(r, out) : ReadRoot(r, out);
}

bool X11Backend::ReadRoot(const IRect& r, uint32_t* out) {
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    if (rw <= 0 || rh <= 0) return true;
    std::fill(out, out + size_t(rw) * rh, 0u);
    if (lost_) return false;
    // A read reaching past the screen fails as a whole (BadMatch): read the part on the screen only.
    const IRect c = Intersect(r, VirtualScreen());
    if (Empty(c)) return true;
    const IRect onRoot = ToRoot(c);
    const XImagePtr image(XGetImage(dpy_, root_, onRoot.left, onRoot.top, unsigned(c.right - c.left),
                                    unsigned(c.bottom - c.top), AllPlanes, ZPixmap));
    XImage* img = image.get();
    if (!img) {
        screenDirty_ = true;  // the screen may have changed size
        return false;
    }
    const int cw = c.right - c.left, ch = c.bottom - c.top;
    uint32_t* dst = out + size_t(c.top - r.top) * rw + (c.left - r.left);
    if (IsNativeRgb(img)) {
        for (int y = 0; y < ch; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(img->data + size_t(y) * img->bytes_per_line);
            for (int x = 0; x < cw; ++x) dst[size_t(y) * rw + x] = row[x] & 0xFFFFFF;
        }
    } else {
        const ChannelMask cr(img->red_mask ? img->red_mask : visual_->red_mask),
            cg(img->green_mask ? img->green_mask : visual_->green_mask),
            cb(img->blue_mask ? img->blue_mask : visual_->blue_mask);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const unsigned long p = XGetPixel(img, x, y);
                dst[size_t(y) * rw + x] = cr.Decode(p) << 16 | cg.Decode(p) << 8 | cb.Decode(p);
            }
    }
    return true;
}

// ---- Top-level windows --------------------------------------------------------------------------

bool X11Backend::CreateTopLevel(const TopLevelParams& p) {
    if (lost_ || Find(p.id)) return false;
    auto w = std::make_unique<Win>();
    w->id = p.id;
    w->rect = ToRoot(p.rect);
    w->topmost = p.topmost;
    w->overrideRedirect =
        p.kind == WindowKind::Utility || p.kind == WindowKind::PopupMenu || p.kind == WindowKind::Tooltip;
    w->parent = root_;

    XSetWindowAttributes a{};
    a.background_pixmap = None;  // the back buffer paints everything: no flash of background
    a.border_pixel = 0;
    a.bit_gravity = NorthWestGravity;
    a.colormap = colormap_;
    a.override_redirect = w->overrideRedirect;
    a.event_mask = kWindowEvents;
    const unsigned width = unsigned(std::max(1, p.rect.right - p.rect.left));
    const unsigned height = unsigned(std::max(1, p.rect.bottom - p.rect.top));
    w->xid = XCreateWindow(
        dpy_, root_, w->rect.left, w->rect.top, width, height, 0, depth_, InputOutput, visual_,
        CWBackPixmap | CWBorderPixel | CWBitGravity | CWColormap | CWOverrideRedirect | CWEventMask, &a);
    if (!w->xid) return false;

    w->fixedSize = !p.resizable && !w->overrideRedirect;
    SetSizeHints(*w, true);
    const XPtr<XWMHints> hints(XAllocWMHints());
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    char resName[] = "tintora", resClass[] = "Tintora";
    XClassHint cls{resName, resClass};
    Xutf8SetWMProperties(dpy_, w->xid, p.title.c_str(), p.title.c_str(), nullptr, 0, nullptr, hints.get(),
                         &cls);
    const auto* title = reinterpret_cast<const unsigned char*>(p.title.data());
    XChangeProperty(dpy_, w->xid, atoms_._NET_WM_NAME, atoms_.UTF8_STRING, 8, PropModeReplace, title,
                    int(p.title.size()));
    XChangeProperty(dpy_, w->xid, atoms_._NET_WM_ICON_NAME, atoms_.UTF8_STRING, 8, PropModeReplace, title,
                    int(p.title.size()));

    Atom protocols[] = {atoms_.WM_DELETE_WINDOW, atoms_._NET_WM_PING};
    XSetWMProtocols(dpy_, w->xid, protocols, 2);
    const long pid = long(getpid());
    XChangeProperty(dpy_, w->xid, atoms_._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom type = atoms_._NET_WM_WINDOW_TYPE_NORMAL;
    switch (p.kind) {
        case WindowKind::Normal:
            type = atoms_._NET_WM_WINDOW_TYPE_NORMAL;
            break;
        case WindowKind::Dialog:
            type = atoms_._NET_WM_WINDOW_TYPE_DIALOG;
            break;
        case WindowKind::Utility:
            type = atoms_._NET_WM_WINDOW_TYPE_UTILITY;
            break;
        case WindowKind::PopupMenu:
            type = atoms_._NET_WM_WINDOW_TYPE_POPUP_MENU;
            break;
        case WindowKind::Tooltip:
            type = atoms_._NET_WM_WINDOW_TYPE_TOOLTIP;
            break;
    }
    XChangeProperty(dpy_, w->xid, atoms_._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (!w->overrideRedirect) {
        // The platform draws the frame and caption itself: ask the window manager for none.
        const long motif[5] = {2 /* decorations field valid */, 0, 0 /* no decorations */, 0, 0};
        XChangeProperty(dpy_, w->xid, atoms_._MOTIF_WM_HINTS, atoms_._MOTIF_WM_HINTS, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
    }
    if (Win* owner = Find(p.owner)) XSetTransientForHint(dpy_, w->xid, owner->xid);

    if (w->topmost) SetNetWmState(*w);

    byXid_[w->xid] = w.get();
    wins_[p.id] = std::move(w);
    return true;
}

// WM_NORMAL_HINTS: where the window is and how big, placed by the program; a window the user cannot
// resize has its size as both minimum and maximum, so that no window manager stretches or maximises
// it.
void X11Backend::SetSizeHints(Win& w, bool position) {
    const XPtr<XSizeHints> size(XAllocSizeHints());
    const int width = std::max(1, w.rect.right - w.rect.left),
              height = std::max(1, w.rect.bottom - w.rect.top);
    size->flags = USSize | PSize | (position ? USPosition | PPosition : 0);
    size->x = w.rect.left;
    size->y = w.rect.top;
    size->width = width;
    size->height = height;
    if (w.fixedSize) {
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = width;
        size->min_height = size->max_height = height;
    }
    XSetWMNormalHints(dpy_, w.xid, size.get());
}

bool X11Backend::EnsureIc(Win& w) {
    if (w.ic) return true;
    OpenInputMethod();
    if (!im_) return false;
    w.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.xid,
                     XNFocusWindow, w.xid, nullptr);
    if (!w.ic) return false;
    long filter = 0;
    if (!XGetICValues(w.ic, XNFilterEvents, &filter, nullptr) && filter)
        XSelectInput(dpy_, w.xid, kWindowEvents | filter);
    if (focused_ == w.id) XSetICFocus(w.ic);
    return true;
}

void X11Backend::DestroyTopLevel(uintptr_t id) {
    Win* w = Find(id);
    if (!w) return;
    if (!lost_) {
        if (w->ic) XDestroyIC(w->ic);
        w->image.Reset();
        XDestroyWindow(dpy_, w->xid);
        XFlush(dpy_);
    } else {
        w->image.Abandon();
    }
    if (focused_ == id) focused_ = 0;
    std::erase_if(queue_, [id](const Event& e) { return e.window == id; });
    byXid_.erase(w->xid);
    wins_.erase(id);
}

void X11Backend::SetNetWmState(Win& w) {
    if (w.topmost) {
        XChangeProperty(dpy_, w.xid, atoms_._NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms_._NET_WM_STATE_ABOVE), 1);
    } else {
        XDeleteProperty(dpy_, w.xid, atoms_._NET_WM_STATE);
    }
}

void X11Backend::SendRootMessage(Window about, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = about;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// True when an EWMH window manager runs and lists `hint` in _NET_SUPPORTED (any hint: 0). Asked
// each time: a window manager can start or quit while the program runs.
bool X11Backend::WmSupports(Atom hint) {
    if (lost_) return false;
    auto readWindow = [this](Window on, Window& out) {
        const XProperty p(dpy_, on, atoms_._NET_SUPPORTING_WM_CHECK, 1, XA_WINDOW);
        out = 0;
        if (p.read && p.data && p.type == XA_WINDOW && p.format == 32 && p.count == 1)
            out = Window(p.Longs()[0]);
        return out != 0;
    };
    Window check = 0, self = 0;
    if (!readWindow(root_, check) || !readWindow(check, self) || self != check) return false;
    if (hint == 0) return true;
    const XProperty supported(dpy_, root_, atoms_._NET_SUPPORTED, 4096, XA_ATOM);
    if (!supported.read || !supported.data || supported.format != 32) return false;
    const unsigned long* list = supported.Longs();
    return std::find(list, list + supported.count, hint) != list + supported.count;
}

void X11Backend::ShowTopLevel(uintptr_t id, bool show) {
    Win* w = Find(id);
    if (!w || lost_) return;
    if (show) {
        if (w->wantMapped && !w->iconic) return;
        const bool wasIconic = w->iconic;
        if (!w->wantMapped && w->topmost && !w->overrideRedirect) SetNetWmState(*w);
        w->wantMapped = true;
        if (w->overrideRedirect)
            XMapRaised(dpy_, w->xid);
        else
            XMapWindow(dpy_, w->xid);
        if (wasIconic && !w->overrideRedirect && WmSupports(atoms_._NET_ACTIVE_WINDOW))
            SendRootMessage(w->xid, atoms_._NET_ACTIVE_WINDOW, kSourceApplication, long(lastTime_), 0);
    } else {
        if (!w->wantMapped) return;
        w->wantMapped = false;
        w->iconic = false;
        w->activateOnMap = false;
        if (w->overrideRedirect)
            XUnmapWindow(dpy_, w->xid);
        else
            XWithdrawWindow(dpy_, w->xid, screen_);
    }
    XFlush(dpy_);
}

void X11Backend::MoveTopLevel(uintptr_t id, const IRect& screenRect) {
    Win* w = Find(id);
    if (!w || lost_) return;
    const IRect r = ToRoot(screenRect);
    if (Same(r, w->rect) && w->moves.empty()) return;
    const bool resized =
        r.right - r.left != w->rect.right - w->rect.left || r.bottom - r.top != w->rect.bottom - w->rect.top;
    w->rect = r;
    if (resized && w->fixedSize) SetSizeHints(*w, false);  // the new size is the only one allowed
    w->moves.push_back(r);
    if (w->moves.size() > 8) w->moves.pop_front();
    XMoveResizeWindow(dpy_, w->xid, r.left, r.top, unsigned(std::max(1, r.right - r.left)),
                      unsigned(std::max(1, r.bottom - r.top)));
    XFlush(dpy_);
}

void X11Backend::SetTitle(uintptr_t id, const std::string& utf8) {
    Win* w = Find(id);
    if (!w || lost_) return;
    Xutf8SetWMProperties(dpy_, w->xid, utf8.c_str(), utf8.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    XChangeProperty(dpy_, w->xid, atoms_._NET_WM_NAME, atoms_.UTF8_STRING, 8, PropModeReplace, text,
                    int(utf8.size()));
    XChangeProperty(dpy_, w->xid, atoms_._NET_WM_ICON_NAME, atoms_.UTF8_STRING, 8, PropModeReplace, text,
                    int(utf8.size()));
    XFlush(dpy_);
}

void X11Backend::SetIcons(uintptr_t id, const std::vector<IconImage>& icons) {
    Win* w = Find(id);
    if (!w || lost_) return;
    // Format-32 properties travel as arrays of long, whatever the size of long.
    std::vector<unsigned long> data;
    for (const IconImage& icon : icons) {
        if (icon.width <= 0 || icon.height <= 0 || icon.argb.size() < size_t(icon.width) * icon.height)
            continue;
        data.push_back(unsigned(icon.width));
        data.push_back(unsigned(icon.height));
        data.insert(data.end(), icon.argb.begin(), icon.argb.begin() + size_t(icon.width) * icon.height);
    }
    if (data.empty())
        XDeleteProperty(dpy_, w->xid, atoms_._NET_WM_ICON);
    else
        XChangeProperty(dpy_, w->xid, atoms_._NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XFlush(dpy_);
}

void X11Backend::SetTopmost(uintptr_t id, bool topmost) {
    Win* w = Find(id);
    if (!w || lost_) return;
    w->topmost = topmost;
    if (w->overrideRedirect) {
        if (topmost) XRaiseWindow(dpy_, w->xid);
    } else if (!w->wantMapped) {
        SetNetWmState(*w);  // withdrawn: the window manager reads the property when it is mapped
    } else if (WmSupports(atoms_._NET_WM_STATE)) {
        // Between the map request and the window manager taking the window, it may read either.
        if (!w->mapped) SetNetWmState(*w);
        SendRootMessage(w->xid, atoms_._NET_WM_STATE, topmost ? kNetWmStateAdd : kNetWmStateRemove,
                        long(atoms_._NET_WM_STATE_ABOVE), 0, kSourceApplication);
    } else {
        SetNetWmState(*w);
        if (topmost) XRaiseWindow(dpy_, w->xid);
    }
    XFlush(dpy_);
}

void X11Backend::Restack(const std::vector<uintptr_t>& topToBottom) {
    if (lost_) return;
    // Override-redirect windows are the root's children whatever runs: stack them directly, above
    // the rest. Managed windows live in the window manager's frames when it reparents: ask it by
    // raising them from the bottom up, and only when their order changed.
    std::vector<Window> popups, managed;
    for (uintptr_t id : topToBottom)
        if (Win* w = Find(id); w && w->wantMapped) (w->overrideRedirect ? popups : managed).push_back(w->xid);
    const bool reparented = std::any_of(wins_.begin(), wins_.end(), [this](const auto& kv) {
        return !kv.second->overrideRedirect && kv.second->parent != root_;
    });
    if (!popups.empty()) {
        XRaiseWindow(dpy_, popups.front());
        if (popups.size() > 1) XRestackWindows(dpy_, popups.data(), int(popups.size()));
    }
    if (managed != lastManagedOrder_) {
        if (!reparented && !managed.empty()) {
            std::vector<Window> all = popups;
            all.insert(all.end(), managed.begin(), managed.end());
            XRestackWindows(dpy_, all.data(), int(all.size()));
        } else {
            for (auto it = managed.rbegin(); it != managed.rend(); ++it) XRaiseWindow(dpy_, *it);
        }
        lastManagedOrder_ = managed;
    }
    XFlush(dpy_);
}

void X11Backend::SetShape(uintptr_t id, const std::vector<IRect>& rects) {
    Win* w = Find(id);
    if (!w || lost_ || !shape_) return;
    if (rects.empty()) {
        XShapeCombineMask(dpy_, w->xid, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        std::vector<XRectangle> xr;
        xr.reserve(rects.size());
        for (const IRect& r : rects) {
            if (Empty(r)) continue;
            xr.push_back(XRectangle{short(r.left), short(r.top), (unsigned short)(r.right - r.left),
                                    (unsigned short)(r.bottom - r.top)});
        }
        XShapeCombineRectangles(dpy_, w->xid, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet,
                                Unsorted);
    }
    XFlush(dpy_);
}

void X11Backend::Iconify(uintptr_t id) {
    Win* w = Find(id);
    if (!w || lost_ || !w->wantMapped || w->iconic) return;
    if (!w->overrideRedirect && WmSupports(0)) {
        XIconifyWindow(dpy_, w->xid, screen_);  // the window manager unmaps it and says so in WM_STATE
    } else {
        // Nobody keeps an icon: hide the window and say it is iconic until it is restored.
        XUnmapWindow(dpy_, w->xid);
        w->iconic = true;
        Event e;
        e.type = EventType::Iconified;
        e.window = id;
        Push(e);
    }
    XFlush(dpy_);
}

void X11Backend::Activate(uintptr_t id) {
    Win* w = Find(id);
    if (!w || lost_) return;
    if (w->wantMapped && !w->mapped && !w->iconic) {
        // Shown a moment ago and not on the screen yet: neither a window manager nor the server
        // can focus it now. Ask again when it is mapped.
        w->activateOnMap = true;
        return;
    }
    if (!w->overrideRedirect && WmSupports(atoms_._NET_ACTIVE_WINDOW)) {
        Window active = 0;
        if (focused_)
            if (Win* f = Find(focused_)) active = f->xid;
        SendRootMessage(w->xid, atoms_._NET_ACTIVE_WINDOW, kSourceApplication, long(lastTime_), long(active));
    } else {
        if (w->iconic) XMapWindow(dpy_, w->xid);
        XRaiseWindow(dpy_, w->xid);
        if (w->mapped) XSetInputFocus(dpy_, w->xid, RevertToParent, CurrentTime);
    }
    XFlush(dpy_);
}

bool X11Backend::BeginMoveDrag(uintptr_t id, int x, int y) {
    Win* w = Find(id);
    if (!w || lost_ || w->overrideRedirect || !WmSupports(atoms_._NET_WM_MOVERESIZE)) return false;
    // The window manager must be able to grab the pointer: give up our (implicit) grab first.
    XUngrabPointer(dpy_, CurrentTime);
    const Offset o = Origin();
    SendRootMessage(w->xid, atoms_._NET_WM_MOVERESIZE, x + o.x, y + o.y, kMoveResizeMove, 1 /* left button */,
                    kSourceApplication);
    XFlush(dpy_);
    return true;
}

// ---- Presenting ---------------------------------------------------------------------------------

bool ShmImage::Create(Display* dpy, Visual* visual, int depth, int width, int height, bool nativeOnly) {
    Reset();
    XImagePtr image(XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &info_, unsigned(width),
                                    unsigned(height)));
    if (!image || (nativeOnly && (!IsNativeRgb(image.get()) || image->bytes_per_line != width * 4))) {
        info_ = XShmSegmentInfo{};
        return false;
    }
    info_.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (info_.shmid < 0) {
        info_ = XShmSegmentInfo{};
        return false;
    }
    info_.shmaddr = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(info_.shmid, IPC_RMID, nullptr);
        info_ = XShmSegmentInfo{};
        return false;
    }
    image->data = info_.shmaddr;
    info_.readOnly = False;
    const bool attached = XShmAttach(dpy, &info_);
    XSync(dpy, False);
    // Marked for removal now, the segment goes away with the last detach, even after a crash.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    dpy_ = dpy;
    image_ = image.release();
    if (!attached) {
        Abandon();
        return false;
    }
    return true;
}

void ShmImage::Reset() {
    if (!image_) return;
    XShmDetach(dpy_, &info_);
    XSync(dpy_, False);  // the server lets go of the segment before we do
    Abandon();
}

void ShmImage::Abandon() {
    if (!image_) return;
    image_->data = nullptr;  // the segment is not Xlib's to free
    XDestroyImage(image_);
    shmdt(info_.shmaddr);
    image_ = nullptr;
    info_ = XShmSegmentInfo{};
    dpy_ = nullptr;
    pending = false;
}

bool X11Backend::EnsureImage(Win& w, int width, int height) {
    ShmImage& img = w.image;
    if (img.Image() && img.Image()->width == width && img.Image()->height == height) return true;
    return img.Create(dpy_, visual_, depth_, width, height, false);
}

// A back buffer in a shared memory segment: the platform draws straight into the picture the
// server reads, so presenting it copies nothing. Drawing while the server still reads an earlier
// put can only show a newer picture, which the next present completes.
std::shared_ptr<uint32_t> X11Backend::AllocatePixels(uintptr_t, int width, int height) {
    if (!shm_ || lost_ || width <= 0 || height <= 0) return nullptr;
    auto seg = std::make_unique<ShmImage>();
    if (!seg->Create(dpy_, visual_, depth_, width, height, true)) return nullptr;
    auto* pixels = reinterpret_cast<uint32_t*>(seg->Data());
    segments_[pixels] = seg.get();
    std::weak_ptr<bool> alive = alive_;
    return std::shared_ptr<uint32_t>(pixels, [this, alive, seg = seg.release()](uint32_t* p) {
        if (alive.lock()) {
            segments_.erase(p);
            if (lost_)
                seg->Abandon();
            else
                seg->Reset();
        } else {
            // The display is closed: the server has let go of the segment already.
            seg->Abandon();
        }
        delete seg;
    });
}

void X11Backend::Present(uintptr_t id, const Surface& surface, const IRect& dirty) {
    Win* w = Find(id);
    if (!w || lost_ || !surface.pixels) return;
    const IRect d = Intersect(dirty, IRect{0, 0, surface.width, surface.height});
    if (Empty(d)) return;
    const unsigned dw = unsigned(d.right - d.left), dh = unsigned(d.bottom - d.top);
    auto seg = segments_.find(surface.pixels);
    if (seg != segments_.end() && seg->second->Image()->width == surface.width &&
        seg->second->Image()->height == surface.height) {
        ShmImage& img = *seg->second;
        if (img.pending) {
            // One put at a time for each segment.
            XEvent done;
            const ShmSeg shmseg = img.Segment();
            const int completion = shmCompletion_;
            WaitForEvent(
                [shmseg, completion](const XEvent& ev) {
                    return ev.type == completion &&
                           reinterpret_cast<const XShmCompletionEvent&>(ev).shmseg == shmseg;
                },
                done, 250);
            if (lost_ || !Find(id)) return;
            img.pending = false;
        }
        XShmPutImage(dpy_, w->xid, gc_, img.Image(), d.left, d.top, d.left, d.top, dw, dh, True);
        img.pending = true;
    } else if (shm_ && EnsureImage(*w, surface.width, surface.height)) {
        if (w->image.pending) {
            // The server may still be reading the previous picture out of the segment.
            XEvent done;
            const Window xid = w->xid;
            const int completion = shmCompletion_;
            WaitForEvent(
                [xid, completion](const XEvent& ev) {
                    return ev.type == completion &&
                           reinterpret_cast<const XShmCompletionEvent&>(ev).drawable == xid;
                },
                done, 250);
            w = Find(id);
            if (!w || lost_) return;
            w->image.pending = false;
        }
        CopyToImage(w->image.Image(), surface, d);
        XShmPutImage(dpy_, w->xid, gc_, w->image.Image(), d.left, d.top, d.left, d.top, dw, dh, True);
        w->image.pending = true;
    } else {
        const XImagePtr image(XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, nullptr,
                                           unsigned(surface.width), unsigned(surface.height), 32,
                                           surface.stride * 4));
        if (!image) return;
        if (IsNativeRgb(image.get())) {
            // The back buffer already has the server's layout: send it as it is.
            image->data = reinterpret_cast<char*>(surface.pixels);
            XPutImage(dpy_, w->xid, gc_, image.get(), d.left, d.top, d.left, d.top, dw, dh);
            image->data = nullptr;
        } else {
            image->data =
                static_cast<char*>(std::calloc(size_t(image->bytes_per_line), size_t(surface.height)));
            if (image->data) {
                CopyToImage(image.get(), surface, d);
                XPutImage(dpy_, w->xid, gc_, image.get(), d.left, d.top, d.left, d.top, dw, dh);
            }
        }
    }
    XFlush(dpy_);
}

// ---- Event loop ---------------------------------------------------------------------------------

void X11Backend::Push(Event e) {
    if (!e.timeMs) e.timeMs = NowMs();
    // The server speaks root coordinates, the platform its own (see Origin).
    switch (e.type) {
        case EventType::Configure:
            e.rect = ToOurs(e.rect);
            break;
        case EventType::PointerMove:
        case EventType::ButtonDown:
        case EventType::ButtonUp:
        case EventType::Wheel:
        case EventType::KeyDown:
        case EventType::KeyUp:
        case EventType::Char:
        case EventType::Enter:
        case EventType::Leave: {
            const Offset o = Origin();
            e.x -= o.x;
            e.y -= o.y;
            break;
        }
        default:
            break;
    }
    queue_.push_back(std::move(e));
}

void X11Backend::DrainWake() {
    uint64_t n;
    while (read(wakeFd_, &n, sizeof n) == sizeof n) {
    }
}

bool X11Backend::PollEvent(Event& e) {
    DrainWake();
    while (queue_.empty() && !lost_ && XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        Dispatch(ev);
    }
    if (lost_) {
        if (lostReported_) return false;
        lostReported_ = true;
        e = Event{};
        e.type = EventType::DisplayLost;
        e.timeMs = NowMs();
        return true;
    }
    if (queue_.empty()) return false;
    e = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void X11Backend::Wait(int timeoutMs) {
    if (!queue_.empty() || (lost_ && !lostReported_)) return;
    if (!lost_) {
        XFlush(dpy_);
        if (XEventsQueued(dpy_, QueuedAlready) > 0) return;
    }
    pollfd fds[2] = {{lost_ ? -1 : ConnectionNumber(dpy_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (fds[1].revents & POLLIN) DrainWake();
}

void X11Backend::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

bool X11Backend::WaitForEvent(const std::function<bool(const XEvent&)>& match, XEvent& out, int timeoutMs) {
    const uint64_t deadline = NowMs() + uint64_t(std::max(0, timeoutMs));
    for (;;) {
        if (lost_) return false;
        XFlush(dpy_);
        while (XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (match(ev)) {
                out = ev;
                return true;
            }
            Dispatch(ev);
            if (lost_) return false;
        }
        const uint64_t now = NowMs();
        if (now >= deadline) return false;
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&fd, 1, int(deadline - now));
    }
}

// A server timestamp for requests that want one (selection ownership): the last event's, or (when
// there is none or `fresh`) the current one, from a property change on the helper window.
Time X11Backend::ServerTime(bool fresh) {
    if (lastTime_ != CurrentTime && !fresh) return lastTime_;
    XChangeProperty(dpy_, helper_, atoms_._TINTORA_TIME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    const Window helper = helper_;
    const Atom prop = atoms_._TINTORA_TIME;
    if (WaitForEvent(
            [helper, prop](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == helper && e.xproperty.atom == prop;
            },
            ev, 1000))
        lastTime_ = ev.xproperty.time;
    return lastTime_;
}

long X11Backend::ReadWmState(Window xid) {
    const XProperty p(dpy_, xid, atoms_.WM_STATE, 2, atoms_.WM_STATE);
    return p.read && p.data && p.format == 32 && p.count >= 1 ? long(p.Longs()[0]) : -1;
}

void X11Backend::OnConfigure(Win& w, const XConfigureEvent& ev) {
    int x = ev.x, y = ev.y;
    // A real event from inside a window manager's frame is relative to the frame; synthetic ones
    // (sent by the window manager) and those of windows directly on the root are root coordinates.
    if (!ev.send_event && w.parent != root_) {
        Window child;
        if (!XTranslateCoordinates(dpy_, w.xid, root_, 0, 0, &x, &y, &child)) return;
    }
    const IRect r{x, y, x + ev.width, y + ev.height};
    auto it = std::find_if(w.moves.begin(), w.moves.end(), [&r](const IRect& m) { return Same(m, r); });
    if (it != w.moves.end()) {
        // The server confirms one of our own moves: nothing new for the platform.
        w.moves.erase(w.moves.begin(), it + 1);
        if (w.moves.empty()) w.rect = r;
        return;
    }
    if (Same(r, w.rect)) return;
    w.moves.clear();
    w.rect = r;
    Event e;
    e.type = EventType::Configure;
    e.window = w.id;
    e.rect = r;
    Push(e);
}

void X11Backend::Dispatch(XEvent& ev) {
    // The input method sees every event first (compose sequences, pre-edit).
    if (XFilterEvent(&ev, None)) return;

    if (ev.type == GenericEvent) {
        if (ev.xcookie.extension == xiOpcode_ && XGetEventData(dpy_, &ev.xcookie)) {
            OnRawKey(ev.xcookie);
            XFreeEventData(dpy_, &ev.xcookie);
        }
        return;
    }
    if (ev.type == shmCompletion_ && shm_) {
        const auto& done = reinterpret_cast<XShmCompletionEvent&>(ev);
        if (Win* w = FindX(done.drawable)) w->image.pending = false;
        for (auto& [pixels, seg] : segments_)
            if (seg->Segment() == done.shmseg) seg->pending = false;
        return;
    }
    if (randrEvent_ >= 0 &&
        (ev.type == randrEvent_ + RRScreenChangeNotify || ev.type == randrEvent_ + RRNotify)) {
        XRRUpdateConfiguration(&ev);
        screenDirty_ = true;
        return;
    }
    switch (ev.type) {
        case MappingNotify:
            XRefreshKeyboardMapping(&ev.xmapping);
            return;  // a new keyboard layout
        case SelectionRequest:
            OnSelectionRequest(ev.xselectionrequest);
            return;
        case SelectionClear:
            OnSelectionClear(ev.xselectionclear);
            return;
        case ConfigureNotify:
            if (ev.xconfigure.window == root_) {
                screenDirty_ = true;
                return;
            }
            break;
        case PropertyNotify:
            NoteTime(ev.xproperty.time);
            break;
        default:
            break;
    }

    if (frozen_ && (ev.type == KeyPress || ev.type == KeyRelease)) {
        OnFrozenKey(ev.xkey);
        if (ev.xany.window == frozen_->xid) return;
    }
    Win* w = FindX(ev.xany.window);
    if (!w) return;
    Event e;
    e.window = w->id;
    switch (ev.type) {
        case kXExpose: {
            const XExposeEvent& x = ev.xexpose;
            w->exposeRect = Union(w->exposeRect, IRect{x.x, x.y, x.x + x.width, x.y + x.height});
            if (x.count == 0) {
                // The last of a series: one repaint for the union.
                e.type = EventType::Expose;
                e.rect = w->exposeRect;
                w->exposeRect = IRect{};
                Push(e);
            }
            break;
        }
        case ConfigureNotify:
            OnConfigure(*w, ev.xconfigure);
            break;
        case ReparentNotify:
            w->parent = ev.xreparent.parent;
            break;
        case MapNotify:
            w->mapped = true;
            if (w->activateOnMap) {
                w->activateOnMap = false;
                Activate(w->id);
            }
            if (w->iconic) {
                w->iconic = false;
                e.type = EventType::Restored;
                Push(e);
            }
            break;
        case UnmapNotify:
            w->mapped = false;
            if (w->wantMapped && !w->iconic && !w->overrideRedirect && ReadWmState(w->xid) == IconicState) {
                w->iconic = true;
                e.type = EventType::Iconified;
                Push(e);
            }
            break;
        case PropertyNotify:
            if (ev.xproperty.atom == atoms_.WM_STATE && ev.xproperty.state == PropertyNewValue &&
                w->wantMapped) {
                const long state = ReadWmState(w->xid);
                if (state == IconicState && !w->iconic) {
                    w->iconic = true;
                    e.type = EventType::Iconified;
                    Push(e);
                } else if (state == NormalState && w->iconic && w->mapped) {
                    w->iconic = false;
                    e.type = EventType::Restored;
                    Push(e);
                }
            }
            break;
        case ClientMessage:
            if (ev.xclient.message_type == atoms_.WM_PROTOCOLS && ev.xclient.format == 32) {
                const Atom protocol = Atom(ev.xclient.data.l[0]);
                if (protocol == atoms_.WM_DELETE_WINDOW) {
                    NoteTime(Time(ev.xclient.data.l[1]));
                    e.type = EventType::CloseRequest;
                    Push(e);
                } else if (protocol == atoms_._NET_WM_PING) {
                    // Answer on the root so the window manager knows we are alive.
                    XEvent reply = ev;
                    reply.xclient.window = root_;
                    XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
                    XFlush(dpy_);
                }
            }
            break;
        case KeyPress:
            // A window's input context is made on its first key, which the input method then sees
            // as it would have in the first place.
            if (!w->ic && EnsureIc(*w) && XFilterEvent(&ev, None)) break;
            OnKey(*w, ev.xkey, true);
            break;
        case KeyRelease:
            OnKey(*w, ev.xkey, false);
            break;
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& b = ev.xbutton;
            NoteTime(b.time);
            e.x = b.x_root;
            e.y = b.y_root;
            e.modifiers = (b.state & ShiftMask ? 1u : 0u) | (b.state & ControlMask ? 2u : 0u) |
                          (b.state & Mod1Mask ? 4u : 0u);
            if (b.button == Button4 || b.button == Button5) {
                if (ev.type == ButtonRelease) break;
                e.type = EventType::Wheel;
                e.delta = b.button == Button4 ? 120 : -120;
            } else if (b.button >= Button1 && b.button <= Button3) {
                e.type = ev.type == ButtonPress ? EventType::ButtonDown : EventType::ButtonUp;
                e.button = int(b.button);
            } else {
                break;
            }
            Push(e);
            break;
        }
        case MotionNotify: {
            NoteTime(ev.xmotion.time);
            // Only the latest of a run of motions matters.
            if (XEventsQueued(dpy_, QueuedAlready) > 0) {
                XEvent next;
                XPeekEvent(dpy_, &next);
                if (next.type == MotionNotify && next.xmotion.window == ev.xmotion.window) break;
            }
            e.type = EventType::PointerMove;
            e.x = ev.xmotion.x_root;
            e.y = ev.xmotion.y_root;
            const unsigned s = ev.xmotion.state;
            e.modifiers = (s & ShiftMask ? 1u : 0u) | (s & ControlMask ? 2u : 0u) | (s & Mod1Mask ? 4u : 0u);
            Push(e);
            break;
        }
        case EnterNotify:
        case LeaveNotify:
            NoteTime(ev.xcrossing.time);
            if (ev.xcrossing.detail == NotifyInferior) break;
            e.type = ev.type == EnterNotify ? EventType::Enter : EventType::Leave;
            e.x = ev.xcrossing.x_root;
            e.y = ev.xcrossing.y_root;
            Push(e);
            break;
        case kXFocusIn:
        case kXFocusOut: {
            const XFocusChangeEvent& f = ev.xfocus;
            if (f.detail == NotifyPointer || f.detail == NotifyPointerRoot || f.detail == NotifyDetailNone ||
                f.detail == NotifyInferior)
                break;
            // Grabs (a window manager moving a window, a key binding) are not focus changes. But the keys
            // released during a grab went to its owner: when it ends, the keyboard is read afresh.
            if (f.mode == NotifyGrab) break;
            if (f.mode == NotifyUngrab) {
                if (ev.type == kXFocusIn && focused_ == w->id) OnKeyboardBack(w->id);
                break;
            }
            if (ev.type == kXFocusIn) {
                if (focused_ == w->id) break;
                focused_ = w->id;
                if (w->ic) XSetICFocus(w->ic);
                e.type = EventType::FocusIn;
                Push(e);
                OnKeyboardBack(w->id);
                break;
            } else {
                if (focused_ != w->id) break;
                focused_ = 0;
                if (w->ic) XUnsetICFocus(w->ic);
                keysDown_.reset();
                e.type = EventType::FocusOut;
            }
            Push(e);
            break;
        }
        default:
            break;
    }
}

void X11Backend::Beep(unsigned) {
    if (lost_) return;
    XBell(dpy_, 0);
    XFlush(dpy_);
}

}  // namespace w32::x11
