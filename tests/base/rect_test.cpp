/*
 * Checks the Windows rectangle functions against the half-open rule: right and bottom edges lie
 * outside, so rectangles that only touch share nothing, an empty rectangle adds nothing to a
 * union, and subtraction cuts only when the subtracted rectangle covers a whole side.
 */
#include <gtest/gtest.h>
#include <windows.h>

// Boundary pairs: the right and bottom edges are exclusive.
TEST(Rect, PtInRectExcludesRightAndBottom) {
    RECT r{0, 0, 100, 50};
    EXPECT_TRUE(PtInRect(&r, POINT{99, 49}));
    EXPECT_FALSE(PtInRect(&r, POINT{100, 49}));
    EXPECT_FALSE(PtInRect(&r, POINT{99, 50}));
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&r, POINT{-1, 0}));
}

TEST(Rect, IntersectTouchingIsEmpty) {
    // out starts non-empty to show that a failed intersection empties it.
    RECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, out{1, 2, 3, 4};
    EXPECT_FALSE(IntersectRect(&out, &a, &b));
    EXPECT_TRUE(IsRectEmpty(&out));
    RECT c{9, 9, 20, 20};
    EXPECT_TRUE(IntersectRect(&out, &a, &c));
    EXPECT_EQ(out.left, 9);
    EXPECT_EQ(out.right, 10);
}

TEST(Rect, UnionIgnoresEmptyAndSubtractCutsWholeSides) {
    RECT a{0, 0, 10, 10}, e{50, 50, 50, 60}, out;
    EXPECT_TRUE(UnionRect(&out, &a, &e));
    EXPECT_TRUE(EqualRect(&out, &a));
    RECT right{5, -5, 20, 20};
    EXPECT_TRUE(SubtractRect(&out, &a, &right));
    EXPECT_EQ(out.right, 5);
    RECT middle{2, 2, 4, 4};
    EXPECT_TRUE(SubtractRect(&out, &a, &middle));
    EXPECT_TRUE(EqualRect(&out, &a));
}
