// Regions, clipping, origins and the DC state stack.
#include "canvas.h"

#include "gdi/region.h"

#include <algorithm>
#include <climits>
#include <cstdint>

using gditest::Canvas;
using gditest::PictureIs;

namespace {

// kBg and kInk are the only two colours painted on the canvases here; kLegend turns them into '.'
// and '#' so canvas pictures use the same characters as RegionPicture.
const COLORREF kBg = RGB(10, 20, 30);
const COLORREF kInk = RGB(200, 0, 0);
const std::map<COLORREF, char> kLegend = {{kBg, '.'}, {kInk, '#'}};

// The region's pixels on a w x h grid.
std::vector<std::string> RegionPicture(HRGN r, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        // The region is sampled with PtInRegion at each integer point; y picks the row string and
        // x the column, so the strings read like the pictures drawn in the tests.
        for (int x = 0; x < w; ++x) row += PtInRegion(r, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Paints l,t,r,b in kInk through the DC, so the rectangle is in logical coordinates and limited by
// the DC's clip; the brush is deleted right after FillRect so each call leaves no object behind.
void Fill(HDC dc, int l, int t, int r, int b) {
    HBRUSH br = CreateSolidBrush(kInk);
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

}  // namespace

TEST(GdiRegions, RectangleEdgesAreExclusive) {
    HRGN r = CreateRectRgn(2, 3, 5, 7);
    EXPECT_TRUE(PtInRegion(r, 2, 3));
    EXPECT_TRUE(PtInRegion(r, 4, 6));
    // The region holds x 2..4 and y 3..6, so (5, 6) lies on the excluded right edge and (4, 7) on
    // the excluded bottom edge.
    EXPECT_FALSE(PtInRegion(r, 5, 6));
    EXPECT_FALSE(PtInRegion(r, 4, 7));
    EXPECT_FALSE(PtInRegion(r, 1, 3));
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    RECT want{2, 3, 5, 7};
    EXPECT_TRUE(EqualRect(&box, &want));
    RECT touching{5, 3, 8, 7}, overlapping{4, 6, 8, 9};
    // touching shares only the excluded edge x = 5, so it has no pixel in common with the region.
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_TRUE(RectInRegion(r, &overlapping));
    // Moved by (-2, -3), the region becomes 0,0,3,4, so the origin is now its top-left pixel.
    EXPECT_EQ(OffsetRgn(r, -2, -3), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    // The corners are normalised to 1,1,4,4: (1, 1) is inside and (4, 4) is the excluded
    // bottom-right corner.
    EXPECT_TRUE(SetRectRgn(r, 4, 4, 1, 1));  // corners in any order
    EXPECT_TRUE(PtInRegion(r, 1, 1));
    EXPECT_FALSE(PtInRegion(r, 4, 4));
    DeleteObject(r);
}

TEST(GdiRegions, CombineModes) {
    struct {
        int mode;
        int kind;
        std::vector<std::string> picture;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {"......", "......", "..##..", "..##..", "......"}},
        {RGN_OR, COMPLEXREGION, {"####..", "####..", "######", "######", "..####"}},
        {RGN_XOR, COMPLEXREGION, {"####..", "####..", "##..##", "##..##", "..####"}},
        {RGN_DIFF, COMPLEXREGION, {"####..", "####..", "##....", "##....", "......"}},
        {RGN_COPY, SIMPLEREGION, {"####..", "####..", "####..", "####..", "......"}},
    };
    for (auto& c : cases) {
        // a covers 0..3 in both axes and b covers x 2..5, y 2..4, so the 6 x 5 grid holds both;
        // RGN_AND leaves the single square 2,2,4,4 and RGN_COPY copies a and ignores b.
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 5), d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << "mode " << c.mode;
        EXPECT_TRUE(PictureIs(RegionPicture(d, 6, 5), c.picture)) << "mode " << c.mode;
        // The destination may be one of the sources.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind);
        EXPECT_TRUE(EqualRgn(a, d));
        for (HRGN h : {a, b, d}) DeleteObject(h);
    }
    HRGN a = CreateRectRgn(0, 0, 2, 2), e = CreateRectRgn(0, 0, 0, 0);
    // a minus itself leaves nothing, reported as NULLREGION; 99 is no combine mode and gives
    // ERROR.
    EXPECT_EQ(CombineRgn(e, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(e, a, a, 99), ERROR);
    // Splitting and joining again gives the same canonical region.
    HRGN left = CreateRectRgn(0, 0, 1, 2), right = CreateRectRgn(1, 0, 2, 2);
    // The halves touch at x = 1, so the union merges back into one rectangle and compares equal to
    // a.
    EXPECT_EQ(CombineRgn(e, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(e, a));
    for (HRGN h : {a, e, left, right}) DeleteObject(h);
}

// The in-place set operations against a plain pixel set: random rectangle sets on a small grid,
// every operation with a rectangle and with a region, each result checked pixel by pixel and for
// the banded form (which is what makes equal areas compare equal).
TEST(GdiRegions, InPlaceOperationsMatchPixelSetsAndStayBanded) {
    using w32::gdi::RegionData;
    // randomRect reaches right 12 + 6 = 18 and bottom 10 + 4 = 14; moved by 3 these are 21 and 17,
    // still inside 22 x 18.
    const int W = 22, H = 18;  // room for every rectangle below, moved by up to 3 pixels
    using Pixels = std::vector<bool>;
    uint32_t seed = 12345;
    auto next = [&](int n) {
        // A fixed-seed linear congruential step, so every run replays the same 400 rounds; next(n)
        // takes the bits from 16 up and returns 0..n-1.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    // Some rectangles are empty or inverted, which every operation must ignore like FromRect does.
    auto randomRect = [&] {
        int l = 3 + next(10), t = 3 + next(8);
        // Width and height are next(...) - 1, so they can be 0 or -1, giving empty and inverted
        // rectangles.
        return RECT{l, t, l + next(8) - 1, t + next(6) - 1};
    };
    // A pixel is set only when left <= x < right and top <= y < bottom, so empty or inverted
    // rectangles set none.
    auto pixelsOf = [&](const RECT& r) {
        Pixels p(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                p[y * W + x] = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        return p;
    };
    // Built one rectangle at a time, and checked against the same rectangles joined at once.
    auto randomRegion = [&](RegionData& r, Pixels& p) {
        // Both the region and its pixel set are reset; next(5) gives 0..4 rectangles, so some
        // regions stay empty.
        r.Clear();
        p.assign(W * H, false);
        std::vector<RECT> all;
        for (int n = next(5); n > 0; --n) {
            RECT rc = randomRect();
            r.Union(rc);
            all.push_back(rc);
            Pixels q = pixelsOf(rc);
            for (int i = 0; i < W * H; ++i) p[i] = p[i] || q[i];
        }
        // Building all at once must give exactly the same rectangles as the unions one by one, so
        // the stored form does not depend on how it was built.
        RegionData joined = RegionData::FromRects(all);
        EXPECT_TRUE(std::equal(joined.rects.begin(), joined.rects.end(), r.rects.begin(), r.rects.end(),
                               [](const RECT& x, const RECT& y) { return EqualRect(&x, &y) != FALSE; }));
    };
    enum Op { kUnion, kSubtract, kIntersect, kOffset };
    for (int round = 0; round < 400; ++round) {
        RegionData a, b;
        Pixels pa, pb;
        randomRegion(a, pa);
        randomRegion(b, pb);
        // In half the rounds b becomes one rectangle so the RECT overloads are covered as well.
        bool withRect = next(2) == 0;
        if (withRect) {
            RECT rc = randomRect();
            b = RegionData::FromRect(rc);
            pb = pixelsOf(rc);
        }
        Op op = Op(next(4));
        // Offsets lie in -3..3 and are only used by kOffset.
        int dx = next(7) - 3, dy = next(7) - 3;
        // The expected pixels are computed first; kOffset leaves them as they are, and its shift
        // is applied when reading them back below.
        for (int i = 0; i < W * H; ++i) {
            switch (op) {
                case kUnion:
                    pa[i] = pa[i] || pb[i];
                    break;
                case kSubtract:
                    pa[i] = pa[i] && !pb[i];
                    break;
                case kIntersect:
                    pa[i] = pa[i] && pb[i];
                    break;
                case kOffset:
                    break;
            }
        }
        // An empty or inverted rectangle gives FromRect no rectangles, so the empty RECT{3,3,3,3}
        // is passed, matching the empty pixel set pb.
        const RECT rc = b.rects.empty() ? RECT{3, 3, 3, 3} : b.rects[0];
        switch (op) {
            case kUnion:
                withRect ? a.Union(rc) : a.Union(b);
                break;
            case kSubtract:
                withRect ? a.Subtract(rc) : a.Subtract(b);
                break;
            case kIntersect:
                withRect ? a.Intersect(rc) : a.Intersect(b);
                break;
            case kOffset:
                a.Offset(dx, dy);
                break;
        }
        // The banded form is checked before the contents, since Contains and equality rely on it.
        ASSERT_TRUE(a.Banded()) << "round " << round << " op " << op;
        // The scan runs 4 pixels past every side so pixels moved out of the grid by an offset of
        // up to 3 would be caught.
        for (int y = -4; y < H + 4; ++y)
            for (int x = -4; x < W + 4; ++x) {
                // After an offset, (x, y) is inside only if (x - dx, y - dy) was inside before;
                // with dx = 2, x = 5 reads source column 3.
                int sx = op == kOffset ? x - dx : x, sy = op == kOffset ? y - dy : y;
                bool want = sx >= 0 && sx < W && sy >= 0 && sy < H && pa[sy * W + sx];
                ASSERT_EQ(a.Contains(x, y), want)
                    << "round " << round << " op " << op << " at " << x << "," << y;
            }
        RECT box = a.Bounds();
        // Empty must agree with an empty bounding box.
        EXPECT_EQ(a.Empty(), IsRectEmpty(&box) != 0);
    }
}

TEST(GdiRegions, BandedFormIsCheckedWholly) {
    using w32::gdi::RegionData;
    // Each case is a rectangle list taken as it stands; from the cases, bands need non-empty
    // rectangles of one height, sorted intervals that do not touch, no overlap between bands, and
    // touching bands must differ.
    struct Case {
        const char* what;
        std::vector<RECT> rects;
        bool banded;
    } cases[] = {
        {"empty", {}, true},
        {"two bands, two intervals", {{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 1, 4, 3}}, true},
        {"apart bands may repeat", {{0, 0, 2, 1}, {0, 2, 2, 3}}, true},
        {"an empty rectangle", {{0, 0, 2, 1}, {3, 0, 3, 1}}, false},
        {"intervals out of order", {{3, 0, 4, 1}, {0, 0, 2, 1}}, false},
        {"touching intervals", {{0, 0, 2, 1}, {2, 0, 4, 1}}, false},
        {"one band, two heights", {{0, 0, 2, 1}, {3, 0, 4, 2}}, false},
        {"overlapping bands", {{0, 0, 2, 2}, {0, 1, 2, 3}}, false},
        {"touching bands that repeat", {{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 1, 2, 2}, {3, 1, 4, 2}}, false},
        {"the last band repeats", {{0, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 2, 3}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RegionData{c.rects}.Banded(), c.banded) << c.what;
    // Saturation squashes the second interval of the first band away; what is left of the two
    // bands is the same and becomes one rectangle.
    RegionData squashed{{{0, 0, 2, 1}, {5, 0, 10, 1}, {0, 1, 2, 2}}};
    // Moved by INT_MAX - 4, the interval 0..2 becomes INT_MAX-4..INT_MAX-2 while 5..10 saturates
    // to an empty interval at INT_MAX; both bands then hold the same interval and touch, so they
    // merge into one rectangle of rows 0..1.
    squashed.Offset(INT_MAX - 4, 0);
    EXPECT_TRUE(squashed.Banded());
    ASSERT_EQ(squashed.rects.size(), 1u);
    EXPECT_EQ(squashed.rects[0].left, INT_MAX - 4);
    EXPECT_EQ(squashed.rects[0].bottom, 2);
}

TEST(GdiRegions, RoundRectRegion) {
    // Zero corners: exactly the rectangle, right and bottom excluded.
    HRGN r = CreateRoundRectRgn(0, 1, 6, 5, 0, 0);
    EXPECT_TRUE(PictureIs(RegionPicture(r, 7, 6),
                          {".......", "######.", "######.", "######.", "######.", "......."}));
    DeleteObject(r);
    // Rounded: the region covers what RoundRect paints with a one-pixel pen.
    Canvas cv(14, 12, kBg);
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    HBRUSH br = CreateSolidBrush(kInk);
    // The old pen and brush are put back before deleting, because a selected object cannot be
    // deleted (see the SaveDC test).
    HGDIOBJ op = SelectObject(cv.dc, pen), ob = SelectObject(cv.dc, br);
    RoundRect(cv.dc, 1, 1, 13, 11, 6, 6);
    SelectObject(cv.dc, op);
    SelectObject(cv.dc, ob);
    DeleteObject(pen);
    DeleteObject(br);
    r = CreateRoundRectRgn(1, 1, 13, 11, 6, 6);
    EXPECT_TRUE(PictureIs(RegionPicture(r, 14, 12), cv.Picture(kLegend)));
    DeleteObject(r);
    // A huge rounded region cannot be held: a failure, not a crash.
    EXPECT_EQ(CreateEllipticRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX), nullptr);
    HRGN big = CreateRoundRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0);
    ASSERT_NE(big, nullptr);
    // INT_MIN is an included top edge and INT_MAX an excluded right edge, so INT_MAX - 1 is the
    // last column.
    EXPECT_TRUE(PtInRegion(big, INT_MAX - 1, INT_MIN));
    EXPECT_FALSE(PtInRegion(big, INT_MAX, 0));
    // The coordinates clamp instead of wrapping, so the result is still one rectangle.
    EXPECT_EQ(OffsetRgn(big, INT_MAX, INT_MAX), SIMPLEREGION) << "saturates";
    DeleteObject(big);
}

TEST(GdiClipping, ClipRectsAndRegionsLimitDrawing) {
    Canvas cv(8, 5, kBg);
    RECT box;
    EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 5);
    // The clip becomes 1,1,7,4; excluding 3,0,5,3 cuts a notch into its top, leaving columns 1-2
    // and 5-6 in rows 1-2 and columns 1..6 in row 3.
    EXPECT_EQ(IntersectClipRect(cv.dc, 1, 1, 7, 4), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(cv.dc, 3, 0, 5, 3), COMPLEXREGION);
    Fill(cv.dc, 0, 0, 8, 5);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"........", ".##..##.", ".##..##.", ".######.", "........"}));
    EXPECT_EQ(GetClipBox(cv.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 4);
    // (3, 1) is in the excluded notch, so reading it fails.
    EXPECT_EQ(GetPixel(cv.dc, 3, 1), CLR_INVALID) << "outside the clip";
    EXPECT_EQ(SelectClipRgn(cv.dc, nullptr), SIMPLEREGION);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // Once the clip is removed, GetClipRgn reports 0 and leaves r alone.
    EXPECT_EQ(GetClipRgn(cv.dc, r), 0) << "no clip region";
    HRGN clip = CreateRectRgn(6, 0, 8, 1);
    EXPECT_EQ(SelectClipRgn(cv.dc, clip), SIMPLEREGION);
    DeleteObject(clip);  // the DC keeps a copy
    EXPECT_EQ(GetClipRgn(cv.dc, r), 1);
    EXPECT_TRUE(PtInRegion(r, 6, 0));
    HRGN more = CreateRectRgn(0, 4, 1, 5);
    // Adding the pixel at (0, 4), apart from the first rectangle, makes the clip complex.
    EXPECT_EQ(ExtSelectClipRgn(cv.dc, more, RGN_OR), COMPLEXREGION);
    // The canvas goes back to the background first, so only pixels inside the new clip show ink.
    cv.Fill(kBg);
    Fill(cv.dc, 0, 0, 8, 5);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"......##", "........", "........", "........", "#......."}));
    // A null region combined with RGN_AND is rejected.
    EXPECT_EQ(ExtSelectClipRgn(cv.dc, nullptr, RGN_AND), ERROR);
    for (HRGN h : {r, more}) DeleteObject(h);
}

TEST(GdiClipping, ClipIsInDeviceCoordinatesAndOriginsMoveDrawing) {
    Canvas cv(8, 4, kBg);
    POINT old;
    SetViewportOrgEx(cv.dc, 3, 1, &old);
    SetWindowOrgEx(cv.dc, 1, 0, nullptr);
    // Logical (1, 0) is device (3, 1).
    IntersectClipRect(cv.dc, 1, 0, 4, 2);  // device (3, 1)-(6, 3)
    RECT box;
    GetClipBox(cv.dc, &box);
    EXPECT_EQ(box.left, 1) << "GetClipBox answers in logical coordinates";
    EXPECT_EQ(box.top, 0);
    SetViewportOrgEx(cv.dc, 0, 0, nullptr);
    SetWindowOrgEx(cv.dc, 0, 0, nullptr);
    // With both origins back at zero logical equals device, and ink still lands only in columns
    // 3..5, rows 1..2.
    Fill(cv.dc, 0, 0, 8, 4);  // the clip did not move with the origins
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"........", "...###..", "...###..", "........"}));
    POINT pt{2, 2};
    OffsetViewportOrgEx(cv.dc, 5, 0, nullptr);
    // Viewport origin x is now 5, so logical 2 maps to device 7, and DPtoLP maps it back.
    LPtoDP(cv.dc, &pt, 1);
    EXPECT_EQ(pt.x, 7);
    DPtoLP(cv.dc, &pt, 1);
    EXPECT_EQ(pt.x, 2);
}

TEST(GdiSaveDC, RestoresOriginsClipObjectsAndAttributes) {
    gditest::LeakGuard guard;
    Canvas cv(6, 3, kBg);
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    // The first save is level 1 and holds the default state.
    int level = SaveDC(cv.dc);
    EXPECT_EQ(level, 1);
    HGDIOBJ oldPen = SelectObject(cv.dc, pen);
    SetViewportOrgEx(cv.dc, 2, 1, nullptr);
    IntersectClipRect(cv.dc, 0, 0, 1, 1);
    SetTextColor(cv.dc, RGB(1, 2, 3));
    SetBkMode(cv.dc, TRANSPARENT);
    SetROP2(cv.dc, R2_XORPEN);
    // The second save captures the pen, origin, clip, colours, background mode and ROP set above.
    EXPECT_EQ(SaveDC(cv.dc), 2);
    // The pen is selected in the DC, so deleting it fails.
    EXPECT_FALSE(DeleteObject(pen)) << "selected, also in a saved state";
    // -1 restores the newest save (level 2), where the pen is still selected.
    EXPECT_TRUE(RestoreDC(cv.dc, -1));
    EXPECT_EQ(GetCurrentObject(cv.dc, OBJ_PEN), pen);
    // Restoring level 1 brings back the defaults and leaves nothing saved.
    EXPECT_TRUE(RestoreDC(cv.dc, level));
    EXPECT_EQ(GetCurrentObject(cv.dc, OBJ_PEN), oldPen);
    POINT vp;
    GetViewportOrgEx(cv.dc, &vp);
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(GetTextColor(cv.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(cv.dc), OPAQUE);
    EXPECT_EQ(GetROP2(cv.dc), R2_COPYPEN);
    RECT box;
    EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 6);
    // Level 1 was used up by the last restore.
    EXPECT_FALSE(RestoreDC(cv.dc, 1)) << "nothing saved any more";
    // The pen is no longer selected in any state, so deleting it now succeeds.
    EXPECT_TRUE(DeleteObject(pen));
}
