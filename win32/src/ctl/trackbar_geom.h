// Trackbar geometry: where the channel, the thumb and the tics of a trackbar lie for a given size,
// style, range and position, and which position a thumb dragged to a pixel stands for. Pure
// functions, so the value-to-pixel map can be checked without a window.
//
// Classic layout: the thumb is `thumbLength` pixels across the bar (21 by default) and
// thumbLength / 2 + 1 along it (11); the channel is 4 pixels thick, runs from 8 pixels inside one
// end to 8 pixels inside the other and is centred on the thumb; the thumb's extreme positions
// cover the channel's ends. Tics take 4 pixels beside the thumb on the side(s) the style names.
#pragma once

#include <windows.h>

namespace w32::ctl {

struct TrackbarLayout {
    RECT channel;
    RECT thumb;
    // Across-axis extents of the tics (left/top side and right/bottom side); empty when none.
    int ticsBefore0 = 0, ticsBefore1 = 0, ticsAfter0 = 0, ticsAfter1 = 0;
};

struct TrackbarParams {
    int width = 0, height = 0;  // client size
    DWORD style = 0;            // TBS_*
    int min = 0, max = 100, pos = 0;
    int thumbLength = 21;  // across the bar
};

constexpr int kTrackbarChannelInset = 8;
constexpr int kTrackbarChannelThickness = 4;
constexpr int kTrackbarTicSpace = 4;

TrackbarLayout ComputeTrackbarLayout(const TrackbarParams& p);
// Along-axis offset of the thumb's leading edge for `pos`.
int TrackbarThumbOffset(const TrackbarParams& p, const RECT& channel, int pos);
// The position whose thumb starts nearest to along-axis pixel `thumbStart`.
int TrackbarPosFromThumbStart(const TrackbarParams& p, const RECT& channel, int thumbStart);
// Along-axis pixel of the tic for `pos` (the thumb's centre at that position).
int TrackbarTicPixel(const TrackbarParams& p, const RECT& channel, int pos);
// The thumb's size along the bar for a thumb length across it.
inline int TrackbarThumbWidth(int thumbLength) {
    return thumbLength / 2 + 1;
}

}  // namespace w32::ctl
