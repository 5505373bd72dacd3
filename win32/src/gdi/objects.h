// The GDI object kinds other than DCs and fonts, and small geometry shared by regions and drawing.
#pragma once

#include <windows.h>

#include "backend/backend.h"
#include "gdi/object.h"
#include "gdi/region.h"

#include <cstdint>
#include <vector>

namespace w32::gdi {

struct PenObject : Object {
    static constexpr Kind kKind = Kind::Pen;
    PenObject() { kind = kKind; }
    UINT style = PS_SOLID;
    int width = 1;  // 0 and 1 both draw one pixel
    COLORREF color = 0;
    bool dcPen = false;  // DC_PEN: the colour comes from the DC
};

struct BitmapObject;

struct BrushObject : Object {
    static constexpr Kind kKind = Kind::Brush;
    BrushObject() { kind = kKind; }
    UINT style = BS_SOLID;
    COLORREF color = 0;
    bool dcBrush = false;  // DC_BRUSH: the colour comes from the DC
    // BS_PATTERN: a private copy of the pattern bitmap (monochrome patterns keep 0/0xFFFFFF pixels).
    int patW = 0, patH = 0;
    bool patMono = false;
    std::vector<uint32_t> pattern;
};

// Pixels are 0x00RRGGBB words; a 1-bpp bitmap keeps 0x000000 / 0xFFFFFF words. A DIB section's
// memory belongs to the object and is handed to the caller; bottom-up DIBs use a negative stride.
struct BitmapObject : Object {
    static constexpr Kind kKind = Kind::Bitmap;
    BitmapObject() { kind = kKind; }
    int width = 0, height = 0;
    int bpp = 32;  // 1 or 32
    bool dib = false;
    bool bottomUp = false;
    std::vector<uint32_t> store;
    HDC selectedInto = nullptr;  // a bitmap can be selected into one DC at a time

    Surface View() {
        Surface s;
        s.width = width;
        s.height = height;
        if (store.empty()) return s;
        s.stride = bottomUp ? -width : width;
        s.pixels = bottomUp ? store.data() + size_t(height - 1) * width : store.data();
        return s;
    }
};

struct RegionObject : Object {
    static constexpr Kind kKind = Kind::Region;
    RegionObject() { kind = kKind; }
    RegionData data;
};

// Icons and cursors keep private copies of their images. Monochrome ones hold the AND mask over
// the XOR mask in `mask` (height 2h) and no colour; colour ones hold an h-row mask and the colour.
struct IconObject : Object {
    static constexpr Kind kKind = Kind::Icon;
    IconObject() { kind = kKind; }
    bool isIcon = true;
    int hotX = 0, hotY = 0;
    int width = 0, height = 0;
    StdCursor stdShape = StdCursor::None;  // standard cursors carry no image
    std::vector<uint32_t> mask;            // 0 or 0xFFFFFF per pixel
    std::vector<uint32_t> color;           // empty for monochrome
    std::vector<uint8_t> alpha;            // per pixel, for 32-bit colour images that carry alpha; else empty
};

// A new bitmap of the given format, pixels zeroed; null when the size is unreasonable. `out`, when
// given, receives the object.
HBITMAP NewBitmap(int w, int h, int bpp, bool dib, bool bottomUp, BitmapObject** out);

// The stock pens and brushes (WHITE_BRUSH ... DC_PEN, null for any other index) and the 1x1
// monochrome bitmap every memory DC starts with: made on first use, flagged stock (DeleteObject
// ignores them) and never freed.
HGDIOBJ StockObject(int id);
HBITMAP DefaultBitmap();

// A rectangle with elliptic corners over the inclusive pixel box [x0, x1] x [y0, y1]: the figure
// that Ellipse, RoundRect and the matching regions rasterise. A pixel belongs to it when its
// centre lies inside the corner ellipse grown by half a pixel, which gives the flat tops that
// classic ellipses have.
struct RoundedBox {
    int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    double ax = 0, ay = 0;  // corner ellipse half-axes between outline pixel centres

    bool Rounded() const { return ax > 0 && ay > 0; }
    // The pixels of row y, inclusive; false when the row misses the figure.
    bool Span(int64_t y, int64_t& left, int64_t& right) const;
    // Rows [y0, y1] split into the top corner rows, the straight middle and the bottom corner rows:
    // rows in [middleTop, middleBottom] all have the full width.
    int64_t MiddleTop() const;
    int64_t MiddleBottom() const;
};
// ew and eh are the corner ellipse's width and height in pixels, clamped to the box.
RoundedBox MakeRoundedBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t ew, int64_t eh);

}  // namespace w32::gdi
