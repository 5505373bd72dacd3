// Icons and cursors: creation from masks or ICONINFO, drawing, and the images that the display
// drivers show (cursor masks, window-manager icons).
//
// An icon keeps private copies of its bitmaps. DI_MASK ANDs the mask onto the destination and
// DI_IMAGE then XORs the image (or copies it when drawn without the mask), which is how the AND/XOR
// pair of a monochrome icon and the mask/colour pair of a colour icon both come out right. A 32-bit
// colour image whose top bytes are not all zero carries alpha: DI_NORMAL then blends it over the
// destination instead of using the mask.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/raster.h"
#include "gdi/surface_dc.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace w32::gdi {

namespace {

// Copies a bitmap as top-down pixels; monochrome results keep 0 or 0xFFFFFF.
std::vector<uint32_t> Pixels(BitmapObject* b, bool toMono) {
    // View can hand back rows whose stride is wider than the bitmap, so the copy repacks them
    // densely as width times height values and drops the top byte, which keeps any alpha out of
    // the icon's mask and colour arrays.
    Surface s = b->View();
    std::vector<uint32_t> out(size_t(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            uint32_t v = s.pixels[ptrdiff_t(y) * s.stride + x] & 0xFFFFFF;
            // Monochrome output treats any non-zero RGB as set: 0x000080 becomes 0xFFFFFF and only
            // pure black stays 0.
            out[size_t(y) * s.width + x] = toMono ? (v ? 0xFFFFFF : 0) : v;
        }
    return out;
}

// Reads rows of 1-bpp bits padded to 16 bits.
void UnpackMono(const uint8_t* bits, int w, int h, uint32_t* out) {
    // Each row takes whole 16-bit words, so w = 20 gives (35 / 16) * 2 = 4 bytes; pixel x = 9 is
    // read from byte 1 with bit 0x80 >> 1 = 0x40, most significant bit first.
    size_t pitch = size_t((w + 15) / 16) * 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * w + x] = (bits[y * pitch + x / 8] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
}

HICON NewIcon(std::unique_ptr<IconObject> icon) {
    return static_cast<HICON>(Insert(std::move(icon)));
}

// Builds a monochrome icon or cursor: color stays empty, and mask holds the AND plane followed by
// the XOR plane. DrawIconEx, GetCursorImage, GetIconImage and GetIconInfo all read that layout
// whenever color is empty. Either side above 1024, a non-positive size or a missing plane yields
// null.
HCURSOR FromMasks(bool isIcon, int hotX, int hotY, int w, int h, const void* andBits, const void* xorBits) {
    if (w <= 0 || h <= 0 || w > 1024 || h > 1024 || !andBits || !xorBits) return nullptr;
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = isIcon;
    icon->hotX = hotX;
    icon->hotY = hotY;
    icon->width = w;
    icon->height = h;
    // Twice w * h, because the XOR plane starts at offset w * h.
    icon->mask.resize(size_t(w) * h * 2);
    UnpackMono(static_cast<const uint8_t*>(andBits), w, h, icon->mask.data());
    UnpackMono(static_cast<const uint8_t*>(xorBits), w, h, icon->mask.data() + size_t(w) * h);
    return NewIcon(std::move(icon));
}

}  // namespace

// Standard shapes report only their shape and leave the display driver to draw them. Every other
// icon is turned back into AND/XOR masks with rows padded to 16 bits.
bool GetCursorImage(HCURSOR cursor, CursorImage& out) {
    auto* icon = Lookup<IconObject>(cursor);
    if (!icon) return false;
    out = CursorImage{};
    if (icon->stdShape != StdCursor::None) {
        out.shape = icon->stdShape;
        return true;
    }
    int w = icon->width, h = icon->height;
    size_t pitch = size_t((w + 15) / 16) * 2;
    out.width = w, out.height = h, out.hotX = icon->hotX, out.hotY = icon->hotY;
    // Both masks start zeroed, so the loop only ORs in the bits it sets.
    out.andMask.assign(pitch * h, 0);
    out.xorMask.assign(pitch * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t k = size_t(y) * w + x;
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            // An icon with alpha treats alpha below 128 as transparent and ignores the mask.
            // Without alpha, a non-zero AND pixel is transparent.
            bool clear = icon->alpha.empty() ? icon->mask[k] != 0 : icon->alpha[k] < 128;
            if (clear) out.andMask[y * pitch + x / 8] |= bit;
            bool x1;
            if (icon->color.empty()) {
                x1 = icon->mask[size_t(w) * h + k] != 0;
            } else {
                COLORREF c = ToColorRef(icon->color[k]);
                // The weights 30, 59 and 11 add up to 100, so 12800 means a grey level of at least
                // 128. White gives 25500 and sets the XOR bit, while pure red gives 255 * 30 =
                // 7650 and leaves it clear.
                x1 = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 >= 12800;
            }
            // Both bits set would invert the screen, so a pixel that alpha made transparent never
            // gets its XOR bit.
            if (x1 && !(clear && !icon->alpha.empty())) out.xorMask[y * pitch + x / 8] |= bit;
        }
    return true;
}

// Produces straight 32-bit ARGB for window-manager icons. Standard cursors have no pixels and are
// refused.
bool GetIconImage(HICON h, IconImage& out) {
    auto* icon = Lookup<IconObject>(h);
    if (!icon || icon->stdShape != StdCursor::None) return false;
    int w = icon->width, hh = icon->height;
    out.width = w, out.height = hh;
    out.argb.assign(size_t(w) * hh, 0);
    for (size_t k = 0; k < out.argb.size(); ++k) {
        if (!icon->alpha.empty()) {
            // Alpha is only ever stored together with a colour image, so color[k] exists here.
            out.argb[k] = uint32_t(icon->alpha[k]) << 24 | (icon->color[k] & 0xFFFFFF);
            continue;
        }
        if (icon->mask[k]) continue;  // transparent (or inverting, which an ARGB image cannot show)
        // A monochrome icon takes its visible colour from the XOR plane and is fully opaque
        // wherever the AND plane is clear.
        uint32_t rgb = icon->color.empty() ? icon->mask[size_t(w) * hh + k] : icon->color[k];
        out.argb[k] = 0xFF000000u | (rgb & 0xFFFFFF);
    }
    return true;
}

// Keeps one shared handle per shape index behind a mutex, so every caller asking for the same
// shape gets the same handle. stock makes DestroyIcon leave it alive. The object is 32 by 32 with
// no pixel data, and the drawing functions here refuse it.
HCURSOR CreateStdCursor(StdCursor shape) {
    static std::mutex mutex;
    static HGDIOBJ cache[8];
    size_t i = static_cast<size_t>(shape);
    // An index of 8 or above has no cache slot and yields null.
    if (i >= std::size(cache)) return nullptr;
    std::lock_guard lock(mutex);
    // A cached handle whose object is no longer in the table is replaced by a fresh object.
    if (!cache[i] || !Lookup<IconObject>(cache[i])) {
        auto icon = std::make_unique<IconObject>();
        icon->isIcon = false;
        icon->stdShape = shape;
        icon->width = icon->height = 32;
        icon->stock = true;
        cache[i] = Insert(std::move(icon));
    }
    return static_cast<HCURSOR>(cache[i]);
}

}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

// The mask bitmap is required. A colour bitmap is optional, but if a handle is given it must
// resolve, or the call fails.
HICON WINAPI CreateIconIndirect(PICONINFO info) {
    if (!info) return nullptr;
    auto* mask = Lookup<BitmapObject>(info->hbmMask);
    if (!mask) return nullptr;
    auto* color = info->hbmColor ? Lookup<BitmapObject>(info->hbmColor) : nullptr;
    if (info->hbmColor && !color) return nullptr;
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = info->fIcon != FALSE;
    icon->width = mask->width;
    // The mask is reduced to 0 or 0xFFFFFF at its full bitmap height, then trimmed below to the
    // height the icon uses.
    icon->mask = Pixels(mask, true);
    if (color) {
        icon->width = color->width;
        icon->height = color->height;
        // The mask must have the colour image's width and at least its height. Any extra mask rows
        // are cut off by the resize that follows.
        if (mask->width != color->width || mask->height < color->height) return nullptr;
        icon->mask.resize(size_t(icon->width) * icon->height);
        icon->color = Pixels(color, false);
        // Pixels has already removed the top bytes, so alpha is read again from the raw view. An
        // all-zero alpha channel is dropped, which makes the icon use its mask instead.
        if (color->bpp == 32) {
            Surface cs = color->View();
            std::vector<uint8_t> alpha(icon->color.size());
            bool any = false;
            for (int y = 0; y < cs.height; ++y)
                for (int x = 0; x < cs.width; ++x) {
                    uint8_t a = uint8_t(cs.pixels[ptrdiff_t(y) * cs.stride + x] >> 24);
                    alpha[size_t(y) * cs.width + x] = a;
                    any |= a != 0;
                }
            if (any) icon->alpha = std::move(alpha);
        }
    } else {
        // Without a colour bitmap, the mask bitmap holds the AND plane on top and the XOR plane
        // below. A height of 33 gives 16 rows, and the resize drops the last row.
        if (mask->height < 2) return nullptr;
        icon->height = mask->height / 2;
        icon->mask.resize(size_t(icon->width) * icon->height * 2);
    }
    // Icons have their hot spot in the centre; cursors take it from the caller.
    icon->hotX = icon->isIcon ? icon->width / 2 : static_cast<int>(info->xHotspot);
    icon->hotY = icon->isIcon ? icon->height / 2 : static_cast<int>(info->yHotspot);
    return NewIcon(std::move(icon));
}

// With one bit per pixel, both planes go through FromMasks with the hot spot at the centre. With
// 32 bits, andBits is a 16-bit-padded mask and xorBits holds w * h four-byte pixels whose top byte
// is discarded, so no alpha is kept.
HICON WINAPI CreateIcon(HINSTANCE, int w, int h, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                        const BYTE* xorBits) {
    if (planes == 1 && bitsPixel == 1) {
        HICON icon = FromMasks(true, w / 2, h / 2, w, h, andBits, xorBits);
        return icon;
    }
    if (planes != 1 || bitsPixel != 32 || w <= 0 || h <= 0 || w > 1024 || h > 1024 || !andBits || !xorBits)
        return nullptr;
    auto icon = std::make_unique<IconObject>();
    icon->width = w;
    icon->height = h;
    icon->hotX = w / 2;
    icon->hotY = h / 2;
    icon->mask.resize(size_t(w) * h);
    UnpackMono(andBits, w, h, icon->mask.data());
    icon->color.resize(size_t(w) * h);
    for (size_t k = 0; k < icon->color.size(); ++k) {
        uint32_t v;
        // memcpy reads each pixel without needing the source buffer to be aligned.
        std::memcpy(&v, xorBits + 4 * k, 4);
        icon->color[k] = v & 0xFFFFFF;
    }
    return static_cast<HICON>(Insert(std::move(icon)));
}

// Takes the same monochrome path as CreateIcon, but keeps the caller's hot spot and marks the
// result as a cursor.
HCURSOR WINAPI CreateCursor(HINSTANCE, int xHot, int yHot, int w, int h, const void* andPlane,
                            const void* xorPlane) {
    return FromMasks(false, xHot, yHot, w, h, andPlane, xorPlane);
}

BOOL WINAPI DestroyIcon(HICON h) {
    auto* icon = Lookup<IconObject>(h);
    if (!icon) return FALSE;
    // Destroying a shared standard cursor reports success without removing it from the table.
    if (icon->stock) return TRUE;  // shared (standard) cursors outlive their users
    return Erase(h) ? TRUE : FALSE;
}

BOOL WINAPI DestroyCursor(HCURSOR h) {
    return DestroyIcon(h);
}

// Copies the whole object, pixel arrays and standard shape included. Clearing stock and selections
// makes the copy an ordinary object that DestroyIcon really frees.
HICON WINAPI CopyIcon(HICON h) {
    auto* icon = Lookup<IconObject>(h);
    if (!icon) return nullptr;
    auto copy = std::make_unique<IconObject>(*icon);
    copy->stock = false;
    copy->selections = 0;
    return static_cast<HICON>(Insert(std::move(copy)));
}

BOOL WINAPI GetIconInfo(HICON h, PICONINFO info) {
    auto* icon = Lookup<IconObject>(h);
    if (!icon || !info) return FALSE;
    if (icon->stdShape != StdCursor::None) return FALSE;
    int w = icon->width, hh = icon->height;
    bool mono = icon->color.empty();
    BitmapObject *mask = nullptr, *color = nullptr;
    // The caller owns the new bitmaps. A monochrome icon returns a single mask bitmap twice its
    // height, AND half over XOR half, which is the same split CreateIconIndirect accepts.
    HBITMAP hm = NewBitmap(w, mono ? 2 * hh : hh, 1, false, false, &mask);
    if (!hm) return FALSE;
    std::copy(icon->mask.begin(), icon->mask.end(), mask->store.begin());
    HBITMAP hc = nullptr;
    if (!mono) {
        hc = NewBitmap(w, hh, 32, false, false, &color);
        if (!hc) {
            // The mask bitmap is freed here so a failed call leaves no object behind.
            DeleteObject(hm);
            return FALSE;
        }
        std::copy(icon->color.begin(), icon->color.end(), color->store.begin());
        // Alpha goes back into the top byte, undoing the split CreateIconIndirect made. Without
        // alpha the top bytes stay zero.
        for (size_t k = 0; k < icon->alpha.size(); ++k) color->store[k] |= uint32_t(icon->alpha[k]) << 24;
    }
    info->fIcon = icon->isIcon;
    info->xHotspot = static_cast<DWORD>(icon->hotX);
    info->yHotspot = static_cast<DWORD>(icon->hotY);
    info->hbmMask = hm;
    info->hbmColor = hc;
    return TRUE;
}

BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
    DcObject* dc = LookupDC(hdc);
    auto* icon = Lookup<IconObject>(h);
    if (!dc || !icon || icon->stdShape != StdCursor::None) return FALSE;
    // A size of 0 means the icon's own size, or 32 with DI_DEFAULTSIZE. Negative sizes are
    // refused.
    if (cx < 0 || cy < 0) return FALSE;
    if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : icon->width;
    if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : icon->height;
    // Neither DI_MASK nor DI_IMAGE means nothing to draw, and the flicker brush is not painted
    // either.
    if (!(flags & (DI_MASK | DI_IMAGE))) return TRUE;
    if (flicker) {
        // The background is filled through FillRect in logical coordinates before the icon is
        // drawn on top. The far edges are clamped so x + cx cannot overflow an int.
        RECT r{x, y, int(std::min<int64_t>(int64_t(x) + cx, INT32_MAX)),
               int(std::min<int64_t>(int64_t(y) + cy, INT32_MAX))};
        FillRect(hdc, &r, flicker);
    }
    Painter p(dc);
    int64_t X = SurfaceX(dc, x), Y = SurfaceY(dc, y);
    // Clipping may shrink x0..y1, but X and Y keep the unclipped origin so source coordinates
    // still count from the icon's corner.
    int64_t x0 = X, y0 = Y, x1 = X + cx, y1 = Y + cy;
    if (!p.ClipToBox(x0, y0, x1, y1)) return TRUE;
    const Target& t = p.PaintTarget();
    int w = icon->width, hh = icon->height;
    bool mono = icon->color.empty();
    const uint32_t* image = mono ? icon->mask.data() + size_t(w) * hh : icon->color.data();
    for (int64_t yy = y0; yy < y1; ++yy) {
        // Scaling is nearest-neighbour: with hh = 32 and cy = 64, destination rows 0 and 1 both
        // read source row 0, and row 63 reads row 31.
        int64_t sy = (yy - Y) * hh / cy;
        p.ForEachPiece(yy, x0, x1, [&](uint32_t* row, int a, int b) {
            for (int xx = a; xx < b; ++xx) {
                int64_t sx = (xx - X) * w / cx;
                size_t k = size_t(sy) * w + size_t(sx);
                uint32_t d = row[xx] & 0xFFFFFF;
                uint32_t img = t.mono ? TargetPixel(t, ToColorRef(image[k])) : image[k];
                // Blending happens only when both DI_MASK and DI_IMAGE are set. Each channel
                // rounds, so a = 128 with image 255 over destination 0 gives (32640 + 127) / 255 =
                // 128.
                if (!icon->alpha.empty() && (flags & DI_NORMAL) == DI_NORMAL) {
                    uint32_t a = icon->alpha[k], out = 0;
                    for (int sh = 0; sh < 24; sh += 8) {
                        uint32_t c = ((img >> sh & 0xFF) * a + (d >> sh & 0xFF) * (255 - a) + 127) / 255;
                        out |= c << sh;
                    }
                    row[xx] = t.mono ? TargetPixel(t, ToColorRef(out)) : out;
                    continue;
                }
                if (flags & DI_MASK) d &= icon->mask[k];
                // With the mask, the AND clears destination bits and the XOR adds the image.
                // DI_IMAGE alone copies the image and ignores transparency.
                if (flags & DI_IMAGE) d = (flags & DI_MASK) ? (d ^ img) : img;
                row[xx] = d;
            }
        });
    }
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON h) {
    // Draws at the icon's own size with mask and image and no background brush.
    return DrawIconEx(hdc, x, y, h, 0, 0, 0, nullptr, DI_NORMAL);
}
