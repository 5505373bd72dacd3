// Region arithmetic (banded rectangle lists) and the region API.
#include "gdi/region.h"

#include "gdi/objects.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace w32::gdi {
namespace {

// A half-open x range [l, r).
struct Interval {
    LONG l, r;
};

// Walks the rectangles of a list sorted by top, slab by slab from the top down, and gives the
// x intervals the list covers in each slab (no rectangle starts or ends inside a slab).
class SlabSweep {
public:
    // The active list belongs to reused scratch storage, so it is emptied before each sweep.
    SlabSweep(const std::vector<RECT>& rects, std::vector<size_t>& active) : rects_(rects), active_(active) {
        active_.clear();
    }

    // The intervals covering row `y`, sorted, with overlapping and touching ones merged.
    void Intervals(LONG y, std::vector<Interval>& out) {
        // Calls must come with non-decreasing y. Rectangles ending at or above y leave the active
        // list, and rectangles whose top has been reached join it. This relies on the list being
        // sorted by top.
        size_t kept = 0;
        for (size_t i : active_)
            if (rects_[i].bottom > y) active_[kept++] = i;
        active_.resize(kept);
        // A rectangle whose bottom is already at or above y is passed over and never considered
        // again.
        for (; next_ < rects_.size() && rects_[next_].top <= y; ++next_)
            if (rects_[next_].bottom > y) active_.push_back(next_);
        out.clear();
        for (size_t i : active_) out.push_back({rects_[i].left, rects_[i].right});
        // A banded list gives one band here, already in order; a raw list may not.
        auto byLeft = [](const Interval& p, const Interval& q) { return p.l < q.l; };
        // A banded input is already sorted, so the sort is skipped for it.
        if (!std::is_sorted(out.begin(), out.end(), byLeft)) std::sort(out.begin(), out.end(), byLeft);
        size_t n = 0;
        for (const Interval& i : out) {
            // Touching intervals merge too, so [0,5) and [5,9) give [0,9); Combine1D needs its
            // inputs fully apart.
            if (n > 0 && i.l <= out[n - 1].r)
                out[n - 1].r = std::max(out[n - 1].r, i.r);
            else
                out[n++] = i;
        }
        out.resize(n);
    }

private:
    const std::vector<RECT>& rects_;
    std::vector<size_t>& active_;  // indices of the rectangles crossing the current slab
    size_t next_ = 0;
};

// Diff keeps what is in a and not in b.
bool Apply(RegionOp op, bool a, bool b) {
    switch (op) {
        case RegionOp::And:
            return a && b;
        case RegionOp::Or:
            return a || b;
        case RegionOp::Xor:
            return a != b;
        case RegionOp::Diff:
            return a && !b;
    }
    return false;
}

// One row of a set operation: `a` and `b` are sorted, apart (neither overlapping nor touching), so
// their edges strictly increase; walking both edge lists at once gives the result's intervals.
void Combine1D(const std::vector<Interval>& a, const std::vector<Interval>& b, RegionOp op,
               std::vector<Interval>& out) {
    out.clear();
    // Even k is the left edge of interval k / 2 and odd k its right edge, so k = 3 is v[1].r.
    auto edge = [](const std::vector<Interval>& v, size_t k) { return k % 2 ? v[k / 2].r : v[k / 2].l; };
    const size_t na = 2 * a.size(), nb = 2 * b.size();
    size_t ka = 0, kb = 0;
    bool inA = false, inB = false, inside = false;
    LONG start = 0;
    while (ka < na || kb < nb) {
        // The next x is the smaller pending edge; on a tie a's edge is taken.
        LONG x = kb >= nb || (ka < na && edge(a, ka) <= edge(b, kb)) ? edge(a, ka) : edge(b, kb);
        // When both lists have an edge at x, both advance before the result is tested. An odd
        // count after advancing means a left edge was just crossed.
        if (ka < na && edge(a, ka) == x) inA = ++ka % 2 == 1;
        if (kb < nb && edge(b, kb) == x) inB = ++kb % 2 == 1;
        // Example for And with a = [0,4) and b = [2,6): at x=2 both are inside, so an interval
        // starts; at x=4 a ends, giving [2,4); x=6 changes nothing.
        bool now = Apply(op, inA, inB);
        // Output changes only when the combined state flips, so result intervals come out merged.
        if (now == inside) continue;
        if (now)
            start = x;
        else
            out.push_back({start, x});
        inside = now;
    }
}

// Builds a banded list band by band from the top down, merging a band into the one above it when
// they touch and hold the same intervals.
class BandWriter {
public:
    explicit BandWriter(RegionData& out) : out_(out) { out_.rects.clear(); }

    void Push(LONG top, LONG bottom, const std::vector<Interval>& xs) {
        // Empty bands and bands with no height are dropped.
        if (xs.empty() || top >= bottom) return;
        auto& rects = out_.rects;
        // Bands [0,2) and [2,5) that both hold [1,4) become the single rect {1, 0, 4, 5}: the
        // previous band's bottoms are extended.
        if (!rects.empty() && rects.back().bottom == top && rects.size() - last_ == xs.size() &&
            std::equal(xs.begin(), xs.end(), rects.begin() + long(last_),
                       [](const Interval& i, const RECT& r) { return i.l == r.left && i.r == r.right; })) {
            for (size_t k = last_; k < rects.size(); ++k) rects[k].bottom = bottom;
            return;
        }
        // last_ marks the first rect of the new band for the next comparison.
        last_ = rects.size();
        for (const Interval& i : xs) rects.push_back(RECT{i.l, top, i.r, bottom});
    }

private:
    RegionData& out_;
    size_t last_ = 0;  // first rectangle of the last band
};

// Saturates a 64-bit value to the range of int.
LONG Clamp(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// The first rect has the smallest top in a list sorted by top, so only left, right and bottom need
// scanning. An empty region gives the all-zero rect.
RECT RegionData::Bounds() const {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects.front();
    for (const RECT& r : rects) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// The scan stops at the first rect starting below y, because of the sort by top; PtInRect treats
// right and bottom as outside.
bool RegionData::Contains(int x, int y) const {
    POINT p{x, y};
    for (const RECT& r : rects) {
        if (r.top > y) break;
        if (PtInRect(&r, p)) return true;
    }
    return false;
}

bool RegionData::Intersects(const RECT& rc) const {
    RECT tmp;
    for (const RECT& r : rects)
        if (IntersectRect(&tmp, &r, &rc)) return true;
    return false;
}

// If the moved bounds fit in int, every rect shifts unchanged. Otherwise each coordinate saturates
// and the list is rebuilt.
void RegionData::Offset(int dx, int dy) {
    if ((dx == 0 && dy == 0) || rects.empty()) return;
    RECT box = Bounds();
    auto fits = [](int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
    if (fits(int64_t(box.left) + dx) && fits(int64_t(box.right) + dx) && fits(int64_t(box.top) + dy) &&
        fits(int64_t(box.bottom) + dy)) {
        for (RECT& r : rects) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        return;  // a move keeps the bands as they are
    }
    for (RECT& r : rects)
        r = RECT{Clamp(int64_t(r.left) + dx), Clamp(int64_t(r.top) + dy), Clamp(int64_t(r.right) + dx),
                 Clamp(int64_t(r.bottom) + dy)};
    // Saturation may squash rectangles flat and leave bands that repeat; joining them again keeps
    // the list canonical.
    *this = FromRects(std::move(rects));
}

// An empty rect adds nothing. A one-rect region whose union with r equals itself already holds r
// and is left alone.
void RegionData::Union(const RECT& r) {
    if (IsRectEmpty(&r)) return;
    if (rects.empty()) {
        rects.push_back(r);
        return;
    }
    RECT both;
    if (rects.size() == 1 && UnionRect(&both, &rects[0], &r) && EqualRect(&both, &rects[0])) return;
    *this = Combine(*this, FromRect(r), RegionOp::Or);
}

// An empty region takes a copy of r, which must already be banded.
void RegionData::Union(const RegionData& r) {
    if (r.rects.empty()) return;
    if (rects.empty()) {
        assert(r.Banded());
        rects = r.rects;
        return;
    }
    *this = Combine(*this, r, RegionOp::Or);
}

// A rect that misses the bounds removes nothing, so Combine is skipped.
void RegionData::Subtract(const RECT& r) {
    RECT box = Bounds(), cut;
    if (!IntersectRect(&cut, &box, &r)) return;
    *this = Combine(*this, FromRect(r), RegionOp::Diff);
}

void RegionData::Subtract(const RegionData& r) {
    if (rects.empty() || r.rects.empty()) return;
    *this = Combine(*this, r, RegionOp::Diff);
}

// IntersectRect writes the overlap over the only rect and reports whether it is empty; an empty
// overlap clears the region.
void RegionData::Intersect(const RECT& r) {
    if (rects.size() == 1) {
        // One rectangle stays one rectangle (or none).
        if (!IntersectRect(&rects[0], &rects[0], &r)) rects.clear();
        return;
    }
    if (rects.empty()) return;
    *this = Combine(*this, FromRect(r), RegionOp::And);
}

// A one-rect operand uses the rect overload and its fast path.
void RegionData::Intersect(const RegionData& r) {
    if (rects.empty()) return;
    if (r.rects.size() == 1) {
        Intersect(r.rects[0]);
        return;
    }
    *this = Combine(*this, r, RegionOp::And);
}

// The canonical form has no empty rects. Rects in a band share top and bottom and run left to
// right without touching. Bands are ordered and don't overlap, and no two touching bands hold the
// same intervals.
bool RegionData::Banded() const {
    // Bands [above, band) and [band, end) touch and hold the same intervals: they should be one.
    auto repeats = [&](size_t above, size_t band, size_t end) {
        return rects[above].bottom == rects[band].top && end - band == band - above &&
               std::equal(
                   rects.begin() + long(above), rects.begin() + long(band), rects.begin() + long(band),
                   [](const RECT& a, const RECT& b) { return a.left == b.left && a.right == b.right; });
    };
    size_t above = 0, band = 0;  // first rectangles of the previous and the current band
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        if (IsRectEmpty(&r)) return false;
        if (i == 0) continue;
        const RECT& p = rects[i - 1];
        if (r.top == p.top) {
            // A rect whose left equals the previous right touches it, which fails the rule of
            // rects being apart.
            if (r.bottom != p.bottom || r.left <= p.right) return false;  // one band: apart, left to right
            continue;
        }
        if (r.top < p.bottom) return false;  // bands out of order or overlapping
        // The band before the current one is compared with its own predecessor once the current
        // band's end, i, is known.
        if (band > 0 && repeats(above, band, i)) return false;
        above = band;
        band = i;
    }
    // The last band is compared after the loop; band 0 means there is only one band.
    return band == 0 || !repeats(above, band, rects.size());
}

RegionData RegionData::FromRect(const RECT& r) {
    RegionData d;
    if (!IsRectEmpty(&r)) d.rects.push_back(r);
    return d;
}

// Empty rects are dropped and the rest sorted by top, which SlabSweep needs. An Or with an empty
// region then merges overlaps into canonical bands.
RegionData RegionData::FromRects(std::vector<RECT> rects) {
    RegionData raw;
    raw.rects = std::move(rects);
    std::erase_if(raw.rects, [](const RECT& r) { return IsRectEmpty(&r) != FALSE; });
    std::sort(raw.rects.begin(), raw.rects.end(), [](const RECT& p, const RECT& q) { return p.top < q.top; });
    return Combine(raw, RegionData{}, RegionOp::Or);
}

// Swapped corners are put in order. Zero width or height gives an empty region and true; false
// comes only when there are too many corner rows.
bool RegionData::FromRoundRect(int l, int t, int r, int b, int ew, int eh, RegionData& out) {
    out.rects.clear();
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l == r || t == b) return true;
    // The shape covers the pixels [l, r) x [t, b): its outline pixels sit on columns l and r-1.
    RoundedBox box = MakeRoundedBox(l, t, int64_t(r) - 1, int64_t(b) - 1, ew, eh);
    int64_t midTop = box.MiddleTop(), midBottom = box.MiddleBottom();
    // Every corner row is a band of its own; refuse what would not fit in memory.
    if ((midTop - t) + (int64_t(b) - 1 - midBottom) > (1 << 20)) return false;
    BandWriter bands(out);
    std::vector<Interval> xs;
    // Span's inclusive right edge becomes the exclusive interval end through + 1.
    auto row = [&](int64_t y0, int64_t y1) {
        int64_t x0, x1;
        if (!box.Span(y0, x0, x1)) return;
        xs.assign(1, Interval{Clamp(x0), Clamp(x1 + 1)});
        bands.Push(static_cast<LONG>(y0), static_cast<LONG>(y1), xs);
    };
    for (int64_t y = t; y < midTop; ++y) row(y, y + 1);
    if (midTop <= midBottom) row(midTop, midBottom + 1);
    // For two rows with eh = 2, ay is 0.5, midTop = t + 1 and midBottom = t. The middle is
    // skipped, and max starts this loop at t + 1, so no row is pushed twice.
    for (int64_t y = std::max<int64_t>(midBottom + 1, midTop); y < b; ++y) row(y, y + 1);
    return true;
}

// The corner ellipse spans the whole box. |r - l| can exceed int, so it is capped at INT_MAX.
bool RegionData::FromEllipse(int l, int t, int r, int b, RegionData& out) {
    auto span = [](int a, int c) {
        return static_cast<int>(std::min<int64_t>(std::abs(int64_t(c) - a), INT_MAX));
    };
    return FromRoundRect(l, t, r, b, span(l, r), span(t, b), out);
}

// ew and eh are clamped to the box size. Below 2 in either gives square corners. Otherwise the
// half-axes are (ew - 1) / 2: ew 9 gives ax 4.
RoundedBox MakeRoundedBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t ew, int64_t eh) {
    RoundedBox box;
    box.x0 = x0;
    box.y0 = y0;
    box.x1 = x1;
    box.y1 = y1;
    ew = std::clamp<int64_t>(ew, 0, x1 - x0 + 1);
    eh = std::clamp<int64_t>(eh, 0, y1 - y0 + 1);
    if (ew >= 2 && eh >= 2) {
        box.ax = (ew - 1) / 2.0;
        box.ay = (eh - 1) / 2.0;
    }
    return box;
}

// The top corner takes ceil(ay) rows, so ay 3.5 puts the middle 4 rows below y0.
int64_t RoundedBox::MiddleTop() const {
    if (!Rounded()) return y0;
    return y0 + static_cast<int64_t>(std::ceil(ay));
}

int64_t RoundedBox::MiddleBottom() const {
    if (!Rounded()) return y1;
    return y1 - static_cast<int64_t>(std::ceil(ay));
}

// Corner centres sit ay inside the box, and rows between them are full width. Other rows use the
// corner ellipse grown by half a pixel. The 1e-9 keeps pixel centres lying exactly on it. Example:
// box 0..8 with ax = ay = 4 at y = 0 gives dy = 4 and q ≈ 0.21, so dx ≈ 2.06 and the row spans
// 2..6.
bool RoundedBox::Span(int64_t y, int64_t& left, int64_t& right) const {
    if (y < y0 || y > y1 || x0 > x1) return false;
    left = x0;
    right = x1;
    if (!Rounded()) return true;
    double cyTop = double(y0) + ay, cyBottom = double(y1) - ay;
    double dy;
    if (double(y) < cyTop)
        dy = cyTop - double(y);
    else if (double(y) > cyBottom)
        dy = double(y) - cyBottom;
    else
        return true;
    double ry = ay + 0.5, rx = ax + 0.5;
    double q = 1.0 - (dy / ry) * (dy / ry);
    if (q < 0) return false;
    double dx = rx * std::sqrt(q);
    double cxLeft = double(x0) + ax, cxRight = double(x1) - ax;
    left = std::max<int64_t>(x0, static_cast<int64_t>(std::ceil(cxLeft - dx - 1e-9)));
    right = std::min<int64_t>(x1, static_cast<int64_t>(std::floor(cxRight + dx + 1e-9)));
    return left <= right;
}

// Both inputs must be sorted by top. Every top and bottom goes into the sorted unique ys, and
// between two neighbours neither input changes. Each slab's intervals are combined by Combine1D,
// and BandWriter joins equal touching bands.
RegionData Combine(const RegionData& a, const RegionData& b, RegionOp op) {
    [[maybe_unused]] auto byTop = [](const RECT& p, const RECT& q) { return p.top < q.top; };
    assert(std::is_sorted(a.rects.begin(), a.rects.end(), byTop));
    assert(std::is_sorted(b.rects.begin(), b.rects.end(), byTop));
    // Scratch space kept between calls: regions are combined on every paint.
    struct Scratch {
        std::vector<LONG> ys;
        std::vector<Interval> ia, ib, out;
        std::vector<size_t> activeA, activeB;
    };
    // thread_local gives each thread its own scratch, and the vectors keep their capacity between
    // calls.
    thread_local Scratch scratch;
    auto& [ys, ia, ib, out, activeA, activeB] = scratch;
    ys.clear();
    for (auto& r : a.rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (auto& r : b.rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RegionData result;
    BandWriter bands(result);
    SlabSweep sweepA(a.rects, activeA), sweepB(b.rects, activeB);
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        sweepA.Intervals(ys[k], ia);
        sweepB.Intervals(ys[k], ib);
        // Slabs that neither input covers produce no band.
        if (ia.empty() && ib.empty()) continue;
        Combine1D(ia, ib, op, out);
        bands.Push(ys[k], ys[k + 1], out);
    }
    assert(result.Banded());
    return result;
}

// Classifies by count: no rects, one rect, or several. A plain rectangle always counts as one rect
// because the list is canonical.
int RegionKind(const RegionData& r) {
    if (r.rects.empty()) return NULLREGION;
    return r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace w32::gdi

// ---- The region API ---------------------------------------------------------------------------

using namespace w32;
using namespace w32::gdi;

namespace {
// The object moves into the handle table, and the new handle is returned.
HRGN NewRegion(RegionData d) {
    auto obj = std::make_unique<RegionObject>();
    obj->data = std::move(d);
    return static_cast<HRGN>(Insert(std::move(obj)));
}
// Corners given in either order become a proper rect.
RECT Normalized(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}
}  // namespace

// Returns a copy; an unknown handle gives an empty region.
RegionData w32::gdi::RegionOfHandle(HRGN h) {
    auto* o = Lookup<RegionObject>(h);
    return o ? o->data : RegionData{};
}

// Stores a copy of r and returns its kind, or ERROR for an unknown handle.
int w32::gdi::AssignRegion(HRGN h, const RegionData& r) {
    auto* o = Lookup<RegionObject>(h);
    if (!o) return ERROR;
    assert(r.Banded());
    o->data = r;
    return RegionKind(o->data);
}

HRGN WINAPI CreateRectRgn(int l, int t, int r, int b) {
    return NewRegion(RegionData::FromRect(Normalized(l, t, r, b)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rc) {
    if (!rc) return nullptr;
    return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    RegionData d;
    if (!RegionData::FromRoundRect(l, t, r, b, w, h, d)) return nullptr;
    return NewRegion(std::move(d));
}

HRGN WINAPI CreateEllipticRgn(int l, int t, int r, int b) {
    RegionData d;
    if (!RegionData::FromEllipse(l, t, r, b, d)) return nullptr;
    return NewRegion(std::move(d));
}

// RGN_COPY looks at src1 only. An unknown mode returns ERROR and leaves dst unchanged. dst may
// also be a source, because the result is built in full before it replaces dst's data.
int WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    auto* d = Lookup<RegionObject>(dst);
    auto* a = Lookup<RegionObject>(src1);
    if (!d || !a) return ERROR;
    if (mode == RGN_COPY) {
        d->data = a->data;
        return RegionKind(d->data);
    }
    auto* b = Lookup<RegionObject>(src2);
    if (!b) return ERROR;
    RegionOp op;
    switch (mode) {
        case RGN_AND:
            op = RegionOp::And;
            break;
        case RGN_OR:
            op = RegionOp::Or;
            break;
        case RGN_XOR:
            op = RegionOp::Xor;
            break;
        case RGN_DIFF:
            op = RegionOp::Diff;
            break;
        default:
            return ERROR;
    }
    d->data = Combine(a->data, b->data, op);
    return RegionKind(d->data);
}

BOOL WINAPI SetRectRgn(HRGN h, int l, int t, int r, int b) {
    auto* o = Lookup<RegionObject>(h);
    if (!o) return FALSE;
    o->data = RegionData::FromRect(Normalized(l, t, r, b));
    return TRUE;
}

BOOL WINAPI PtInRegion(HRGN h, int x, int y) {
    auto* o = Lookup<RegionObject>(h);
    return o && o->data.Contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN h, const RECT* rc) {
    auto* o = Lookup<RegionObject>(h);
    if (!o || !rc) return FALSE;
    return o->data.Intersects(Normalized(rc->left, rc->top, rc->right, rc->bottom));
}

// An empty region gives the all-zero rect and NULLREGION.
int WINAPI GetRgnBox(HRGN h, LPRECT rc) {
    auto* o = Lookup<RegionObject>(h);
    if (!o || !rc) return ERROR;
    *rc = o->data.Bounds();
    return RegionKind(o->data);
}

int WINAPI OffsetRgn(HRGN h, int dx, int dy) {
    auto* o = Lookup<RegionObject>(h);
    if (!o) return ERROR;
    o->data.Offset(dx, dy);
    return RegionKind(o->data);
}

// Compares rect by rect, which relies on equal shapes having identical canonical lists.
BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    auto* x = Lookup<RegionObject>(a);
    auto* y = Lookup<RegionObject>(b);
    if (!x || !y) return ERROR;
    if (x->data.rects.size() != y->data.rects.size()) return FALSE;
    for (size_t i = 0; i < x->data.rects.size(); ++i)
        if (!EqualRect(&x->data.rects[i], &y->data.rects[i])) return FALSE;
    return TRUE;
}
