// Device contexts: creation, the state stack, selection, attributes, coordinates and clipping.
#include "gdi/dc.h"

#include "base/ascii.h"
#include "gdi/objects.h"
#include "gdi/raster.h"
#include "gdi/surface_dc.h"
#include "gdi/text/font.h"

#include <strings.h>
#include <algorithm>
#include <cassert>
#include <climits>

namespace w32::gdi {
namespace {

// Saturates a 64-bit coordinate into LONG range, so INT_MAX + 10 becomes INT_MAX instead of
// wrapping.
LONG Clamp(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// selections counts how many DC states, current or saved, hold the object. Handles that Lookup
// does not find are ignored.
void Ref(HGDIOBJ h) {
    if (Object* o = Lookup(h)) o->selections++;
}
void Unref(HGDIOBJ h) {
    if (Object* o = Lookup(h)) {
        // Every reference a DC state drops was taken when the state got the object.
        assert(o->selections > 0);
        o->selections--;
    }
}
// Adjusts the pen, brush, font and bitmap of one state together: a positive delta adds a reference
// and anything else drops one.
void RefState(const DcState& s, int delta) {
    for (HGDIOBJ h : {HGDIOBJ(s.pen), HGDIOBJ(s.brush), HGDIOBJ(s.font), HGDIOBJ(s.bitmap)}) {
        if (delta > 0)
            Ref(h);
        else
            Unref(h);
    }
}

// A bitmap belongs to the memory DC that holds it in any of its states.
void UpdateBitmapOwner(DcObject* dc, HDC hdc, HBITMAP hbm) {
    auto* b = Lookup<BitmapObject>(hbm);
    // Stock bitmaps are never given an owner, so one can sit in several DCs at once.
    if (!b || b->stock) return;
    bool held = dc->st.bitmap == hbm;
    // A bitmap replaced in the current state is still held if a SaveDC copy keeps it, and stays
    // owned by this DC.
    for (auto& s : dc->saved) held = held || s.bitmap == hbm;
    // SelectObject refuses a bitmap that another DC holds.
    assert(!held || !b->selectedInto || b->selectedInto == hdc);
    // Ownership is cleared only when this DC is the owner, so another DC's claim is left alone.
    if (held)
        b->selectedInto = hdc;
    else if (b->selectedInto == hdc)
        b->selectedInto = nullptr;
}

// A new DC holds the black pen, the white brush and the system font, plus the default bitmap for
// memory DCs. Each gets one reference, which DestroyDC drops.
HDC NewDC(DcTarget target) {
    auto dc = std::make_unique<DcObject>();
    dc->kind = Kind::DC;
    dc->target = target;
    dc->st.pen = static_cast<HPEN>(StockObject(BLACK_PEN));
    dc->st.brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
    dc->st.font = text::StockFont(SYSTEM_FONT);
    if (target == DcTarget::Memory) dc->st.bitmap = DefaultBitmap();
    RefState(dc->st, +1);
    return static_cast<HDC>(Insert(std::move(dc)));
}

// References are dropped first. Then every state is emptied before UpdateBitmapOwner runs, so no
// bitmap still looks held and each bitmap this DC owned is released. The handle is erased last, so
// dc must not be used afterwards.
void DestroyDC(HDC hdc, DcObject* dc) {
    RefState(dc->st, -1);
    for (auto& s : dc->saved) RefState(s, -1);
    HBITMAP bm = dc->st.bitmap;
    std::vector<HBITMAP> bms{bm};
    for (auto& s : dc->saved) bms.push_back(s.bitmap);
    dc->saved.clear();
    dc->st.bitmap = nullptr;
    for (HBITMAP b : bms) UpdateBitmapOwner(dc, hdc, b);
    Erase(hdc);
}

// The whole plane a clip region can cover, for set operations that start from "no clip".
const RECT kEverything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

// Logical to device is a shift by viewport origin minus window origin. With viewport x 10 and
// window x 4, left 5 becomes 11. Sums are taken in 64 bits, clamped, and the rectangle is
// normalised. The surface origin is not added here; GetTarget adds it.
RECT LogicalToDevice(const DcObject* dc, int l, int t, int r, int b) {
    int64_t dx = int64_t(dc->st.viewportOrg.x) - dc->st.windowOrg.x;
    int64_t dy = int64_t(dc->st.viewportOrg.y) - dc->st.windowOrg.y;
    RECT rc{Clamp(l + dx), Clamp(t + dy), Clamp(r + dx), Clamp(b + dy)};
    if (rc.left > rc.right) std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
    return rc;
}

// Combines the DC's clip with a device-coordinate region and reports the new clip box kind.
int ApplyClip(HDC hdc, DcObject* dc, const RegionData& r, int mode) {
    // With no clip yet, the operation starts from the whole plane. RGN_DIFF then leaves everything
    // except r, and RGN_AND leaves r.
    RegionData current = dc->st.hasClip ? dc->st.clip : RegionData::FromRect(kEverything);
    switch (mode) {
        case RGN_COPY:
            current = r;
            break;
        case RGN_AND:
            current = Combine(current, r, RegionOp::And);
            break;
        case RGN_OR:
            current = Combine(current, r, RegionOp::Or);
            break;
        case RGN_XOR:
            current = Combine(current, r, RegionOp::Xor);
            break;
        case RGN_DIFF:
            current = Combine(current, r, RegionOp::Diff);
            break;
        // An unknown mode leaves the clip as it was.
        default:
            return ERROR;
    }
    dc->st.hasClip = true;
    dc->st.clip = std::move(current);
    // GetTarget reuses its cached clip while the serials match, so every clip change here is
    // followed by ClipChanged.
    ClipChanged(dc);
    RECT box;
    // GetClipBox supplies the region kind, and the box itself is discarded.
    return GetClipBox(hdc, &box);
}

}  // namespace

DcObject* LookupDC(HDC hdc) {
    return Lookup<DcObject>(hdc);
}

// Finds the DC's pixel buffer and the drawable rectangles in surface coordinates. These are the
// buffer bounds, cut by the visible region and by the selected clip shifted by originX/originY. It
// returns false for the display DC, a missing buffer, or nothing left to draw.
bool GetTarget(DcObject* dc, Target& out) {
    out = Target{};
    if (!dc) return false;
    switch (dc->target) {
        case DcTarget::Memory: {
            auto* b = Lookup<BitmapObject>(dc->st.bitmap);
            if (!b) return false;
            out.surface = b->View();
            out.mono = b->bpp == 1;
            break;
        }
        case DcTarget::Surface:
            out.surface = dc->surface;
            break;
        case DcTarget::Display:
            return false;  // the display DC only reads the screen
    }
    const Surface& s = out.surface;
    if (!s.pixels || s.width <= 0 || s.height <= 0) return false;
    RECT bounds{0, 0, s.width, s.height};
    // With neither region set, the whole buffer is drawable and nothing is cached.
    if (!dc->hasVisible && !dc->st.hasClip) {
        out.clip.push_back(bounds);
        out.box = bounds;
        return true;
    }
    if (dc->cachedSerial == dc->clipSerial) {
        out.clip = dc->cachedClip;
        out.box = dc->cachedBox;
        // Whatever changes the buffer bumps the serial: a cached answer lies inside the buffer.
        assert(out.clip.empty() || (out.box.left >= 0 && out.box.top >= 0 && out.box.right <= s.width &&
                                    out.box.bottom <= s.height));
        return !out.clip.empty();
    }
    // For a 100x50 buffer, visible (0,0,60,50), and clip (10,10,200,20) with origin (5,0), the
    // clip becomes (15,10,205,20) and the result is (15,10,60,20).
    RegionData r = RegionData::FromRect(bounds);
    if (dc->hasVisible) r = Combine(r, dc->visible, RegionOp::And);
    if (dc->st.hasClip) {
        RegionData c = dc->st.clip;
        c.Offset(dc->originX, dc->originY);
        r = Combine(r, c, RegionOp::And);
    }
    // Bounds are taken before the rectangles are moved out of r.
    out.box = r.Bounds();
    out.clip = std::move(r.rects);
    // Empty results are cached as well, so repeated calls on an undrawable DC skip the region
    // work.
    dc->cachedClip = out.clip;
    dc->cachedBox = out.box;
    dc->cachedSerial = dc->clipSerial;
    return !out.clip.empty();
}

// Corners are mapped with SurfaceX/SurfaceY and clipped once. Each row is filled with R2_COPYPEN,
// whatever ROP2 the DC has selected.
void FillRectLogical(DcObject* dc, const RECT& rc, COLORREF color) {
    Painter p(dc);
    int64_t x0 = SurfaceX(dc, rc.left), x1 = SurfaceX(dc, rc.right);
    int64_t y0 = SurfaceY(dc, rc.top), y1 = SurfaceY(dc, rc.bottom);
    if (!p.ClipToBox(x0, y0, x1, y1)) return;
    uint32_t px = TargetPixel(p.PaintTarget(), color);
    for (int64_t y = y0; y < y1; ++y) p.Span(y, x0, x1, px, R2_COPYPEN);
}

// bits holds one bit per pixel, most significant bit first, with rows pitch bytes apart. Set bits
// are painted in color and clear bits are left alone. Pixel 10 of a row, for example, is byte 1
// with mask 0x20.
void DrawMonoMask(DcObject* dc, int x, int y, const uint8_t* bits, int pitch, int w, int h, COLORREF color) {
    if (!bits || w <= 0 || h <= 0) return;
    Painter p(dc);
    int64_t sx = SurfaceX(dc, x), sy = SurfaceY(dc, y);
    int64_t x0 = sx, y0 = sy, x1 = sx + w, y1 = sy + h;
    if (!p.ClipToBox(x0, y0, x1, y1)) return;
    uint32_t px = TargetPixel(p.PaintTarget(), color);
    for (int64_t yy = y0; yy < y1; ++yy) {
        // Rows and bits are indexed from the unclipped corner, so clipping skips the right part of
        // the mask.
        const uint8_t* row = bits + size_t(yy - sy) * size_t(pitch);
        p.ForEachPiece(yy, x0, x1, [&](uint32_t* out, int a, int b) {
            for (int xx = a; xx < b; ++xx) {
                int64_t bit = xx - sx;
                if (row[bit >> 3] & (0x80 >> (bit & 7))) out[xx] = px;
            }
        });
    }
}

// A selected font whose handle no longer looks up is reported as the system font.
HFONT CurrentFont(DcObject* dc) {
    if (dc && dc->st.font && Lookup(dc->st.font)) return dc->st.font;
    return text::StockFont(SYSTEM_FONT);
}

// Wraps a caller-owned buffer. originX/originY shift the selected clip into the buffer. The banded
// visible region is copied and already in buffer coordinates.
HDC CreateSurfaceDC(const Surface& surface, int originX, int originY, const RegionData* visible) {
    HDC hdc = NewDC(DcTarget::Surface);
    DcObject* dc = LookupDC(hdc);
    if (!dc) return nullptr;
    dc->surface = surface;
    dc->originX = originX;
    dc->originY = originY;
    if (visible) {
        assert(visible->Banded());
        dc->hasVisible = true;
        dc->visible = *visible;
        ClipChanged(dc);
    }
    return hdc;
}

// An unknown region handle means no visible region, so the whole buffer is drawable.
HDC CreateSurfaceDC(const Surface& surface, int originX, int originY, HRGN visible) {
    auto* r = Lookup<RegionObject>(visible);
    return CreateSurfaceDC(surface, originX, originY, r ? &r->data : nullptr);
}

// Only surface DCs are released here; DeleteDC refuses them.
bool ReleaseSurfaceDC(HDC hdc) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || dc->target != DcTarget::Surface) return false;
    DestroyDC(hdc, dc);
    return true;
}

// Reports the buffer and the DC's own area: the buffer bounds cut by the visible region's bounds,
// or an empty rectangle when they do not meet. Display DCs have no buffer to report.
bool GetSurfaceOfDC(HDC hdc, Surface& surface, IRect& bounds) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return false;
    Target t;
    if (dc->target == DcTarget::Display) return false;
    if (!GetTarget(dc, t)) {
        // Nothing drawable (an empty visible region): still report the buffer.
        t.surface = dc->target == DcTarget::Surface ? dc->surface : t.surface;
        t.box = RECT{0, 0, 0, 0};
    }
    surface = t.surface;
    // The bounds ignore the selected clip region: they are the DC's own area.
    RECT b{0, 0, surface.width, surface.height};
    if (dc->hasVisible) {
        RECT v = dc->visible.Bounds();
        if (!IntersectRect(&b, &b, &v)) b = RECT{0, 0, 0, 0};
    }
    bounds = IRect{b.left, b.top, b.right, b.bottom};
    return surface.pixels != nullptr;
}

}  // namespace w32::gdi

// ---- The public API ---------------------------------------------------------------------------

using namespace w32;
using namespace w32::gdi;

// A null hdc is accepted, but a non-null one must be a live DC. The result is always a new memory
// DC.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (hdc && !LookupDC(hdc)) return nullptr;
    return NewDC(DcTarget::Memory);
}

// Only "DISPLAY" is accepted, compared as ASCII without case, either as the driver or as the
// device with a null driver. The remaining arguments are ignored.
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    auto is = [](LPCSTR s) { return s && w32::AsciiEqualNoCase(s, "DISPLAY"); };
    if (!is(driver) && !(driver == nullptr && is(device))) return nullptr;
    w32::GetBackend();  // the display DC reads the screen: make sure there is one
    return NewDC(DcTarget::Display);
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DcObject* dc = LookupDC(hdc);
    // Window DCs belong to the window manager, which releases them.
    if (!dc || dc->target == DcTarget::Surface) return FALSE;
    DestroyDC(hdc, dc);
    return TRUE;
}

// The pushed copy also holds the selected objects, so each gets another reference. The result is
// the new depth, 1 after the first save.
int WINAPI SaveDC(HDC hdc) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return 0;
    RefState(dc->st, +1);
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

// With depth 3, n = -1 selects 3 and n = -3 selects 1, while n = -4 gives 0 and is refused.
BOOL WINAPI RestoreDC(HDC hdc, int n) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // Negative: relative to the current state (-1 is the last saved one).
    int target = n < 0 ? depth + n + 1 : n;
    if (n == 0 || target < 1 || target > depth) return FALSE;
    // Bitmaps of every discarded state are collected, so their ownership can be recomputed once
    // the stack has its final size.
    std::vector<HBITMAP> touched{dc->st.bitmap};
    RefState(dc->st, -1);
    while (static_cast<int>(dc->saved.size()) > target) {
        touched.push_back(dc->saved.back().bitmap);
        RefState(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    dc->st = dc->saved.back();  // its references pass to the current state
    ClipChanged(dc);
    dc->saved.pop_back();
    // Ownership is rechecked only now, so a bitmap still held by a surviving state stays owned.
    for (HBITMAP b : touched) UpdateBitmapOwner(dc, hdc, b);
    UpdateBitmapOwner(dc, hdc, dc->st.bitmap);
    return TRUE;
}

// Every valid DC gives the same answers, taken from the screen. Without a backend, the sizes are
// 0.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return 0;
    bool screen = w32::HasBackend();
    int w = screen ? w32::GetBackend().ScreenWidth() : 0;
    int h = screen ? w32::GetBackend().ScreenHeight() : 0;
    switch (index) {
        case DRIVERVERSION:
            return 0x4000;
        case TECHNOLOGY:
            return DT_RASDISPLAY;
        case HORZRES:
        case DESKTOPHORZRES:
            return w;
        case VERTRES:
        case DESKTOPVERTRES:
            return h;
        case HORZSIZE:
            // Converts pixels at 96 per inch to millimetres: 1920 pixels give 1920 * 254 / 960 =
            // 508.
            return MulDiv(w, 254, 960);
        case VERTSIZE:
            return MulDiv(h, 254, 960);
        case BITSPIXEL:
            return 32;  // every DC is compatible with the 32-bit display
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
        case NUMCOLORS:
            return -1;
        case NUMFONTS:
            return 0;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case ASPECTX:
        case ASPECTY:
            return 36;
        case ASPECTXY:
            return 51;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case SIZEPALETTE:
        case NUMRESERVED:
            return 0;
        case COLORRES:
            return 24;
        default:
            return 0;
    }
}

// The new object is referenced before the old one is released. Reselecting the object already in
// the slot therefore never drops its count to zero, where Unref's assertion would fire.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DcObject* dc = LookupDC(hdc);
    Object* o = Lookup(h);
    if (!dc || !o) return nullptr;
    auto swap = [&](auto& slot) -> HGDIOBJ {
        HGDIOBJ old = slot;
        Ref(h);
        Unref(old);
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(h);
        return old;
    };
    switch (o->kind) {
        case Kind::Pen:
            return swap(dc->st.pen);
        case Kind::Brush:
            return swap(dc->st.brush);
        case Kind::Font:
            return swap(dc->st.font);
        case Kind::Bitmap: {
            auto* b = static_cast<BitmapObject*>(o);
            // Bitmaps go only into memory DCs. A non-stock bitmap that another DC owns is refused.
            if (dc->target != DcTarget::Memory) return nullptr;
            if (!b->stock && b->selectedInto && b->selectedInto != hdc) return nullptr;
            // A colour bitmap never goes into a DC made for monochrome ones, and the reverse is fine.
            HBITMAP old = dc->st.bitmap;
            HGDIOBJ prev = swap(dc->st.bitmap);
            // The drawable buffer changed, and with it the bounds GetTarget clips to.
            ClipChanged(dc);
            // The old bitmap is checked after the swap. If a saved state still holds it, it stays
            // owned.
            UpdateBitmapOwner(dc, hdc, old);
            UpdateBitmapOwner(dc, hdc, static_cast<HBITMAP>(h));
            return prev;
        }
        case Kind::Region: {
            // The region is not kept selected; its data is copied into the clip. The region kind
            // is returned in place of a handle.
            int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
        }
        default:
            return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->st.pen;
        case OBJ_BRUSH:
            return dc->st.brush;
        case OBJ_FONT:
            // Goes through CurrentFont, so a deleted font reads as the system font.
            return CurrentFont(dc);
        case OBJ_BITMAP:
            return dc->st.bitmap;
        default:
            return nullptr;
    }
}

// ---- Attributes --------------------------------------------------------------------------------

#define DC_OR(fail)               \
    DcObject* dc = LookupDC(hdc); \
    if (!dc) return fail

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF c) {
    DC_OR(CLR_INVALID);
    return std::exchange(dc->st.textColor, c);
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    DC_OR(CLR_INVALID);
    return dc->st.textColor;
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF c) {
    DC_OR(CLR_INVALID);
    return std::exchange(dc->st.bkColor, c);
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    DC_OR(CLR_INVALID);
    return dc->st.bkColor;
}
int WINAPI SetBkMode(HDC hdc, int mode) {
    DC_OR(0);
    // Any other mode leaves the state unchanged and returns 0.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(dc->st.bkMode, mode);
}
int WINAPI GetBkMode(HDC hdc) {
    DC_OR(0);
    return dc->st.bkMode;
}
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    DC_OR(GDI_ERROR);
    return std::exchange(dc->st.textAlign, align);
}
UINT WINAPI GetTextAlign(HDC hdc) {
    DC_OR(GDI_ERROR);
    return dc->st.textAlign;
}
int WINAPI SetROP2(HDC hdc, int rop) {
    DC_OR(0);
    // Values outside R2_BLACK..R2_WHITE are refused the same way.
    if (rop < R2_BLACK || rop > R2_WHITE) return 0;
    return std::exchange(dc->st.rop2, rop);
}
int WINAPI GetROP2(HDC hdc) {
    DC_OR(0);
    return dc->st.rop2;
}
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    DC_OR(0);
    // Values outside BLACKONWHITE..HALFTONE are refused.
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(dc->st.stretchMode, mode);
}
int WINAPI GetStretchBltMode(HDC hdc) {
    DC_OR(0);
    return dc->st.stretchMode;
}
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF c) {
    DC_OR(CLR_INVALID);
    return std::exchange(dc->st.dcBrushColor, c);
}
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF c) {
    DC_OR(CLR_INVALID);
    return std::exchange(dc->st.dcPenColor, c);
}
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = dc->st.brushOrg;
    dc->st.brushOrg = POINT{x, y};
    return TRUE;
}

// ---- Coordinates -------------------------------------------------------------------------------

namespace {
// Shared by all four origin setters through a member pointer. Relative moves add in 64 bits and
// clamp, so 2147483000 + 1000 gives INT_MAX. The old value is reported before the change.
BOOL SetOrg(HDC hdc, POINT DcState::*which, int x, int y, bool relative, LPPOINT old) {
    DcObject* dc = LookupDC(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->st.*which;
    if (old) *old = p;
    if (relative)
        p = POINT{Clamp(int64_t(p.x) + x), Clamp(int64_t(p.y) + y)};
    else
        p = POINT{x, y};
    return TRUE;
}
}  // namespace

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetOrg(hdc, &DcState::viewportOrg, x, y, false, old);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return SetOrg(hdc, &DcState::viewportOrg, dx, dy, true, old);
}
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetOrg(hdc, &DcState::windowOrg, x, y, false, old);
}
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return SetOrg(hdc, &DcState::windowOrg, dx, dy, true, old);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT pt) {
    DC_OR(FALSE);
    if (!pt) return FALSE;
    *pt = dc->st.viewportOrg;
    return TRUE;
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT pt) {
    DC_OR(FALSE);
    if (!pt) return FALSE;
    *pt = dc->st.windowOrg;
    return TRUE;
}
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT pts, int c) {
    DC_OR(FALSE);
    // A count of zero or less converts nothing and succeeds, even with null points.
    if (!pts && c > 0) return FALSE;
    for (int i = 0; i < c; ++i) {
        // Device is logical minus window origin plus viewport origin. The surface origin is not
        // included, matching LogicalToDevice.
        pts[i].x = Clamp(int64_t(pts[i].x) - dc->st.windowOrg.x + dc->st.viewportOrg.x);
        pts[i].y = Clamp(int64_t(pts[i].y) - dc->st.windowOrg.y + dc->st.viewportOrg.y);
    }
    return TRUE;
}
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT pts, int c) {
    DC_OR(FALSE);
    if (!pts && c > 0) return FALSE;
    for (int i = 0; i < c; ++i) {
        // The inverse of LPtoDP, clamped the same way.
        pts[i].x = Clamp(int64_t(pts[i].x) + dc->st.windowOrg.x - dc->st.viewportOrg.x);
        pts[i].y = Clamp(int64_t(pts[i].y) + dc->st.windowOrg.y - dc->st.viewportOrg.y);
    }
    return TRUE;
}

// ---- Clipping ----------------------------------------------------------------------------------

int WINAPI SelectClipRgn(HDC hdc, HRGN h) {
    return ExtSelectClipRgn(hdc, h, RGN_COPY);
}

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN h, int mode) {
    DC_OR(ERROR);
    // A null region only makes sense for RGN_COPY, which clears the clip entirely.
    if (!h) {
        // Only RGN_COPY may pass no region: it removes the clip region.
        if (mode != RGN_COPY) return ERROR;
        dc->st.hasClip = false;
        dc->st.clip = RegionData{};
        ClipChanged(dc);
        RECT box;
        return GetClipBox(hdc, &box);
    }
    auto* r = Lookup<RegionObject>(h);
    if (!r) return ERROR;
    return ApplyClip(hdc, dc, r->data, mode);
}

// With no clip, ANDing with the whole plane leaves just this rectangle.
int WINAPI IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
    DC_OR(ERROR);
    return ApplyClip(hdc, dc, RegionData::FromRect(LogicalToDevice(dc, l, t, r, b)), RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
    DC_OR(ERROR);
    // With no clip, the result is everything outside the rectangle; GetTarget later cuts it to the
    // buffer.
    return ApplyClip(hdc, dc, RegionData::FromRect(LogicalToDevice(dc, l, t, r, b)), RGN_DIFF);
}

int WINAPI OffsetClipRgn(HDC hdc, int dx, int dy) {
    DC_OR(ERROR);
    // Offsets are in device units. With no clip, nothing moves, but the kind is still reported.
    if (dc->st.hasClip) dc->st.clip.Offset(dx, dy);
    ClipChanged(dc);
    RECT box;
    return GetClipBox(hdc, &box);
}

int WINAPI GetClipBox(HDC hdc, LPRECT rc) {
    DC_OR(ERROR);
    if (!rc) return ERROR;
    Target t;
    if (dc->target == DcTarget::Display) {
        // The display DC's area is the screen.
        int w = w32::HasBackend() ? w32::GetBackend().ScreenWidth() : 0;
        int h = w32::HasBackend() ? w32::GetBackend().ScreenHeight() : 0;
        RegionData r = RegionData::FromRect(RECT{0, 0, w, h});
        if (dc->st.hasClip) r = Combine(r, dc->st.clip, RegionOp::And);
        t.box = r.Bounds();
        t.clip = r.rects;
    } else if (!GetTarget(dc, t)) {
        SetRectEmpty(rc);
        return NULLREGION;
    }
    // Surface -> logical.
    int64_t dx = int64_t(dc->originX) + dc->st.viewportOrg.x - dc->st.windowOrg.x;
    int64_t dy = int64_t(dc->originY) + dc->st.viewportOrg.y - dc->st.windowOrg.y;
    *rc = RECT{Clamp(t.box.left - dx), Clamp(t.box.top - dy), Clamp(t.box.right - dx),
               Clamp(t.box.bottom - dy)};
    if (t.clip.empty()) return NULLREGION;
    // One rectangle gives a simple region and more give a complex one.
    return t.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int WINAPI GetClipRgn(HDC hdc, HRGN h) {
    DC_OR(-1);
    auto* r = Lookup<RegionObject>(h);
    if (!r) return -1;
    // Without a clip, 0 is returned and the region is left unchanged.
    if (!dc->st.hasClip) return 0;
    r->data = dc->st.clip;
    return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    DC_OR(-1);
    Target t;
    if (!GetTarget(dc, t)) return FALSE;
    int64_t sx = SurfaceX(dc, x), sy = SurfaceY(dc, y);
    // A point outside LONG range cannot lie in any clip rectangle.
    if (sx < INT_MIN || sx > INT_MAX || sy < INT_MIN || sy > INT_MAX) return FALSE;
    POINT p{LONG(sx), LONG(sy)};
    for (const RECT& r : t.clip)
        if (PtInRect(&r, p)) return TRUE;
    return FALSE;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* rc) {
    DC_OR(FALSE);
    if (!rc) return FALSE;
    Target t;
    if (!GetTarget(dc, t)) return FALSE;
    // The rectangle is normalised before conversion. TRUE means it overlaps at least one clip
    // rectangle.
    RECT s{Clamp(SurfaceX(dc, std::min(rc->left, rc->right))),
           Clamp(SurfaceY(dc, std::min(rc->top, rc->bottom))),
           Clamp(SurfaceX(dc, std::max(rc->left, rc->right))),
           Clamp(SurfaceY(dc, std::max(rc->top, rc->bottom)))};
    RECT tmp;
    for (const RECT& r : t.clip)
        if (IntersectRect(&tmp, &r, &s)) return TRUE;
    return FALSE;
}
