// The colour dialog's pure pieces: the hue/saturation/luminance model on the 0..240 scale the
// dialog shows, the 48 basic colours, and the maps between values and pixels of its grids,
// spectrum and luminance bar.
#pragma once

#include <windows.h>

namespace w32::comdlg {

constexpr int kHlsMax = 240;  // saturation and luminance run 0..240, hue 0..239
constexpr int kHueMax = 239;
constexpr int kRgbMax = 255;
constexpr int kGreyHue = 160;  // the hue shown for greys, which have none

struct Hls {
    int h = kGreyHue, l = 0, s = 0;
};

Hls RgbToHls(COLORREF c);
COLORREF HlsToRgb(Hls v);

constexpr int kBasicCols = 8, kBasicRows = 6;
constexpr int kCustomCols = 8, kCustomRows = 2;
extern const COLORREF kBasicColors[kBasicCols * kBasicRows];  // row by row

// A grid of cols x rows cells over a client rectangle of w x h pixels.
struct Grid {
    int cols, rows, w, h;
    int CellW() const { return w / cols; }
    int CellH() const { return h / rows; }
    RECT Cell(int index) const;
    // The cell under a client point, or -1.
    int HitTest(POINT pt) const;
    // The cell reached from `index` by an arrow key, clamped at the edges.
    int Move(int index, UINT vk) const;
};

// Spectrum and luminance bar, over an inner area of w x h pixels (inside the sunken border):
// hue runs left to right, saturation and luminance from 240 at the top to 0 at the bottom.
int HueToX(int hue, int w);
int XToHue(int x, int w);
int LevelToY(int level, int h);
int YToLevel(int y, int h);

}  // namespace w32::comdlg
