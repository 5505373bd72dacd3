// Position, size, visibility and z-order of windows, and the coordinate calls.
//
// Top-levels are kept in one list, top first, with the topmost band at its head; an owned
// window always sits above its owner (and joins its band). Every change is sent to the display
// as a Restack of the visible top-levels. Moving a child repaints the parent area it leaves and
// the area it covers, since children have no pixels of their own.
#include "base/ascii.h"
#include "user/user_internal.h"

#include <algorithm>

#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

namespace w32::user {
namespace {

// Computes how thick the nonclient area is on each side, from the style bits alone. One frame
// width is picked by priority: thick frame first, then dialog frame, then plain border. Edge
// widths are added to it, and that sum goes on all four sides. The caption is then added to the
// top and scroll bars to the right and bottom. E.g. WS_CAPTION|WS_THICKFRAME gives SM_CXFRAME on
// every side plus SM_CYCAPTION more on top.
void NcInsets(DWORD style, DWORD ex, RECT& in) {
    int border = 0;
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (ex & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (ex & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
    in = RECT{border, border, border, border};
    // Both bits of WS_CAPTION must be set; a window with only WS_BORDER gets a border but no
    // caption height.
    if ((style & WS_CAPTION) == WS_CAPTION)
        in.top += (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
}

// Children are ordered in their parent's children vector, front first; top-levels all share the
// global zorder list.
std::vector<Wnd*>& Siblings(Wnd* w) {
    return w->parent ? w->parent->children : S().zorder;
}

// Walks the whole owner chain, so a window owned through an intermediate owner also counts as
// owned.
bool OwnedBy(Wnd* w, Wnd* owner) {
    for (Wnd* o = w->owner; o; o = o->owner)
        if (o == owner) return true;
    return false;
}

// Places a top-level in the list; returns true when its topmost state changed.
bool PlaceTopLevel(Wnd* w, HWND after) {
    // Works in three steps: remove w, find the [start, end) range of the band it belongs to, then
    // choose an index inside that band. Index 0 is the top of the screen.
    auto& z = S().zorder;
    // Read before any flag changes, so that changed reports whether w's own topmost bit flipped.
    bool wasTop = (w->exStyle & WS_EX_TOPMOST) != 0;
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST || after == HWND_BOTTOM) w->exStyle &= ~WS_EX_TOPMOST;
    // A topmost owner forces its owned window into the topmost band, whatever after asks for.
    if (w->owner && (w->owner->exStyle & WS_EX_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
    bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    // w is removed first so its own entry does not count when the band edges are measured.
    z.erase(std::remove(z.begin(), z.end(), w), z.end());
    size_t bandStart = 0, bandEnd = 0;  // [start, end) of w's band
    // bandEnd ends up just past the last topmost entry. E.g. z = [T1, T2, N1, N2]: a topmost w
    // gets band [0,2) and a non-topmost w gets [2,4).
    for (size_t i = 0; i < z.size(); ++i)
        if (z[i]->exStyle & WS_EX_TOPMOST) bandEnd = i + 1;
    if (!topmost) {
        bandStart = bandEnd;
        bandEnd = z.size();
    }
    size_t pos = bandStart;
    // HWND_BOTTOM means the bottom of w's band, not of the whole list; HWND_TOP and the topmost
    // specials keep bandStart.
    if (after == HWND_BOTTOM) {
        pos = bandEnd;
    } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
        Wnd* a = FindRaw(after);
        auto it = a ? std::find(z.begin(), z.end(), a) : z.end();
        // Places w just below the given window, clamped into its band. E.g. after = N1 at index 2
        // gives pos 3. After = T1 at index 0 for a non-topmost w gives clamp(1, 2, 4) = 2. An
        // unknown handle leaves bandStart.
        if (it != z.end()) pos = std::clamp<size_t>(size_t(it - z.begin()) + 1, bandStart, bandEnd);
    }
    // Never below the owner.
    if (w->owner) {
        auto it = std::find(z.begin(), z.end(), w->owner);
        // Capping pos at the owner's index inserts w above its owner, since lower indexes are
        // higher.
        if (it != z.end()) pos = std::min(pos, size_t(it - z.begin()));
    }
    z.insert(z.begin() + long(pos), w);
    // Owned windows follow, keeping their order, right above w.
    std::vector<Wnd*> owned;
    // Collects every window owned by w, directly or indirectly, in current list order.
    for (Wnd* o : z)
        if (OwnedBy(o, w)) owned.push_back(o);
    bool changed = wasTop != topmost;
    if (!owned.empty()) {
        for (Wnd* o : owned) {
            z.erase(std::remove(z.begin(), z.end(), o), z.end());
            bool ot = (o->exStyle & WS_EX_TOPMOST) != 0;
            // Owned windows become topmost along with w; clearing w's topmost leaves theirs as it
            // was.
            if (topmost) o->exStyle |= WS_EX_TOPMOST;
            // Only owned windows that newly became topmost are reported to the display, and only
            // those that already have a native window.
            if (ot != topmost && topmost && o->native)
                GetBackend().SetTopmost(reinterpret_cast<uintptr_t>(o->handle), true);
        }
        auto it = std::find(z.begin(), z.end(), w);
        // Inserting before w's position puts the whole owned group directly above w, in its old
        // relative order.
        z.insert(it, owned.begin(), owned.end());
    }
    return changed;
}

void ActivateNextAfterHiding(Wnd* w) {
    // Acts only when the hidden window held the activation. It prefers the owner when the owner is
    // visible, enabled and not minimised. Otherwise it takes the first such captioned top-level in
    // z-order that may be activated. When none qualifies, nullptr is passed on.
    if (S().active != w) return;
    Wnd* next = nullptr;
    if (w->owner && w->owner->Visible() && !(w->owner->style & WS_DISABLED) &&
        !(w->owner->style & WS_MINIMIZE))
        next = w->owner;
    if (!next)
        for (Wnd* t : S().zorder)
            if (t != w && t->Visible() && !(t->style & (WS_DISABLED | WS_MINIMIZE)) &&
                !(t->exStyle & WS_EX_NOACTIVATE) && (t->style & WS_CAPTION) == WS_CAPTION) {
                next = t;
                break;
            }
    ActivateWindow(next, WA_ACTIVE, false);
}

// A failed lookup records ERROR_INVALID_WINDOW_HANDLE; callers then return their own failure
// value.
Wnd* Valid(HWND h) {
    Wnd* w = FindRaw(h);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

}  // namespace

// Default nonclient calculation: shrinks rc by the insets and clamps it so it never gets a
// negative width or height. E.g. rc {0,0,100,50} with 4 on every side and a caption of 20 gives
// {4,24,96,46}.
void CalcNcDefault(Wnd*, DWORD style, DWORD ex, RECT& rc) {
    RECT in;
    NcInsets(style, ex, in);
    rc.left += in.left;
    rc.top += in.top;
    rc.right -= in.right;
    rc.bottom -= in.bottom;
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
}

WindowKind KindOf(Wnd* w) {
    // The class name is checked first, ignoring case. After that, a full caption decides between
    // Dialog (owned) and Normal (unowned); everything else is Utility.
    if (w->cls && AsciiEqualNoCase(w->cls->name, "#32768")) return WindowKind::PopupMenu;
    if (w->cls && AsciiEqualNoCase(w->cls->name, "tooltips_class32")) return WindowKind::Tooltip;
    if ((w->style & WS_CAPTION) == WS_CAPTION) return w->owner ? WindowKind::Dialog : WindowKind::Normal;
    return WindowKind::Utility;
}

void EnsureNative(Wnd* w) {
    // The first top-level opens the display (GetBackend), so every top-level has its native window.
    if (w->native || w->parent) return;
    TopLevelParams p;
    p.id = reinterpret_cast<uintptr_t>(w->handle);
    p.owner = w->owner ? reinterpret_cast<uintptr_t>(w->owner->handle) : 0;
    p.kind = KindOf(w);
    // The stored window rect is passed as given; for a top-level, its coordinates are those of the
    // display.
    p.rect = IRect{w->window.left, w->window.top, w->window.right, w->window.bottom};
    p.topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    p.resizable = (w->style & WS_THICKFRAME) != 0;
    p.title = w->text;
    w->native = GetBackend().CreateTopLevel(p);
    // The pixels come with the first drawing (GetDC, BeginPaint): a top-level that stays hidden,
    // like a tooltip that is never shown, costs none.
}

void RestackBackend() {
    // Without a display this returns early, so a restack never opens one.
    if (!HasBackend()) return;
    std::vector<uintptr_t> ids;
    // Only windows that are both native and visible are sent, in list order with the top first.
    for (Wnd* t : S().zorder)
        if (t->native && t->Visible()) ids.push_back(reinterpret_cast<uintptr_t>(t->handle));
    GetBackend().Restack(ids);
}

void UpdateShape(Wnd* w) {
    // The shape is rebuilt from windowRgn on every call; only native top-levels pass it on to the
    // display.
    w->shape = gdi::RegionOfHandle(w->windowRgn);
    if (!w->parent && w->native) {
        std::vector<IRect> rects;
        for (const RECT& r : w->shape.rects) rects.push_back(IRect{r.left, r.top, r.right, r.bottom});
        if (w->windowRgn && rects.empty()) rects.push_back(IRect{0, 0, 0, 0});  // an empty region hides all
        GetBackend().SetShape(reinterpret_cast<uintptr_t>(w->handle), rects);
    }
}

// Runs the move in a fixed order. WM_WINDOWPOSCHANGING may rewrite wp; then WM_NCCALCSIZE yields
// the client rect; then the new state is stored and the z-order and visibility change. After that
// come the display and repaint work, and WM_WINDOWPOSCHANGED last. fromBackend is true when the
// display itself reported the move, so MoveTopLevel is not sent back to it.
void SetWindowPosInternal(Wnd* w, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromBackend) {
    if (!w || w->destroyed || w == Desktop()) return;
    // keep holds a reference so the Wnd outlives every message sent below; each Send is followed
    // by a destroyed check.
    WndPtr keep = Find(w->handle);
    if (!keep) return;
    WINDOWPOS wp{w->handle, after, x, y, cx, cy, flags};
    // NOMOVE and NOSIZE fill wp from the current rect, so the CHANGING handler sees the real
    // values.
    if (flags & SWP_NOMOVE) {
        wp.x = w->window.left;
        wp.y = w->window.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->window.right - w->window.left;
        wp.cy = w->window.bottom - w->window.top;
    }
    if (wp.cx < 0) wp.cx = 0;
    if (wp.cy < 0) wp.cy = 0;
    bool wasVisible = w->Visible();
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (w->destroyed) return;
        // The handler may change wp's geometry and flags; both are taken from wp from here on. The
        // z position still comes from the after argument.
        flags = wp.flags;
    }
    // Showing or hiding counts only when the state actually flips; SWP_SHOWWINDOW on a window that
    // is already visible does nothing here.
    bool showing = (flags & SWP_SHOWWINDOW) && !wasVisible;
    bool hiding = (flags & SWP_HIDEWINDOW) && wasVisible;
    RECT oldWin = w->window, oldClient = w->client;
    RECT newWin{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    // moved compares the origin and sized compares width and height. E.g. going from
    // {10,10,110,60} to {20,10,120,60} is moved but not sized.
    bool moved = newWin.left != oldWin.left || newWin.top != oldWin.top;
    bool sized = (newWin.right - newWin.left) != (oldWin.right - oldWin.left) ||
                 (newWin.bottom - newWin.top) != (oldWin.bottom - oldWin.top);
    bool frame = (flags & SWP_FRAMECHANGED) != 0;
    RECT newClient;
    // WM_NCCALCSIZE is sent only when the size or the frame changes. rgrc[0] holds the new window
    // rect, [1] the old window rect and [2] the old client rect; the handler's rgrc[0] becomes the
    // client rect.
    if (sized || frame) {
        NCCALCSIZE_PARAMS p{};
        p.rgrc[0] = newWin;
        p.rgrc[1] = oldWin;
        p.rgrc[2] = oldClient;
        p.lppos = &wp;
        Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        if (w->destroyed) return;
        newClient = p.rgrc[0];
        if (newClient.right < newClient.left) newClient.right = newClient.left;
        if (newClient.bottom < newClient.top) newClient.bottom = newClient.top;
    } else {
        newClient = oldClient;
        // A plain move shifts the client rect by the same delta as the window: moving by (10,0)
        // turns client {4,24,96,46} into {14,24,106,46}.
        OffsetRect(&newClient, newWin.left - oldWin.left, newWin.top - oldWin.top);
    }
    // The parent area the window covered before, for repainting what it leaves.
    RECT oldArea = oldWin;
    w->window = newWin;
    w->client = newClient;
    // These client comparisons decide the SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE bits sent with
    // WM_WINDOWPOSCHANGED.
    bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                       (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
    bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;

    bool zchanged = false, topmostChanged = false;
    std::vector<Wnd*> siblingsBefore;
    if (!(flags & SWP_NOZORDER)) {
        // Among siblings, HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all go to the front and
        // HWND_BOTTOM to the back. A sibling handle puts w right behind that sibling; a handle not
        // found among the siblings puts w at the front. Siblings have no topmost band.
        if (w->parent) {
            auto& sib = Siblings(w);
            auto before = sib;
            // The old order is kept so the pure-restack repaint below can find which siblings
            // stopped covering w.
            siblingsBefore = before;
            sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
            if (after == HWND_BOTTOM) {
                sib.push_back(w);
            } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
                sib.insert(sib.begin(), w);
            } else {
                Wnd* a = FindRaw(after);
                auto it = a ? std::find(sib.begin(), sib.end(), a) : sib.end();
                sib.insert(it == sib.end() ? sib.begin() : it + 1, w);
            }
            zchanged = before != sib;
        } else {
            auto before = S().zorder;
            topmostChanged = PlaceTopLevel(w, after);
            // Comparing whole lists makes zchanged true only when some position actually changed,
            // including moves of owned windows.
            zchanged = before != S().zorder;
        }
    }
    if (showing) w->style |= WS_VISIBLE;
    if (hiding) w->style &= ~WS_VISIBLE;

    if (!w->parent) {
        // The first positioning of a top-level creates its native window.
        EnsureNative(w);
        uintptr_t id = reinterpret_cast<uintptr_t>(w->handle);
        if (w->native) {
            if (topmostChanged) GetBackend().SetTopmost(id, (w->exStyle & WS_EX_TOPMOST) != 0);
            // A move that came from the display is not echoed back to it.
            if ((moved || sized) && !fromBackend)
                GetBackend().MoveTopLevel(id, IRect{newWin.left, newWin.top, newWin.right, newWin.bottom});
            if (sized && w->buffer) ResizeBuffer(w);
            // Invalidation uses client-local coordinates with origin 0,0. presentDirty covers the
            // whole window, also with origin 0,0.
            if (sized || frame || showing) {
                auto all = gdi::RegionData::FromRect(
                    RECT{0, 0, newClient.right - newClient.left, newClient.bottom - newClient.top});
                Invalidate(w, &all, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
                if (sized || frame)
                    w->presentDirty = RECT{0, 0, newWin.right - newWin.left, newWin.bottom - newWin.top};
            }
            if (showing) GetBackend().ShowTopLevel(id, true);
            if (hiding) {
                GetBackend().ShowTopLevel(id, false);
                // Showing repaints the whole window, so a hidden one needs no pixels.
                w->buffer.reset();
                w->presentDirty = RECT{};
            }
            // One restack covers z changes and visibility changes alike, since the restack list
            // holds only visible windows.
            if (zchanged || showing || hiding) RestackBackend();
        }
        if (hiding) {
            // Capture is released when it is held by w or by any descendant of w, found by walking
            // up from the capture window.
            for (Wnd* c = S().capture; c; c = c->parent)
                if (c == w) {
                    ReleaseCapture();
                    break;
                }
            ActivateNextAfterHiding(w);
        }
        // A top-level is activated unless NOACTIVATE, disabled, hidden, just hidden, or marked
        // WS_EX_NOACTIVATE.
        if (!(flags & SWP_NOACTIVATE) && w->Visible() && !(w->style & WS_DISABLED) && !hiding &&
            !(w->exStyle & WS_EX_NOACTIVATE))
            ActivateWindow(w, WA_ACTIVE, false);
    } else if (!(flags & SWP_NOREDRAW)) {
        // Children have no pixels of their own, so every visible change here is a repaint of the
        // parent or of the window itself.
        bool visNow = IsVisibleDeep(w);
        bool parentVisible = IsVisibleDeep(w->parent);
        if (zchanged && !(moved || sized || frame || showing || hiding)) {
            // Only the stacking changed: nothing moves on the screen but what a sibling that was
            // above the window covered, and only if the window's painting was clipped by it.
            if (parentVisible && visNow && (w->style & WS_CLIPSIBLINGS)) {
                const auto& now = w->parent->children;
                auto at = [](const std::vector<Wnd*>& v, Wnd* x) {
                    return std::find(v.begin(), v.end(), x) - v.begin();
                };
                gdi::RegionData uncovered;
                // A sibling counts only when it is visible, was at or above w before, and is now
                // below w. E.g. before [A, w] and now [w, A]: A's overlap with w is repainted.
                for (Wnd* o : siblingsBefore) {
                    if (o == w || !o->Visible() || at(siblingsBefore, o) > at(siblingsBefore, w) ||
                        at(now, o) < at(now, w))
                        continue;
                    RECT r;
                    if (IntersectRect(&r, &newWin, &o->window)) uncovered.Union(r);
                }
                if (!uncovered.Empty()) {
                    // Sibling and window rects share the parent's client coordinates, so
                    // subtracting w's client origin makes them client-local.
                    uncovered.Offset(-newClient.left, -newClient.top);
                    Invalidate(w, &uncovered, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
                }
            }
        } else if (parentVisible && (wasVisible || visNow) &&
                   (moved || sized || frame || showing || hiding || zchanged)) {
            gdi::RegionData area;
            // The parent repaints the rect w left (if it was visible and moved, resized or hid)
            // and the rect it now covers, both in parent client coordinates.
            if (wasVisible && (moved || sized || hiding)) area.Union(oldArea);
            if (visNow) area.Union(newWin);
            POINT pc{w->parent->client.left, w->parent->client.top};
            (void)pc;
            Invalidate(w->parent, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        }
        if (hiding) {
            // Children release capture the same way, but activation is not handed on for them.
            for (Wnd* c = S().capture; c; c = c->parent)
                if (c == w) {
                    ReleaseCapture();
                    break;
                }
        }
    }
    // Any message sent above may have destroyed the window.
    if (w->destroyed) return;
    wp.x = newWin.left;
    wp.y = newWin.top;
    wp.cx = newWin.right - newWin.left;
    wp.cy = newWin.bottom - newWin.top;
    wp.flags = flags;
    // NOCLIENTSIZE is set when the client size is unchanged and no frame change was requested;
    // NOCLIENTMOVE is set when the client origin is unchanged.
    if (!clientSized && !frame) wp.flags |= SWP_NOCLIENTSIZE;
    if (!clientMoved) wp.flags |= SWP_NOCLIENTMOVE;
    // CHANGED is skipped only for a call with both NOSIZE and NOMOVE that altered nothing, e.g.
    // NOMOVE|NOSIZE|NOZORDER on a window that is already shown.
    if (!(wp.flags & (SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)) || !(flags & SWP_NOSIZE) ||
        !(flags & SWP_NOMOVE) || showing || hiding || zchanged || frame || moved || sized)
        Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

// DefWindowProc's WM_WINDOWPOSCHANGED: the WM_SIZE and WM_MOVE of the documented sequence.
void DefWindowPosChanged(Wnd* w, const WINDOWPOS* wp) {
    if (!wp) return;
    // WM_MOVE carries the stored client origin.
    if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        Send(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        if (w->destroyed) return;
    }
    // sentSize forces one WM_SIZE the first time, even when the client size did not change.
    if (!(wp->flags & SWP_NOCLIENTSIZE) || !w->sentSize) {
        WPARAM type = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        w->sentSize = true;
        Send(w, WM_SIZE, type,
             MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    }
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Wnd* w = Valid(h);
    if (!w || w == Desktop()) return FALSE;
    // A null after is accepted; any other value that is not a special must name a live window.
    if (after && after != HWND_TOPMOST && after != HWND_NOTOPMOST && after != HWND_BOTTOM &&
        after != HWND_TOP && !FindRaw(after)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Placing a window after itself leaves the order as it is.
    if (after == h) flags |= SWP_NOZORDER;
    // Child windows are never activated through this call.
    if (w->parent) flags |= SWP_NOACTIVATE;
    SetWindowPosInternal(w, after, x, y, cx, cy, flags, false);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
    // repaint=FALSE maps to SWP_NOREDRAW, which only suppresses the child-repaint branch.
    return SetWindowPos(h, nullptr, x, y, cx, cy,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND h) {
    // Without SWP_NOACTIVATE, a visible and enabled top-level is also activated.
    return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI ShowWindow(HWND h, int cmd) {
    WndPtr keep = Find(h);
    Wnd* w = keep.get();
    if (!w || w == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The previous visibility is the return value on every path after validation.
    BOOL wasVisible = w->Visible() ? TRUE : FALSE;
    bool top = !w->parent;
    UINT flags = SWP_NOSIZE | SWP_NOMOVE;
    bool show = true, activate = top;
    int x = 0, y = 0, cx = 0, cy = 0;
    WPARAM sizeType = SIZE_RESTORED;
    bool sizeMsg = false;
    switch (cmd) {
        case SW_HIDE:
            // Hiding a window that is already hidden returns FALSE and sends nothing.
            if (!wasVisible) return FALSE;
            show = false;
            activate = false;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            activate = false;
            if (!(w->style & WS_MINIMIZE)) {
                // A maximised window keeps its restore rect, which still holds the normal size.
                if (!(w->style & WS_MAXIMIZE)) w->restore = w->window;
                w->style |= WS_MINIMIZE;
                sizeType = SIZE_MINIMIZED;
                sizeMsg = true;
            }
            break;
        case SW_SHOWMAXIMIZED:
            // Maximising fills the screen, or the parent's client area for a child, at origin 0,0.
            if (!(w->style & WS_MAXIMIZE)) {
                if (!(w->style & WS_MINIMIZE)) w->restore = w->window;
                w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
                x = 0;
                y = 0;
                cx = GetSystemMetrics(SM_CXSCREEN);
                cy = GetSystemMetrics(SM_CYSCREEN);
                if (w->parent) {
                    cx = w->parent->client.right - w->parent->client.left;
                    cy = w->parent->client.bottom - w->parent->client.top;
                }
                flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
                sizeType = SIZE_MAXIMIZED;
            }
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
        case SW_SHOWNOACTIVATE:
            if (cmd == SW_SHOWNOACTIVATE) activate = false;
            if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                bool wasMax = (w->style & WS_MAXIMIZE) != 0;
                bool wasMin = (w->style & WS_MINIMIZE) != 0;
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                // Restore from maximised moves back to the saved rect, even when the window was
                // minimised on top of being maximised.
                if (wasMax) {
                    x = w->restore.left;
                    y = w->restore.top;
                    cx = w->restore.right - w->restore.left;
                    cy = w->restore.bottom - w->restore.top;
                    flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
                } else if (wasMin) {
                    sizeMsg = true;
                    if (top && w->native) {
                        // The window manager shows it again; repaint everything.
                        auto all = gdi::RegionData::FromRect(
                            RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
                        Invalidate(w, &all, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
                    }
                }
            }
            break;
        case SW_SHOWNA:
            activate = false;
            break;
        case SW_SHOW:
        default:
            break;
    }
    // WM_SHOWWINDOW is sent only when the visibility actually changes.
    if (show != bool(wasVisible)) {
        Send(w, WM_SHOWWINDOW, show, 0);
        if (w->destroyed) return wasVisible;
    }
    flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    // Children never reorder or activate on show, and hiding never reorders.
    if (!activate || w->parent) flags |= SWP_NOACTIVATE | (w->parent ? SWP_NOZORDER : 0);
    if (!show && (S().active != w)) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (!show) flags |= SWP_NOZORDER;
    SetWindowPosInternal(w, HWND_TOP, x, y, cx, cy, flags, false);
    if (w->destroyed) return wasVisible;
    // sizeType is SIZE_MINIMIZED only for a window that was newly minimised, so iconifying happens
    // once.
    if (top && w->native && (w->style & WS_MINIMIZE) && sizeType == SIZE_MINIMIZED) {
        GetBackend().Iconify(reinterpret_cast<uintptr_t>(w->handle));
        if (S().active == w) {
            // Minimising gives the activation away.
            Wnd* next = nullptr;
            // The activation goes to the first visible, enabled, non-minimised captioned
            // top-level, or to nothing.
            for (Wnd* t : S().zorder)
                if (t != w && t->Visible() && !(t->style & (WS_MINIMIZE | WS_DISABLED)) &&
                    (t->style & WS_CAPTION) == WS_CAPTION) {
                    next = t;
                    break;
                }
            ActivateWindow(next, WA_ACTIVE, false);
        }
    }
    // Only a window coming back from minimised is shown and restacked again here.
    if (top && w->native && sizeMsg && sizeType == SIZE_RESTORED && !w->destroyed) {
        // Back from the task bar: the display shows it again.
        GetBackend().ShowTopLevel(reinterpret_cast<uintptr_t>(w->handle), true);
        RestackBackend();
    }
    // A minimised window reports a size of 0; otherwise the client size is sent.
    if (sizeMsg && !w->destroyed)
        Send(w, WM_SIZE, sizeType,
             sizeType == SIZE_MINIMIZED
                 ? 0
                 : MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    return wasVisible;
}

BOOL WINAPI OpenIcon(HWND h) {
    // Also TRUE for a live window that was hidden, since ShowWindow returns the earlier
    // visibility.
    return ShowWindow(h, SW_RESTORE) || IsWindow(h);
}
BOOL WINAPI CloseWindow(HWND h) {
    // Any live window reports TRUE, whether or not it was minimised.
    if (!IsWindow(h)) return FALSE;
    ShowWindow(h, SW_MINIMIZE);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND h, LPRECT r) {
    Wnd* w = Valid(h);
    if (!w || !r) return FALSE;
    *r = w == Desktop() ? Desktop()->window : WindowRectScreen(w);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT r) {
    Wnd* w = Valid(h);
    if (!w || !r) return FALSE;
    if (w == Desktop()) Desktop();
    *r = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND h, LPPOINT p) {
    Wnd* w = Valid(h);
    if (!w || !p) return FALSE;
    // The desktop's client origin is 0,0, so its points are already screen points.
    POINT o = w == Desktop() ? POINT{0, 0} : ClientOriginScreen(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND h, LPPOINT p) {
    Wnd* w = Valid(h);
    if (!w || !p) return FALSE;
    POINT o = w == Desktop() ? POINT{0, 0} : ClientOriginScreen(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
    POINT a{0, 0}, b{0, 0};
    // A null handle stands for the screen, with origin 0,0.
    if (from) {
        Wnd* w = Valid(from);
        if (!w) return 0;
        if (w != Desktop()) a = ClientOriginScreen(w);
    }
    if (to) {
        Wnd* w = Valid(to);
        if (!w) return 0;
        if (w != Desktop()) b = ClientOriginScreen(w);
    }
    // E.g. from a client origin of (100,50) to one of (30,20): each point moves by (70,30).
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < n; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    // Clearing the error lets a caller tell a zero offset from a failure.
    SetLastError(0);
    return MAKELONG(dx, dy);
}

// Grows a client rect into a window rect by the same insets CalcNcDefault removes, plus the menu
// height. E.g. client {0,0,200,100} with 4 on each side gives {-4,-4-caption,204,104}.
BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD ex) {
    if (!r) return FALSE;
    RECT in;
    NcInsets(style, ex, in);
    r->left -= in.left;
    r->top -= in.top;
    r->right += in.right;
    r->bottom += in.bottom;
    if (menu) r->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(r, style, menu, 0);
}

HWND WINAPI ChildWindowFromPointEx(HWND hp, POINT pt, UINT flags) {
    Wnd* p = Valid(hp);
    if (!p) return nullptr;
    RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    // For the desktop, pt is taken as a screen point and the top-levels are tested top first; the
    // desktop itself is returned when none is hit.
    if (p == Desktop()) {
        POINT s = pt;
        for (Wnd* t : S().zorder) {
            if ((flags & CWP_SKIPINVISIBLE) && !t->Visible()) continue;
            if ((flags & CWP_SKIPDISABLED) && (t->style & WS_DISABLED)) continue;
            RECT wr = WindowRectScreen(t);
            if (PtInRect(&wr, s)) return t->handle;
        }
        return hp;
    }
    // Otherwise pt is in the parent's client coordinates; only direct children are tested, front
    // first.
    if (!PtInRect(&cr, pt)) return nullptr;
    for (Wnd* c : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&c->window, pt)) return c->handle;
    }
    return hp;
}

HWND WINAPI ChildWindowFromPoint(HWND hp, POINT pt) {
    return ChildWindowFromPointEx(hp, pt, CWP_ALL);
}

HWND WINAPI RealChildWindowFromPoint(HWND hp, POINT pt) {
    Wnd* p = Valid(hp);
    if (!p) return nullptr;
    // The hit test needs screen coordinates, while the rect test uses the client-relative pt.
    POINT s = pt;
    if (p != Desktop()) {
        POINT o = ClientOriginScreen(p);
        s.x += o.x;
        s.y += o.y;
    }
    // Iterates a copy, since WM_NCHITTEST handlers may change the child list.
    for (Wnd* c : std::vector<Wnd*>(p->children)) {
        if (!c->Visible() || !PtInRect(&c->window, pt)) continue;
        if (SendH(c->handle, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y)) == HTTRANSPARENT) continue;
        return c->handle;
    }
    RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    return PtInRect(&cr, pt) ? hp : nullptr;
}

int WINAPI SetWindowRgn(HWND h, HRGN rgn, BOOL redraw) {
    Wnd* w = Valid(h);
    if (!w || w == Desktop()) return 0;
    // The window takes the region handle; the old one is deleted unless the same handle is set
    // again.
    if (w->windowRgn && w->windowRgn != rgn) DeleteObject(w->windowRgn);
    w->windowRgn = rgn;
    UpdateShape(w);
    // A child's new shape is repainted through its parent at its window rect; a top-level repaints
    // its whole client area.
    if (w->parent) {
        if (redraw && IsVisibleDeep(w)) {
            auto area = gdi::RegionData::FromRect(w->window);
            Invalidate(w->parent, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        }
    } else if (redraw && w->Visible()) {
        auto all = gdi::RegionData::FromRect(
            RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
        Invalidate(w, &all, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return 1;
}

int WINAPI GetWindowRgn(HWND h, HRGN rgn) {
    Wnd* w = Valid(h);
    if (!w || !w->windowRgn || !rgn) return 0;  // ERROR
    // Copies into the caller's region and returns the region type that CombineRgn gives.
    return CombineRgn(rgn, w->windowRgn, nullptr, RGN_COPY);
}
