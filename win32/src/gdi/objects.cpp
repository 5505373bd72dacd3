// Creating pens, brushes and bitmaps, and moving bits in and out of bitmaps.
#include "gdi/objects.h"
#include "gdi/dc.h"

#include <cstring>
#include <new>

namespace w32::gdi {

// Every bitmap stores one 32-bit value per pixel, whatever its bpp. The limit is 2^28 pixels:
// 16384 by 16384 passes, 16385 by 16384 is refused. out lets the caller fill store directly.
HBITMAP NewBitmap(int w, int h, int bpp, bool dib, bool bottomUp, BitmapObject** out) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 28)) return nullptr;
    auto b = std::make_unique<BitmapObject>();
    b->width = w;
    b->height = h;
    b->bpp = bpp;
    b->dib = dib;
    b->bottomUp = bottomUp;
    try {
        // The pixels start zeroed. A failed allocation returns null instead of throwing.
        b->store.assign(size_t(w) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (out) *out = b.get();
    return static_cast<HBITMAP>(Insert(std::move(b)));
}

}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<PenObject>();
    p->style = static_cast<UINT>(style);
    // A negative width is stored as 0.
    p->width = width < 0 ? 0 : width;
    // Styled pens wider than one pixel draw solid, as documented for CreatePen.
    if (p->width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) p->style = PS_SOLID;
    // The top byte is cleared so pens store plain RGB.
    p->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(Insert(std::move(p)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    // Only lopnWidth.x sets the width; y is ignored.
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObject>();
    b->style = BS_SOLID;
    b->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(Insert(std::move(b)));
}

// The brush keeps its own copy of the pixels, so later changes to the bitmap do not reach it.
// patMono records whether the source was one bit per pixel.
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm) {
    auto* bm = Lookup<BitmapObject>(hbm);
    if (!bm) return nullptr;
    auto b = std::make_unique<BrushObject>();
    b->style = BS_PATTERN;
    b->patW = bm->width;
    b->patH = bm->height;
    b->patMono = bm->bpp == 1;
    Surface s = bm->View();
    b->pattern.resize(size_t(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            b->pattern[size_t(y) * s.width + x] = s.pixels[ptrdiff_t(y) * s.stride + x] & 0xFFFFFF;
    return static_cast<HBRUSH>(Insert(std::move(b)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(lb->lbColor);
        case BS_NULL: {
            auto b = std::make_unique<BrushObject>();
            b->style = BS_NULL;
            return static_cast<HBRUSH>(Insert(std::move(b)));
        }
        case BS_PATTERN:
            // For a pattern brush, lbHatch carries the bitmap handle.
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
        default:
            return nullptr;  // hatched and DIB pattern brushes are not provided
    }
}

HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void* bits) {
    // Only one or 32 bits per pixel in a single plane are accepted.
    if (planes != 1 || (bitCount != 1 && bitCount != 32)) return nullptr;
    BitmapObject* b = nullptr;
    HBITMAP hbm = NewBitmap(w, h, static_cast<int>(bitCount), false, false, &b);
    // Without source bits, the bitmap is returned zero-filled.
    if (!hbm || !bits) return hbm;
    const auto* src = static_cast<const uint8_t*>(bits);
    if (bitCount == 32) {
        for (size_t i = 0; i < b->store.size(); ++i) {
            uint32_t v;
            std::memcpy(&v, src + i * 4, 4);
            // The top byte is dropped, so a bitmap made this way never carries alpha.
            b->store[i] = v & 0xFFFFFF;
        }
    } else {
        // Monochrome rows are padded to 16 bits; a set bit is white.
        size_t pitch = size_t((w + 15) / 16) * 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b->store[size_t(y) * w + x] = (src[y * pitch + x / 8] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    }
    return hbm;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || cx < 0 || cy < 0) return nullptr;
    // A memory DC's format is that of its selected bitmap: monochrome while it holds the default.
    int bpp = 32;
    if (dc->target == DcTarget::Memory) {
        auto* b = Lookup<BitmapObject>(dc->st.bitmap);
        if (b && b->bpp == 1) bpp = 1;
    }
    // A zero width or height gives a 1 by 1 monochrome bitmap, whatever the DC's format.
    if (cx == 0 || cy == 0) return NewBitmap(1, 1, 1, false, false, nullptr);
    return NewBitmap(cx, cy, bpp, false, false, nullptr);
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section,
                                DWORD) {
    // Clearing *bits first means every failure path leaves it null.
    if (bits) *bits = nullptr;
    // hdc may be null. Only a non-null handle that does not resolve fails.
    if (hdc && !LookupDC(hdc)) return nullptr;
    if (!bmi || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32) return nullptr;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return nullptr;
    // INT32_MIN is refused because negating it would overflow. A positive height means bottom-up
    // rows and a negative one top-down.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return nullptr;
    BitmapObject* b = nullptr;
    HBITMAP hbm =
        NewBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, 32, true, h.biHeight > 0, &b);
    // The returned pointer addresses the bitmap's own store, so writes through it change the
    // bitmap directly.
    if (hbm && bits) *bits = b->store.data();
    return hbm;
}

LONG WINAPI GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID out) {
    auto* b = Lookup<BitmapObject>(hbm);
    if (!b || cb < 0) return 0;
    Surface s = b->View();
    // Monochrome rows are packed one bit per pixel and padded to 16 bits. 32-bit rows are four
    // bytes per pixel.
    size_t pitch = b->bpp == 1 ? size_t((b->width + 15) / 16) * 2 : size_t(b->width) * 4;
    size_t total = pitch * size_t(b->height);
    // With no buffer, the full size is returned, so a caller can size its buffer first.
    if (!out) return static_cast<LONG>(total);
    size_t n = std::min(total, size_t(cb));
    auto* dst = static_cast<uint8_t*>(out);
    // Zeroing is needed because monochrome bits are ORed in and because pad bits must read as 0.
    std::memset(dst, 0, n);
    for (int y = 0; y < b->height && size_t(y) * pitch < n; ++y) {
        const uint32_t* row = s.pixels + ptrdiff_t(y) * s.stride;
        uint8_t* d = dst + size_t(y) * pitch;
        size_t room = std::min(pitch, n - size_t(y) * pitch);
        if (b->bpp == 32) {
            std::memcpy(d, row, std::min(room, size_t(b->width) * 4));
        } else {
            // x / 8 < room stops a partial last row from writing past the caller's cb bytes.
            for (int x = 0; x < b->width && size_t(x / 8) < room; ++x)
                if (row[x] & 0xFFFFFF) d[x / 8] |= uint8_t(0x80 >> (x & 7));
        }
    }
    return static_cast<LONG>(n);
}

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi,
                     UINT usage) {
    auto* b = Lookup<BitmapObject>(hbm);
    if (!LookupDC(hdc) || !b || !bmi || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (!bits) {
        // A null buffer with biBitCount 0 fills in a description. Here monochrome rows are padded
        // to 32 bits, unlike the 16 bits GetBitmapBits uses.
        if (h.biBitCount == 0) {
            // Describe the bitmap.
            h.biWidth = b->width;
            h.biHeight = b->height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(b->bpp);
            h.biCompression = BI_RGB;
            h.biSizeImage = static_cast<DWORD>(b->bpp == 1 ? ((b->width + 31) / 32) * 4 * b->height
                                                           : b->width * 4 * b->height);
        }
        return b->height;
    }
    // Only 32-bit output of the bitmap's exact width is copied.
    if (h.biBitCount != 32 || h.biWidth != b->width || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
    bool bottomUp = h.biHeight > 0;
    // A taller caller height is cut to the bitmap's height, and a start at or past it returns 0.
    int64_t height = std::min<int64_t>(bottomUp ? h.biHeight : -int64_t(h.biHeight), b->height);
    if (start >= height) return 0;
    int64_t n = std::min<int64_t>(lines, height - start);
    Surface s = b->View();
    auto* out = static_cast<uint32_t*>(bits);
    for (int64_t k = 0; k < n; ++k) {
        int64_t scan = start + k;  // scan line index in the caller's orientation
        // Bottom-up scan lines count from the last row: for a height of 10, scan 2 reads row 7.
        int64_t y = bottomUp ? b->height - 1 - scan : scan;
        const uint32_t* row = s.pixels + ptrdiff_t(y) * s.stride;
        // Output rows are packed width * 4 bytes apart with no padding.
        std::memcpy(out + k * b->width, row, size_t(b->width) * 4);
    }
    return static_cast<int>(n);
}
