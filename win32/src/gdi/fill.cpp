// Rectangle fills and frames of the USER-style helpers: FillRect, FrameRect, InvertRect,
// DrawFocusRect, DrawEdge, PatBlt and region fills. They ignore ROP2, as documented.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

#include <algorithm>
#include <climits>

namespace w32::gdi {

// The window manager owns the system colours (one theme for the whole platform).
COLORREF SystemColor(int index) {
    return ::GetSysColor(index);
}

namespace {

struct Box {
    int64_t l, t, r, b;
};

Box Logical(DcObject* dc, const RECT& rc) {
    return Box{SurfaceX(dc, rc.left), SurfaceY(dc, rc.top), SurfaceX(dc, rc.right), SurfaceY(dc, rc.bottom)};
}

// FillRect and FrameRect take a brush, or a system colour index plus one (COLOR_WINDOW + 1 ...).
bool ResolveBrush(HBRUSH hbr, BrushObject& out) {
    uintptr_t v = reinterpret_cast<uintptr_t>(hbr);
    if (v >= 1 && v <= 31) {
        out.style = BS_SOLID;
        out.color = SystemColor(int(v) - 1);
        return true;
    }
    auto* b = Lookup<BrushObject>(hbr);
    if (!b) return false;
    out.style = b->style;
    out.color = b->color;
    out.dcBrush = b->dcBrush;
    out.patW = b->patW;
    out.patH = b->patH;
    out.patMono = b->patMono;
    out.pattern = b->pattern;
    return true;
}

void FillBox(Painter& p, Box b, const BrushObject& brush, int rop) {
    if (!p.ClipToBox(b.l, b.t, b.r, b.b)) return;
    for (int64_t y = b.t; y < b.b; ++y) p.BrushSpan(y, b.l, b.r, &brush, rop);
}

void SolidBox(Painter& p, Box b, COLORREF c) {
    if (!p.ClipToBox(b.l, b.t, b.r, b.b)) return;
    uint32_t px = TargetPixel(p.PaintTarget(), c);
    for (int64_t y = b.t; y < b.b; ++y) p.Span(y, b.l, b.r, px, R2_COPYPEN);
}

// The one-pixel frame of a box as a span list (each pixel once).
void FrameSpans(SpanList& s, const Box& b, int64_t th = 1) {
    for (int64_t y = b.t; y < b.b; ++y) {
        if (y < b.t + th || y >= b.b - th)
            s.Add(y, b.l, b.r);
        else {
            s.Add(y, b.l, b.l + th);
            s.Add(y, b.r - th, b.r);
        }
    }
}

}  // namespace
}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

int WINAPI FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
    DcObject* dc = LookupDC(hdc);
    BrushObject brush;
    if (!dc || !rc || !ResolveBrush(hbr, brush)) return 0;
    Painter p(dc);
    Box b = Logical(dc, *rc);
    if (b.l >= b.r || b.t >= b.b) return 1;
    FillBox(p, b, brush, R2_COPYPEN);
    return 1;
}

int WINAPI FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
    DcObject* dc = LookupDC(hdc);
    BrushObject brush;
    if (!dc || !rc || !ResolveBrush(hbr, brush)) return 0;
    Painter p(dc);
    Box b = Logical(dc, *rc);
    if (b.l >= b.r || b.t >= b.b) return 1;
    int64_t x0 = b.l, y0 = b.t, x1 = b.r, y1 = b.b;
    if (!p.ClipToBox(x0, y0, x1, y1)) return 1;
    SpanList s(y0, y1, x0, x1);
    FrameSpans(s, Box{b.l, std::max(b.t, y0 - 1), b.r, std::min(b.b, y1 + 1)});
    s.PaintBrush(p, &brush, R2_COPYPEN);
    return 1;
}

BOOL WINAPI InvertRect(HDC hdc, const RECT* rc) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !rc) return FALSE;
    Painter p(dc);
    Box b = Logical(dc, *rc);
    if (!p.ClipToBox(b.l, b.t, b.r, b.b)) return TRUE;
    for (int64_t y = b.t; y < b.b; ++y) p.Span(y, b.l, b.r, 0, R2_NOT);
    return TRUE;
}

// The focus rectangle inverts every other pixel of the rectangle's one-pixel frame (those whose
// device x + y is even), so drawing it twice removes it.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rc) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !rc) return FALSE;
    Painter p(dc);
    Box b = Logical(dc, *rc);
    if (b.l >= b.r || b.t >= b.b) return TRUE;
    int64_t x0 = b.l, y0 = b.t, x1 = b.r, y1 = b.b;
    if (!p.ClipToBox(x0, y0, x1, y1)) return TRUE;
    SpanList s(y0, y1, x0, x1);
    FrameSpans(s, Box{b.l, std::max(b.t, y0 - 1), b.r, std::min(b.b, y1 + 1)});
    int64_t ox = dc->originX, oy = dc->originY;
    s.ForEach([&](int64_t y, int64_t a, int64_t e) {
        p.ForEachPiece(y, a, e, [&](uint32_t* row, int xa, int xb) {
            for (int x = xa; x < xb; ++x)
                if (((x - ox + y - oy) & 1) == 0) row[x] = ~row[x] & 0xFFFFFF;
        });
    });
    return TRUE;
}

// Classic 3-D edges. Each of the two borders (outer, inner) draws its top-left colour on the top
// row and left column and its bottom-right colour on the bottom row and right column; the
// bottom-right colour owns the top-right and bottom-left corners.
BOOL WINAPI DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
    DcObject* dc = LookupDC(hdc);
    // Diagonal edges are not provided.
    if (!dc || !rc || (flags & BF_DIAGONAL)) return FALSE;
    Painter p(dc);
    RECT r = *rc;
    struct Border {
        UINT raised, sunken;
    };
    const Border borders[2] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER}, {BDR_RAISEDINNER, BDR_SUNKENINNER}};
    for (int k = 0; k < 2; ++k) {
        COLORREF tl, br;
        bool raised = edge & borders[k].raised, sunken = edge & borders[k].sunken;
        if (!raised && !sunken) continue;
        if (flags & BF_MONO) {
            tl = br = SystemColor(COLOR_WINDOWFRAME);
        } else if (flags & BF_FLAT) {
            tl = br = SystemColor(k == 0 ? COLOR_3DSHADOW : COLOR_3DFACE);
        } else if (k == 0) {
            tl = SystemColor(raised ? COLOR_3DLIGHT : COLOR_3DSHADOW);
            br = SystemColor(raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT);
        } else {
            tl = SystemColor(raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW);
            br = SystemColor(raised ? COLOR_3DSHADOW : COLOR_3DLIGHT);
        }
        if (IsRectEmpty(&r)) break;
        Box b = Logical(dc, r);
        if (flags & BF_TOP) SolidBox(p, Box{b.l, b.t, b.r - 1, b.t + 1}, tl);
        if (flags & BF_LEFT) SolidBox(p, Box{b.l, b.t, b.l + 1, b.b - 1}, tl);
        if (flags & BF_BOTTOM) SolidBox(p, Box{b.l, b.b - 1, b.r, b.b}, br);
        if (flags & BF_RIGHT) SolidBox(p, Box{b.r - 1, b.t, b.r, b.b}, br);
        if (flags & BF_LEFT) r.left++;
        if (flags & BF_TOP) r.top++;
        if (flags & BF_RIGHT) r.right--;
        if (flags & BF_BOTTOM) r.bottom--;
    }
    if ((flags & BF_MIDDLE) && !IsRectEmpty(&r))
        SolidBox(p, Logical(dc, r), SystemColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST) *rc = r;
    return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || RopUsesSource(rop)) return FALSE;
    Painter p(dc);
    int64_t x0 = SurfaceX(dc, x), y0 = SurfaceY(dc, y);
    int64_t x1 = x0 + w, y1 = y0 + h;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (!p.ClipToBox(x0, y0, x1, y1)) return TRUE;
    auto* brush = Lookup<BrushObject>(dc->st.brush);
    if (rop == PATCOPY) {
        for (int64_t yy = y0; yy < y1; ++yy) p.BrushSpan(yy, x0, x1, brush, R2_COPYPEN);
        return TRUE;
    }
    if (rop == PATINVERT) {
        for (int64_t yy = y0; yy < y1; ++yy) p.BrushSpan(yy, x0, x1, brush, R2_XORPEN);
        return TRUE;
    }
    // Any other pattern/destination operation: a solid brush colour (or black without a brush).
    uint32_t pat = 0;
    if (brush && brush->style != BS_NULL)
        pat = TargetPixel(p.PaintTarget(), brush->dcBrush ? dc->st.dcBrushColor : brush->color);
    for (int64_t yy = y0; yy < y1; ++yy)
        p.ForEachPiece(yy, x0, x1, [&](uint32_t* row, int a, int b) {
            for (int xx = a; xx < b; ++xx) row[xx] = Rop3(rop, pat, 0, row[xx] & 0xFFFFFF);
        });
    return TRUE;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN h, HBRUSH hbr) {
    DcObject* dc = LookupDC(hdc);
    auto* rgn = Lookup<RegionObject>(h);
    BrushObject brush;
    if (!dc || !rgn || !ResolveBrush(hbr, brush)) return FALSE;
    Painter p(dc);
    // Region coordinates are logical here, as the platform documents for FillRgn.
    for (const RECT& r : rgn->data.rects) FillBox(p, Logical(dc, r), brush, R2_COPYPEN);
    return TRUE;
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN h) {
    DcObject* dc = LookupDC(hdc);
    auto* rgn = Lookup<RegionObject>(h);
    if (!dc || !rgn) return FALSE;
    auto* b = Lookup<BrushObject>(dc->st.brush);
    if (!b) return FALSE;
    Painter p(dc);
    for (const RECT& r : rgn->data.rects) FillBox(p, Logical(dc, r), *b, dc->st.rop2);
    return TRUE;
}
