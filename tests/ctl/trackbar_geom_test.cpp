// Trackbar value-to-pixel map.
#include <commctrl.h>

#include "ctl/trackbar_geom.h"

#include <gtest/gtest.h>

using namespace w32::ctl;

namespace {

TrackbarParams Horizontal(int width, int height, DWORD style, int pos) {
    TrackbarParams p;
    p.width = width;
    p.height = height;
    p.style = style;
    p.min = 0;
    p.max = 255;
    p.pos = pos;
    p.thumbLength = 21;
    return p;
}

}  // namespace

TEST(TrackbarGeometry, ClassicHorizontalBarWithTicsOnBothSides) {
    // A 282 x 29 bar: the channel runs from 8 to 274, so the thumb (11 wide) has 255 pixels of
    // travel and one pixel is one unit.
    struct Case {
        int pos;
        RECT thumb;
    } cases[] = {
        {0, {8, 4, 19, 25}},      {1, {9, 4, 20, 25}},      {128, {136, 4, 147, 25}},
        {255, {263, 4, 274, 25}}, {300, {263, 4, 274, 25}},  // clamped
    };
    for (const Case& c : cases) {
        TrackbarLayout l = ComputeTrackbarLayout(Horizontal(282, 29, TBS_HORZ | TBS_BOTH, c.pos));
        EXPECT_EQ(l.thumb.left, c.thumb.left) << c.pos;
        EXPECT_EQ(l.thumb.top, c.thumb.top) << c.pos;
        EXPECT_EQ(l.thumb.right, c.thumb.right) << c.pos;
        EXPECT_EQ(l.thumb.bottom, c.thumb.bottom) << c.pos;
        // Taller than wide, and the channel centred on the thumb.
        EXPECT_GT(l.thumb.bottom - l.thumb.top, l.thumb.right - l.thumb.left);
        EXPECT_EQ(l.channel.left, 8);
        EXPECT_EQ(l.channel.right, 274);
        EXPECT_EQ(l.channel.bottom - l.channel.top, 4);
        // The channel is 4 pixels high and centred on the thumb: the thumb spans 4..25, so top +
        // bottom is 28 and the channel must be 12..16.
        EXPECT_EQ((l.channel.top + l.channel.bottom), (l.thumb.top + l.thumb.bottom) - 1);
    }
}

TEST(TrackbarGeometry, PixelToPositionRoundTripsAndRounds) {
    // The bar is much wider than the 282-pixel one, so a unit spans more than a pixel and the
    // round trip exercises the rounding in both directions.
    TrackbarParams p = Horizontal(400, 29, TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 0);
    TrackbarLayout l = ComputeTrackbarLayout(p);
    for (int pos = 0; pos <= 255; ++pos)
        EXPECT_EQ(TrackbarPosFromThumbStart(p, l.channel, TrackbarThumbOffset(p, l.channel, pos)), pos);
    // Pixels before the channel give the minimum and pixels past its end give the maximum.
    EXPECT_EQ(TrackbarPosFromThumbStart(p, l.channel, -50), 0);
    EXPECT_EQ(TrackbarPosFromThumbStart(p, l.channel, 5000), 255);
    // An empty range puts the thumb at the start and every pixel at the minimum.
    p.min = p.max = 7;
    EXPECT_EQ(TrackbarThumbOffset(p, l.channel, 7), l.channel.left);
    EXPECT_EQ(TrackbarPosFromThumbStart(p, l.channel, 100), 7);
}

TEST(TrackbarGeometry, TicSidesFollowTheStyleAndVerticalSwapsAxes) {
    // The ticsBefore0/1 and ticsAfter0/1 pairs are spans, and an empty span has equal ends.
    // TBS_HORZ alone puts tics only after the thumb, starting below its bottom; TBS_TOP moves them
    // above; TBS_NOTICKS empties both sides even with TBS_BOTH.
    TrackbarLayout bottom = ComputeTrackbarLayout(Horizontal(200, 40, TBS_HORZ, 0));
    EXPECT_EQ(bottom.ticsBefore1, bottom.ticsBefore0);
    EXPECT_GT(bottom.ticsAfter1, bottom.ticsAfter0);
    EXPECT_GT(bottom.ticsAfter0, bottom.thumb.bottom - 1);
    TrackbarLayout top = ComputeTrackbarLayout(Horizontal(200, 40, TBS_HORZ | TBS_TOP, 0));
    EXPECT_GT(top.ticsBefore1, top.ticsBefore0);
    EXPECT_LT(top.ticsBefore1, top.thumb.top);
    EXPECT_EQ(top.ticsAfter1, top.ticsAfter0);
    TrackbarLayout none = ComputeTrackbarLayout(Horizontal(200, 40, TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 0));
    EXPECT_EQ(none.ticsBefore1, none.ticsBefore0);
    EXPECT_EQ(none.ticsAfter1, none.ticsAfter0);

    // The orientation comes from the style, so the helper serves a vertical bar with width and
    // height swapped. At position 255 the thumb lies along y at 263..274, matching the horizontal
    // case, and is wider than tall.
    TrackbarParams v = Horizontal(29, 282, TBS_VERT | TBS_BOTH, 255);
    TrackbarLayout l = ComputeTrackbarLayout(v);
    EXPECT_EQ(l.thumb.top, 263);
    EXPECT_EQ(l.thumb.bottom, 274);
    EXPECT_GT(l.thumb.right - l.thumb.left, l.thumb.bottom - l.thumb.top);
    EXPECT_EQ(l.channel.top, 8);
    EXPECT_EQ(l.channel.bottom, 274);
}
