// Painting: update regions, WM_PAINT generation, BeginPaint/EndPaint, window DCs and the back
// buffers of top-levels.
//
// Every shown top-level owns a pixel buffer covering its whole window rectangle (made on the first
// drawing, dropped when the window is hidden). A window's DC is a
// surface DC on that buffer whose origin is the window's client (or window) origin and whose
// visible region is the window's area cut by its ancestors' client areas, by siblings above it
// when WS_CLIPSIBLINGS asks for that, by its own children under WS_CLIPCHILDREN and by window
// regions. What was drawn is put on the screen in one Present per top-level when the loop goes
// idle. Invalidations only add to a window's update region; the loop turns a non-empty region
// into one WM_PAINT, parents before children, once nothing else is waiting.
#include "user/user_internal.h"

#include "gdi/region.h"
#include "gdi/surface_dc.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

namespace w32::user {
namespace {

// Records each DC handed out here, so that ReleaseDC can tell display DCs from buffer DCs and
// knows which area of which top-level to present. The buffer is held so ReleaseDC can check that
// the top-level still has the same one. The top-level is looked up again through topHandle rather
// than trusted through the pointer.
struct DcRec {
    HWND hwnd = nullptr;
    Wnd* top = nullptr;
    HWND topHandle = nullptr;
    std::shared_ptr<Buffer> buffer;
    RECT bounds{};  // top-level window coordinates
    bool screen = false;
};
// Entries are added by GetDCEx and BeginPaint and removed by ReleaseDC, keyed by the DC alone.
std::map<HDC, DcRec>& Dcs() {
    static std::map<HDC, DcRec> dcs;
    return dcs;
}

// Keeps the client size and moves it to the client origin in top-level coordinates; a client of
// {10,20,110,70} whose origin is (14,40) gives {14,40,114,90}.
RECT ClientRectInTop(Wnd* w) {
    POINT o = ClientOriginInTop(w);
    return RECT{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
}

RECT WindowRectInTop(Wnd* w) {
    POINT o = WindowOriginInTop(w);
    return RECT{o.x, o.y, o.x + w->window.right - w->window.left, o.y + w->window.bottom - w->window.top};
}

// Client rectangle moved to 0,0, the coordinates update regions are kept in; a client of
// {10,20,110,70} gives {0,0,100,50}.
RECT ClientBox(Wnd* w) {
    return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Pixels to repaint, a frame to redraw or a forced paint: any of the three gets a WM_PAINT.
bool NeedsPaint(Wnd* w) {
    return !w->update.Empty() || w->ncDirty || w->internalPaint;
}

// Depth-first with the window checked before its children, so a parent is always picked before any
// of its descendants. A hidden window hides its whole subtree.
bool Search(Wnd* w, HWND& out) {
    if (!w->Visible()) return false;
    if (NeedsPaint(w)) {
        out = w->handle;
        return true;
    }
    // Siblings are found from the top of the z-order down, so where unclipped siblings overlap the
    // lower one paints last.
    for (Wnd* c : w->children)
        if (Search(c, out)) return true;
    return false;
}

// Class brushes given as a system colour index plus one, 1 to 31, map to that colour's brush;
// (HBRUSH)6 gives GetSysColorBrush(5).
HBRUSH ResolveBrush(HBRUSH b) {
    uintptr_t v = reinterpret_cast<uintptr_t>(b);
    if (v > 0 && v <= 31) return GetSysColorBrush(int(v - 1));
    return b;
}

}  // namespace

// Always builds a fresh buffer, so DCs already made on the old one keep drawing into that one
// until released.
void ResizeBuffer(Wnd* top) {
    auto b = std::make_shared<Buffer>();
    // The buffer holds the window's top-left part up to the size of all screens together: more
    // can never be shown at once, however large the window is.
    int maxW = INT_MAX, maxH = INT_MAX;
    if (HasBackend()) {
        IRect v = GetBackend().VirtualScreen();
        maxW = std::max(0, v.right - v.left), maxH = std::max(0, v.bottom - v.top);
    }
    // The subtraction is done in 64 bits so extreme window coordinates cannot overflow, and a
    // negative size clamps to 0. A 5000-pixel-wide window on a 3840-pixel virtual screen gets a
    // 3840-wide buffer.
    b->width = std::clamp<int64_t>(int64_t(top->window.right) - top->window.left, 0, maxW);
    b->height = std::clamp<int64_t>(int64_t(top->window.bottom) - top->window.top, 0, maxH);
    const size_t count = size_t(b->width) * size_t(b->height);
    // Backend pixels are only asked for a native top-level with a non-empty size; otherwise the
    // process-owned vector is used.
    if (top->native && count)
        b->shown = GetBackend().AllocatePixels(reinterpret_cast<uintptr_t>(top->handle), b->width, b->height);
    if (b->shown) {
        b->pixels = b->shown.get();
        std::fill_n(b->pixels, count, 0u);
    } else {
        try {
            b->own.assign(count, 0);
        } catch (const std::bad_alloc&) {
            // No memory even for that: the window stays undrawn rather than taking the process down.
            b->width = b->height = 0;
        }
        // After a failed allocation the vector is empty and the size is 0, so no drawing reaches
        // these pixels.
        b->pixels = b->own.data();
    }
    if (top->buffer && top->buffer->width && top->buffer->height) {
        // Keep what overlaps until the repaint, so a resize does not flash black.
        int w = std::min(b->width, top->buffer->width), h = std::min(b->height, top->buffer->height);
        // Rows are copied with each buffer's own width as the stride, since the two widths may
        // differ.
        for (int y = 0; y < h; ++y)
            std::copy_n(top->buffer->pixels + size_t(y) * top->buffer->width, w,
                        b->pixels + size_t(y) * b->width);
    }
    top->buffer = b;
    // The whole new buffer goes to the screen on the next flush.
    top->presentDirty = RECT{0, 0, b->width, b->height};
}

// Only top-levels collect present areas; the area is clipped to the window's size and merged into
// one bounding rectangle.
void MarkPresent(Wnd* top, const RECT& area) {
    if (!top || top->parent) return;
    RECT r = area;
    RECT full{0, 0, top->window.right - top->window.left, top->window.bottom - top->window.top};
    if (!IntersectRect(&r, &r, &full)) return;
    UnionRect(&top->presentDirty, &top->presentDirty, &r);
}

// Works on a copy of the z-order, so changes to that list cannot break the iteration.
void FlushPresents() {
    if (!HasBackend()) return;
    for (Wnd* t : std::vector<Wnd*>(S().zorder)) {
        if (!t->native || !t->buffer || IsRectEmpty(&t->presentDirty)) continue;
        // A hidden window keeps its dirty rectangle, so it is presented once it is shown again.
        if (!t->Visible()) continue;
        RECT d = t->presentDirty;
        // The rectangle is cleared before Present, so only drawing that happens after this point
        // is queued for the next flush.
        t->presentDirty = RECT{};
        GetBackend().Present(reinterpret_cast<uintptr_t>(t->handle), t->buffer->AsSurface(),
                             IRect{d.left, d.top, d.right, d.bottom});
    }
}

// All coordinates are the top-level's window coordinates. The window's rectangle is first cut to
// the buffer, then to every ancestor's client area. Next come the covering siblings and children,
// and last every window region on the chain up to the top-level.
gdi::RegionData VisibleRegion(Wnd* w, bool client, DWORD dcx) {
    Wnd* top = TopLevelOf(w);
    gdi::RegionData r = gdi::RegionData::FromRect(client ? ClientRectInTop(w) : WindowRectInTop(w));
    r.Intersect(RECT{0, 0, top->window.right - top->window.left, top->window.bottom - top->window.top});
    for (Wnd* p = w->parent; p; p = p->parent) r.Intersect(ClientRectInTop(p));
    // What covers the window is collected first and cut out in one go.
    std::vector<RECT> covers;
    // The walk stops below the top-level, so other top-levels never clip, as each has its own
    // buffer.
    for (Wnd* x = w; x->parent; x = x->parent) {
        // A DCX_CLIPSIBLINGS request applies only to the window itself; ancestors clip by their
        // own style.
        bool clipSib = (x->style & WS_CLIPSIBLINGS) || (x == w && (dcx & DCX_CLIPSIBLINGS));
        if (!clipSib) continue;
        for (Wnd* s : x->parent->children) {
            if (s == x) break;  // only the siblings above
            if (s->Visible()) covers.push_back(WindowRectInTop(s));
        }
    }
    if ((w->style & WS_CLIPCHILDREN) || (dcx & DCX_CLIPCHILDREN))
        for (Wnd* c : w->children)
            if (c->Visible()) {
                // A child with a window region only covers its shape, moved from its window
                // coordinates to the top-level's.
                if (c->windowRgn) {
                    gdi::RegionData s = c->shape;
                    POINT o = WindowOriginInTop(c);
                    s.Offset(o.x, o.y);
                    covers.insert(covers.end(), s.rects.begin(), s.rects.end());
                } else {
                    covers.push_back(WindowRectInTop(c));
                }
            }
    if (!covers.empty() && !r.Empty()) r.Subtract(gdi::RegionData::FromRects(std::move(covers)));
    for (Wnd* x = w; x; x = x->parent)
        if (x->windowRgn) {
            gdi::RegionData s = x->shape;
            POINT o = WindowOriginInTop(x);
            s.Offset(o.x, o.y);
            r.Intersect(s);
        }
    return r;
}

// The area is in w's client coordinates and is clipped to the client box. When both RDW_INVALIDATE
// and RDW_VALIDATE are given, invalidation wins.
void Invalidate(Wnd* w, const gdi::RegionData* area, UINT flags) {
    if (!w || w->destroyed || w == Desktop()) return;
    gdi::RegionData a = area ? *area : gdi::RegionData::FromRect(ClientBox(w));
    a.Intersect(ClientBox(w));
    if (flags & RDW_INVALIDATE) {
        w->update.Union(a);
        if ((flags & RDW_ERASE) && !a.Empty()) w->erase = true;
        if (flags & RDW_FRAME) {
            // Only a window with a frame, whose window and client rectangles differ, can have a
            // dirty frame.
            bool hasNc = !EqualRect(&w->client, &w->window);
            if (hasNc) w->ncDirty = true;
        }
        if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    } else if (flags & RDW_VALIDATE) {
        w->update.Subtract(a);
        if (w->update.Empty()) w->erase = false;
        // The frame is only validated when the whole window is validated, with no area given, and
        // RDW_NOFRAME is not set.
        if (flags & RDW_NOFRAME) {
        } else if (!area) {
            w->ncDirty = false;
        }
        if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    }
    // RDW_ALLCHILDREN forces recursion. Otherwise children are skipped under RDW_NOCHILDREN or
    // when the window clips its children.
    bool kids = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (!kids) return;
    // A copy of the child list, since invalidation is recursive.
    for (Wnd* c : std::vector<Wnd*>(w->children)) {
        if (!c->Visible()) continue;
        if (!(flags & RDW_INVALIDATE) && !(flags & RDW_VALIDATE)) continue;
        // `a` is in w's client coordinates, as are the child's rectangles.
        gdi::RegionData inWindow = a;
        // Example: child window {10,10,110,60}, client {12,12,108,58}, area {0,0,50,50}. This
        // gives inWindow {10,10,50,50}, inClient {0,0,38,38} after the offset, and a non-empty
        // frame part, so RDW_FRAME is set.
        inWindow.Intersect(c->window);
        if (inWindow.Empty()) continue;
        gdi::RegionData inClient = inWindow;
        inClient.Intersect(c->client);
        inClient.Offset(-c->client.left, -c->client.top);
        UINT f = flags & ~RDW_FRAME;
        gdi::RegionData ncPart = inWindow;
        ncPart.Subtract(c->client);
        if (!ncPart.Empty()) f |= RDW_FRAME;
        if (inClient.Empty() && !(f & RDW_FRAME)) continue;
        Invalidate(c, &inClient, f | RDW_ALLCHILDREN * ((flags & RDW_ALLCHILDREN) ? 1 : 0));
        if (inClient.Empty() && (f & RDW_FRAME) && (flags & RDW_INVALIDATE))
            c->ncDirty = !EqualRect(&c->client, &c->window);
    }
}

// With a filter, only that window's subtree is searched, and only if it and its ancestors are
// shown and its top-level is not minimized. Without one, top-levels are searched in z-order order,
// minimized ones skipped.
bool FindPaintTarget(Wnd* filter, HWND& out) {
    if (filter) {
        if (!IsVisibleDeep(filter)) return false;
        if (TopLevelOf(filter)->style & WS_MINIMIZE) return false;
        return Search(filter, out);
    }
    for (Wnd* t : S().zorder) {
        if (t->style & WS_MINIMIZE) continue;
        if (Search(t, out)) return true;
    }
    return false;
}

// `keep` is held for the whole call, and the destroyed checks after Send rely on w still being
// readable. internalPaint is cleared first, so a handler that never calls BeginPaint does not get
// the same forced paint again.
void PaintNow(Wnd* w, bool children) {
    if (!w || w->destroyed || !IsVisibleDeep(w)) return;
    WndPtr keep = Find(w->handle);
    if (NeedsPaint(w)) {
        w->internalPaint = false;
        Send(w, WM_PAINT, 0, 0);
    }
    if (!children || w->destroyed) return;
    std::vector<HWND> kids;
    // Children are re-found by handle, so one destroyed while an earlier sibling paints is
    // skipped.
    for (Wnd* c : w->children) kids.push_back(c->handle);  // top of the z-order first, as above
    for (HWND k : kids)
        if (Wnd* c = FindRaw(k)) PaintNow(c, true);
}

// DefWindowProc's WM_ERASEBKGND.
LRESULT DefEraseBackground(Wnd* w, HDC hdc) {
    // A return of 0, with no brush or no DC, tells BeginPaint the background was not erased.
    HBRUSH b = w->cls ? ResolveBrush(w->cls->background) : nullptr;
    if (!b || !hdc) return 0;
    RECT rc = ClientBox(w);
    FillRect(hdc, &rc, b);
    return 1;
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

// A null or desktop handle gets a display DC marked as screen, so ReleaseDC deletes it instead of
// presenting.
HDC WINAPI GetDCEx(HWND h, HRGN clip, DWORD flags) {
    if (!h || h == GetDesktopWindow()) {
        HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        if (dc) Dcs()[dc] = DcRec{nullptr, nullptr, nullptr, nullptr, RECT{}, true};
        return dc;
    }
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Wnd* top = TopLevelOf(w);
    if (!top->buffer) ResizeBuffer(top);
    bool window = (flags & DCX_WINDOW) != 0;
    gdi::RegionData vis = VisibleRegion(w, !window, flags);
    // Only the INTERSECT and EXCLUDE flags make the clip region count.
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The clip region comes in screen coordinates.
        gdi::RegionData c = gdi::RegionOfHandle(clip);
        POINT o = WindowOriginScreen(top);
        c.Offset(-o.x, -o.y);
        if (flags & DCX_INTERSECTRGN)
            vis.Intersect(c);
        else
            vis.Subtract(c);
    }
    // When used and DCX_PARENTCLIP is not set, the clip region is deleted here, and the caller
    // must not use it again.
    if (clip && !(flags & DCX_PARENTCLIP) && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
        DeleteObject(clip);
    // DC point 0,0 is the client's or, with DCX_WINDOW, the window's top-left.
    POINT origin = window ? WindowOriginInTop(w) : ClientOriginInTop(w);
    HDC dc = gdi::CreateSurfaceDC(top->buffer->AsSurface(), origin.x, origin.y, &vis);
    if (!dc) return nullptr;
    // The bounds of the visible region, in top-level coordinates, are what ReleaseDC marks for
    // presenting.
    DcRec rec{h, top, top->handle, top->buffer, vis.Bounds(), false};
    Dcs()[dc] = rec;
    return dc;
}

HDC WINAPI GetDC(HWND h) {
    return GetDCEx(h, nullptr, 0);
}

HDC WINAPI GetWindowDC(HWND h) {
    return GetDCEx(h, nullptr, DCX_WINDOW);
}

// The window handle is ignored and the lookup uses the DC alone; an unknown DC returns 0. The
// entry is erased before the DC is released.
int WINAPI ReleaseDC(HWND, HDC hdc) {
    auto& m = Dcs();
    auto it = m.find(hdc);
    if (it == m.end()) return 0;
    DcRec rec = it->second;
    m.erase(it);
    if (rec.screen) {
        DeleteDC(hdc);
        return 1;
    }
    gdi::ReleaseSurfaceDC(hdc);
    // Still the same top-level with the same buffer: what was drawn goes to the screen.
    if (Wnd* top = FindRaw(rec.topHandle))
        if (top->buffer == rec.buffer) MarkPresent(top, rec.bounds);
    return 1;
}

// Display DCs were recorded with no window, so they return null, as do unknown DCs.
HWND WINAPI WindowFromDC(HDC hdc) {
    auto it = Dcs().find(hdc);
    return it == Dcs().end() ? nullptr : it->second.hwnd;
}

// The frame is painted first, and a WM_NCPAINT handler destroying the window ends the call. The
// update region is then taken and left empty. The DC is clipped to the part of that region the
// window shows.
HDC WINAPI BeginPaint(HWND h, LPPAINTSTRUCT ps) {
    WndPtr keep = Find(h);
    Wnd* w = keep.get();
    if (!w || !ps) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->ncDirty) {
        w->ncDirty = false;
        Send(w, WM_NCPAINT, 1, 0);
        if (w->destroyed) return nullptr;
    }
    gdi::RegionData clip = std::exchange(w->update, gdi::RegionData{});
    w->internalPaint = false;
    bool erase = w->erase;
    w->erase = false;
    Wnd* top = TopLevelOf(w);
    if (!top->buffer) ResizeBuffer(top);
    gdi::RegionData vis = VisibleRegion(w, true, 0);
    POINT origin = ClientOriginInTop(w);
    // Update regions are client-relative; the visible region is top-level-relative.
    clip.Offset(origin.x, origin.y);
    vis.Intersect(clip);
    HDC dc = gdi::CreateSurfaceDC(top->buffer->AsSurface(), origin.x, origin.y, &vis);
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    // The rectangle to paint is what of the update region the window shows.
    ps->rcPaint = vis.Bounds();
    // Back in client coordinates: with origin (14,40) and update {0,0,20,20}, the bounds
    // {14,40,34,60} become {0,0,20,20}.
    if (!IsRectEmpty(&ps->rcPaint)) OffsetRect(&ps->rcPaint, -origin.x, -origin.y);
    if (!dc) return nullptr;
    Dcs()[dc] = DcRec{h, top, top->handle, top->buffer, vis.Bounds(), false};
    w->inPaint = true;
    // fErase is TRUE when WM_ERASEBKGND returned 0, telling the paint code to erase the background
    // itself.
    if (erase) ps->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND h, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    if (Wnd* w = FindRaw(h)) w->inPaint = false;
    // Releasing the DC marks the painted bounds for the next present.
    ReleaseDC(h, ps->hdc);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND h, const RECT* rc, BOOL erase) {
    // A null handle invalidates the whole of every top-level, and the rectangle is not used.
    if (!h) {
        for (Wnd* t : std::vector<Wnd*>(S().zorder)) InvalidateRect(t->handle, nullptr, erase);
        return TRUE;
    }
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The rectangle is in client coordinates, unlike the screen-coordinate clip region of GetDCEx.
    UINT f = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
    if (rc) {
        gdi::RegionData a = gdi::RegionData::FromRect(*rc);
        Invalidate(w, &a, f);
    } else {
        Invalidate(w, nullptr, f);
    }
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    UINT f = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
    if (rgn) {
        gdi::RegionData a = gdi::RegionOfHandle(rgn);
        Invalidate(w, &a, f);
    } else {
        Invalidate(w, nullptr, f);
    }
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND h, const RECT* rc) {
    Wnd* w = FindRaw(h);
    if (!w) {
        // A null handle that maps to no window is reported as success with nothing done.
        if (!h) return TRUE;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rc) {
        gdi::RegionData a = gdi::RegionData::FromRect(*rc);
        // Validation never reaches children.
        Invalidate(w, &a, RDW_VALIDATE | RDW_NOCHILDREN);
    } else {
        Invalidate(w, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
    }
    return TRUE;
}

BOOL WINAPI ValidateRgn(HWND h, HRGN rgn) {
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rgn) {
        gdi::RegionData a = gdi::RegionOfHandle(rgn);
        Invalidate(w, &a, RDW_VALIDATE | RDW_NOCHILDREN);
    } else {
        Invalidate(w, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
    }
    return TRUE;
}

// The rectangle is the update region's bounds in client coordinates. The erase message goes
// through a plain client DC, not one clipped to the update region.
BOOL WINAPI GetUpdateRect(HWND h, LPRECT rc, BOOL erase) {
    WndPtr keep = Find(h);
    Wnd* w = keep.get();
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rc) *rc = w->update.Bounds();
    if (erase && w->erase && !w->update.Empty()) {
        w->erase = false;
        HDC dc = GetDCEx(h, nullptr, 0);
        Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(h, dc);
    }
    // The result reflects the update region after any erase handler has run.
    return w->update.Empty() ? FALSE : TRUE;
}

int WINAPI GetUpdateRgn(HWND h, HRGN rgn, BOOL erase) {
    Wnd* w = FindRaw(h);
    if (!w || !rgn) return ERROR;
    RECT dummy;
    // Called for its erase side effect only; the window is looked up again because the handler may
    // destroy it.
    GetUpdateRect(h, &dummy, erase);
    w = FindRaw(h);
    if (!w) return ERROR;
    return gdi::AssignRegion(rgn, w->update);
}

BOOL WINAPI UpdateWindow(HWND h) {
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Paints the window and then its whole subtree synchronously, parents before children.
    PaintNow(w, true);
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND h, const RECT* rc, HRGN rgn, UINT flags) {
    if (!h) {
        // A null handle applies the flags to every top-level as a whole, dropping the rectangle
        // and the region.
        for (Wnd* t : std::vector<Wnd*>(S().zorder)) RedrawWindow(t->handle, nullptr, nullptr, flags);
        return TRUE;
    }
    WndPtr keep = Find(h);
    Wnd* w = keep.get();
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
        // A region takes precedence over a rectangle; both are in client coordinates.
        if (rgn) {
            gdi::RegionData a = gdi::RegionOfHandle(rgn);
            Invalidate(w, &a, flags);
        } else if (rc) {
            gdi::RegionData a = gdi::RegionData::FromRect(*rc);
            Invalidate(w, &a, flags);
        } else {
            Invalidate(w, nullptr, flags);
        }
        if ((flags & RDW_VALIDATE) && !(flags & RDW_NOFRAME) && !rc && !rgn) w->ncDirty = false;
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        // Unlike Invalidate, WS_CLIPCHILDREN does not keep children from being painted here; only
        // RDW_NOCHILDREN does.
        bool kids = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
        PaintNow(w, kids);
    }
    return TRUE;
}
