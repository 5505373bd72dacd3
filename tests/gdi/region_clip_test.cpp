// Regions, clipping, origins and the DC state stack.
#include "canvas.h"

#include <climits>

using gditest::Canvas;
using gditest::PictureIs;

namespace {

const COLORREF kBg = RGB(10, 20, 30);
const COLORREF kInk = RGB(200, 0, 0);
const std::map<COLORREF, char> kLegend = {{kBg, '.'}, {kInk, '#'}};

// The region's pixels on a w x h grid.
std::vector<std::string> RegionPicture(HRGN r, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += PtInRegion(r, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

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
    EXPECT_FALSE(PtInRegion(r, 5, 6));
    EXPECT_FALSE(PtInRegion(r, 4, 7));
    EXPECT_FALSE(PtInRegion(r, 1, 3));
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    RECT want{2, 3, 5, 7};
    EXPECT_TRUE(EqualRect(&box, &want));
    RECT touching{5, 3, 8, 7}, overlapping{4, 6, 8, 9};
    EXPECT_FALSE(RectInRegion(r, &touching));
    EXPECT_TRUE(RectInRegion(r, &overlapping));
    EXPECT_EQ(OffsetRgn(r, -2, -3), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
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
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 5), d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << "mode " << c.mode;
        EXPECT_TRUE(PictureIs(RegionPicture(d, 6, 5), c.picture)) << "mode " << c.mode;
        // The destination may be one of the sources.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind);
        EXPECT_TRUE(EqualRgn(a, d));
        for (HRGN h : {a, b, d}) DeleteObject(h);
    }
    HRGN a = CreateRectRgn(0, 0, 2, 2), e = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(e, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(e, a, a, 99), ERROR);
    // Splitting and joining again gives the same canonical region.
    HRGN left = CreateRectRgn(0, 0, 1, 2), right = CreateRectRgn(1, 0, 2, 2);
    EXPECT_EQ(CombineRgn(e, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(e, a));
    for (HRGN h : {a, e, left, right}) DeleteObject(h);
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
    EXPECT_TRUE(PtInRegion(big, INT_MAX - 1, INT_MIN));
    EXPECT_FALSE(PtInRegion(big, INT_MAX, 0));
    EXPECT_EQ(OffsetRgn(big, INT_MAX, INT_MAX), SIMPLEREGION) << "saturates";
    DeleteObject(big);
}

TEST(GdiClipping, ClipRectsAndRegionsLimitDrawing) {
    Canvas cv(8, 5, kBg);
    RECT box;
    EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_EQ(IntersectClipRect(cv.dc, 1, 1, 7, 4), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(cv.dc, 3, 0, 5, 3), COMPLEXREGION);
    Fill(cv.dc, 0, 0, 8, 5);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"........", ".##..##.", ".##..##.", ".######.", "........"}));
    EXPECT_EQ(GetClipBox(cv.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_EQ(GetPixel(cv.dc, 3, 1), CLR_INVALID) << "outside the clip";
    EXPECT_EQ(SelectClipRgn(cv.dc, nullptr), SIMPLEREGION);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(cv.dc, r), 0) << "no clip region";
    HRGN clip = CreateRectRgn(6, 0, 8, 1);
    EXPECT_EQ(SelectClipRgn(cv.dc, clip), SIMPLEREGION);
    DeleteObject(clip);  // the DC keeps a copy
    EXPECT_EQ(GetClipRgn(cv.dc, r), 1);
    EXPECT_TRUE(PtInRegion(r, 6, 0));
    HRGN more = CreateRectRgn(0, 4, 1, 5);
    EXPECT_EQ(ExtSelectClipRgn(cv.dc, more, RGN_OR), COMPLEXREGION);
    cv.Fill(kBg);
    Fill(cv.dc, 0, 0, 8, 5);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"......##", "........", "........", "........", "#......."}));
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
    Fill(cv.dc, 0, 0, 8, 4);  // the clip did not move with the origins
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"........", "...###..", "...###..", "........"}));
    POINT pt{2, 2};
    OffsetViewportOrgEx(cv.dc, 5, 0, nullptr);
    LPtoDP(cv.dc, &pt, 1);
    EXPECT_EQ(pt.x, 7);
    DPtoLP(cv.dc, &pt, 1);
    EXPECT_EQ(pt.x, 2);
}

TEST(GdiSaveDC, RestoresOriginsClipObjectsAndAttributes) {
    gditest::LeakGuard guard;
    Canvas cv(6, 3, kBg);
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    int level = SaveDC(cv.dc);
    EXPECT_EQ(level, 1);
    HGDIOBJ oldPen = SelectObject(cv.dc, pen);
    SetViewportOrgEx(cv.dc, 2, 1, nullptr);
    IntersectClipRect(cv.dc, 0, 0, 1, 1);
    SetTextColor(cv.dc, RGB(1, 2, 3));
    SetBkMode(cv.dc, TRANSPARENT);
    SetROP2(cv.dc, R2_XORPEN);
    EXPECT_EQ(SaveDC(cv.dc), 2);
    EXPECT_FALSE(DeleteObject(pen)) << "selected, also in a saved state";
    EXPECT_TRUE(RestoreDC(cv.dc, -1));
    EXPECT_EQ(GetCurrentObject(cv.dc, OBJ_PEN), pen);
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
    EXPECT_FALSE(RestoreDC(cv.dc, 1)) << "nothing saved any more";
    EXPECT_TRUE(DeleteObject(pen));
}
