/*
 * Maps trackbar values to pixel offsets along the channel and back, and lays out the channel, the
 * thumb and the tic bands for a client size and style. ComputeTrackbarLayout centres the thumb and
 * tic bands across the bar and insets the channel from both ends. It then places the thumb with
 * TrackbarThumbOffset. The drag and tic functions take that same channel rectangle, so every
 * mapping shares one span: the channel length minus the thumb width, scaled linearly with
 * round-to-nearest.
 */
#include "ctl/trackbar_geom.h"

#include <commctrl.h>

#include <algorithm>

namespace w32::ctl {

namespace {

bool Vertical(const TrackbarParams& p) {
    return (p.style & TBS_VERT) != 0;
}

// Tics on the left/top side and on the right/bottom side.
void TicSides(DWORD style, bool& before, bool& after) {
    // TBS_NOTICKS overrides every other tic bit, and TBS_BOTH is tested before TBS_TOP; with
    // neither set, tics go on the right or bottom side.
    before = after = false;
    if (style & TBS_NOTICKS) return;
    if (style & TBS_BOTH) {
        before = after = true;
    } else if (style & TBS_TOP) {
        before = true;
    } else {
        after = true;
    }
}

int Span(const TrackbarParams& p, const RECT& channel) {
    int thumbW = TrackbarThumbWidth(p.thumbLength);
    int len = Vertical(p) ? channel.bottom - channel.top : channel.right - channel.left;
    // Clamped at zero, so a channel shorter than the thumb has no travel and every position maps
    // to the channel start.
    return std::max(0, len - thumbW);
}

int Start(const TrackbarParams& p, const RECT& channel) {
    return Vertical(p) ? channel.top : channel.left;
}

}  // namespace

int TrackbarThumbOffset(const TrackbarParams& p, const RECT& channel, int pos) {
    int range = p.max - p.min;
    int start = Start(p, channel);
    if (range <= 0) return start;
    pos = std::clamp(pos, p.min, p.max);
    // Example: width 300 and thumbLength 21 give a channel from 8 to 292 and a thumb 11 wide, so
    // the span is 273; pos 50 of 0..100 gives (13650 + 50) / 100 = 137, and the offset is 8 + 137
    // = 145. The 64-bit product keeps large ranges from overflowing.
    long long num = (long long)(pos - p.min) * Span(p, channel);
    return start + (int)((num + range / 2) / range);
}

int TrackbarPosFromThumbStart(const TrackbarParams& p, const RECT& channel, int thumbStart) {
    int range = p.max - p.min;
    int span = Span(p, channel);
    // With an empty or inverted range, or a channel with no travel, every pixel means the minimum.
    if (range <= 0 || span <= 0) return p.min;
    int rel = std::clamp(thumbStart - Start(p, channel), 0, span);
    long long num = (long long)rel * range;
    // Inverse of the offset mapping with the same rounding: rel 137 gives (13700 + 136) / 273 =
    // 50.
    return p.min + (int)((num + span / 2) / span);
}

int TrackbarTicPixel(const TrackbarParams& p, const RECT& channel, int pos) {
    return TrackbarThumbOffset(p, channel, pos) + TrackbarThumbWidth(p.thumbLength) / 2;
}

TrackbarLayout ComputeTrackbarLayout(const TrackbarParams& p) {
    TrackbarLayout l;
    bool vert = Vertical(p);
    int along = vert ? p.height : p.width;
    int across = vert ? p.width : p.height;
    bool before, after;
    TicSides(p.style, before, after);
    int thumbLen = p.thumbLength;
    int thumbW = TrackbarThumbWidth(thumbLen);
    int total = thumbLen + (before ? kTrackbarTicSpace : 0) + (after ? kTrackbarTicSpace : 0);
    // Example: a horizontal bar 30 high with bottom tics has total 21 + 4 = 25, so base is 2, the
    // thumb spans 2..23 across, the channel starts at 2 + 8 = 10, and the tics lie at 24..27.
    int base = std::max(0, (across - total) / 2);
    int thumbTop = base + (before ? kTrackbarTicSpace : 0);
    int chTop = thumbTop + (thumbLen - kTrackbarChannelThickness) / 2;
    int chLeft = kTrackbarChannelInset;
    // Keeps the channel at least one thumb width long, however narrow the client is.
    int chRight = std::max(chLeft + thumbW, along - kTrackbarChannelInset);
    if (before) {
        l.ticsBefore0 = thumbTop - kTrackbarTicSpace;
        l.ticsBefore1 = thumbTop - 1;
    }
    if (after) {
        l.ticsAfter0 = thumbTop + thumbLen + 1;
        l.ticsAfter1 = thumbTop + thumbLen + kTrackbarTicSpace;
    }
    if (vert) {
        // Vertical bars swap the axes: the across values become x and the along values become y.
        l.channel = {chTop, chLeft, chTop + kTrackbarChannelThickness, chRight};
        int off = TrackbarThumbOffset(p, l.channel, p.pos);
        l.thumb = {thumbTop, off, thumbTop + thumbLen, off + thumbW};
    } else {
        l.channel = {chLeft, chTop, chRight, chTop + kTrackbarChannelThickness};
        int off = TrackbarThumbOffset(p, l.channel, p.pos);
        l.thumb = {off, thumbTop, off + thumbW, thumbTop + thumbLen};
    }
    return l;
}

}  // namespace w32::ctl
