// Lines and filled figures.
//
// Pixel rules (the documented ones, and the classic choice where documentation is silent):
// - A line covers its start point and stops before its end point; thin diagonal lines step
//   along the major axis and round the minor coordinate to the nearest pixel, exact halves
//   towards the start point.
// - Rectangle, Ellipse and RoundRect exclude the right and bottom edges: a one-pixel pen draws
//   on columns l and r-1 and rows t and b-1, the brush fills what is inside the pen.
// - With a NULL_PEN the brush fills [l, r-1) x [t, b-1): one pixel short on the right and bottom.
// - A pen w pixels wide is centred on the figure's edge: across the edge between pixels l-1 and l
//   it covers [l - w/2, l - w/2 + w), across the right edge r it covers [r - (w+1)/2, r - (w+1)/2 + w),
//   so even widths spread equally out of and into the figure. Wide axis-aligned lines have flat
//   ends at their start and (excluded) end points; wide slanted lines stamp a w x w square on every
//   pixel of the thin line.
// - Pens wider than 2048 pixels draw 2048 pixels wide.
// - Dashed and dotted styles apply to one-pixel pens only (18/6 dash, 3/3 dot, 9/6/3/6 dash-dot,
//   9/3/3/3/3/3 dash-dot-dot); the gaps take the background colour in OPAQUE mode.
// - Every figure touches each of its pixels once, so R2_NOT and R2_XORPEN invert exactly the
//   figure's pixels.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace w32::gdi {
namespace {

// Wider pens draw this wide: enough for any figure on a screen, and it bounds the work of a stroke.
constexpr int kMaxPenWidth = 2048;

struct Pen {
    bool null = true;
    int width = 1;
    UINT style = PS_SOLID;
    uint32_t px = 0;
};

Pen ResolvePen(Painter& p) {
    Pen pen;
    DcObject* dc = p.Dc();
    auto* o = Lookup<PenObject>(dc->st.pen);
    if (!o || o->style == PS_NULL) return pen;
    pen.null = false;
    pen.width = std::clamp(o->width, 1, kMaxPenWidth);
    pen.style = pen.width > 1 && o->style != PS_INSIDEFRAME ? PS_SOLID : o->style;
    pen.px = TargetPixel(p.PaintTarget(), o->dcPen ? dc->st.dcPenColor : o->color);
    return pen;
}

bool Dashed(const Pen& pen) {
    return pen.width == 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT;
}

// Whether position i along a styled line is drawn with the pen (else it is a gap).
bool DashOn(UINT style, int64_t i) {
    static const int dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6},
                     dashdotdot[] = {9, 3, 3, 3, 3, 3};
    const int* pat;
    int n;
    switch (style) {
        case PS_DASH:
            pat = dash, n = 2;
            break;
        case PS_DOT:
            pat = dot, n = 2;
            break;
        case PS_DASHDOT:
            pat = dashdot, n = 4;
            break;
        default:
            pat = dashdotdot, n = 6;
            break;
    }
    int period = 0;
    for (int k = 0; k < n; ++k) period += pat[k];
    int64_t pos = i % period;
    for (int k = 0; k < n; ++k) {
        if (pos < pat[k]) return (k & 1) == 0;
        pos -= pat[k];
    }
    return true;
}

// Visits the pixels of the thin line (x0,y0)-(x1,y1), end point excluded, whose coordinates lie
// within [bx0, bx1) x [by0, by1); visit(x, y, i) gets the pixel's index along the line.
template <class Visit>
void WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t bx0, int64_t by0, int64_t bx1,
              int64_t by1, Visit&& visit) {
    int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Work in (major, minor) coordinates.
    int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    int64_t dm = xMajor ? dx : dy, dn = xMajor ? dy : dx;
    int64_t lo = xMajor ? bx0 : by0, hi = xMajor ? bx1 : by1;  // major range [lo, hi)
    int64_t sm = dm > 0 ? 1 : -1, sn = dn > 0 ? 1 : (dn < 0 ? -1 : 0);
    int64_t adm = std::llabs(dm), adn = std::llabs(dn);
    // Steps i in [0, adm) whose major coordinate m0 + sm*i lies in [lo, hi).
    int64_t iFirst, iLast;
    if (sm > 0)
        iFirst = lo - m0, iLast = hi - 1 - m0;
    else
        iFirst = m0 - (hi - 1), iLast = m0 - lo;
    iFirst = std::max<int64_t>(iFirst, 0);
    iLast = std::min<int64_t>(iLast, adm - 1);
    for (int64_t i = iFirst; i <= iLast; ++i) {
        __int128 num = static_cast<__int128>(2) * i * adn + adm - 1;
        int64_t off = static_cast<int64_t>(num / (2 * static_cast<__int128>(adm)));
        int64_t m = m0 + sm * i, n = n0 + sn * off;
        int64_t x = xMajor ? m : n, y = xMajor ? n : m;
        if (x < bx0 || x >= bx1 || y < by0 || y >= by1) continue;
        visit(x, y, i);
    }
}

// A line in surface coordinates with a resolved pen and the DC's ROP2.
void DrawLine(Painter& p, const Pen& pen, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (pen.null || (x0 == x1 && y0 == y1)) return;
    const Target& t = p.PaintTarget();
    int rop = p.Dc()->st.rop2;
    int w = pen.width;
    if (Dashed(pen)) {
        bool opaque = p.Dc()->st.bkMode == OPAQUE;
        uint32_t bk = TargetPixel(t, p.Dc()->st.bkColor);
        WalkLine(x0, y0, x1, y1, t.box.left, t.box.top, t.box.right, t.box.bottom,
                 [&](int64_t x, int64_t y, int64_t i) {
                     if (DashOn(pen.style, i))
                         p.Span(y, x, x + 1, pen.px, rop);
                     else if (opaque)
                         p.Span(y, x, x + 1, bk, rop);
                 });
        return;
    }
    if (w == 1) {
        if (y0 == y1) {  // fast path: a horizontal line is one span
            p.Span(y0, x1 > x0 ? x0 : x1 + 1, x1 > x0 ? x1 : x0 + 1, pen.px, rop);
            return;
        }
        if (x0 == x1) {  // fast path: a vertical line, only over the clip box's rows
            int64_t a = y1 > y0 ? y0 : y1 + 1, b = y1 > y0 ? y1 : y0 + 1;
            a = std::max<int64_t>(a, t.box.top);
            b = std::min<int64_t>(b, t.box.bottom);
            for (int64_t y = a; y < b; ++y) p.Span(y, x0, x0 + 1, pen.px, rop);
            return;
        }
        WalkLine(x0, y0, x1, y1, t.box.left, t.box.top, t.box.right, t.box.bottom,
                 [&](int64_t x, int64_t y, int64_t) { p.Span(y, x, x + 1, pen.px, rop); });
        return;
    }
    // Wide lines: collect the pixels first so that overlapping stamps are painted once.
    int64_t before = w / 2, after = w - w / 2;  // the stamp covers [c - before, c + after)
    SpanList spans(t.box.top, t.box.bottom, t.box.left, t.box.right);
    if (y0 == y1) {
        int64_t a = x1 > x0 ? x0 : x1 + 1, b = x1 > x0 ? x1 : x0 + 1;
        for (int64_t y = std::max<int64_t>(y0 - before, t.box.top);
             y < std::min<int64_t>(y0 + after, t.box.bottom); ++y)
            spans.Add(y, a, b);
    } else if (x0 == x1) {
        int64_t a = y1 > y0 ? y0 : y1 + 1, b = y1 > y0 ? y1 : y0 + 1;
        for (int64_t y = std::max<int64_t>(a, t.box.top); y < std::min<int64_t>(b, t.box.bottom); ++y)
            spans.Add(y, x0 - before, x0 + after);
    } else {
        WalkLine(x0, y0, x1, y1, t.box.left - after, t.box.top - after, t.box.right + before,
                 t.box.bottom + before, [&](int64_t x, int64_t y, int64_t) {
                     int64_t ya = std::max<int64_t>(y - before, t.box.top),
                             yb = std::min<int64_t>(y + after, t.box.bottom);
                     for (int64_t yy = ya; yy < yb; ++yy) spans.Add(yy, x - before, x + after);
                 });
    }
    spans.Paint(p, pen.px, rop);
}

struct Box {
    int64_t l, t, r, b;  // r and b exclusive, surface coordinates
};

Box SurfaceBox(DcObject* dc, int l, int t, int r, int b) {
    Box box{SurfaceX(dc, std::min(l, r)), SurfaceY(dc, std::min(t, b)), SurfaceX(dc, std::max(l, r)),
            SurfaceY(dc, std::max(t, b))};
    return box;
}

// Pen and brush of a rounded figure (RoundedBox rules) painted through span lists, so pen and
// brush never overlap. ew/eh: the corner ellipse size (the whole box for an ellipse).
void DrawRounded(Painter& p, const Box& box, int64_t ew, int64_t eh) {
    DcObject* dc = p.Dc();
    Pen pen = ResolvePen(p);
    auto* brush = Lookup<BrushObject>(dc->st.brush);
    int rop = dc->st.rop2;
    int64_t w = pen.null ? 0 : pen.width;
    bool inside = !pen.null && pen.style == PS_INSIDEFRAME;
    int64_t grow = inside ? 0 : w / 2;
    int64_t rowsTop = box.t - grow - 1, rowsBottom = box.b + grow + 1;
    int64_t x0 = box.l - grow - 1, x1 = box.r + grow + 1;
    if (!p.ClipToBox(x0, rowsTop, x1, rowsBottom)) return;
    SpanList penSpans(rowsTop, rowsBottom, x0, x1), fill(rowsTop, rowsBottom, x0, x1);
    if (w == 0) {
        RoundedBox f = MakeRoundedBox(box.l, box.t, box.r - 2, box.b - 2, ew - 1, eh - 1);
        for (int64_t y = rowsTop; y < rowsBottom; ++y) {
            int64_t a, b;
            if (f.Span(y, a, b)) fill.Add(y, a, b + 1);
        }
    } else if (w == 1) {
        // The outline is every pixel of the figure with a 4-neighbour outside it.
        RoundedBox f = MakeRoundedBox(box.l, box.t, box.r - 1, box.b - 1, ew, eh);
        for (int64_t y = rowsTop; y < rowsBottom; ++y) {
            int64_t a, b, ua, ub, da, db;
            if (!f.Span(y, a, b)) continue;
            bool up = f.Span(y - 1, ua, ub), down = f.Span(y + 1, da, db);
            int64_t ia = a + 1, ib = b - 1;
            if (!up || !down)
                ia = 1, ib = 0;
            else
                ia = std::max({ia, ua, da}), ib = std::min({ib, ub, db});
            if (ia > ib) {
                penSpans.Add(y, a, b + 1);
            } else {
                penSpans.Add(y, a, ia);
                penSpans.Add(y, ib + 1, b + 1);
                fill.Add(y, ia, ib + 1);
            }
        }
    } else {
        int64_t out = inside ? 0 : w / 2;
        RoundedBox outer = MakeRoundedBox(box.l - out, box.t - out, box.r - 1 + out, box.b - 1 + out,
                                          ew > 1 ? ew + 2 * out : 0, eh > 1 ? eh + 2 * out : 0);
        RoundedBox inner =
            MakeRoundedBox(box.l - out + w, box.t - out + w, box.r - 1 + out - w, box.b - 1 + out - w,
                           ew > 1 ? std::max<int64_t>(ew + 2 * out - 2 * w, 0) : 0,
                           eh > 1 ? std::max<int64_t>(eh + 2 * out - 2 * w, 0) : 0);
        for (int64_t y = rowsTop; y < rowsBottom; ++y) {
            int64_t a, b, ia, ib;
            if (!outer.Span(y, a, b)) continue;
            if (inner.x0 <= inner.x1 && inner.Span(y, ia, ib)) {
                penSpans.Add(y, a, ia);
                penSpans.Add(y, ib + 1, b + 1);
                fill.Add(y, ia, ib + 1);
            } else {
                penSpans.Add(y, a, b + 1);
            }
        }
    }
    if (brush && brush->style != BS_NULL) fill.PaintBrush(p, brush, rop);
    if (w) penSpans.Paint(p, pen.px, rop);
}

void DrawPolyline(DcObject* dc, const POINT* pts, int n, bool close) {
    Painter p(dc);
    if (!p.Ok()) return;
    Pen pen = ResolvePen(p);
    for (int i = 0; i + 1 < n + (close ? 1 : 0); ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % n];
        DrawLine(p, pen, SurfaceX(dc, a.x), SurfaceY(dc, a.y), SurfaceX(dc, b.x), SurfaceY(dc, b.y));
    }
}

}  // namespace
}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->st.pos;
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->st.pos;
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    POINT pts[2] = {dc->st.pos, POINT{x, y}};
    DrawPolyline(dc, pts, 2, false);
    dc->st.pos = pts[1];
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* pts, int c) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !pts || c < 2) return FALSE;
    DrawPolyline(dc, pts, c, false);
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* pts, int c) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !pts || c < 2) return FALSE;
    Painter p(dc);
    if (!p.Ok()) return TRUE;
    Pen pen = ResolvePen(p);
    auto* brush = Lookup<BrushObject>(dc->st.brush);
    const Target& t = p.PaintTarget();
    // Fill (alternate rule): pixel (x, y) is inside when its centre, the integer point, lies
    // left-inclusively between two crossings of row y.
    if (brush && brush->style != BS_NULL) {
        int64_t minY = INT64_MAX, maxY = INT64_MIN;
        for (int i = 0; i < c; ++i) {
            minY = std::min(minY, SurfaceY(dc, pts[i].y));
            maxY = std::max(maxY, SurfaceY(dc, pts[i].y));
        }
        int64_t x0 = INT64_MIN / 4, x1 = INT64_MAX / 4, y0 = minY, y1 = maxY;
        if (p.ClipToBox(x0, y0, x1, y1)) {
            SpanList fill(y0, y1, t.box.left, t.box.right), outline(y0, y1, t.box.left, t.box.right);
            std::vector<double> xs;
            for (int64_t y = y0; y < y1; ++y) {
                xs.clear();
                for (int i = 0; i < c; ++i) {
                    int64_t ax = SurfaceX(dc, pts[i].x), ay = SurfaceY(dc, pts[i].y);
                    int64_t bx = SurfaceX(dc, pts[(i + 1) % c].x), by = SurfaceY(dc, pts[(i + 1) % c].y);
                    if (ay == by) continue;
                    if (ay > by) std::swap(ax, bx), std::swap(ay, by);
                    if (y < ay || y >= by) continue;
                    xs.push_back(double(ax) + double(y - ay) * double(bx - ax) / double(by - ay));
                }
                std::sort(xs.begin(), xs.end());
                for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                    double a = std::ceil(xs[k]), b = std::ceil(xs[k + 1]);
                    a = std::clamp(a, double(t.box.left), double(t.box.right));
                    b = std::clamp(b, double(t.box.left), double(t.box.right));
                    fill.Add(y, int64_t(a), int64_t(b));
                }
            }
            // The outline is painted over the fill: leave its pixels out of the fill.
            if (!pen.null) {
                int64_t before = pen.width / 2, after = pen.width - pen.width / 2;
                for (int i = 0; i < c; ++i) {
                    int64_t ax = SurfaceX(dc, pts[i].x), ay = SurfaceY(dc, pts[i].y);
                    int64_t bx = SurfaceX(dc, pts[(i + 1) % c].x), by = SurfaceY(dc, pts[(i + 1) % c].y);
                    WalkLine(ax, ay, bx, by, t.box.left - after, y0 - after, t.box.right + before,
                             y1 + before, [&](int64_t x, int64_t y, int64_t) {
                                 int64_t ya = std::max(y - before, y0), yb = std::min(y + after, y1);
                                 for (int64_t yy = ya; yy < yb; ++yy) outline.Add(yy, x - before, x + after);
                             });
                }
                fill.Subtract(outline);
            }
            fill.PaintBrush(p, brush, dc->st.rop2);
        }
    }
    if (!pen.null) DrawPolyline(dc, pts, c, true);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int l, int t, int r, int b) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    Painter p(dc);
    if (!p.Ok()) return TRUE;
    Box box = SurfaceBox(dc, l, t, r, b);
    if (box.l == box.r || box.t == box.b) return TRUE;
    Pen pen = ResolvePen(p);
    if (Dashed(pen)) {
        // A styled outline runs round the figure like a closed polyline.
        auto* brush = Lookup<BrushObject>(dc->st.brush);
        int64_t x0 = box.l + 1, y0 = box.t + 1, x1 = box.r - 1, y1 = box.b - 1;
        if (brush && brush->style != BS_NULL && p.ClipToBox(x0, y0, x1, y1))
            for (int64_t y = y0; y < y1; ++y) p.BrushSpan(y, x0, x1, brush, dc->st.rop2);
        DrawLine(p, pen, box.l, box.t, box.r - 1, box.t);
        DrawLine(p, pen, box.r - 1, box.t, box.r - 1, box.b - 1);
        DrawLine(p, pen, box.r - 1, box.b - 1, box.l, box.b - 1);
        DrawLine(p, pen, box.l, box.b - 1, box.l, box.t);
        return TRUE;
    }
    auto* brush = Lookup<BrushObject>(dc->st.brush);
    int rop = dc->st.rop2;
    int64_t w = pen.null ? 0 : pen.width;
    bool inside = !pen.null && pen.style == PS_INSIDEFRAME;
    // Pen ring [outer) minus [inner), see the rules at the top of this file.
    int64_t ol = inside ? box.l : box.l - w / 2, ot = inside ? box.t : box.t - w / 2;
    int64_t orr = inside ? box.r : box.r - (w + 1) / 2 + w, ob = inside ? box.b : box.b - (w + 1) / 2 + w;
    int64_t il = ol + w, it = ot + w, ir = orr - w, ib = ob - w;
    int64_t x0 = std::min(ol, box.l), y0 = std::min(ot, box.t), x1 = std::max(orr, box.r),
            y1 = std::max(ob, box.b);
    if (!p.ClipToBox(x0, y0, x1, y1)) return TRUE;
    bool hole = il < ir && it < ib;
    // The brush: inside the pen, and never past [l, r-1) x [t, b-1).
    if (brush && brush->style != BS_NULL) {
        int64_t fl = std::max(box.l, w ? il : box.l), ft = std::max(box.t, w ? it : box.t);
        int64_t fr = std::min(box.r - 1, w ? ir : box.r), fb = std::min(box.b - 1, w ? ib : box.b);
        if (!w || hole)
            for (int64_t y = std::max(ft, y0); y < std::min(fb, y1); ++y) p.BrushSpan(y, fl, fr, brush, rop);
    }
    if (!w) return TRUE;
    for (int64_t y = std::max(ot, y0); y < std::min(ob, y1); ++y) {
        if (hole && y >= it && y < ib) {
            p.Span(y, ol, il, pen.px, rop);
            p.Span(y, ir, orr, pen.px, rop);
        } else {
            p.Span(y, ol, orr, pen.px, rop);
        }
    }
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    Painter p(dc);
    if (!p.Ok()) return TRUE;
    Box box = SurfaceBox(dc, l, t, r, b);
    if (box.l == box.r || box.t == box.b) return TRUE;
    DrawRounded(p, box, std::llabs(int64_t(w)), std::llabs(int64_t(h)));
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int l, int t, int r, int b) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    Painter p(dc);
    if (!p.Ok()) return TRUE;
    Box box = SurfaceBox(dc, l, t, r, b);
    if (box.l == box.r || box.t == box.b) return TRUE;
    DrawRounded(p, box, box.r - box.l, box.b - box.t);
    return TRUE;
}
