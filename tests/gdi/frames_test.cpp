// The frames the application draws, segment by segment as its description gives them, and the
// magnifier's picture: the pixel rules together.
#include "canvas.h"

using gditest::Canvas;
using gditest::PictureIs;

namespace {

const COLORREF kBg = RGB(204, 204, 204);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kLight = RGB(255, 255, 255);
const std::map<COLORREF, char> kLegend = {{kBg, '.'}, {kShadow, 'g'}, {kLight, 'w'}};

void Segment(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

struct Pens {
    explicit Pens(HDC dc_)
        : dc(dc_), shadow(CreatePen(PS_SOLID, 1, kShadow)), light(CreatePen(PS_SOLID, 1, kLight)) {
        old = SelectObject(dc, shadow);
    }
    ~Pens() {
        SelectObject(dc, old);
        DeleteObject(shadow);
        DeleteObject(light);
    }
    HDC dc;
    HPEN shadow, light;
    HGDIOBJ old;
};

void EtchedFrame(HDC dc, int L, int T, int R, int B) {
    Pens pens(dc);
    SelectObject(dc, pens.shadow);
    Segment(dc, L, T, R - 1, T);
    Segment(dc, L, T, L, B - 1);
    Segment(dc, L, B - 2, R - 1, B - 2);
    Segment(dc, R - 2, B - 1, R - 2, T);
    SelectObject(dc, pens.light);
    Segment(dc, L, B - 1, R - 1, B - 1);
    Segment(dc, R - 1, B - 1, R - 1, T);
    Segment(dc, L + 1, T + 1, R - 2, T + 1);
    Segment(dc, L + 1, T + 1, L + 1, B - 2);
}

void SampleFrame(HDC dc, int L, int T, int R, int B) {
    Pens pens(dc);
    SelectObject(dc, pens.shadow);
    Segment(dc, L - 1, T - 1, R, T - 1);
    Segment(dc, L - 1, T - 1, L - 1, B);
    Segment(dc, L - 1, B - 1, R, B - 1);
    Segment(dc, R - 1, T - 1, R - 1, B - 1);
    SelectObject(dc, pens.light);
    Segment(dc, L, T, R - 1, T);
    Segment(dc, L, T, L, B - 1);
    Segment(dc, L, B, R, B);
    Segment(dc, R, T - 1, R, B - 1);
}

}  // namespace

// Grey outside and white inside along the top and the left, white outside and grey inside along
// the bottom and the right; the top-right corner stays unpainted.
TEST(GdiFrames, EtchedFrame) {
    Canvas cv(10, 8, kBg);
    EtchedFrame(cv.dc, 1, 1, 9, 7);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {
                                                   "..........",
                                                   ".ggggggg..",
                                                   ".gwwwwwgw.",
                                                   ".gw....gw.",
                                                   ".gw....gw.",
                                                   ".gggggggw.",
                                                   ".wwwwwwww.",
                                                   "..........",
                                               }));
}

// A grey line just outside the rectangle and a white one on its first row and column along the top
// and the left; a grey line on its last row and column and a white one just outside along the
// bottom and the right.
TEST(GdiFrames, SampleFrame) {
    Canvas cv(10, 8, kBg);
    SampleFrame(cv.dc, 2, 2, 8, 6);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {
                                                   "..........",
                                                   ".gggggggw.",
                                                   ".gwwwwwgw.",
                                                   ".gw....gw.",
                                                   ".gw....gw.",
                                                   ".ggggggg..",
                                                   "..wwwwww..",
                                                   "..........",
                                               }));
}

// The colour swatch: a grey outline with a white inside at 5 pixels in, the colour 6 pixels in, and
// the sample frame round the client area, whose outside half falls off the surface.
TEST(GdiFrames, ColourSwatch) {
    const int W = 16, H = 14;
    const COLORREF color = RGB(255, 128, 0);
    Canvas cv(W, H, kBg);
    Pens pens(cv.dc);                      // grey pen selected
    Rectangle(cv.dc, 5, 5, W - 5, H - 5);  // default white brush
    HBRUSH fill = CreateSolidBrush(color);
    RECT inner{6, 6, W - 6, H - 6};
    FillRect(cv.dc, &inner, fill);
    DeleteObject(fill);
    SampleFrame(cv.dc, 0, 0, W, H);
    auto legend = kLegend;
    legend[color] = 'c';
    EXPECT_TRUE(PictureIs(cv.Picture(legend), {
                                                  "wwwwwwwwwwwwwwwg",
                                                  "w..............g",
                                                  "w..............g",
                                                  "w..............g",
                                                  "w..............g",
                                                  "w....gggggg....g",
                                                  "w....gccccg....g",
                                                  "w....gccccg....g",
                                                  "w....gggggg....g",
                                                  "w..............g",
                                                  "w..............g",
                                                  "w..............g",
                                                  "w..............g",
                                                  "gggggggggggggggg",
                                              }));
}

// The magnifier: 13 x 13 pixels stretched ten times over 130 x 130, a 2-pixel grey Rectangle(1, 1,
// 130, 130), a 1-pixel white Rectangle(2, 2, 129, 129), and a 2-pixel R2_NOT Rectangle(60, 60, 70,
// 70) round the block of the centre pixel, all with the hollow brush.
TEST(GdiFrames, MagnifierPicture) {
    gditest::LeakGuard guard;
    auto source = [](int i, int j) { return RGB(i * 19, j * 19, 100); };
    Canvas src(13, 13);
    for (int j = 0; j < 13; ++j)
        for (int i = 0; i < 13; ++i) src.Set(i, j, source(i, j));
    Canvas cv(130, 130, kBg);
    ASSERT_TRUE(StretchBlt(cv.dc, 0, 0, 130, 130, src.dc, 0, 0, 13, 13, SRCCOPY));
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) ASSERT_EQ(cv.At(x, y), source(x / 10, y / 10)) << x << "," << y;

    struct Step {
        int width;
        COLORREF color;
        int rop;
        RECT r;
    } steps[] = {{2, RGB(128, 128, 128), R2_COPYPEN, {1, 1, 130, 130}},
                 {1, RGB(255, 255, 255), R2_COPYPEN, {2, 2, 129, 129}},
                 {2, RGB(100, 100, 100), R2_NOT, {60, 60, 70, 70}}};
    for (const Step& s : steps) {
        HPEN pen = CreatePen(PS_SOLID, s.width, s.color);
        HGDIOBJ op = SelectObject(cv.dc, pen);
        HGDIOBJ ob = SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
        int oldRop = SetROP2(cv.dc, s.rop);
        Rectangle(cv.dc, s.r.left, s.r.top, s.r.right, s.r.bottom);
        SetROP2(cv.dc, oldRop);
        SelectObject(cv.dc, op);
        SelectObject(cv.dc, ob);
        DeleteObject(pen);
    }
    auto in = [](int v, int a, int b) { return v >= a && v < b; };
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) {
            COLORREF want = source(x / 10, y / 10);
            if (x <= 1 || y <= 1 || x == 129 || y == 129)
                want = RGB(128, 128, 128);
            else if (x == 2 || y == 2 || x == 128 || y == 128)
                want = RGB(255, 255, 255);
            else if (in(x, 59, 71) && in(y, 59, 71) && !(in(x, 61, 69) && in(y, 61, 69)))
                want = ~want & 0xFFFFFF;
            ASSERT_EQ(cv.At(x, y), want) << x << "," << y;
        }
    // The ring straddles the edge of the centre pixel's block (60..69): one pixel out, one in.
    EXPECT_EQ(cv.At(59, 65), ~source(5, 6) & 0xFFFFFF);
    EXPECT_EQ(cv.At(60, 65), ~source(6, 6) & 0xFFFFFF);
    EXPECT_EQ(cv.At(61, 65), source(6, 6));
    EXPECT_EQ(cv.At(68, 65), source(6, 6));
    EXPECT_EQ(cv.At(69, 65), ~source(6, 6) & 0xFFFFFF);
    EXPECT_EQ(cv.At(70, 65), ~source(7, 6) & 0xFFFFFF);
    EXPECT_EQ(cv.At(71, 65), source(7, 6));
    EXPECT_TRUE(W32SaveDCPng(cv.dc, gditest::ScreenshotPath("gdi_magnifier.png").c_str()));
}
