// Pixels and block transfers: SetPixel/GetPixel, BitBlt, StretchBlt, SetDIBitsToDevice.
//
// StretchBlt maps every destination pixel to one source pixel (nearest, sampled at the pixel
// centre); only when shrinking in BLACKONWHITE or WHITEONBLACK mode does it AND or OR the block of
// source pixels that falls on one destination pixel, as those modes document. HALFTONE samples
// like COLORONCOLOR. The source is read before anything is written, so a DC may blit onto itself. Source
// pixels outside a bitmap leave the destination untouched; outside the screen, the display reads black.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace w32::gdi {
namespace {

// A source image in surface coordinates: the part of the wanted rectangle that exists, read up
// front. Pixels outside it are black on the display and missing elsewhere.
struct Source {
    std::vector<uint32_t> pixels;  // [w x h] block starting at (x, y)
    int64_t x = 0, y = 0, w = 0, h = 0;
    bool outsideBlack = false;
    bool mono = false;
    COLORREF bkColor = 0;  // the source DC's background colour (colour -> mono conversion)

    bool Complete(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        return x0 >= x && y0 >= y && x1 <= x + w && y1 <= y + h;
    }
    bool Get(int64_t sx, int64_t sy, uint32_t& px) const {
        int64_t i = sx - x, j = sy - y;
        if (i < 0 || j < 0 || i >= w || j >= h) {
            px = 0;
            return outsideBlack;
        }
        px = pixels[size_t(j) * size_t(w) + size_t(i)];
        return true;
    }
};

// Reads what exists of the source rectangle [x0, x1) x [y0, y1) (source surface coordinates).
bool ReadSource(DcObject* src, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Source& out) {
    out.bkColor = src->st.bkColor;
    IRect avail;
    Surface s;
    if (src->target == DcTarget::Display) {
        avail = GetBackend().VirtualScreen();
        out.outsideBlack = true;
    } else {
        if (src->target == DcTarget::Memory) {
            auto* b = Lookup<BitmapObject>(src->st.bitmap);
            if (!b) return false;
            s = b->View();
            out.mono = b->bpp == 1;
        } else {
            s = src->surface;
        }
        if (!s.pixels) return false;
        avail = IRect{0, 0, s.width, s.height};
    }
    out.x = std::max<int64_t>(x0, avail.left), out.y = std::max<int64_t>(y0, avail.top);
    out.w = std::max<int64_t>(0, std::min<int64_t>(x1, avail.right) - out.x);
    out.h = std::max<int64_t>(0, std::min<int64_t>(y1, avail.bottom) - out.y);
    if (out.w == 0 || out.h == 0) {
        out.w = out.h = 0;
        return true;
    }
    out.pixels.assign(size_t(out.w * out.h), 0);
    if (src->target == DcTarget::Display) {
        IRect r{int(out.x), int(out.y), int(out.x + out.w), int(out.y + out.h)};
        if (!GetBackend().ReadScreen(r, out.pixels.data()))
            std::fill(out.pixels.begin(), out.pixels.end(), 0);
        for (auto& v : out.pixels) v &= 0xFFFFFF;
        return true;
    }
    for (int64_t j = 0; j < out.h; ++j) {
        const uint32_t* row = s.pixels + ptrdiff_t(out.y + j) * s.stride + out.x;
        uint32_t* o = out.pixels.data() + size_t(j * out.w);
        for (int64_t i = 0; i < out.w; ++i) o[i] = row[i] & 0xFFFFFF;
    }
    return true;
}

// Nearest source index for destination index i of n, over a source of m pixels.
inline int64_t MapIndex(int64_t i, int64_t n, int64_t m) {
    return static_cast<int64_t>((static_cast<__int128>(2 * i + 1) * m) / (2 * static_cast<__int128>(n)));
}

BOOL Transfer(HDC hdst, int64_t dx, int64_t dy, int64_t dw, int64_t dh, HDC hsrc, int64_t sx, int64_t sy,
              int64_t sw, int64_t sh, DWORD rop) {
    DcObject* dst = LookupDC(hdst);
    if (!dst) return FALSE;
    bool useSrc = RopUsesSource(rop);
    DcObject* src = useSrc ? LookupDC(hsrc) : nullptr;
    if (useSrc && !src) return FALSE;
    if (dw == 0 || dh == 0) return TRUE;
    Painter p(dst);
    if (!p.Ok()) return TRUE;
    // Destination box in surface coordinates, mirrored when one of the widths is negative.
    int64_t X = SurfaceX(dst, dx), Y = SurfaceY(dst, dy);
    bool flipX = false, flipY = false;
    // A negative extent runs from the given point backwards: x = 3, w = -4 covers 3, 2, 1, 0.
    if (dw < 0) X += dw + 1, dw = -dw, flipX = !flipX;
    if (dh < 0) Y += dh + 1, dh = -dh, flipY = !flipY;
    int64_t SX = 0, SY = 0;
    if (useSrc) {
        if (sw == 0 || sh == 0) return FALSE;
        SX = SurfaceX(src, sx), SY = SurfaceY(src, sy);
        if (sw < 0) SX += sw + 1, sw = -sw, flipX = !flipX;
        if (sh < 0) SY += sh + 1, sh = -sh, flipY = !flipY;
    }
    int64_t x0 = X, y0 = Y, x1 = X + dw, y1 = Y + dh;
    if (!p.ClipToBox(x0, y0, x1, y1)) return TRUE;  // the clip prologue
    const Target& t = p.PaintTarget();

    // Which source column / row each clipped destination column / row takes.
    std::vector<int64_t> cols(size_t(x1 - x0)), rows(size_t(y1 - y0));
    // Shrinking in BLACKONWHITE (the default) or WHITEONBLACK mode ANDs / ORs every source pixel
    // that falls on a destination pixel instead of sampling one: each destination index then
    // takes the source block [start, end).
    int mode = dst->st.stretchMode;
    bool combine = useSrc && (mode == BLACKONWHITE || mode == WHITEONBLACK) && (sw > dw || sh > dh);
    std::vector<int64_t> colsEnd, rowsEnd;
    auto blockStart = [](int64_t i, int64_t n, int64_t m) {
        return static_cast<int64_t>(static_cast<__int128>(i) * m / n);
    };
    for (int64_t x = x0; x < x1; ++x) {
        int64_t i = x - X;
        if (flipX) i = dw - 1 - i;
        cols[size_t(x - x0)] =
            !useSrc ? 0 : SX + (combine && sw > dw ? blockStart(i, dw, sw) : MapIndex(i, dw, sw));
        if (combine) colsEnd.push_back(sw > dw ? SX + blockStart(i + 1, dw, sw) : cols[size_t(x - x0)] + 1);
    }
    for (int64_t y = y0; y < y1; ++y) {
        int64_t j = y - Y;
        if (flipY) j = dh - 1 - j;
        rows[size_t(y - y0)] =
            !useSrc ? 0 : SY + (combine && sh > dh ? blockStart(j, dh, sh) : MapIndex(j, dh, sh));
        if (combine) rowsEnd.push_back(sh > dh ? SY + blockStart(j + 1, dh, sh) : rows[size_t(y - y0)] + 1);
    }
    Source source;
    if (useSrc) {
        int64_t cmin = *std::min_element(cols.begin(), cols.end()),
                rmin = *std::min_element(rows.begin(), rows.end());
        int64_t cmax = combine ? *std::max_element(colsEnd.begin(), colsEnd.end()) - 1
                               : *std::max_element(cols.begin(), cols.end());
        int64_t rmax = combine ? *std::max_element(rowsEnd.begin(), rowsEnd.end()) - 1
                               : *std::max_element(rows.begin(), rows.end());
        if (!ReadSource(src, cmin, rmin, cmax + 1, rmax + 1, source)) return FALSE;
    }
    // Colour conversions between monochrome and colour DCs.
    uint32_t fg = TargetPixel(t, dst->st.textColor), bg = TargetPixel(t, dst->st.bkColor);
    uint32_t srcBk = ToPixel(source.bkColor);
    auto convert = [&](uint32_t v) -> uint32_t {
        if (source.mono && !t.mono) return v ? bg : fg;
        if (!source.mono && t.mono) return v == srcBk ? 0xFFFFFF : 0;
        return v;
    };
    auto* brush = Lookup<BrushObject>(dst->st.brush);
    uint32_t pat = 0;
    if (brush && brush->style != BS_NULL)
        pat = TargetPixel(t, brush->dcBrush ? dst->st.dcBrushColor : brush->color);

    // Fast path: an integer enlargement, copied, unclipped and not mirrored (the magnifier).
    bool unclipped = t.clip.size() == 1 && x0 == X && y0 == Y && x1 == X + dw && y1 == Y + dh;
    if (rop == SRCCOPY && unclipped && !flipX && !flipY && dw % sw == 0 && dh % sh == 0 &&
        source.mono == t.mono && source.Complete(SX, SY, SX + sw, SY + sh)) {
        int64_t fx = dw / sw, fy = dh / sh;
        for (int64_t j = 0; j < sh; ++j) {
            uint32_t* first = t.surface.pixels + ptrdiff_t(Y + j * fy) * t.surface.stride + X;
            const uint32_t* in =
                source.pixels.data() + size_t((SY + j - source.y) * source.w + (SX - source.x));
            uint32_t* o = first;
            for (int64_t i = 0; i < sw; ++i, o += fx) std::fill(o, o + fx, in[i]);
            for (int64_t k = 1; k < fy; ++k)
                std::memcpy(t.surface.pixels + ptrdiff_t(Y + j * fy + k) * t.surface.stride + X, first,
                            size_t(dw) * 4);
        }
        return TRUE;
    }

    // A source block combined into one value; false when no pixel of it exists.
    auto block = [&](size_t ci, size_t ri, uint32_t& out) {
        int64_t a = cols[ci], b = colsEnd[ci], c = rows[ri], d = rowsEnd[ri];
        bool andMode = mode == BLACKONWHITE;
        uint32_t acc = andMode ? 0xFFFFFF : 0;
        bool any = false;
        // Pixels past the screen are black; past a bitmap they do not exist.
        if (source.outsideBlack &&
            (a < source.x || c < source.y || b > source.x + source.w || d > source.y + source.h)) {
            if (andMode) acc = 0;
            any = true;
        }
        a = std::max(a, source.x), b = std::min(b, source.x + source.w);
        c = std::max(c, source.y), d = std::min(d, source.y + source.h);
        for (int64_t yy = c; yy < d; ++yy) {
            const uint32_t* in = source.pixels.data() + size_t((yy - source.y) * source.w);
            for (int64_t xx = a; xx < b; ++xx)
                acc = andMode ? (acc & in[xx - source.x]) : (acc | in[xx - source.x]);
            any |= a < b;
        }
        out = acc;
        return any;
    };
    for (int64_t y = y0; y < y1; ++y) {
        int64_t srow = rows[size_t(y - y0)];
        if (combine) {
            p.ForEachPiece(y, x0, x1, [&](uint32_t* row, int a, int b) {
                for (int x = a; x < b; ++x) {
                    uint32_t s;
                    if (!block(size_t(x - x0), size_t(y - y0), s)) continue;
                    row[x] = Rop3(rop, pat, convert(s), row[x] & 0xFFFFFF);
                }
            });
            continue;
        }
        // A plain copy between DCs of the same format: straight from the source row.
        if (rop == SRCCOPY && source.mono == t.mono) {
            if (srow < source.y || srow >= source.y + source.h) {
                if (source.outsideBlack) p.Span(y, x0, x1, 0, R2_COPYPEN);
                continue;
            }
            const uint32_t* in = source.pixels.data() + size_t((srow - source.y) * source.w);
            p.ForEachPiece(y, x0, x1, [&](uint32_t* row, int a, int b) {
                const int64_t* col = cols.data() + (a - x0);
                for (int x = a; x < b; ++x, ++col) {
                    int64_t i = *col - source.x;
                    if (i >= 0 && i < source.w)
                        row[x] = in[i];
                    else if (source.outsideBlack)
                        row[x] = 0;
                }
            });
            continue;
        }
        p.ForEachPiece(y, x0, x1, [&](uint32_t* row, int a, int b) {
            for (int x = a; x < b; ++x) {
                uint32_t s = 0;
                if (useSrc) {
                    if (!source.Get(cols[size_t(x - x0)], srow, s)) continue;
                    s = convert(s);
                }
                row[x] = Rop3(rop, pat, s, row[x] & 0xFFFFFF);
            }
        });
    }
    return TRUE;
}

}  // namespace
}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

BOOL WINAPI BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
    return Transfer(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc, int ySrc, int wSrc,
                       int hSrc, DWORD rop) {
    return Transfer(dst, xDst, yDst, wDst, hDst, src, xSrc, ySrc, wSrc, hSrc, rop);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    int64_t sx = SurfaceX(dc, x), sy = SurfaceY(dc, y);
    if (dc->target == DcTarget::Display) {
        IRect vs = GetBackend().VirtualScreen();
        if (sx < vs.left || sx >= vs.right || sy < vs.top || sy >= vs.bottom) return CLR_INVALID;
        uint32_t px = 0;
        if (!GetBackend().ReadScreen(IRect{int(sx), int(sy), int(sx) + 1, int(sy) + 1}, &px))
            return CLR_INVALID;
        return ToColorRef(px & 0xFFFFFF);
    }
    Target t;
    if (!GetTarget(dc, t)) return CLR_INVALID;
    // Only pixels inside the clip region can be read.
    for (const RECT& r : t.clip) {
        if (sy >= r.top && sy < r.bottom && sx >= r.left && sx < r.right)
            return ToColorRef(t.surface.pixels[ptrdiff_t(sy) * t.surface.stride + sx] & 0xFFFFFF);
    }
    return CLR_INVALID;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return CLR_INVALID;
    Painter p(dc);
    int64_t sx = SurfaceX(dc, x), sy = SurfaceY(dc, y);
    bool done = false;
    uint32_t px = TargetPixel(p.PaintTarget(), color);
    p.ForEachPiece(sy, sx, sx + 1, [&](uint32_t* row, int a, int) {
        row[a] = px;
        done = true;
    });
    return done ? ToColorRef(px) : CLR_INVALID;
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                             UINT startScan, UINT lines, const void* bits, const BITMAPINFO* bmi,
                             UINT usage) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !bits || !bmi || usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& hd = bmi->bmiHeader;
    if (hd.biBitCount != 32 || hd.biWidth <= 0 || hd.biHeight == 0 || hd.biHeight == INT32_MIN) return 0;
    if (w > INT_MAX || h > INT_MAX) return 0;
    bool bottomUp = hd.biHeight > 0;
    int64_t dibH = bottomUp ? hd.biHeight : -int64_t(hd.biHeight);
    int64_t scans = std::min<int64_t>(lines, dibH - int64_t(startScan));
    if (scans <= 0) return 0;
    Painter p(dc);
    int64_t X = SurfaceX(dc, xDest), Y = SurfaceY(dc, yDest);
    int64_t x0 = X, y0 = Y, x1 = X + w, y1 = Y + h;
    if (!p.ClipToBox(x0, y0, x1, y1)) return static_cast<int>(scans);
    const auto* in = static_cast<const uint32_t*>(bits);
    for (int64_t y = y0; y < y1; ++y) {
        int64_t j = y - Y;
        // Bottom-up DIBs count ySrc and scan lines from the bottom-left corner.
        int64_t dibY = bottomUp ? int64_t(ySrc) + int64_t(h) - 1 - j : int64_t(ySrc) + j;
        int64_t scan = dibY - startScan;
        if (scan < 0 || scan >= scans) continue;
        const uint32_t* srow = in + scan * hd.biWidth;
        p.ForEachPiece(y, x0, x1, [&](uint32_t* row, int a, int b) {
            for (int x = a; x < b; ++x) {
                int64_t sx = int64_t(xSrc) + (x - X);
                if (sx < 0 || sx >= hd.biWidth) continue;
                row[x] = p.PaintTarget().mono ? TargetPixel(p.PaintTarget(), ToColorRef(srow[sx] & 0xFFFFFF))
                                              : (srow[sx] & 0xFFFFFF);
            }
        });
    }
    return static_cast<int>(scans);
}

BOOL WINAPI GdiFlush() {
    return TRUE;
}
