// Region arithmetic (banded rectangle lists) and the region API.
#include "gdi/region.h"

#include "gdi/objects.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace w32::gdi {
namespace {

struct Interval {
    LONG l, r;
    bool operator==(const Interval&) const = default;
};

struct Band {
    LONG top, bottom;
    std::vector<Interval> xs;
};

// The intervals of `r` in the band [top, bottom), which no rectangle of `r` crosses.
void BandIntervals(const RegionData& r, LONG top, std::vector<Interval>& out) {
    out.clear();
    for (const RECT& rc : r.rects) {
        if (rc.top > top) break;
        if (rc.bottom > top) out.push_back({rc.left, rc.right});
    }
}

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

void Combine1D(const std::vector<Interval>& a, const std::vector<Interval>& b, RegionOp op,
               std::vector<Interval>& out) {
    out.clear();
    std::vector<LONG> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (auto& i : a) xs.insert(xs.end(), {i.l, i.r});
    for (auto& i : b) xs.insert(xs.end(), {i.l, i.r});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        LONG x = xs[k];
        while (ia < a.size() && a[ia].r <= x) ++ia;
        while (ib < b.size() && b[ib].r <= x) ++ib;
        bool inA = ia < a.size() && a[ia].l <= x;
        bool inB = ib < b.size() && b[ib].l <= x;
        if (!Apply(op, inA, inB)) continue;
        if (!out.empty() && out.back().r == x)
            out.back().r = xs[k + 1];
        else
            out.push_back({x, xs[k + 1]});
    }
}

RegionData FromBands(std::vector<Band>& bands) {
    RegionData out;
    for (auto& b : bands)
        for (auto& i : b.xs) out.rects.push_back(RECT{i.l, b.top, i.r, b.bottom});
    return out;
}

// Appends a band, merging it into the previous one when they touch and have the same intervals.
void PushBand(std::vector<Band>& bands, LONG top, LONG bottom, std::vector<Interval>& xs) {
    if (xs.empty() || top >= bottom) return;
    if (!bands.empty() && bands.back().bottom == top && bands.back().xs == xs) {
        bands.back().bottom = bottom;
        return;
    }
    bands.push_back({top, bottom, xs});
}

LONG Clamp(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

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

void RegionData::Offset(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    RegionData moved;
    for (const RECT& r : rects) {
        RECT m{Clamp(int64_t(r.left) + dx), Clamp(int64_t(r.top) + dy), Clamp(int64_t(r.right) + dx),
               Clamp(int64_t(r.bottom) + dy)};
        if (!IsRectEmpty(&m)) moved.rects.push_back(m);
    }
    // Saturation may squash rectangles together; recombining keeps the list canonical.
    *this = Combine(moved, RegionData{}, RegionOp::Or);
}

RegionData RegionData::FromRect(const RECT& r) {
    RegionData d;
    if (!IsRectEmpty(&r)) d.rects.push_back(r);
    return d;
}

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
    std::vector<Band> bands;
    std::vector<Interval> xs;
    auto row = [&](int64_t y0, int64_t y1) {
        int64_t x0, x1;
        if (!box.Span(y0, x0, x1)) return;
        xs.assign(1, Interval{Clamp(x0), Clamp(x1 + 1)});
        PushBand(bands, static_cast<LONG>(y0), static_cast<LONG>(y1), xs);
    };
    for (int64_t y = t; y < midTop; ++y) row(y, y + 1);
    if (midTop <= midBottom) row(midTop, midBottom + 1);
    for (int64_t y = std::max<int64_t>(midBottom + 1, midTop); y < b; ++y) row(y, y + 1);
    out = FromBands(bands);
    return true;
}

bool RegionData::FromEllipse(int l, int t, int r, int b, RegionData& out) {
    auto span = [](int a, int c) {
        return static_cast<int>(std::min<int64_t>(std::abs(int64_t(c) - a), INT_MAX));
    };
    return FromRoundRect(l, t, r, b, span(l, r), span(t, b), out);
}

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

int64_t RoundedBox::MiddleTop() const {
    if (!Rounded()) return y0;
    return y0 + static_cast<int64_t>(std::ceil(ay));
}

int64_t RoundedBox::MiddleBottom() const {
    if (!Rounded()) return y1;
    return y1 - static_cast<int64_t>(std::ceil(ay));
}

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

RegionData Combine(const RegionData& a, const RegionData& b, RegionOp op) {
    std::vector<LONG> ys;
    ys.reserve(2 * (a.rects.size() + b.rects.size()));
    for (auto& r : a.rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (auto& r : b.rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Band> bands;
    std::vector<Interval> ia, ib, out;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        BandIntervals(a, ys[k], ia);
        BandIntervals(b, ys[k], ib);
        // Inputs are banded, but an Or of raw (possibly overlapping) lists must work too.
        std::sort(ia.begin(), ia.end(), [](auto& p, auto& q) { return p.l < q.l; });
        std::sort(ib.begin(), ib.end(), [](auto& p, auto& q) { return p.l < q.l; });
        auto merge = [](std::vector<Interval>& v) {
            std::vector<Interval> m;
            for (auto& i : v) {
                if (!m.empty() && i.l <= m.back().r)
                    m.back().r = std::max(m.back().r, i.r);
                else
                    m.push_back(i);
            }
            v.swap(m);
        };
        merge(ia);
        merge(ib);
        Combine1D(ia, ib, op, out);
        PushBand(bands, ys[k], ys[k + 1], out);
    }
    return FromBands(bands);
}

int RegionKind(const RegionData& r) {
    if (r.rects.empty()) return NULLREGION;
    return r.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace w32::gdi

// ---- The region API ---------------------------------------------------------------------------

using namespace w32;
using namespace w32::gdi;

namespace {
HRGN NewRegion(RegionData d) {
    auto obj = std::make_unique<RegionObject>();
    obj->data = std::move(d);
    return static_cast<HRGN>(Insert(std::move(obj)));
}
RECT Normalized(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}
}  // namespace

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

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    auto* x = Lookup<RegionObject>(a);
    auto* y = Lookup<RegionObject>(b);
    if (!x || !y) return ERROR;
    if (x->data.rects.size() != y->data.rects.size()) return FALSE;
    for (size_t i = 0; i < x->data.rects.size(); ++i)
        if (!EqualRect(&x->data.rects[i], &y->data.rects[i])) return FALSE;
    return TRUE;
}
