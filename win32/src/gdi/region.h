// Regions as y-x banded rectangle lists: the rectangles are sorted by top, then left; each band
// (a run of rectangles with the same top and bottom) holds disjoint rectangles, and no two bands
// overlap. Set operations sweep the bands of both operands, so every result is canonical and two
// equal areas have equal lists.
#pragma once

#include <windows.h>

#include <vector>

namespace w32::gdi {

struct RegionData {
    std::vector<RECT> rects;  // banded; empty list = empty region

    bool Empty() const { return rects.empty(); }
    RECT Bounds() const;  // {0,0,0,0} for an empty region
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);  // saturating at the int range
    // Set operations in place; the result stays banded. A rectangle is normalised like FromRect.
    void Clear() { rects.clear(); }
    void Union(const RECT& r);
    void Union(const RegionData& r);
    void Subtract(const RECT& r);
    void Subtract(const RegionData& r);
    void Intersect(const RECT& r);
    void Intersect(const RegionData& r);
    // Whether `rects` is in the banded form: sorted, no empty or overlapping rectangles, touching
    // intervals merged, and no two touching bands with the same intervals.
    bool Banded() const;

    static RegionData FromRect(const RECT& r);  // empty for an empty or inverted rectangle
    // The union of rectangles that may overlap and come in any order (empty ones add nothing).
    static RegionData FromRects(std::vector<RECT> rects);
    // False when the figure has too many distinct rows to hold (a huge rounded shape).
    static bool FromRoundRect(int l, int t, int r, int b, int ew, int eh, RegionData& out);
    static bool FromEllipse(int l, int t, int r, int b, RegionData& out);
};

enum class RegionOp { And, Or, Xor, Diff };
RegionData Combine(const RegionData& a, const RegionData& b, RegionOp op);

// The region's kind as the platform reports it: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const RegionData& r);

// Regions behind handles, for the window manager, which keeps its update and visible regions as
// RegionData. A copy of the region of `h`; empty when `h` is no region.
RegionData RegionOfHandle(HRGN h);
// Replaces the region of `h`; returns its new kind, or ERROR when `h` is no region.
int AssignRegion(HRGN h, const RegionData& r);

}  // namespace w32::gdi
