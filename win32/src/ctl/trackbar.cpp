// The "msctls_trackbar32" class.
//
// The position changes only through the user (keys, dragging the thumb, paging by pressing the
// channel) or TBM_SETPOS, which is silent. Every user change is reported to the parent as
// WM_HSCROLL (WM_VSCROLL for TBS_VERT) with a TB_ code; a gesture ends with TB_ENDTRACK, and when
// the mouse capture is given up the parent hears NM_RELEASEDCAPTURE. Painting goes through
// NM_CUSTOMDRAW: the parent sees CDDS_PREPAINT and, if it asks for CDRF_NOTIFYITEMDRAW, one
// CDDS_ITEMPREPAINT for the tics, the channel and the thumb, in that order, each with its
// rectangle; CDRF_SKIPDEFAULT leaves a part to the parent.
#include <commctrl.h>

#include "ctl/ctl_common.h"
#include "ctl/trackbar_geom.h"

#include <algorithm>
#include <vector>

namespace w32::ctl {
namespace {

// Id of the timer that repeats page steps while the channel is held. EndTracking kills it, and so
// does any tick that arrives when no paging is in progress.
constexpr UINT_PTR kPageTimer = 1;
// Times in milliseconds. The first repeat comes kPageDelay after the initial step, then each tick
// re-arms at kPageRate. For example, held for 1000 ms, ticks come at 400, 500, …, 1000: seven
// repeats after the first step.
constexpr UINT kPageDelay = 400, kPageRate = 100;

// What the left button is doing: dragging the thumb, or paging by holding the channel. It is None
// outside a gesture, and EndTracking returns it there.
enum class Track { None, Thumb, Page };

// State of one trackbar window, handed to TrackbarMessage with every message by RunWithState.
// SetRange, SetPos and TBM_SETPOS keep min <= pos <= max.
struct TrackState {
    int min = 0, max = 100, pos = 0;
    // Step used for arrow keys and for each wheel notch, stored as given by TBM_SETLINESIZE.
    int lineSize = 1;
    int pageSize = -1;  // -1: a fifth of the range
    // Spacing of automatic tics under TBS_AUTOTICKS. Zero or less leaves only the ends and the
    // TBM_SETTIC tics.
    int ticFreq = 1;
    int fixedThumbLength = 0;        // TBM_SETTHUMBLENGTH with TBS_FIXEDLENGTH
    std::vector<int> tics;           // TBM_SETTIC
    int selStart = -1, selEnd = -1;  // TBM_SETSEL (drawn with TBS_ENABLESELRANGE)
    HFONT font = nullptr;
    // Set by WM_SETFOCUS and WM_KILLFOCUS. Paint uses it for CDIS_FOCUS and for the focus
    // rectangle.
    bool focus = false;
    Track track = Track::None;
    int dragOffset = 0;     // pointer offset from the thumb's leading edge
    UINT pageCode = 0;      // TB_PAGEUP or TB_PAGEDOWN while paging
    UINT keyCode = 0xFFFF;  // the scroll code of the key held down
    int wheelCarry = 0;     // wheel rotation short of a whole notch (WHEEL_DELTA)
};

bool IsVertical(HWND hwnd) {
    return (Style(hwnd) & TBS_VERT) != 0;
}

// An explicit positive size wins; otherwise the size is a fifth of the span, but at least 1. For
// example, a range of 0..100 gives 20, and 0..3 gives 1.
int PageSize(TrackState* st) {
    if (st->pageSize > 0) return st->pageSize;
    return std::max(1, (st->max - st->min) / 5);
}

// Collects the inputs of ComputeTrackbarLayout from the client size, the style and the state, and
// derives the thumb length.
TrackbarParams Params(HWND hwnd, TrackState* st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    TrackbarParams p;
    p.width = rc.right;
    p.height = rc.bottom;
    p.style = Style(hwnd);
    p.min = st->min;
    p.max = st->max;
    p.pos = st->pos;
    // The extent across the direction of travel: the width for a vertical bar, the height for a
    // horizontal one.
    int across = (p.style & TBS_VERT) ? p.width : p.height;
    // Rows of tics that take room beside the channel: none, one, or two with TBS_BOTH.
    int sides = (p.style & TBS_NOTICKS) ? 0 : ((p.style & TBS_BOTH) ? 2 : 1);
    // A fixed length applies only with TBS_FIXEDLENGTH and a positive TBM_SETTHUMBLENGTH value.
    // Otherwise the thumb fills what is left across after the tic room, plus one, clamped to
    // 6..21. For example, height 30 with tics on one side gives 31 - kTrackbarTicSpace before the
    // clamp.
    if ((p.style & TBS_FIXEDLENGTH) && st->fixedThumbLength > 0)
        p.thumbLength = st->fixedThumbLength;
    else
        p.thumbLength = std::clamp(across - sides * kTrackbarTicSpace + 1, 6, 21);
    return p;
}

// Recomputed on every call with nothing cached, so hit tests and rectangles follow size and style
// changes at once.
TrackbarLayout Layout(HWND hwnd, TrackState* st) {
    return ComputeTrackbarLayout(Params(hwnd, st));
}

// Sent synchronously, so the parent sees st->pos already updated. Only the thumb codes carry the
// position in the high word; the other codes carry 0, and the parent reads the position with
// TBM_GETPOS. Without a parent nothing is sent.
void Notify(HWND hwnd, TrackState* st, UINT code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? (WORD)st->pos : 0;
    SendMessageA(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)hwnd);
}

void ReleasedCapture(HWND hwnd) {
    NMHDR hdr = {};
    NotifyParentNM(hwnd, &hdr, NM_RELEASEDCAPTURE);
}

// Moves the thumb; returns true when the position changed.
bool SetPos(HWND hwnd, TrackState* st, int pos) {
    // Example: with pos 95 and page 20, TB_PAGEDOWN asks for 115, which is clamped to 100.
    pos = std::clamp(pos, st->min, st->max);
    if (pos == st->pos) return false;
    st->pos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// A keyboard or paging step: move, then tell the parent.
void Step(HWND hwnd, TrackState* st, UINT code) {
    // Any code other than the six below leaves pos unchanged, but it is still passed on to the
    // parent.
    int pos = st->pos;
    switch (code) {
        case TB_LINEUP:
            pos -= st->lineSize;
            break;
        case TB_LINEDOWN:
            pos += st->lineSize;
            break;
        case TB_PAGEUP:
            pos -= PageSize(st);
            break;
        case TB_PAGEDOWN:
            pos += PageSize(st);
            break;
        case TB_TOP:
            pos = st->min;
            break;
        case TB_BOTTOM:
            pos = st->max;
            break;
        default:
            break;
    }
    SetPos(hwnd, st, pos);
    // The parent hears the code even when nothing moved, e.g. TB_LINEDOWN while already at max.
    Notify(hwnd, st, code);
}

// The pointer coordinate along the direction of travel.
int Along(HWND hwnd, POINT pt) {
    return IsVertical(hwnd) ? pt.y : pt.x;
}

// Paging goes on while the pointer stays beyond the thumb on the side it started.
bool PointerBeyondThumb(HWND hwnd, TrackState* st, POINT pt) {
    // The thumb is located afresh on each tick, because earlier steps have moved it.
    RECT th = Layout(hwnd, st).thumb;
    int a = Along(hwnd, pt);
    // Paging up continues only while the pointer is before the leading edge. Paging down continues
    // while it is at or past the right or bottom edge, which RECT excludes. Once the thumb has
    // passed the pointer, ticks go on but do no step.
    if (st->pageCode == TB_PAGEUP) return a < (IsVertical(hwnd) ? th.top : th.left);
    return a >= (IsVertical(hwnd) ? th.bottom : th.right);
}

void EndTracking(HWND hwnd, TrackState* st, bool released) {
    // The old value is kept and track is cleared before ReleaseCapture. The WM_CAPTURECHANGED that
    // ReleaseCapture causes then sees None, and does not run EndTracking a second time or repeat
    // the notifications.
    Track was = st->track;
    st->track = Track::None;
    KillTimer(hwnd, kPageTimer);
    // A drag reports TB_THUMBPOSITION with the final pos and then TB_ENDTRACK. A paging gesture
    // gets only TB_ENDTRACK.
    if (was == Track::Thumb && released) Notify(hwnd, st, TB_THUMBPOSITION);
    if (was != Track::None && released) Notify(hwnd, st, TB_ENDTRACK);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (GetCapture() == hwnd) ReleaseCapture();
    // NM_RELEASEDCAPTURE goes out only when a gesture was active, even if capture had already
    // moved elsewhere.
    if (was != Track::None) ReleasedCapture(hwnd);
}

// Default drawing of the parts.

void DrawChannel(HDC hdc, const RECT& r) {
    // The channel is a well in the window colour with a sunken edge. The copy exists because
    // DrawEdge takes a non-const RECT pointer.
    FillSolid(hdc, r, GetSysColor(COLOR_WINDOW));
    RECT e = r;
    DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT);
}

// The selection range: a highlighted stretch of the channel between the thumb centres of its ends.
void DrawSelection(HDC hdc, const TrackbarParams& p, const TrackbarLayout& l, int from, int to) {
    // The +1 makes the stretch include the pixel of `to`. The 2-pixel inset keeps the channel's
    // sunken edge visible around the highlight.
    int a = TrackbarTicPixel(p, l.channel, from), b = TrackbarTicPixel(p, l.channel, to) + 1;
    RECT r = (p.style & TBS_VERT) ? RECT{l.channel.left + 2, a, l.channel.right - 2, b}
                                  : RECT{a, l.channel.top + 2, b, l.channel.bottom - 2};
    FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void Line(HDC hdc, int x0, int y0, int x1, int y1) {
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

void DrawThumb(HDC hdc, const RECT& r, DWORD style, bool pressed, bool enabled) {
    bool vert = (style & TBS_VERT) != 0;
    // A pressed thumb, meaning one being dragged, gets the lighter face.
    COLORREF face = GetSysColor(pressed ? COLOR_3DLIGHT : COLOR_BTNFACE);
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    // The light pen goes in first so that the DC's original pen is captured once and put back at
    // the end.
    HGDIOBJ oldPen = SelectObject(hdc, light);
    // With TBS_BOTH there are tics on both sides, so the thumb has no point.
    if (style & TBS_BOTH) {
        // A plain raised block.
        FillSolid(hdc, r, face);
        RECT e = r;
        DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
    } else {
        // A block with a point towards the tics.
        int w = r.right - r.left, h = r.bottom - r.top;
        // TBS_TOP shares its bit with TBS_LEFT, so for a vertical bar the same test picks the
        // left-pointing shape.
        bool pointBefore = (style & TBS_TOP) != 0;
        // The point spans the whole width of the thumb. For example, with w = 11, tip is 5 and the
        // apex sits at r.left + 5, the centre column.
        int tip = (vert ? h : w) / 2;  // length of the point
        POINT pts[5];
        // In every branch the five points run clockwise on screen (y down); the outline loop
        // depends on that order.
        if (!vert && !pointBefore) {  // point down
            pts[0] = {r.left, r.top};
            pts[1] = {r.right - 1, r.top};
            pts[2] = {r.right - 1, r.bottom - 1 - tip};
            pts[3] = {r.left + tip, r.bottom - 1};
            pts[4] = {r.left, r.bottom - 1 - tip};
        } else if (!vert) {  // point up
            pts[0] = {r.left, r.bottom - 1};
            pts[1] = {r.left, r.top + tip};
            pts[2] = {r.left + tip, r.top};
            pts[3] = {r.right - 1, r.top + tip};
            pts[4] = {r.right - 1, r.bottom - 1};
        } else if (!pointBefore) {  // point right
            pts[0] = {r.left, r.top};
            pts[1] = {r.right - 1 - tip, r.top};
            pts[2] = {r.right - 1, r.top + tip};
            pts[3] = {r.right - 1 - tip, r.bottom - 1};
            pts[4] = {r.left, r.bottom - 1};
        } else {  // point left
            pts[0] = {r.right - 1, r.bottom - 1};
            pts[1] = {r.left + tip, r.bottom - 1};
            pts[2] = {r.left, r.top + tip};
            pts[3] = {r.left + tip, r.top};
            pts[4] = {r.right - 1, r.top};
        }
        HBRUSH br = CreateSolidBrush(face);
        HGDIOBJ oldBr = SelectObject(hdc, br);
        // The fill uses the null pen; the outline is drawn afterwards edge by edge in two colours.
        SelectObject(hdc, GetStockObject(NULL_PEN));
        Polygon(hdc, pts, 5);
        SelectObject(hdc, oldBr);
        DeleteObject(br);
        // Outline, the points running clockwise: an edge whose outward normal (dy, -dx) faces
        // up or left is lit, the others are in shadow.
        for (int i = 0; i < 5; ++i) {
            POINT a = pts[i], b = pts[(i + 1) % 5];
            // Example for the down-pointing shape: pts[0]→pts[1] runs right, so ny = -dx < 0 and
            // the edge is lit. pts[1]→pts[2] runs down, so nx > 0, ny = 0, and the edge takes the
            // dark pen.
            int nx = b.y - a.y, ny = -(b.x - a.x);
            SelectObject(hdc, (nx < 0 || ny < 0) ? light : dark);
            Line(hdc, a.x, a.y, b.x, b.y);
        }
    }
    // The old pen is restored before the pens are deleted, so none of them is still selected when
    // deleted.
    SelectObject(hdc, oldPen);
    DeleteObject(light);
    DeleteObject(shadow);
    DeleteObject(dark);
}

// Produces min first, then automatic tics strictly inside the range, then TBM_SETTIC tics in the
// order they were added, then max. There is no sorting or merging. For example, 0..10 with
// frequency 3 gives 0, 3, 6, 9, 10. An empty range such as 5..5 gives just 5.
std::vector<int> TicPositions(HWND hwnd, TrackState* st) {
    std::vector<int> v;
    v.push_back(st->min);
    if ((Style(hwnd) & TBS_AUTOTICKS) && st->ticFreq > 0)
        for (int p = st->min + st->ticFreq; p < st->max; p += st->ticFreq) v.push_back(p);
    for (int t : st->tics)
        if (t > st->min && t < st->max) v.push_back(t);
    if (st->max != st->min) v.push_back(st->max);
    return v;
}

void DrawTics(HWND hwnd, TrackState* st, HDC hdc, const TrackbarParams& p, const TrackbarLayout& l) {
    if (p.style & TBS_NOTICKS) return;
    COLORREF color = GetSysColor(COLOR_BTNTEXT);
    bool vert = (p.style & TBS_VERT) != 0;
    for (int pos : TicPositions(hwnd, st)) {
        int a = TrackbarTicPixel(p, l.channel, pos);
        for (int side = 0; side < 2; ++side) {
            // The layout gives each side as a span across, from c0 to c1. An empty span means no
            // tics on that side.
            int c0 = side == 0 ? l.ticsBefore0 : l.ticsAfter0;
            int c1 = side == 0 ? l.ticsBefore1 : l.ticsAfter1;
            if (c1 <= c0) continue;
            // Short tics; the ends of the range get longer ones.
            bool end = pos == st->min || pos == st->max;
            // Ends get the full span and other tics are one pixel shorter. Before-side tics end at
            // c1 and after-side tics start at c0. For example, c0 = 4 and c1 = 8 gives ends of 4
            // pixels and inner tics from 5 to 8 on the before side.
            int len = end ? c1 - c0 : (c1 - c0) - 1;
            int from = side == 0 ? c1 - len : c0;
            RECT r = vert ? RECT{from, a, from + len, a + 1} : RECT{a, from, a + 1, from + len};
            FillSolid(hdc, r, color);
        }
    }
}

void Paint(HWND hwnd, TrackState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The background comes from the brush that CtlColor returns for WM_CTLCOLORSTATIC, so the
    // parent can colour it.
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    FillRect(hdc, &rc, br);
    TrackbarParams p = Params(hwnd, st);
    // One layout is shared by every part of this paint.
    TrackbarLayout l = ComputeTrackbarLayout(p);

    NMCUSTOMDRAW nm = {};
    nm.dwDrawStage = CDDS_PREPAINT;
    nm.hdc = hdc;
    nm.rc = rc;
    nm.uItemState = st->focus ? CDIS_FOCUS : 0;
    if (!IsWindowEnabled(hwnd)) nm.uItemState |= CDIS_DISABLED;
    LRESULT pre = NotifyParentNM(hwnd, &nm.hdr, NM_CUSTOMDRAW);
    // CDRF_SKIPDEFAULT here skips all parts and the focus rectangle; CDDS_POSTPAINT can still be
    // asked for.
    if (!(pre & CDRF_SKIPDEFAULT)) {
        struct PartInfo {
            DWORD spec;
            RECT rc;
        };
        // The tics get the whole client rectangle because they may lie on both sides. The fixed
        // order leaves the thumb drawn over the channel.
        const PartInfo parts[3] = {{TBCD_TICS, rc}, {TBCD_CHANNEL, l.channel}, {TBCD_THUMB, l.thumb}};
        for (const PartInfo& part : parts) {
            // Without CDRF_NOTIFYITEMDRAW every part is drawn by default.
            LRESULT itemResult = CDRF_DODEFAULT;
            if (pre & CDRF_NOTIFYITEMDRAW) {
                // The struct is cleared for each stage so that fields from the earlier stage do
                // not carry over.
                nm = {};
                nm.dwDrawStage = CDDS_ITEMPREPAINT;
                nm.hdc = hdc;
                nm.rc = part.rc;
                nm.dwItemSpec = part.spec;
                nm.uItemState = (st->focus ? CDIS_FOCUS : 0) |
                                (part.spec == TBCD_THUMB && st->track == Track::Thumb ? CDIS_SELECTED : 0);
                itemResult = NotifyParentNM(hwnd, &nm.hdr, NM_CUSTOMDRAW);
            }
            if (!(itemResult & CDRF_SKIPDEFAULT)) {
                switch (part.spec) {
                    case TBCD_TICS:
                        DrawTics(hwnd, st, hdc, p, l);
                        break;
                    case TBCD_CHANNEL:
                        DrawChannel(hdc, l.channel);
                        // The selection is drawn only with TBS_ENABLESELRANGE and start >= 0 and
                        // end > start. After TBM_CLEARSEL both are -1, so it is skipped.
                        if ((p.style & TBS_ENABLESELRANGE) && st->selStart >= 0 && st->selEnd > st->selStart)
                            DrawSelection(hdc, p, l, st->selStart, st->selEnd);
                        break;
                    case TBCD_THUMB:
                        if (!(p.style & TBS_NOTHUMB))
                            DrawThumb(hdc, l.thumb, p.style, st->track == Track::Thumb,
                                      IsWindowEnabled(hwnd) != FALSE);
                        break;
                }
            }
            // A part's post-paint notice depends only on the item reply, even when its default
            // drawing was skipped.
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                nm = {};
                nm.dwDrawStage = CDDS_ITEMPOSTPAINT;
                nm.hdc = hdc;
                nm.rc = part.rc;
                nm.dwItemSpec = part.spec;
                NotifyParentNM(hwnd, &nm.hdr, NM_CUSTOMDRAW);
            }
        }
        // DrawFocusRect draws around the whole client area after the parts, so it lies on top of
        // them.
        if (st->focus) {
            RECT f = rc;
            DrawFocusRect(hdc, &f);
        }
    }
    if (pre & CDRF_NOTIFYPOSTPAINT) {
        nm = {};
        nm.dwDrawStage = CDDS_POSTPAINT;
        nm.hdc = hdc;
        nm.rc = rc;
        NotifyParentNM(hwnd, &nm.hdr, NM_CUSTOMDRAW);
    }
}

// Left and up both decrease, right and down both increase. 0xFFFF marks a key the trackbar does
// not handle, the same value keyCode holds when no key is down.
UINT KeyCode(HWND hwnd, UINT vk) {
    (void)hwnd;
    switch (vk) {
        case VK_LEFT:
        case VK_UP:
            return TB_LINEUP;
        case VK_RIGHT:
        case VK_DOWN:
            return TB_LINEDOWN;
        case VK_PRIOR:
            return TB_PAGEUP;
        case VK_NEXT:
            return TB_PAGEDOWN;
        case VK_HOME:
            return TB_TOP;
        case VK_END:
            return TB_BOTTOM;
        default:
            return 0xFFFF;
    }
}

void SetRange(HWND hwnd, TrackState* st, int min, int max, bool redraw) {
    st->min = min;
    st->max = max;
    // Max below min collapses to min, e.g. (10, 5) becomes 10..10. Pos is re-clamped silently,
    // without telling the parent.
    if (st->max < st->min) st->max = st->min;
    st->pos = std::clamp(st->pos, st->min, st->max);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT TrackbarMessage(HWND hwnd, TrackState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            // Asks a dialog to deliver arrow keys to the control.
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            // Paint fills the background itself, so the separate erase is skipped.
            return 1;
        case WM_PAINT:
            return PaintWith(hwnd, st, Paint);
        case WM_SIZE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFONT:
            return SetFontAndRedraw(hwnd, st->font, wp, lp);
        case WM_GETFONT:
            return (LRESULT)st->font;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            st->focus = msg == WM_SETFOCUS;
            // Losing focus mid-gesture ends the gesture with the full set of notifications.
            if (!st->focus && st->track != Track::None) EndTracking(hwnd, st, true);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            TrackbarLayout l = Layout(hwnd, st);
            // Capture is taken for both kinds of gesture, so the button release reaches the
            // control even outside it.
            SetCapture(hwnd);
            if (PtInRect(&l.thumb, pt)) {
                st->track = Track::Thumb;
                // Keeps the grab point within the thumb. For example, with thumb.left 40 and a
                // click at x 45 the offset is 5; moving to 65 then places the leading edge at 60.
                st->dragOffset = Along(hwnd, pt) - (IsVertical(hwnd) ? l.thumb.top : l.thumb.left);
                InvalidateRect(hwnd, nullptr, TRUE);
            } else {
                st->track = Track::Page;
                // A click before the leading edge pages up. Any other point outside the thumb,
                // even one level with it across the bar, pages down.
                st->pageCode = Along(hwnd, pt) < (IsVertical(hwnd) ? l.thumb.top : l.thumb.left)
                                   ? TB_PAGEUP
                                   : TB_PAGEDOWN;
                // The first step happens at once; the timer supplies the repeats.
                Step(hwnd, st, st->pageCode);
                SetTimer(hwnd, kPageTimer, kPageDelay, nullptr);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            // Dragging needs both Thumb tracking and the capture, so a move without a press does
            // nothing.
            if (st->track == Track::Thumb && GetCapture() == hwnd) {
                POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                TrackbarParams p = Params(hwnd, st);
                TrackbarLayout l = ComputeTrackbarLayout(p);
                // TrackbarPosFromThumbStart maps the leading-edge pixel to a position, and SetPos
                // clamps it. TB_THUMBTRACK goes out on every move, even when pos did not change.
                SetPos(hwnd, st, TrackbarPosFromThumbStart(p, l.channel, Along(hwnd, pt) - st->dragOffset));
                Notify(hwnd, st, TB_THUMBTRACK);
            }
            return 0;
        case WM_LBUTTONUP:
            if (st->track != Track::None) EndTracking(hwnd, st, true);
            return 0;
        case WM_CAPTURECHANGED:
            // lp names the window that takes the capture. Another window taking it ends the
            // gesture.
            if ((HWND)lp != hwnd && st->track != Track::None) EndTracking(hwnd, st, true);
            return 0;
        case WM_TIMER:
            if (wp == kPageTimer) {
                // A tick that arrives after the gesture ended only stops the timer.
                if (st->track != Track::Page) {
                    KillTimer(hwnd, kPageTimer);
                    return 0;
                }
                POINT pt;
                GetCursorPos(&pt);
                ScreenToClient(hwnd, &pt);
                if (PointerBeyondThumb(hwnd, st, pt)) Step(hwnd, st, st->pageCode);
                // Calling SetTimer with the same id replaces the timer, switching from the initial
                // delay to the repeat rate.
                SetTimer(hwnd, kPageTimer, kPageRate, nullptr);
                return 0;
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_KEYDOWN: {
            UINT code = KeyCode(hwnd, (UINT)wp);
            if (code == 0xFFFF) return DefWindowProcA(hwnd, msg, wp, lp);
            st->keyCode = code;
            // Auto-repeated key-downs step each time; only the key-up sends TB_ENDTRACK.
            Step(hwnd, st, code);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Each notch is a line, as the arrow keys move it: forward (away from the user) is
            // TB_LINEUP, backward TB_LINEDOWN; finer wheels add up to notches. The gesture ends with
            // TB_ENDTRACK, as a key's release ends it.
            st->wheelCarry += (short)HIWORD(wp);
            // Integer division truncates toward zero, so the remainder keeps its sign. For
            // example, +60 twice gives 0 notches, then 1 notch with carry 0; -200 gives -1 notch
            // with carry -80.
            int notches = st->wheelCarry / WHEEL_DELTA;
            st->wheelCarry -= notches * WHEEL_DELTA;
            if (notches == 0) return 0;
            for (int i = 0; i < std::abs(notches); ++i) Step(hwnd, st, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
            // Each Step has already sent its own line code; a single TB_ENDTRACK closes the whole
            // batch.
            Notify(hwnd, st, TB_ENDTRACK);
            return 0;
        }
        case WM_KEYUP: {
            UINT code = KeyCode(hwnd, (UINT)wp);
            if (code == 0xFFFF) return DefWindowProcA(hwnd, msg, wp, lp);
            st->keyCode = 0xFFFF;
            Notify(hwnd, st, TB_ENDTRACK);
            return 0;
        }
        case TBM_GETPOS:
            return st->pos;
        case TBM_SETPOS: {
            // The same clamp as SetPos, but the parent is not notified; wp only decides whether to
            // repaint.
            int pos = std::clamp((int)lp, st->min, st->max);
            if (pos != st->pos) {
                st->pos = pos;
                if (wp) InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        case TBM_GETRANGEMIN:
            return st->min;
        case TBM_GETRANGEMAX:
            return st->max;
        case TBM_SETRANGE:
            // Both ends are signed 16-bit halves, e.g. MAKELPARAM(-10, 10) gives -10..10.
            SetRange(hwnd, st, (short)LOWORD(lp), (short)HIWORD(lp), wp != 0);
            return 0;
        case TBM_SETRANGEMIN:
            // Raising min past max pulls max up with it: 0..100 with min 150 becomes 150..150.
            SetRange(hwnd, st, (int)lp, std::max(st->max, (int)lp), wp != 0);
            return 0;
        case TBM_SETRANGEMAX:
            // Lowering max below min pulls min down with it, the mirror case of TBM_SETRANGEMIN.
            SetRange(hwnd, st, std::min(st->min, (int)lp), (int)lp, wp != 0);
            return 0;
        case TBM_SETPAGESIZE: {
            // Returns the previous effective size, so with no page size set it returns the
            // computed fifth. A value of zero or less brings the fifth back.
            int old = PageSize(st);
            st->pageSize = (int)lp;
            return old;
        }
        case TBM_GETPAGESIZE:
            return PageSize(st);
        case TBM_SETLINESIZE: {
            int old = st->lineSize;
            st->lineSize = (int)lp;
            return old;
        }
        case TBM_GETLINESIZE:
            return st->lineSize;
        case TBM_GETTHUMBRECT:
            // A null lp is ignored.
            if (lp) *(RECT*)lp = Layout(hwnd, st).thumb;
            return 0;
        case TBM_GETCHANNELRECT:
            if (lp) *(RECT*)lp = Layout(hwnd, st).channel;
            return 0;
        case TBM_SETTHUMBLENGTH:
            // Takes effect only under TBS_FIXEDLENGTH; 0 brings back the computed length.
            st->fixedThumbLength = (int)wp;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_GETTHUMBLENGTH:
            // Returns the length in effect, whether fixed or computed.
            return Params(hwnd, st).thumbLength;
        case TBM_SETTICFREQ:
            st->ticFreq = (int)wp;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_SETTIC:
            // Only values strictly inside the range are kept, since the ends always get tics.
            // Repeated values are stored again.
            if ((int)lp <= st->min || (int)lp >= st->max) return FALSE;
            st->tics.push_back((int)lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case TBM_CLEARTICS:
            st->tics.clear();
            if (wp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_SETSEL:
            st->selStart = (short)LOWORD(lp);
            st->selEnd = (short)HIWORD(lp);
            if (wp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_SETSELSTART:
        case TBM_SETSELEND:
            (msg == TBM_SETSELSTART ? st->selStart : st->selEnd) = (int)lp;
            if (wp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_GETSELSTART:
            return st->selStart;
        case TBM_GETSELEND:
            return st->selEnd;
        case TBM_CLEARSEL:
            st->selStart = st->selEnd = -1;
            if (wp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TBM_GETNUMTICS:
            // Counts every entry from TicPositions, repeats included, and 0 under TBS_NOTICKS.
            return (Style(hwnd) & TBS_NOTICKS) ? 0 : (LRESULT)TicPositions(hwnd, st).size();
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return RunWithState<TrackState>(hwnd, msg, wp, lp, IDC_ARROW, TrackbarMessage);
}

struct Registrar {
    // Registers the class while this translation unit's statics are initialised. With CS_DBLCLKS a
    // fast second click arrives as WM_LBUTTONDBLCLK, which is handled like a press. CS_HREDRAW and
    // CS_VREDRAW repaint on resize.
    Registrar() { RegisterControlClass(TRACKBAR_CLASSA, TrackbarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW); }
} registrar;

}  // namespace
}  // namespace w32::ctl
