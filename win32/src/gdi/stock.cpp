// The stock objects and the calls that work on any GDI object: GetStockObject, GetObjectType,
// GetObjectA, DeleteObject and the live-object counts.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text/font.h"

#include <cstring>
#include <mutex>

namespace w32::gdi {
namespace {

// Stock pens, brushes and the default 1x1 monochrome bitmap of memory DCs: made on first use,
// flagged stock (DeleteObject ignores them) and never freed.
std::mutex gStockMutex;
// Indexed by stock id from 0 through DC_PEN. A slot stays null for any id that MakeStock does not
// build, and font ids never reach this table because GetStockObject tries text::StockFont first.
HGDIOBJ gStock[DC_PEN + 1];
// Made lazily by DefaultBitmap and guarded by the same mutex as the stock table.
HGDIOBJ gDefaultBitmap;

// Builds the object for one stock id and inserts it into the handle table. Returns nullptr for ids
// it has no case for, so StockObject leaves that slot null and retries on the next call.
HGDIOBJ MakeStock(int id) {
    // Both helpers hand back the derived object as a unique_ptr<Object>, so every switch case can
    // assign to the one variable `o`.
    auto pen = [](UINT style, COLORREF c) {
        auto p = std::make_unique<PenObject>();
        p->style = style;
        p->color = c;
        return std::unique_ptr<Object>(std::move(p));
    };
    auto brush = [](UINT style, COLORREF c) {
        auto b = std::make_unique<BrushObject>();
        b->style = style;
        b->color = c;
        return std::unique_ptr<Object>(std::move(b));
    };
    std::unique_ptr<Object> o;
    switch (id) {
        case WHITE_BRUSH:
            o = brush(BS_SOLID, RGB(255, 255, 255));
            break;
        case LTGRAY_BRUSH:
            o = brush(BS_SOLID, RGB(192, 192, 192));
            break;
        case GRAY_BRUSH:
            o = brush(BS_SOLID, RGB(128, 128, 128));
            break;
        case DKGRAY_BRUSH:
            o = brush(BS_SOLID, RGB(64, 64, 64));
            break;
        case BLACK_BRUSH:
            o = brush(BS_SOLID, RGB(0, 0, 0));
            break;
        case NULL_BRUSH:
            o = brush(BS_NULL, 0);
            break;
        case WHITE_PEN:
            o = pen(PS_SOLID, RGB(255, 255, 255));
            break;
        case BLACK_PEN:
            o = pen(PS_SOLID, RGB(0, 0, 0));
            break;
        case NULL_PEN:
            o = pen(PS_NULL, 0);
            break;
        // DC_BRUSH has the same style and colour as WHITE_BRUSH; only the dcBrush flag tells the
        // two apart. DC_PEN likewise starts as a solid black pen marked dcPen.
        case DC_BRUSH:
            o = brush(BS_SOLID, RGB(255, 255, 255));
            static_cast<BrushObject*>(o.get())->dcBrush = true;
            break;
        case DC_PEN:
            o = pen(PS_SOLID, 0);
            static_cast<PenObject*>(o.get())->dcPen = true;
            break;
        default:
            return nullptr;
    }
    // The stock flag is set before Insert, so no handle returned here can ever be erased by
    // DeleteObject.
    o->stock = true;
    return Insert(std::move(o));
}

}  // namespace

// The range check runs before locking, so negative or oversized ids are never used as indices.
// When the cached handle no longer resolves through Lookup, a fresh object is made and cached, so
// the result is a live handle or null.
HGDIOBJ StockObject(int id) {
    if (id < 0 || id > DC_PEN) return nullptr;
    std::lock_guard lock(gStockMutex);
    if (!gStock[id] || !Lookup(gStock[id])) gStock[id] = MakeStock(id);
    return gStock[id];
}

// Uses the same lazy, re-creating scheme as StockObject: a 1x1, 1 bit-per-pixel bitmap whose store
// is one zero byte.
HBITMAP DefaultBitmap() {
    std::lock_guard lock(gStockMutex);
    if (!gDefaultBitmap || !Lookup(gDefaultBitmap)) {
        auto b = std::make_unique<BitmapObject>();
        b->width = b->height = 1;
        b->bpp = 1;
        b->store.assign(1, 0);
        b->stock = true;
        gDefaultBitmap = Insert(std::move(b));
    }
    return static_cast<HBITMAP>(gDefaultBitmap);
}

}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

// Font ids are answered by StockFont; anything else falls through to StockObject, which yields
// null for unknown ids.
HGDIOBJ WINAPI GetStockObject(int i) {
    if (HFONT f = text::StockFont(i)) return f;
    return StockObject(i);
}

// The checks run in this order: the kind must be deletable, then stock objects report success,
// then selected objects are refused, and only then is the handle erased.
BOOL WINAPI DeleteObject(HGDIOBJ h) {
    Object* o = Lookup(h);
    if (!o) return FALSE;
    switch (o->kind) {
        case Kind::Pen:
        case Kind::Brush:
        case Kind::Font:
        case Kind::Bitmap:
        case Kind::Region:
        case Kind::Palette:
            break;
        default:
            return FALSE;  // DCs go through DeleteDC, icons through DestroyIcon
    }
    // Stock objects report success but stay in the table, so the handles cached in gStock remain
    // valid.
    if (o->stock) return TRUE;
    if (o->selections > 0) return FALSE;  // still selected into a DC
    return Erase(h) ? TRUE : FALSE;
}

// DCs are split by their target: memory DCs report OBJ_MEMDC and every other DC reports OBJ_DC.
// Icons and any other kind report 0.
DWORD WINAPI GetObjectType(HGDIOBJ h) {
    Object* o = Lookup(h);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::DC:
            return static_cast<DcObject*>(o)->target == DcTarget::Memory ? OBJ_MEMDC : OBJ_DC;
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Font:
            return OBJ_FONT;
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::Region:
            return OBJ_REGION;
        case Kind::Palette:
            return OBJ_PAL;
        default:
            return 0;
    }
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
    Object* o = Lookup(h);
    if (!o) return 0;
    // Follows the usual size-query protocol. A null buffer returns the structure size, a buffer
    // smaller than that returns 0 and writes nothing, and otherwise the whole structure is copied
    // and its size returned.
    auto put = [&](const auto& value) -> int {
        int size = static_cast<int>(sizeof value);
        if (!pv) return size;
        if (c < size) return 0;
        std::memcpy(pv, &value, sizeof value);
        return size;
    };
    switch (o->kind) {
        case Kind::Pen: {
            auto* p = static_cast<PenObject*>(o);
            return put(LOGPEN{p->style, POINT{p->width, 0}, p->color});
        }
        case Kind::Brush: {
            auto* b = static_cast<BrushObject*>(o);
            return put(LOGBRUSH{b->style, b->color, 0});
        }
        case Kind::Bitmap: {
            auto* b = static_cast<BitmapObject*>(o);
            BITMAP bm{};
            bm.bmWidth = b->width;
            bm.bmHeight = b->height;
            // For 1 bpp, rows are rounded up to whole 16-bit words: width 17 gives (17+15)/16 = 2
            // words, which is 4 bytes. Other depths count 4 bytes per pixel, so width 10 gives 40.
            bm.bmWidthBytes = b->bpp == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = static_cast<WORD>(b->bpp);
            // Only DIB-backed bitmaps expose bmBits, and it points into the object's own store.
            bm.bmBits = b->dib ? b->store.data() : nullptr;
            return put(bm);
        }
        case Kind::Font:
            // Fonts are handed off entirely, including the null-buffer size query.
            return text::GetFontObject(h, c, pv);
        default:
            return 0;  // regions and DCs have no logical description
    }
}

// OBJ_DC and OBJ_MEMDC both count every DC. Any unlisted type sums the live counts of every kind
// from 1 up to Kind::Count - 1, so kind 0 is skipped.
DWORD WINAPI W32GetGdiObjectCount(int type) {
    switch (type) {
        case OBJ_DC:
        case OBJ_MEMDC:
            return static_cast<DWORD>(LiveCount(Kind::DC));
        case OBJ_PEN:
            return static_cast<DWORD>(LiveCount(Kind::Pen));
        case OBJ_BRUSH:
            return static_cast<DWORD>(LiveCount(Kind::Brush));
        case OBJ_FONT:
            return static_cast<DWORD>(LiveCount(Kind::Font));
        case OBJ_BITMAP:
            return static_cast<DWORD>(LiveCount(Kind::Bitmap));
        case OBJ_REGION:
            return static_cast<DWORD>(LiveCount(Kind::Region));
        case OBJ_PAL:
            return static_cast<DWORD>(LiveCount(Kind::Palette));
        case W32_OBJ_ICON:
            return static_cast<DWORD>(LiveCount(Kind::Icon));
        default: {
            size_t n = 0;
            for (int k = 1; k < static_cast<int>(Kind::Count); ++k) n += LiveCount(static_cast<Kind>(k));
            return static_cast<DWORD>(n);
        }
    }
}
