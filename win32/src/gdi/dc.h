// The device context inside GDI: a painter with a state stack.
//
// A DC draws into one pixel buffer: the bitmap selected into a memory DC, a top-level's back
// buffer (surface DCs), or nothing at all (the display DC, which only reads the screen).
// Coordinates go logical -> device (minus the window origin, plus the viewport origin) -> surface
// (plus the DC's fixed origin in its buffer). The clip region is kept in device coordinates, as
// the platform documents; the drawable area of a DC is its buffer, cut to the DC's visible region
// and to the selected clip region. Every primitive starts with the same prologue: compute the
// drawable rectangles in surface coordinates (Target), intersect the figure's bounds with them,
// return if nothing is left, then touch only clipped spans. Internal arithmetic is 64-bit, so any
// int coordinate is safe.
#pragma once

#include <windows.h>

#include "backend/backend.h"
#include "gdi/object.h"
#include "gdi/region.h"

#include <cstdint>
#include <vector>

namespace w32::gdi {

// Everything SaveDC pushes and RestoreDC pops.
struct DcState {
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    bool hasClip = false;  // false: no clip region selected
    RegionData clip;       // device coordinates
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;  // memory DCs only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int rop2 = R2_COPYPEN;
    POINT pos{0, 0};  // current position (MoveToEx/LineTo), logical
    int stretchMode = BLACKONWHITE;
    POINT brushOrg{0, 0};
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
};

enum class DcTarget : uint8_t { Memory, Surface, Display };

struct DcObject : Object {
    static constexpr Kind kKind = Kind::DC;
    DcTarget target = DcTarget::Memory;
    Surface surface;               // Surface DCs: the back buffer (memory DCs use the selected bitmap)
    int originX = 0, originY = 0;  // device (0,0) in surface coordinates
    bool hasVisible = false;       // Surface DCs: visible region in surface coordinates
    RegionData visible;
    DcState st;
    std::vector<DcState> saved;  // SaveDC stack, oldest first
    // GetTarget's last answer, valid while `clipSerial` is unchanged: every change of the clip
    // region, the visible region or the selected bitmap bumps it (ClipChanged).
    uint64_t clipSerial = 1, cachedSerial = 0;
    std::vector<RECT> cachedClip;
    RECT cachedBox{0, 0, 0, 0};
};
inline void ClipChanged(DcObject* dc) {
    dc->clipSerial++;
}

// The DC behind a handle, or null.
DcObject* LookupDC(HDC hdc);

// Where a DC draws right now, in surface coordinates: the buffer and the rectangles a primitive
// may touch (banded, inside the buffer). `mono` is set for 1-bpp bitmaps, whose pixels are kept as
// 0x000000 / 0xFFFFFF words. Returns false (and leaves `clip` empty) when nothing can be drawn.
struct Target {
    Surface surface;
    std::vector<RECT> clip;
    RECT box{0, 0, 0, 0};  // bounds of clip
    bool mono = false;
};
bool GetTarget(DcObject* dc, Target& out);

// Logical -> surface coordinates, 64-bit so no int input can overflow.
inline int64_t SurfaceX(const DcObject* dc, int64_t x) {
    return x - dc->st.windowOrg.x + dc->st.viewportOrg.x + dc->originX;
}
inline int64_t SurfaceY(const DcObject* dc, int64_t y) {
    return y - dc->st.windowOrg.y + dc->st.viewportOrg.y + dc->originY;
}

// COLORREF (0x00BBGGRR) -> pixel (0x00RRGGBB), and back.
inline uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// Primitives for text output, in logical coordinates, clipped, ROP2 ignored (text is copied).
// Fills the rectangle (right and bottom exclusive) with a solid colour.
void FillRectLogical(DcObject* dc, const RECT& rc, COLORREF color);
// Paints the set bits of a 1-bpp mask (rows of `pitch` bytes, most significant bit first) with
// `color`, its top-left pixel at logical (x, y); clear bits leave the DC untouched.
void DrawMonoMask(DcObject* dc, int x, int y, const uint8_t* bits, int pitch, int w, int h, COLORREF color);
// The font selected into the DC (the stock system font when none was selected).
HFONT CurrentFont(DcObject* dc);

}  // namespace w32::gdi
