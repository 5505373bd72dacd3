// Whole-surface sweeps of the drawing primitives on tiny DIBs: the expected pixels, and no other.
#include "canvas.h"

#include <climits>
#include <functional>

using gditest::Canvas;
using gditest::PictureIs;

namespace {

// The test colours differ from one another, so every painted pixel maps to exactly one legend
// character.
const COLORREF kBg = RGB(10, 20, 30);
const COLORREF kPen = RGB(200, 0, 0);
const COLORREF kBrush = RGB(0, 200, 0);
const std::map<COLORREF, char> kLegend = {{kBg, '.'}, {kPen, '#'}, {kBrush, 'o'}};

// Runs `draw` with a pen and brush of the test colours selected (deselected and deleted after).
void WithPenBrush(HDC dc, int penStyle, int width, bool brush, const std::function<void()>& draw) {
    HPEN pen = CreatePen(penStyle, width, kPen);
    // The stock NULL_BRUSH stands in when no fill is wanted; deleting a stock object still returns
    // TRUE, so the check at the end holds either way.
    HBRUSH br = brush ? CreateSolidBrush(kBrush) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, br);
    draw();
    // The previous objects go back in before deletion, because selected objects cannot be deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(br));
}

// A table row: a trace name, the surface size, the pen style and width, whether a brush fills, the
// drawing call, and the expected picture rows from top to bottom, one character per pixel.
struct Case {
    const char* name;
    int w, h;
    int penStyle, penWidth;
    bool brush;
    std::function<void(HDC)> draw;
    std::vector<std::string> expected;
};

// Each case gets a fresh canvas and its own leak guard, so a leak or wrong pixel is reported under
// that case's name.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gditest::LeakGuard guard;
        Canvas cv(c.w, c.h, kBg);
        WithPenBrush(cv.dc, c.penStyle, c.penWidth, c.brush, [&] { c.draw(cv.dc); });
        EXPECT_TRUE(PictureIs(cv.Picture(kLegend), c.expected));
    }
}

// MoveToEx then LineTo, which paints from the first point up to but not including the second.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

}  // namespace

// The case tables keep one case per few lines, pictures together: laid out by hand.
// clang-format off
TEST(GdiLines, StopBeforeTheEndPoint) {
    // The end point is never painted: 1 to 6 fills columns 1 to 5, and 6 to 1 fills 6 down to 2.
    // Shallow slope traced: y = x / 2 gives 0, 0.5, 1, 1.5, 2, 2.5 for x = 0 to 5; the halves
    // round towards the start, giving rows 0, 0, 1, 1, 2, 2, and x = 6 is the end point. The
    // 2-pixel diagonal stamps a 2 x 2 square at each step.
    RunCases({
        {"horizontal, left to right", 8, 3, PS_SOLID, 1, false, [](HDC dc) { Line(dc, 1, 1, 6, 1); },
         {"........", ".#####..", "........"}},
        {"horizontal, right to left", 8, 3, PS_SOLID, 1, false, [](HDC dc) { Line(dc, 6, 1, 1, 1); },
         {"........", "..#####.", "........"}},
        {"vertical, upwards", 4, 6, PS_SOLID, 1, false, [](HDC dc) { Line(dc, 2, 4, 2, 0); },
         {"....", "..#.", "..#.", "..#.", "..#.", "...."}},
        {"diagonal", 6, 6, PS_SOLID, 1, false, [](HDC dc) { Line(dc, 0, 0, 5, 5); },
         {"#.....", ".#....", "..#...", "...#..", "....#.", "......"}},
        // Rule: the minor coordinate rounds to the nearest pixel, exact halves towards the start.
        {"shallow slope", 8, 4, PS_SOLID, 1, false, [](HDC dc) { Line(dc, 0, 0, 6, 3); },
         {"##......", "..##....", "....##..", "........"}},
        {"zero length draws nothing", 4, 3, PS_SOLID, 1, false, [](HDC dc) { Line(dc, 1, 1, 1, 1); },
         {"....", "....", "...."}},
        {"null pen draws nothing", 4, 3, PS_NULL, 1, false, [](HDC dc) { Line(dc, 0, 1, 4, 1); },
         {"....", "....", "...."}},
        // Wide pens are centred: a 2-pixel line at x = 2 covers columns 1 and 2, flat ends.
        {"2-pixel vertical", 6, 7, PS_SOLID, 2, false, [](HDC dc) { Line(dc, 2, 1, 2, 5); },
         {"......", ".##...", ".##...", ".##...", ".##...", "......", "......"}},
        {"2-pixel horizontal", 8, 5, PS_SOLID, 2, false, [](HDC dc) { Line(dc, 1, 2, 6, 2); },
         {"........", ".#####..", ".#####..", "........", "........"}},
        {"3-pixel horizontal", 8, 5, PS_SOLID, 3, false, [](HDC dc) { Line(dc, 1, 2, 6, 2); },
         {"........", ".#####..", ".#####..", ".#####..", "........"}},
        {"2-pixel diagonal stamps 2x2 squares", 7, 6, PS_SOLID, 2, false, [](HDC dc) { Line(dc, 1, 1, 4, 4); },
         {"##.....", "###....", ".###...", "..##...", ".......", "......."}},
        {"polyline joins without a gap and skips its last point", 7, 5, PS_SOLID, 1, false,
         [](HDC dc) {
             // The corner (5, 1) ends the first segment without being painted and starts the
             // second, which paints it; the final point (5, 4) is skipped, so column 5 fills rows
             // 1 to 3.
             POINT pts[] = {{1, 1}, {5, 1}, {5, 4}};
             Polyline(dc, pts, 3);
         },
         {".......", ".#####.", ".....#.", ".....#.", "......."}},
    });
}

TEST(GdiLines, CurrentPositionFollowsLineTo) {
    Canvas cv(4, 4);
    POINT old{};
    MoveToEx(cv.dc, 1, 2, &old);
    // A new DC's current position is the origin.
    EXPECT_EQ(old.x, 0);
    LineTo(cv.dc, 3, 3);
    POINT pos{};
    // LineTo moves the current position to its end point even though that pixel is not painted.
    ASSERT_TRUE(GetCurrentPositionEx(cv.dc, &pos));
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 3);
}

TEST(GdiLines, DottedPenPaintsGapsInOpaqueModeOnly) {
    // The dot pattern runs 3 on, 3 off from the start point; in OPAQUE mode the gaps take the
    // background colour, set to the brush colour so they show as 'o'. Column 13 is the end point
    // and stays untouched.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas cv(14, 1, kBg);
        SetBkColor(cv.dc, kBrush);
        SetBkMode(cv.dc, mode);
        WithPenBrush(cv.dc, PS_DOT, 1, false, [&] { Line(cv.dc, 0, 0, 13, 0); });
        EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {mode == OPAQUE ? "###ooo###ooo#." : "###...###...#."}));
    }
}

TEST(GdiRectangle, PixelRules) {
    // Rectangle(1, 1, 6, 5) outlines columns 1 to 5 and rows 1 to 4; without a pen the fill stops
    // one short again, at column 4 and row 3. A 2-pixel pen on (2, 2, 7, 7) spans columns 1 to 7
    // with the brush in 3 to 5; a 3-pixel pen on (3, 3, 8, 8) spans 2 to 8 and, with no brush,
    // leaves the single centre pixel (5, 5). PS_INSIDEFRAME keeps both pixels of its width inside
    // columns 1 to 6.
    RunCases({
        {"1-pixel pen on the outermost columns and rows, brush inside", 8, 6, PS_SOLID, 1, true,
         [](HDC dc) { Rectangle(dc, 1, 1, 6, 5); },
         {"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}},
        {"NULL_PEN fills up to but not including the last column and row", 8, 6, PS_NULL, 1, true,
         [](HDC dc) { Rectangle(dc, 1, 1, 6, 5); },
         {"........", ".oooo...", ".oooo...", ".oooo...", "........", "........"}},
        {"swapped corners draw the same rectangle", 8, 6, PS_SOLID, 1, true, [](HDC dc) { Rectangle(dc, 6, 5, 1, 1); },
         {"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}},
        {"2-pixel pen centred on the edges", 10, 10, PS_SOLID, 2, true, [](HDC dc) { Rectangle(dc, 2, 2, 7, 7); },
         {"..........", ".#######..", ".#######..", ".##ooo##..", ".##ooo##..", ".##ooo##..", ".#######..",
          ".#######..", "..........", ".........."}},
        {"3-pixel pen", 11, 11, PS_SOLID, 3, false, [](HDC dc) { Rectangle(dc, 3, 3, 8, 8); },
         {"...........", "...........", "..#######..", "..#######..", "..#######..", "..###.###..", "..#######..",
          "..#######..", "..#######..", "...........", "..........."}},
        {"inside-frame pen stays within the bounds", 8, 8, PS_INSIDEFRAME, 2, true,
         [](HDC dc) { Rectangle(dc, 1, 1, 7, 7); },
         {"........", ".######.", ".######.", ".##oo##.", ".##oo##.", ".######.", ".######.", "........"}},
        {"empty rectangle draws nothing", 4, 4, PS_SOLID, 1, true, [](HDC dc) { Rectangle(dc, 1, 1, 1, 3); },
         {"....", "....", "....", "...."}},
    });
}

TEST(GdiRectangle, Rop2NotInvertsEveryPixelOfTheFigureOnce) {
    Canvas cv(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) cv.Set(x, y, RGB(x * 20, y * 20, 77));
    std::vector<uint32_t> before(cv.bits, cv.bits + 144);
    // Brush and pen both invert; no pixel may be hit twice.
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(100, 100, 100));
    HGDIOBJ op = SelectObject(cv.dc, pen);
    HGDIOBJ ob = SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    // The previous mode returned is the default, R2_COPYPEN.
    EXPECT_EQ(SetROP2(cv.dc, R2_NOT), R2_COPYPEN);
    Rectangle(cv.dc, 3, 3, 9, 9);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;  // pen [2,4) and [8,10), brush between
            // Inverting flips the low 24 bits; pixels outside the figure must keep their original
            // value.
            uint32_t want = inside ? (~before[y * 12 + x] & 0xFFFFFF) : before[y * 12 + x];
            ASSERT_EQ(cv.bits[y * 12 + x] & 0xFFFFFF, want) << x << "," << y;
        }
    // A second draw inverts each pixel back, which holds only if no pixel was hit twice in one
    // draw.
    Rectangle(cv.dc, 3, 3, 9, 9);  // twice restores
    EXPECT_TRUE(std::equal(before.begin(), before.end(), cv.bits));
    SelectObject(cv.dc, op);
    SelectObject(cv.dc, ob);
    DeleteObject(pen);
}

TEST(GdiRop2, TableOfModes) {
    // Worked example for R2_XORPEN: 0x0F ^ 0x33 = 0x3C, 0xF0 ^ 0x0F = 0xFF, 0x55 ^ 0xFF = 0xAA.
    const COLORREF dst = RGB(0x0F, 0xF0, 0x55), pen = RGB(0x33, 0x0F, 0xFF);
    struct {
        int rop;
        COLORREF want;
    } cases[] = {
        {R2_COPYPEN, pen},
        {R2_NOT, RGB(0xF0, 0x0F, 0xAA)},
        {R2_XORPEN, RGB(0x3C, 0xFF, 0xAA)},
        {R2_NOTXORPEN, RGB(0xC3, 0x00, 0x55)},
        {R2_BLACK, RGB(0, 0, 0)},
        {R2_WHITE, RGB(255, 255, 255)},
        {R2_MERGEPEN, RGB(0x3F, 0xFF, 0xFF)},
        {R2_MASKPEN, RGB(0x03, 0x00, 0x55)},
        {R2_NOP, dst},
        {R2_NOTCOPYPEN, RGB(0xCC, 0xF0, 0x00)},
    };
    for (auto& c : cases) {
        Canvas cv(3, 1, dst);
        HPEN p = CreatePen(PS_SOLID, 1, pen);
        HGDIOBJ old = SelectObject(cv.dc, p);
        SetROP2(cv.dc, c.rop);
        // A line from column 1 to 2 paints only column 1, so columns 0 and 2 must keep the
        // destination colour.
        Line(cv.dc, 1, 0, 2, 0);
        EXPECT_EQ(cv.At(1, 0), c.want) << "rop " << c.rop;
        EXPECT_EQ(cv.At(0, 0), dst);
        EXPECT_EQ(cv.At(2, 0), dst);
        SelectObject(cv.dc, old);
        DeleteObject(p);
    }
    Canvas cv(1, 1);
    // Mode 0 is refused with a 0 return, and the current mode stays R2_COPYPEN.
    EXPECT_EQ(SetROP2(cv.dc, 0), 0) << "an unknown mode is refused";
    EXPECT_EQ(GetROP2(cv.dc), R2_COPYPEN);
}

// Checks the classic ellipse shape on a whole surface: inside the bounds less the right and bottom
// edge, touching all four sides, symmetric, a closed outline with the brush only inside it.
void ExpectEllipseShape(const Canvas& cv, int l, int t, int r, int b, bool pen) {
    // With a pen the last painted column and row are r - 1 and b - 1; with no pen the fill stops
    // one pixel sooner. For Ellipse(2, 2, 13, 12) with a pen that is columns 2 to 12 and rows 2 to
    // 11.
    int right = pen ? r - 1 : r - 2, bottom = pen ? b - 1 : b - 2;
    bool touches[4] = {};
    for (int y = 0; y < cv.h; ++y)
        for (int x = 0; x < cv.w; ++x) {
            COLORREF c = cv.At(x, y);
            if (c == kBg) continue;
            ASSERT_TRUE(x >= l && x <= right && y >= t && y <= bottom) << "painted outside at " << x << "," << y;
            touches[0] |= x == l, touches[1] |= x == right, touches[2] |= y == t, touches[3] |= y == bottom;
            // The mirror of x about the painted span is l + right - x, and likewise t + bottom - y
            // for rows.
            ASSERT_EQ(cv.At(l + right - x, y), c) << "not mirrored left-right at " << x << "," << y;
            ASSERT_EQ(cv.At(x, t + bottom - y), c) << "not mirrored top-bottom at " << x << "," << y;
            // With a pen, every brush pixel must have painted neighbours on all four sides, which
            // means the outline is closed.
            if (c == kBrush && pen) {
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    ASSERT_NE(cv.At(x + dx, y + dy), kBg) << "brush touches the outside at " << x << "," << y;
            }
        }
    // The shape must reach each edge of its span, not merely stay inside it.
    EXPECT_TRUE(touches[0] && touches[1] && touches[2] && touches[3]);
}

TEST(GdiEllipse, StaysInsideItsBoundsLessTheRightAndBottomEdges) {
    for (int penStyle : {PS_SOLID, PS_NULL}) {
        Canvas cv(16, 14, kBg);
        WithPenBrush(cv.dc, penStyle, 1, true, [&] { Ellipse(cv.dc, 2, 2, 13, 12); });
        SCOPED_TRACE(penStyle == PS_SOLID ? "solid pen" : "null pen");
        ExpectEllipseShape(cv, 2, 2, 13, 12, penStyle == PS_SOLID);
    }
}

TEST(GdiEllipse, SmallCircle) {
    // A regression picture of the classic 7 x 7 circle.
    Canvas cv(9, 9, kBg);
    // The box 1 to 8 makes a circle painted over columns and rows 1 to 7.
    WithPenBrush(cv.dc, PS_SOLID, 1, true, [&] { Ellipse(cv.dc, 1, 1, 8, 8); });
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {".........", "...###...", "..#ooo#..", ".#ooooo#.", ".#ooooo#.",
                                                ".#ooooo#.", "..#ooo#..", "...###...", "........."}));
}

TEST(GdiEllipse, WidePenGrowsHalfItsWidthOutwards) {
    Canvas cv(18, 16, kBg);
    WithPenBrush(cv.dc, PS_SOLID, 2, true, [&] { Ellipse(cv.dc, 3, 3, 14, 13); });
    // The outline centre box is [3, 13] x [3, 12]; a 2-pixel pen reaches one pixel further out.
    ExpectEllipseShape(cv, 2, 2, 15, 14, true);
}

TEST(GdiRoundRect, CornersAreCutAndEdgesAreStraight) {
    Canvas cv(14, 12, kBg);
    WithPenBrush(cv.dc, PS_SOLID, 1, true, [&] { RoundRect(cv.dc, 1, 1, 13, 11, 6, 6); });
    ExpectEllipseShape(cv, 1, 1, 13, 11, true);
    // With 6 x 6 corner ellipses the curve takes three pixels at each end, so (1, 1) stays
    // background while rows 4 to 6 of the left edge and columns 4 to 9 of the top edge are
    // straight.
    EXPECT_EQ(cv.At(1, 1), kBg) << "corner cut";
    for (int y = 4; y <= 6; ++y) EXPECT_EQ(cv.At(1, y), kPen) << "straight left edge, row " << y;
    for (int x = 4; x <= 9; ++x) EXPECT_EQ(cv.At(x, 1), kPen) << "straight top edge, column " << x;
    // Zero-sized corners make a plain rectangle.
    Canvas plain(8, 6, kBg), rect(8, 6, kBg);
    WithPenBrush(plain.dc, PS_SOLID, 1, true, [&] { RoundRect(plain.dc, 1, 1, 7, 5, 0, 0); });
    WithPenBrush(rect.dc, PS_SOLID, 1, true, [&] { Rectangle(rect.dc, 1, 1, 7, 5); });
    // RoundRect with zero corner sizes must match Rectangle pixel for pixel.
    EXPECT_EQ(plain.Picture(kLegend), rect.Picture(kLegend));
}

TEST(GdiPolygon, FillsInsideAndOutlinesEveryVertex) {
    // Null-pen triangle: the fill keeps the left and top edges and drops the right and bottom, so
    // row 1 runs from column 1 to 6, not 7. With a pen the closed outline paints every vertex,
    // including the tip of the thumb at (7, 14).
    RunCases({
        {"null pen: left and top edges in, right and bottom out", 9, 9, PS_NULL, 1, true,
         [](HDC dc) {
             POINT pts[] = {{1, 1}, {7, 1}, {1, 7}};
             Polygon(dc, pts, 3);
         },
         {".........", ".oooooo..", ".ooooo...", ".oooo....", ".ooo.....", ".oo......", ".o.......", ".........",
          "........."}},
        {"square with a pen includes all four corners", 7, 7, PS_SOLID, 1, true,
         [](HDC dc) {
             POINT pts[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
             Polygon(dc, pts, 4);
         },
         {".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#ooo#.", ".#####.", "......."}},
        {"the slider thumb: a pentagon flat at the top with its tip at (7, 14)", 15, 15, PS_SOLID, 1, true,
         [](HDC dc) {
             POINT pts[] = {{0, 0}, {0, 7}, {7, 14}, {14, 7}, {14, 0}};
             Polygon(dc, pts, 5);
         },
         {"###############",
          "#ooooooooooooo#",
          "#ooooooooooooo#",
          "#ooooooooooooo#",
          "#ooooooooooooo#",
          "#ooooooooooooo#",
          "#ooooooooooooo#",
          "#ooooooooooooo#",
          ".#ooooooooooo#.",
          "..#ooooooooo#..",
          "...#ooooooo#...",
          "....#ooooo#....",
          ".....#ooo#.....",
          "......#o#......",
          ".......#......."}},
    });
}

TEST(GdiFills, FillRectFrameRectInvertRectPatBlt) {
    const COLORREF white = RGB(255, 255, 255);
    std::map<COLORREF, char> legend = {{kBg, '.'}, {kBrush, 'o'}, {white, 'w'}, {RGB(245, 235, 225), 'i'},
                                       {RGB(0, 0, 0), 'k'}};
    // The brush is passed in so each case can use it directly or select it first.
    struct FillCase {
        const char* name;
        std::function<void(HDC, HBRUSH)> draw;
        std::vector<std::string> expected;
    } cases[] = {
        {"FillRect excludes right and bottom and ignores ROP2",
         [](HDC dc, HBRUSH br) {
             // The brush colour copies through unchanged despite R2_NOT being set.
             SetROP2(dc, R2_NOT);
             RECT r{1, 1, 4, 3};
             FillRect(dc, &r, br);
         },
         {"......", ".ooo..", ".ooo..", "......"}},
        {"FrameRect draws a one-pixel border inside the rectangle",
         [](HDC dc, HBRUSH br) {
             // {1, 0, 5, 4} frames columns 1 to 4 and rows 0 to 3; the right and bottom values are
             // exclusive.
             RECT r{1, 0, 5, 4};
             FrameRect(dc, &r, br);
         },
         {".oooo.", ".o..o.", ".o..o.", ".oooo."}},
        {"InvertRect",
         [](HDC dc, HBRUSH) {
             // Columns 2 and 3 and rows 1 to 3 become the inverted background, 'i'.
             RECT r{2, 1, 4, 4};
             InvertRect(dc, &r);
         },
         {"......", "..ii..", "..ii..", "..ii.."}},
        {"PatBlt with negative sizes and the DC's brush",
         [](HDC dc, HBRUSH br) {
             HGDIOBJ old = SelectObject(dc, br);
             // Negative extents are measured back from the start point: x from 4 - 3 = 1 up to 4,
             // y from 3 - 2 = 1 up to 3.
             PatBlt(dc, 4, 3, -3, -2, PATCOPY);
             PatBlt(dc, 0, 3, 1, 1, WHITENESS);
             PatBlt(dc, 5, 3, 1, 1, BLACKNESS);
             PatBlt(dc, 5, 0, 1, 1, DSTINVERT);
             SelectObject(dc, old);
         },
         {".....i", ".ooo..", ".ooo..", "w....k"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas cv(6, 4, kBg);
        HBRUSH br = CreateSolidBrush(kBrush);
        c.draw(cv.dc, br);
        // The brush is already deselected or was never selected, so deleting it before checking
        // the picture is allowed.
        DeleteObject(br);
        EXPECT_TRUE(PictureIs(cv.Picture(legend), c.expected));
    }
}

TEST(GdiFills, FillRectTakesASystemColourIndexPlusOne) {
    Canvas cv(3, 1, kBg);
    RECT a{0, 0, 1, 1}, b{1, 0, 2, 1};
    // A system colour index plus one stands in for a brush handle.
    EXPECT_TRUE(FillRect(cv.dc, &a, reinterpret_cast<HBRUSH>(COLOR_3DSHADOW + 1)));
    EXPECT_TRUE(FillRect(cv.dc, &b, reinterpret_cast<HBRUSH>(COLOR_3DHIGHLIGHT + 1)));
    EXPECT_NE(cv.At(0, 0), kBg);
    EXPECT_NE(cv.At(0, 0), cv.At(1, 0));
    EXPECT_EQ(cv.At(2, 0), kBg);
    EXPECT_FALSE(FillRect(cv.dc, &a, reinterpret_cast<HBRUSH>(0x12345678))) << "a forged brush is refused";
}

TEST(GdiFills, PatternBrushTilesFromTheBrushOrigin) {
    // A 2 x 2 monochrome pattern: its black bits take the text colour, white ones the background.
    const BYTE rows[] = {0x40, 0, 0x80, 0};  // .# / #.
    HBITMAP pat = CreateBitmap(2, 2, 1, 1, rows);
    HBRUSH br = CreatePatternBrush(pat);
    ASSERT_NE(br, nullptr);
    EXPECT_TRUE(DeleteObject(pat)) << "the brush keeps its own copy";
    Canvas cv(5, 3, kBg);
    SetTextColor(cv.dc, kPen);
    SetBkColor(cv.dc, kBrush);
    RECT r{0, 0, 5, 2};
    FillRect(cv.dc, &r, br);
    // With the brush origin at x = 1, pattern column 0 lands on surface column 1, so row 2, which
    // repeats pattern row 0, reads "o#o#o" instead of "#o#o#".
    SetBrushOrgEx(cv.dc, 1, 0, nullptr);
    RECT r2{0, 2, 5, 3};
    FillRect(cv.dc, &r2, br);
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"#o#o#", "o#o#o", "o#o#o"})) << "row 2 shifted one column";
    DeleteObject(br);
}

TEST(GdiFills, FocusRectInvertsEveryOtherFramePixelAndUndoesItself) {
    // The black background makes each inverted pixel white, so the picture shows exactly which
    // frame pixels were touched.
    Canvas cv(8, 6, RGB(0, 0, 0));
    RECT r{1, 1, 7, 5};
    DrawFocusRect(cv.dc, &r);
    std::map<COLORREF, char> legend = {{RGB(0, 0, 0), '.'}, {RGB(255, 255, 255), 'x'}};
    EXPECT_TRUE(PictureIs(cv.Picture(legend), {"........", ".x.x.x..", "......x.", ".x......", "..x.x.x.", "........"}));
    DrawFocusRect(cv.dc, &r);
    // Inversion is its own inverse, so a second call must restore every pixel.
    EXPECT_TRUE(PictureIs(cv.Picture(legend), {"........", "........", "........", "........", "........", "........"}));
}

TEST(GdiFills, DrawEdgeUsesTheClassicColoursAndAdjusts) {
    Canvas cv(6, 5, kBg);
    // Reads a system colour by filling a 1 x 1 probe through its index plus one, so the checks
    // depend on no particular colour values.
    auto sys = [&](int index) {
        Canvas probe(1, 1);
        RECT one{0, 0, 1, 1};
        FillRect(probe.dc, &one, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(index + 1)));
        return probe.At(0, 0);
    };
    RECT r{0, 0, 6, 5};
    // BF_ADJUST shrinks the rectangle by the two-pixel edge: left and top 0 become 2, right 6
    // becomes 4, bottom 5 becomes 3.
    ASSERT_TRUE(DrawEdge(cv.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(cv.At(0, 0), sys(COLOR_3DSHADOW)) << "outer top-left";
    EXPECT_EQ(cv.At(5, 4), sys(COLOR_3DHIGHLIGHT)) << "outer bottom-right";
    EXPECT_EQ(cv.At(5, 0), sys(COLOR_3DHIGHLIGHT)) << "bottom-right colour owns the top-right corner";
    EXPECT_EQ(cv.At(1, 1), sys(COLOR_3DDKSHADOW)) << "inner top-left";
    EXPECT_EQ(cv.At(4, 3), sys(COLOR_3DLIGHT)) << "inner bottom-right";
    EXPECT_EQ(cv.At(2, 2), kBg) << "no BF_MIDDLE, no fill";

    // The whole etched edge: shadow outside and highlight inside along the top and left, the
    // reverse along the bottom and right.
    Canvas etched(6, 5, kBg);
    RECT all{0, 0, 6, 5};
    ASSERT_TRUE(DrawEdge(etched.dc, &all, EDGE_ETCHED, BF_RECT));
    std::map<COLORREF, char> legend = {{kBg, '.'}, {sys(COLOR_3DSHADOW), 's'}, {sys(COLOR_3DHIGHLIGHT), 'h'}};
    EXPECT_TRUE(PictureIs(etched.Picture(legend), {"sssssh", "shhhsh", "sh..sh", "sssssh", "hhhhhh"}));
    // A diagonal edge is refused with FALSE.
    EXPECT_FALSE(DrawEdge(etched.dc, &all, EDGE_ETCHED, BF_DIAGONAL | BF_TOP)) << "diagonals are not provided";
}

TEST(GdiPixels, SetAndGetWithExclusiveEdges) {
    Canvas cv(4, 3, kBg);
    // SetPixel returns the colour it set, here exactly kPen.
    EXPECT_EQ(SetPixel(cv.dc, 3, 2, kPen), kPen);
    EXPECT_EQ(GetPixel(cv.dc, 3, 2), kPen);
    EXPECT_EQ(cv.At(3, 2), kPen);
    // x = 4 is past the last column of a 4-wide surface, so both set and get fail.
    EXPECT_EQ(SetPixel(cv.dc, 4, 2, kPen), CLR_INVALID);
    EXPECT_EQ(GetPixel(cv.dc, 4, 2), CLR_INVALID);
    EXPECT_EQ(GetPixel(cv.dc, 3, 3), CLR_INVALID);
    EXPECT_EQ(GetPixel(cv.dc, -1, 0), CLR_INVALID);
    EXPECT_TRUE(SetPixelV(cv.dc, 0, 0, RGB(1, 2, 3)));
    EXPECT_EQ(cv.bits[0], 0x010203u) << "surfaces hold 0x00RRGGBB";
    // A far-off point fails rather than wrapping onto the surface.
    EXPECT_FALSE(SetPixelV(cv.dc, INT_MIN, INT_MAX, kPen));
}

// Extreme coordinates: clipped with 64-bit arithmetic, no overflow, the right pixels.
TEST(GdiBadInput, CoordinatesAtTheEndsOfTheIntRange) {
    const int lo = INT_MIN, hi = INT_MAX;
    // Lines from INT_MIN to INT_MAX must clip to the surface: across row 1 every column is
    // painted, because the end point lies far outside.
    RunCases({
        {"line across the whole int range", 6, 3, PS_SOLID, 1, false, [&](HDC dc) { Line(dc, lo, 1, hi, 1); },
         {"......", "######", "......"}},
        {"diagonal across the whole int range", 4, 4, PS_SOLID, 1, false, [&](HDC dc) { Line(dc, lo, lo, hi, hi); },
         {"#...", ".#..", "..#.", "...#"}},
        {"wide diagonal from far away", 4, 4, PS_SOLID, 3, false, [&](HDC dc) { Line(dc, lo, lo, hi, hi); },
         {"###.", "####", "####", ".###"}},
        {"dotted line from far away", 4, 1, PS_DOT, 1, false, [&](HDC dc) { Line(dc, hi, 0, lo, 0); },
         {"##??"}},
        {"rectangle covering everything: the brush fills the surface", 4, 3, PS_SOLID, 1, true,
         [&](HDC dc) { Rectangle(dc, lo, lo, hi, hi); }, {"oooo", "oooo", "oooo"}},
        {"wide rectangle edge reaching in from the far left", 4, 2, PS_SOLID, 3, false,
         [&](HDC dc) { Rectangle(dc, lo, lo, 2, hi); }, {"###.", "###."}},
        {"a viewport origin at INT_MAX brings INT_MIN coordinates home", 4, 3, PS_SOLID, 1, false,
         [&](HDC dc) {
             // Device x = logical x + INT_MAX, so INT_MIN + 1 lands on 0 and INT_MIN + 3 on 2,
             // giving a 2 x 2 outline at the top-left.
             SetViewportOrgEx(dc, hi, hi, nullptr);
             Rectangle(dc, lo + 1, lo + 1, lo + 3, lo + 3);
         },
         {"##..", "##..", "...."}},
        {"ellipse covering everything", 4, 3, PS_SOLID, 1, true, [&](HDC dc) { Ellipse(dc, lo, lo, hi, hi); },
         {"oooo", "oooo", "oooo"}},
        {"round rectangle with extreme corners", 4, 3, PS_SOLID, 2, true,
         [&](HDC dc) { RoundRect(dc, lo, lo, hi, hi, lo, hi); }, {"oooo", "oooo", "oooo"}},
        {"polygon with extreme vertices", 4, 3, PS_NULL, 1, true,
         [&](HDC dc) {
             POINT pts[] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
             Polygon(dc, pts, 4);
         },
         {"oooo", "oooo", "oooo"}},
        {"a pen of INT_MAX width", 4, 3, PS_SOLID, INT_MAX, false,
         [&](HDC dc) {
             // A pen of INT_MAX width covers the whole surface from any point on it.
             Line(dc, 0, 0, 3, 2);
             Ellipse(dc, 1, 1, 3, 3);
         },
         {"####", "####", "####"}},
        {"fills and blits far away touch nothing", 4, 3, PS_SOLID, 1, true,
         [&](HDC dc) {
             // Every call here targets coordinates far off the 4 x 3 surface or hands in extreme
             // extents; none may paint a pixel.
             RECT r{hi - 1, hi - 1, hi, hi};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             InvertRect(dc, &r);
             PatBlt(dc, hi, hi, hi, hi, DSTINVERT);
             PatBlt(dc, lo, lo, -1, -1, DSTINVERT);
             StretchBlt(dc, lo, lo, hi, hi, dc, hi, hi, lo, lo, SRCCOPY);
             BitBlt(dc, hi, 0, hi, hi, dc, lo, lo, SRCCOPY);
             SetPixelV(dc, hi, lo, 0);
             RECT all{lo, lo, hi, hi};
             FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             DrawFocusRect(dc, &all);
             DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
         },
         {"....", "....", "...."}},
    });
}
// clang-format on

// Every primitive with coordinates picked from the ends of the int range, the surface edges and the
// clip edges, under random origins and pens: nothing outside the clip region ever changes.
TEST(GdiBadInput, ExtremeCallsNeverPaintOutsideTheClip) {
    // The values mix the ends of the int range, points near the surface edges 0 and 16, and points
    // around the clip edges 4 and 12.
    const int interesting[] = {INT_MIN, INT_MIN + 1, -5, -1, 0,  1,  3,           4,
                               5,       11,          12, 15, 16, 17, INT_MAX - 1, INT_MAX};
    uint32_t seed = 12345;
    auto next = [&] {
        // A fixed-seed linear congruential generator makes the run repeatable, so a failing round
        // number reproduces; the shift drops the low bits, which repeat quickly in this kind of
        // generator.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    auto pick = [&] { return interesting[next() % std::size(interesting)]; };
    Canvas cv(16, 16, kBg);
    Canvas src(5, 5, kBrush);
    const int pens[] = {PS_SOLID, PS_NULL, PS_DOT, PS_INSIDEFRAME};
    for (int round = 0; round < 3000; ++round) {
        SaveDC(cv.dc);
        // The random origins are reset to zero before clipping so the clip rectangles land at
        // device columns and rows 4 to 12.
        SetViewportOrgEx(cv.dc, pick(), pick(), nullptr);
        SetWindowOrgEx(cv.dc, pick(), pick(), nullptr);
        SetViewportOrgEx(cv.dc, 0, 0, nullptr);
        SetWindowOrgEx(cv.dc, 0, 0, nullptr);
        IntersectClipRect(cv.dc, 4, 4, 12, 12);
        ExcludeClipRect(cv.dc, 7, 7, 9, 9);  // a hole makes the clip a complex region
        // Half the rounds then move the origins, so drawing coordinates shift by extreme amounts
        // while the clip stays fixed.
        if (next() % 2) {
            SetViewportOrgEx(cv.dc, pick(), pick(), nullptr);
            SetWindowOrgEx(cv.dc, pick(), pick(), nullptr);
        }
        SetROP2(cv.dc, next() % 2 ? R2_NOT : R2_COPYPEN);
        // The width is 1 or a value from the list, which includes negatives and INT_MAX.
        HPEN pen = CreatePen(pens[next() % 4], next() % 2 ? 1 : pick(), kPen);
        HBRUSH br = CreateSolidBrush(kBrush);
        SelectObject(cv.dc, pen);
        SelectObject(cv.dc, br);
        int a = pick(), b = pick(), c = pick(), d = pick();
        RECT r{a, b, c, d};
        POINT pts[] = {{a, b}, {c, d}, {pick(), pick()}, {pick(), pick()}};
        switch (next() % 14) {
            case 0:
                MoveToEx(cv.dc, a, b, nullptr), LineTo(cv.dc, c, d);
                break;
            case 1:
                Rectangle(cv.dc, a, b, c, d);
                break;
            case 2:
                Ellipse(cv.dc, a, b, c, d);
                break;
            case 3:
                RoundRect(cv.dc, a, b, c, d, pick(), pick());
                break;
            case 4:
                Polygon(cv.dc, pts, 4);
                break;
            case 5:
                Polyline(cv.dc, pts, 4);
                break;
            case 6:
                FillRect(cv.dc, &r, br);
                break;
            case 7:
                FrameRect(cv.dc, &r, br);
                break;
            case 8:
                InvertRect(cv.dc, &r);
                break;
            case 9:
                DrawFocusRect(cv.dc, &r);
                break;
            case 10:
                PatBlt(cv.dc, a, b, c, d, next() % 2 ? PATCOPY : DSTINVERT);
                break;
            case 11:
                StretchBlt(cv.dc, a, b, c, d, src.dc, pick(), pick(), pick(), pick(), SRCCOPY);
                break;
            case 12:
                BitBlt(cv.dc, a, b, c, d, src.dc, pick(), pick(), SRCINVERT);
                break;
            default:
                SetPixelV(cv.dc, a, b, kPen), DrawEdge(cv.dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
                break;
        }
        // RestoreDC(-1) returns to the state saved at the top of the round, putting back the
        // earlier pen and brush so both can be deleted.
        RestoreDC(cv.dc, -1);
        DeleteObject(pen);
        DeleteObject(br);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (x < 4 || x >= 12 || y < 4 || y >= 12 || (x >= 7 && x < 9 && y >= 7 && y < 9)) {
                    ASSERT_EQ(cv.At(x, y), kBg) << "round " << round << " painted " << x << "," << y;
                }
    }
}
