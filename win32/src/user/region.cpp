// Rectangle sets for update and visible regions: kept as disjoint rectangles, so a union adds
// only the parts not yet covered and a subtraction splits what it cuts into at most four pieces.
#include "user/user_internal.h"

#include <algorithm>

namespace w32::user {
namespace {

// Appends to `out` the parts of `a` that lie outside `b`.
void Cut(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    RECT i;
    if (!IntersectRect(&i, &a, &b)) {
        out.push_back(a);
        return;
    }
    if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

}  // namespace

RECT Region::Bounds() const {
    RECT b{};
    for (const RECT& r : rects_) UnionRect(&b, &b, &r);
    return b;
}

void Region::Add(const RECT& r) {
    if (IsRectEmpty(&r)) return;
    std::vector<RECT> pieces{r};
    for (const RECT& have : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) Cut(p, have, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& r) {
    for (const RECT& x : r.rects_) Add(x);
}

void Region::Subtract(const RECT& r) {
    if (IsRectEmpty(&r)) return;
    std::vector<RECT> next;
    for (const RECT& have : rects_) Cut(have, r, next);
    rects_.swap(next);
}

void Region::Subtract(const Region& r) {
    for (const RECT& x : r.rects_) Subtract(x);
}

void Region::Intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& have : rects_) {
        RECT i;
        if (IntersectRect(&i, &have, &r)) next.push_back(i);
    }
    rects_.swap(next);
}

void Region::Intersect(const Region& r) {
    std::vector<RECT> next;
    for (const RECT& have : rects_)
        for (const RECT& o : r.rects_) {
            RECT i;
            if (IntersectRect(&i, &have, &o)) next.push_back(i);  // pieces of disjoint sets stay disjoint
        }
    rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) OffsetRect(&r, dx, dy);
}

bool Region::Contains(POINT p) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return PtInRect(&r, p); });
}

bool Region::Intersects(const RECT& r) const {
    RECT i;
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& x) { return IntersectRect(&i, &x, &r); });
}

}  // namespace w32::user
