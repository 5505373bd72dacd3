// The rasteriser under every primitive: clipped spans with a binary raster operation, and a span
// list that collects a figure's pixels once (so that R2_NOT or R2_XORPEN never touch a pixel
// twice). Everything here is in surface coordinates; int64 arithmetic, so no input overflows.
#pragma once

#include "gdi/dc.h"
#include "gdi/objects.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace w32::gdi {

// The result of a binary raster operation (R2_*) of a pen pixel over a destination pixel.
uint32_t Rop2(int rop, uint32_t pen, uint32_t dst);
// The result of a ternary raster operation (SRCCOPY, PATINVERT, ...) from its index byte.
uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
// True when the operation reads the source.
inline bool RopUsesSource(DWORD rop) {
    return (((rop >> 2) ^ rop) & 0x330000) != 0;
}
// The pixel a colour becomes on a target: monochrome targets take black or white by intensity.
uint32_t TargetPixel(const Target& t, COLORREF color);

class Painter {
public:
    explicit Painter(DcObject* dc);
    bool Ok() const { return ok_; }
    const Target& PaintTarget() const { return t_; }
    DcObject* Dc() const { return dc_; }

    // The clip prologue: cuts [x0, x1) x [y0, y1) to the clip box; false when nothing is left.
    bool ClipToBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;

    // Paints [x0, x1) of row y with a pixel value and an R2_* operation, inside the clip.
    void Span(int64_t y, int64_t x0, int64_t x1, uint32_t px, int rop);
    // The same with a brush (solid or pattern), honouring the DC's brush origin.
    void BrushSpan(int64_t y, int64_t x0, int64_t x1, const BrushObject* brush, int rop);
    // Calls fn(row pointer, x0, x1) for each clipped piece of [x0, x1) in row y.
    template <class Fn>
    void ForEachPiece(int64_t y, int64_t x0, int64_t x1, Fn&& fn);

private:
    DcObject* dc_;
    Target t_;
    bool ok_;
};

// A figure's pixels by row, limited to a row range (the clip box), merged before painting.
class SpanList {
public:
    SpanList(int64_t y0, int64_t y1, int64_t xmin, int64_t xmax) : y0_(y0), xmin_(xmin), xmax_(xmax) {
        rows_.resize(y1 > y0 ? size_t(y1 - y0) : 0);
    }
    void Add(int64_t y, int64_t x0, int64_t x1);  // [x0, x1); rows outside the range are dropped
    void Subtract(const SpanList& other);         // both must cover the same rows
    void Paint(Painter& p, uint32_t px, int rop);
    void PaintBrush(Painter& p, const BrushObject* brush, int rop);
    bool Empty() const;
    template <class Fn>
    void ForEach(Fn&& fn) {  // fn(y, x0, x1) for each merged span
        Normalize();
        for (size_t i = 0; i < rows_.size(); ++i)
            for (auto [a, b] : rows_[i]) fn(y0_ + int64_t(i), a, b);
    }

private:
    void Normalize();
    int64_t y0_, xmin_, xmax_;
    bool normalized_ = true;
    std::vector<std::vector<std::pair<int64_t, int64_t>>> rows_;
};

template <class Fn>
void Painter::ForEachPiece(int64_t y, int64_t x0, int64_t x1, Fn&& fn) {
    if (!ok_ || y < t_.box.top || y >= t_.box.bottom) return;
    if (x0 < t_.box.left) x0 = t_.box.left;
    if (x1 > t_.box.right) x1 = t_.box.right;
    if (x0 >= x1) return;
    uint32_t* row = t_.surface.pixels + ptrdiff_t(y) * t_.surface.stride;
    // The clip is banded (sorted by band, bands by left edge): find row y's band by bisection,
    // which matters for a dialog clipped around dozens of children.
    auto band =
        std::partition_point(t_.clip.begin(), t_.clip.end(), [y](const RECT& r) { return r.bottom <= y; });
    for (auto it = band; it != t_.clip.end() && it->top <= y; ++it) {
        const RECT& r = *it;
        int64_t a = x0 > r.left ? x0 : r.left;
        int64_t b = x1 < r.right ? x1 : r.right;
        if (a < b) fn(row, int(a), int(b));
    }
}

}  // namespace w32::gdi
