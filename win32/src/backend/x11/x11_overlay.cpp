// Screen picks on a Wayland session: the frozen picture.
//
// The pick watches the keyboard with a low-level keyboard hook and reads the screen through the
// display DC, and on Xwayland neither works as on X11 (see x11_portal.h). So, on such a session,
// watching the keyboard means: take one screenshot through the desktop portal, spread it over the
// whole X screen in a borderless override-redirect window above everything, and grab the
// keyboard for that window. Until the watch ends:
//   - the screen reads from the picture, except where one of our own windows is shown (the
//     magnifier lies above the picture window and reads as itself, as on X11);
//   - keys pressed on the picture window (or on our other windows, should the grab be refused)
//     are the global keys the low-level hook sees.
// The watch ends, and the window goes, when the last low-level keyboard hook is removed: after
// the pick has read its pixel (the display DC is made and deleted before the hook goes), so the
// picture stays for exactly as long as a pick may read it. A screenshot that cannot be had makes
// the hook fail, and the program's own failure path shows the main window again.
#include "backend/x11/x11_backend.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace w32::x11 {

bool X11Backend::DetectWaylandSession() {
    SessionHints hints;
    if (const char* v = std::getenv("WAYLAND_DISPLAY")) hints.waylandDisplay = v;
    if (const char* v = std::getenv("XDG_SESSION_TYPE")) hints.sessionType = v;
    int opcode = 0, eventBase = 0, errorBase = 0;
    hints.xwaylandExtension = XQueryExtension(dpy_, "XWAYLAND", &opcode, &eventBase, &errorBase);
    if (IsWaylandSession(hints) || randrEvent_ < 0) return IsWaylandSession(hints);
    // Xwayland before 23 has no extension of its own, but names its outputs "XWAYLAND<n>".
    if (const XPtr<XRRScreenResources, XRRFreeScreenResources> res{
            XRRGetScreenResourcesCurrent(dpy_, root_)}) {
        for (int i = 0; i < res->noutput; ++i)
            if (const XPtr<XRROutputInfo, XRRFreeOutputInfo> info{
                    XRRGetOutputInfo(dpy_, res.get(), res->outputs[i])})
                hints.outputNames.emplace_back(info->name, size_t(info->nameLen));
    }
    return IsWaylandSession(hints);
}

bool X11Backend::BeginFrozenPick() {
    if (frozen_) return true;
    // Windows hidden a moment ago (the main window, as a pick starts) must be off the screen before
    // the portal asks the compositor for the picture.
    XSync(dpy_, False);
    auto f = std::make_unique<Frozen>();
    std::string error;
    if (!TakePortalScreenshot(f->picture, error)) {
        std::fprintf(stderr, "tintora: no picture of the screen to pick from: %s\n", error.c_str());
        return false;
    }
    UpdateScreenInfo();
    f->screenW = screenW_;
    f->screenH = screenH_;
    const int w = f->screenW, h = f->screenH;

    // The picture at the X screen's size, each screen pixel showing the picture pixel a pick there
    // reads (ScreenToPicture), so that what the user sees is what the pick takes.
    std::vector<uint32_t> shown(size_t(w) * size_t(h));
    const Picture& pic = f->picture;
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columns[size_t(x)] = ScreenToPicture(x, w, pic.width);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src =
            pic.pixels.data() + size_t(ScreenToPicture(y, h, pic.height)) * size_t(pic.width);
        uint32_t* dst = shown.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) dst[x] = src[columns[size_t(x)]];
    }
    {
        const XImagePtr image(XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(w),
                                           unsigned(h), 32, 0));
        if (!image) return false;
        image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(h)));
        if (!image->data) return false;
        Surface surface{shown.data(), w, h, w};
        CopyToImage(image.get(), surface, IRect{0, 0, w, h});
        f->pixmap = XCreatePixmap(dpy_, root_, unsigned(w), unsigned(h), unsigned(depth_));
        XPutImage(dpy_, f->pixmap, gc_, image.get(), 0, 0, 0, 0, unsigned(w), unsigned(h));
    }
    shown = {};

    // The server paints the window from its background: no drawing of ours, no expose to answer.
    XSetWindowAttributes a{};
    a.background_pixmap = f->pixmap;
    a.border_pixel = 0;
    a.colormap = colormap_;
    a.override_redirect = True;
    a.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
    f->xid = XCreateWindow(dpy_, root_, 0, 0, unsigned(w), unsigned(h), 0, depth_, InputOutput, visual_,
                           CWBackPixmap | CWBorderPixel | CWColormap | CWOverrideRedirect | CWEventMask, &a);
    char resName[] = "tintora", resClass[] = "Tintora";
    XClassHint cls{resName, resClass};
    XSetClassHint(dpy_, f->xid, &cls);
    XStoreName(dpy_, f->xid, "Tintora screen picture");
    const Window xid = f->xid;
    frozen_ = std::move(f);
    XMapRaised(dpy_, xid);
    XEvent mapped;
    WaitForEvent([xid](const XEvent& ev) { return ev.type == MapNotify && ev.xmap.window == xid; }, mapped,
                 2000);

    // Keys go to the picture window whichever of our windows has the focus (the magnifier takes it
    // when it is shown). A grab can fail for a moment while another client holds one.
    bool grabbed = false;
    for (int i = 0; i < 50 && !grabbed; ++i) {
        grabbed = XGrabKeyboard(dpy_, xid, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!grabbed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!grabbed) {
        std::fprintf(stderr,
                     "tintora: the keyboard cannot be grabbed; keys reach the pick only while one of its "
                     "windows has the focus\n");
        XSetInputFocus(dpy_, xid, RevertToParent, CurrentTime);
    }
    globalDown_.reset();
    XFlush(dpy_);
    return true;
}

void X11Backend::EndFrozenPick() {
    if (!frozen_) return;
    XUngrabKeyboard(dpy_, CurrentTime);
    XDestroyWindow(dpy_, frozen_->xid);
    XFreePixmap(dpy_, frozen_->pixmap);
    frozen_.reset();
    globalDown_.reset();
    XFlush(dpy_);
}

void X11Backend::OnFrozenKey(const XKeyEvent& ev) {
    NoteTime(ev.time);
    PushGlobalKey(ev.keycode & 0xFF, ev.type == KeyPress);
}

bool X11Backend::ReadFrozen(const IRect& r, uint32_t* out) {
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    if (rw <= 0 || rh <= 0) return true;
    std::fill(out, out + size_t(rw) * size_t(rh), 0u);
    const Frozen& f = *frozen_;
    const Picture& pic = f.picture;
    // The picture covers the root; our coordinates put the primary monitor at (0, 0), so a point
    // of ours lies at (x + o.x, y + o.y) on the root. Outside the screen stays black, as when the
    // root is read.
    const Offset o = Origin();
    const int left = std::max(r.left, -o.x), top = std::max(r.top, -o.y);
    const int right = std::min(r.right, f.screenW - o.x), bottom = std::min(r.bottom, f.screenH - o.y);
    for (int y = top; y < bottom; ++y) {
        const uint32_t* src =
            pic.pixels.data() + size_t(ScreenToPicture(y + o.y, f.screenH, pic.height)) * size_t(pic.width);
        uint32_t* dst = out + size_t(y - r.top) * size_t(rw);
        for (int x = left; x < right; ++x)
            dst[x - r.left] = src[ScreenToPicture(x + o.x, f.screenW, pic.width)];
    }
    // Our windows on the screen lie above the picture window: those parts read from the server.
    for (const auto& [id, w] : wins_) {
        if (!w->mapped || !w->wantMapped) continue;
        const IRect part{std::max(left, w->rect.left), std::max(top, w->rect.top),
                         std::min(right, w->rect.right), std::min(bottom, w->rect.bottom)};
        const int pw = part.right - part.left, ph = part.bottom - part.top;
        if (pw <= 0 || ph <= 0) continue;
        std::vector<uint32_t> px(size_t(pw) * size_t(ph));
        if (!ReadRoot(part, px.data())) return false;
        for (int y = 0; y < ph; ++y)
            std::copy_n(px.data() + size_t(y) * size_t(pw), pw,
                        out + size_t(part.top - r.top + y) * size_t(rw) + size_t(part.left - r.left));
    }
    return true;
}

}  // namespace w32::x11
