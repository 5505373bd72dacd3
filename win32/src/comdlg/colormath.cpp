/*
 * Colour arithmetic and layout for the colour dialog, with no window state. RgbToHls and HlsToRgb
 * convert between 24-bit RGB and integer HLS on a 0..240 scale with rounding; the dialog calls one
 * whenever the other form changes. Grid maps cell indices to rectangles, points to cells and arrow
 * keys to neighbouring cells, from a client size read at each use. The four pixel maps are linear
 * and invert each other up to rounding: pixel 0 is hue 0, pixel w-1 is hue 239, and the top row is
 * level 240.
 */
#include "comdlg/colormath.h"

#include <algorithm>

namespace w32::comdlg {

const COLORREF kBasicColors[kBasicCols * kBasicRows] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Integer HLS with rounding at every division, so that the values shown in the edit boxes are
// stable: converting a colour and back lands on a neighbour of the colour at worst, and the RGB
// boxes always keep exactly what the user typed.
Hls RgbToHls(COLORREF c) {
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hls v;
    // Example: red (255,0,0) gives (61200 + 255) / 510 = 120; white gives 240.
    v.l = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (mx == mn) {
        v.s = 0;
        v.h = kGreyHue;
        return v;
    }
    int d = mx - mn;
    // Saturation uses the lower formula up to mid luminance and the upper one above it. Red: d =
    // 255, l = 120, so (61200 + 127) / 255 = 240.
    if (v.l <= kHlsMax / 2)
        v.s = (d * kHlsMax + (mx + mn) / 2) / (mx + mn);
    else
        v.s = (d * kHlsMax + (2 * kRgbMax - mx - mn) / 2) / (2 * kRgbMax - mx - mn);
    // Each channel's distance from the maximum, in sixths of the hue circle (40 units). For red,
    // bd = gd = 40, so h = 0.
    int rd = ((mx - r) * (kHlsMax / 6) + d / 2) / d;
    int gd = ((mx - g) * (kHlsMax / 6) + d / 2) / d;
    int bd = ((mx - b) * (kHlsMax / 6) + d / 2) / d;
    int h;
    if (r == mx)
        h = bd - gd;
    else if (g == mx)
        h = kHlsMax / 3 + rd - bd;
    else
        h = 2 * kHlsMax / 3 + gd - rd;
    // Wraps h into 0..239.
    if (h < 0) h += kHlsMax;
    if (h >= kHlsMax) h -= kHlsMax;
    v.h = h;
    return v;
}

namespace {

// Rises from n1 to n2 over the first sixth, stays at n2 up to half, falls back to n1 by two
// thirds, then stays at n1. The ±80 shift is wrapped once.
int HueToChannel(int n1, int n2, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return n1;
}

// Maps 0..240 to 0..255 with rounding, clamped.
int ToByte(int v) {
    return std::clamp((v * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

}  // namespace

COLORREF HlsToRgb(Hls v) {
    // Clamping turns out-of-range input into a valid colour.
    int h = std::clamp(v.h, 0, kHueMax), l = std::clamp(v.l, 0, kHlsMax), s = std::clamp(v.s, 0, kHlsMax);
    if (s == 0) {
        int grey = ToByte(l);
        return RGB(grey, grey, grey);
    }
    // Red (h 0, l 120, s 240): m2 = (57600 + 120) / 240 = 240 and m1 = 0. The channel hues 80, 0
    // and 160 give 240, 0 and 0, so the result is RGB(255, 0, 0).
    int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                              : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    int m1 = 2 * l - m2;
    return RGB(ToByte(HueToChannel(m1, m2, h + kHlsMax / 3)), ToByte(HueToChannel(m1, m2, h)),
               ToByte(HueToChannel(m1, m2, h - kHlsMax / 3)));
}

// Cells have integer sizes; pixels left over at the right and bottom belong to no cell.
RECT Grid::Cell(int index) const {
    int cw = CellW(), ch = CellH();
    int col = index % cols, row = index / cols;
    return RECT{col * cw, row * ch, (col + 1) * cw, (row + 1) * ch};
}

// Example: w = 203, cols 8, so cw = 25. x = 199 gives column 7; x = 201 gives column 8, which is
// past cols, so -1.
int Grid::HitTest(POINT pt) const {
    int cw = CellW(), ch = CellH();
    if (cw <= 0 || ch <= 0 || pt.x < 0 || pt.y < 0) return -1;
    int col = pt.x / cw, row = pt.y / ch;
    if (col >= cols || row >= rows) return -1;
    return row * cols + col;
}

// Home and End stay in the row. Nothing wraps; other keys return the index unchanged.
int Grid::Move(int index, UINT vk) const {
    int col = index % cols, row = index / cols;
    switch (vk) {
        case VK_LEFT:
            col = std::max(0, col - 1);
            break;
        case VK_RIGHT:
            col = std::min(cols - 1, col + 1);
            break;
        case VK_UP:
            row = std::max(0, row - 1);
            break;
        case VK_DOWN:
            row = std::min(rows - 1, row + 1);
            break;
        case VK_HOME:
            col = 0;
            break;
        case VK_END:
            col = cols - 1;
            break;
        default:
            break;
    }
    return row * cols + col;
}

int HueToX(int hue, int w) {
    if (w <= 1) return 0;
    // Example: w 240 maps hue 239 to x 239, and XToHue maps x 239 back to 239.
    return (std::clamp(hue, 0, kHueMax) * (w - 1) + kHueMax / 2) / kHueMax;
}

int XToHue(int x, int w) {
    if (w <= 1) return 0;
    return (std::clamp(x, 0, w - 1) * kHueMax + (w - 1) / 2) / (w - 1);
}

int LevelToY(int level, int h) {
    if (h <= 1) return 0;
    // Inverted, so level 240 is row 0. Example: h 121, level 120 gives row 60.
    return ((kHlsMax - std::clamp(level, 0, kHlsMax)) * (h - 1) + kHlsMax / 2) / kHlsMax;
}

int YToLevel(int y, int h) {
    if (h <= 1) return 0;
    return kHlsMax - (std::clamp(y, 0, h - 1) * kHlsMax + (h - 1) / 2) / (h - 1);
}

}  // namespace w32::comdlg
