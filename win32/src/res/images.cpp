// Icons, cursors and bitmaps from resources.
//
// Group icon and group cursor directories name the images of one icon in several sizes; the best
// fit for the wanted size is decoded from its DIB (colour rows, then for icons and cursors the AND
// mask) into GDI bitmaps and handed to CreateIconIndirect. Icons and cursors loaded through
// LoadIconA/LoadCursorA (or LoadImageA with LR_SHARED) are cached per module and name and never
// destroyed, as the platform documents for shared images.
#include "res/resources.h"

#include "gdi/surface_dc.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

using w32::res::Entry;
using w32::res::Load;

// A decoded DIB: top-down 0x00RRGGBB (alpha in the top byte when the image has it) and, for icons
// and cursors, the AND mask as one bool per pixel (true = transparent).
struct Image {
    // The height is the image height after halving the doubled icon height.
    int width = 0, height = 0;
    bool hasAlpha = false;
    // It is set for 1-bit images; MakeIconFromImage uses it to build a monochrome cursor as a
    // single mask bitmap.
    bool monochrome = false;
    std::vector<uint32_t> pixels;
    // One byte per pixel in the same top-down order as pixels, each 0 or 1. It stays empty for
    // plain bitmaps.
    std::vector<uint8_t> andMask;
};

// Decodes a BITMAPINFOHEADER DIB of `size` bytes. For icons and cursors the header height is twice
// the image height and an AND mask follows the colour rows.
bool DecodeDib(const BYTE* p, size_t size, bool withMask, Image& out) {
    // 40 bytes is the size of BITMAPINFOHEADER; anything shorter cannot hold the fields read next.
    if (size < 40) return false;
    DWORD hdr = Load<DWORD>(p);
    LONG w = Load<LONG>(p + 4);
    LONG h = Load<LONG>(p + 8);
    WORD bpp = Load<WORD>(p + 14);
    DWORD compression = Load<DWORD>(p + 16);
    DWORD clrUsed = Load<DWORD>(p + 32);
    // Larger headers are accepted as long as they fit; their extra fields are skipped.
    if (hdr < 40 || hdr > size) return false;
    // A negative height means top-down rows. The width and height limits keep w*rows and the
    // stride arithmetic small.
    if (w <= 0 || w > 4096 || h == 0 || h < -8192 || h > 8192) return false;
    // Only uncompressed data, or bit-fields at 16 or 32 bits, pass this check. 16 bpp then fails
    // the depth check below, so bit-field images are only decoded at 32 bpp.
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32))) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    bool topDown = h < 0;
    int rows = topDown ? -h : h;
    if (withMask) {
        // The mask layout requires bottom-up rows and an even doubled height. For example, h = 64
        // gives 32 image rows.
        if (topDown || rows % 2) return false;
        rows /= 2;
    }
    size_t colors = 0;
    if (bpp <= 8) {
        // A zero colour count means the full palette for the depth. A count larger than the depth
        // can index is refused.
        colors = clrUsed ? clrUsed : (size_t(1) << bpp);
        if (colors > (size_t(1) << bpp)) return false;
    }
    size_t off = hdr + colors * 4;
    // With a 40-byte header the three DWORD masks sit right after it, so 12 bytes are skipped.
    // Larger headers already contain them.
    if (compression == 3 && hdr == 40) off += 12;  // the three bit-field masks
    // Rows are padded to 32 bits. For example, w = 20 at 4 bpp is 80 bits, rounded up to 96, so 12
    // bytes per row; the 1-bit mask of the same width needs 4 bytes.
    size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    size_t maskStride = ((size_t(w) + 31) / 32) * 4;
    size_t need = off + stride * rows + (withMask ? maskStride * rows : 0);
    // All colour and mask rows must lie inside the resource before any pixel byte is read.
    if (need > size) return false;
    const BYTE* palette = p + hdr;
    const BYTE* bits = p + off;
    out.width = w;
    out.height = rows;
    out.pixels.assign(size_t(w) * rows, 0);
    out.monochrome = bpp == 1;
    for (int y = 0; y < rows; ++y) {
        // Bottom-up rows are flipped so pixels is always top-down.
        int srcRow = topDown ? y : rows - 1 - y;
        const BYTE* row = bits + stride * srcRow;
        uint32_t* dst = &out.pixels[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            uint32_t px = 0;
            if (bpp <= 8) {
                unsigned index;
                // In 4-bit data the left pixel of each byte is the high nibble. In 1-bit data the
                // leftmost pixel is the top bit.
                if (bpp == 8)
                    index = row[x];
                else if (bpp == 4)
                    index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                else
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                // An index past a short palette leaves the pixel black.
                if (index < colors) {
                    const BYTE* q = palette + index * 4;
                    // Palette entries are stored blue, green, red, reserved.
                    px = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
                }
            } else if (bpp == 24) {
                const BYTE* q = row + x * 3;
                px = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
            } else {
                // 32-bit pixels are taken as stored, alpha byte included.
                px = Load<uint32_t>(row + x * 4);
            }
            dst[x] = px;
        }
    }
    // A 32-bit image counts as having alpha only when some pixel has a nonzero top byte.
    if (bpp == 32) {
        for (uint32_t px : out.pixels)
            if (px >> 24) {
                out.hasAlpha = true;
                break;
            }
        if (!out.hasAlpha)
            for (auto& px : out.pixels) px &= 0x00FFFFFF;
    }
    if (withMask) {
        // The mask follows directly after the last colour row. It is always bottom-up and is
        // flipped here like the colour rows.
        const BYTE* mask = bits + stride * rows;
        out.andMask.assign(size_t(w) * rows, 0);
        for (int y = 0; y < rows; ++y) {
            const BYTE* row = mask + maskStride * (rows - 1 - y);
            for (int x = 0; x < w; ++x) out.andMask[size_t(y) * w + x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return true;
}

// A 32-bit bottom-up DIB section holding `px` (top-down rows).
HBITMAP MakeColorBitmap(int w, int h, const std::vector<uint32_t>& px) {
    BITMAPINFO bmi{};
    // A positive height makes the section bottom-up, so the rows are copied in reverse below.
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = 0;  // BI_RGB
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &bmi, 0 /* DIB_RGB_COLORS */, &bits, nullptr, 0);
    if (!hbm || !bits) {
        if (hbm) DeleteObject(hbm);
        return nullptr;
    }
    auto* dst = static_cast<uint32_t*>(bits);
    // Top-down row y lands at bottom-up row h-1-y.
    for (int y = 0; y < h; ++y) std::memcpy(dst + size_t(h - 1 - y) * w, &px[size_t(y) * w], size_t(w) * 4);
    return hbm;
}

// A monochrome bitmap from rows of bools (1 = set bit); rows padded to 16 bits as CreateBitmap wants.
HBITMAP MakeMaskBitmap(int w, int h, const std::vector<std::vector<uint8_t>*>& planes) {
    // Rows are padded to 16 bits. For example, w = 20 needs 20 bits, rounded up to 32, so 4 bytes
    // per row.
    size_t stride = ((size_t(w) + 15) / 16) * 2;
    // Planes are stacked vertically: two planes of height 32 make a 64-row bitmap with the first
    // plane on top.
    int total = h * int(planes.size());
    std::vector<BYTE> bits(stride * total, 0);
    int y0 = 0;
    for (auto* plane : planes) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((*plane)[size_t(y) * w + x]) bits[stride * (y0 + y) + x / 8] |= BYTE(0x80 >> (x % 8));
        y0 += h;
    }
    return CreateBitmap(w, total, 1, 1, bits.data());
}

HICON MakeIconFromImage(Image& img, bool icon, int hotX, int hotY) {
    ICONINFO ii{};
    ii.fIcon = icon ? TRUE : FALSE;
    ii.xHotspot = DWORD(hotX);
    ii.yHotspot = DWORD(hotY);
    HBITMAP color = nullptr, mask = nullptr;
    // Monochrome icons still take the colour path; only cursors use the stacked form with no
    // colour bitmap.
    if (img.monochrome && !icon) {
        // A monochrome cursor: one mask bitmap of twice the height, AND plane above XOR plane.
        std::vector<uint8_t> xorPlane(img.pixels.size());
        // Any non-black pixel sets the XOR bit.
        for (size_t i = 0; i < img.pixels.size(); ++i) xorPlane[i] = (img.pixels[i] & 0xFFFFFF) ? 1 : 0;
        mask = MakeMaskBitmap(img.width, img.height, {&img.andMask, &xorPlane});
    } else {
        mask = MakeMaskBitmap(img.width, img.height, {&img.andMask});
        color = MakeColorBitmap(img.width, img.height, img.pixels);
        if (!color) {
            // The mask made just before is deleted so it is not left behind when the colour bitmap
            // fails.
            if (mask) DeleteObject(mask);
            return nullptr;
        }
    }
    if (!mask) {
        if (color) DeleteObject(color);
        return nullptr;
    }
    ii.hbmMask = mask;
    ii.hbmColor = color;
    HICON h = CreateIconIndirect(&ii);
    // Both temporary bitmaps are deleted here whether or not CreateIconIndirect succeeded.
    DeleteObject(mask);
    if (color) DeleteObject(color);
    return h;
}

int SystemSize(int index, int fallback) {
    int v = GetSystemMetrics(index);
    // A non-positive metric falls back to the given default.
    return v > 0 ? v : fallback;
}

// Picks the directory entry closest to the wanted size, then with the most colours; returns the
// image id or -1.
int PickFromGroup(const Entry* group, bool cursor, int cx, int cy) {
    const BYTE* p = group->data;
    size_t size = group->size;
    if (size < 6) return -1;
    WORD type = Load<WORD>(p + 2);
    WORD count = Load<WORD>(p + 4);
    // The directory's type word must match: 1 for icon groups, 2 for cursor groups.
    if (type != (cursor ? 2 : 1)) return -1;
    // Each directory entry is 14 bytes after the 6-byte header, and the whole list must fit in the
    // resource.
    if (size_t(count) * 14 > size - 6) return -1;
    int best = -1;
    long bestScore = 0;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* d = p + 6 + size_t(i) * 14;
        int w, h, bits;
        if (cursor) {
            w = Load<WORD>(d);
            // Cursor entries store the height doubled (colour plus mask), so it is halved before
            // comparing with cy.
            h = Load<WORD>(d + 2) / 2;
            bits = Load<WORD>(d + 6);
        } else {
            // A zero width or height byte in an icon entry means 256.
            w = d[0] ? d[0] : 256;
            h = d[1] ? d[1] : 256;
            bits = Load<WORD>(d + 6);
        }
        WORD id = Load<WORD>(d + 12);
        // Size distance dominates, since each pixel of distance weighs 1000; colour depth only
        // breaks ties. For example, with 32x32 wanted, entries 32x32@4 and 32x32@32 score -4 and
        // -32, so the 32-bit one wins, while 48x48@32 scores 31968. Strict less-than keeps the
        // earlier entry on equal scores.
        long score = (std::abs(w - cx) + std::abs(h - cy)) * 1000L - bits;
        if (best < 0 || score < bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

// The size of the first image a group lists (the resource's "actual" size).
bool FirstImageSize(HMODULE module, LPCSTR name, bool cursor, int& cx, int& cy) {
    const Entry* group = w32::res::Find(module, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name);
    // The group needs its header, at least one entry, and a nonzero count.
    if (!group || group->size < 6 + 14 || Load<WORD>(group->data + 4) == 0) return false;
    const BYTE* d = group->data + 6;
    if (cursor) {
        cx = Load<WORD>(d);
        cy = Load<WORD>(d + 2) / 2;
    } else {
        cx = d[0] ? d[0] : 256;
        cy = d[1] ? d[1] : 256;
    }
    return true;
}

struct CacheKey {
    // The group entry's address identifies the resource. cx and cy keep different requested sizes
    // apart.
    HMODULE module;
    const void* entry;
    int cx, cy;
    bool operator<(const CacheKey& o) const {
        return std::tie(module, entry, cx, cy) < std::tie(o.module, o.entry, o.cx, o.cy);
    }
};

std::mutex g_cacheMutex;
std::map<CacheKey, HANDLE>& Cache() {
    // The map is allocated once and never freed, so cached handles are never destroyed.
    static auto* m = new std::map<CacheKey, HANDLE>;
    return *m;
}

// Loads an icon or cursor from a module: the group resource `name`, the best image for cx x cy.
HANDLE LoadIconOrCursor(HMODULE module, LPCSTR name, bool cursor, int cx, int cy, bool shared) {
    const Entry* group = w32::res::Find(module, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name);
    if (!group) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The key uses the requested size, not the picked image, so two sizes that pick the same image
    // still get separate handles.
    CacheKey key{module, group, cx, cy};
    if (shared) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = Cache().find(key);
        if (it != Cache().end()) return it->second;
    }
    // PickFromGroup returns -1 only when the directory is malformed or empty.
    int id = PickFromGroup(group, cursor, cx, cy);
    if (id < 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The id from the directory names an RT_ICON or RT_CURSOR entry in the same module.
    const Entry* e = w32::res::Find(module, cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCEA(id));
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const BYTE* p = e->data;
    size_t size = e->size;
    int hotX = 0, hotY = 0;
    if (cursor) {
        // Cursor image data starts with two WORD hotspot coordinates before the DIB.
        if (size < 4) return nullptr;
        hotX = Load<WORD>(p);
        hotY = Load<WORD>(p + 2);
        p += 4;
        size -= 4;
    }
    if (size >= 8 && std::memcmp(p, "\x89PNG", 4) == 0) {
        SetLastError(ERROR_INVALID_DATA);  // compressed images are not supported
        return nullptr;
    }
    Image img;
    if (!DecodeDib(p, size, true, img)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Cursors pass icon=false so the hotspot is kept in ICONINFO.
    HANDLE h = MakeIconFromImage(img, !cursor, hotX, hotY);
    if (h && shared) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        // Only handles that were actually created are cached, so a failed load is tried again on
        // the next call.
        Cache()[key] = h;
    }
    return h;
}

HBITMAP LoadBitmapResource(HMODULE module, LPCSTR name) {
    const Entry* e = w32::res::Find(module, RT_BITMAP, name);
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Image img;
    if (!DecodeDib(e->data, e->size, false, img)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Bitmaps drop any alpha byte before the DIB section is made.
    for (auto& px : img.pixels) px &= 0x00FFFFFF;
    return MakeColorBitmap(img.width, img.height, img.pixels);
}

bool IsStandardIcon(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return false;
    auto id = reinterpret_cast<uintptr_t>(name);
    // Only this range of ordinals is served from the platform module when no instance is given.
    return id >= 32512 && id <= 32517;
}

HCURSOR StandardCursor(LPCSTR name) {
    using w32::StdCursor;
    if (!IS_INTRESOURCE(name)) return nullptr;
    StdCursor shape;
    switch (reinterpret_cast<uintptr_t>(name)) {
        case 32512:
            shape = StdCursor::Arrow;
            break;
        case 32513:
            shape = StdCursor::IBeam;
            break;
        case 32514:
            shape = StdCursor::Wait;
            break;
        case 32515:
            shape = StdCursor::Cross;
            break;
        case 32516:
            shape = StdCursor::Arrow;
            break;  // up arrow
        case 32646:
            shape = StdCursor::SizeAll;
            break;
        case 32648:
            shape = StdCursor::Arrow;
            break;  // no
        case 32649:
            shape = StdCursor::Hand;
            break;
        case 32650:
            shape = StdCursor::Wait;
            break;  // app starting
        case 32651:
            shape = StdCursor::Arrow;
            break;  // help
        default:
            return nullptr;
    }
    // One cursor per shape is created lazily and kept. Several ids map to the same shape and share
    // its handle.
    static std::mutex m;
    static std::map<int, HCURSOR>* cursors = new std::map<int, HCURSOR>;
    std::lock_guard<std::mutex> lock(m);
    auto& slot = (*cursors)[int(shape)];
    if (!slot) slot = w32::gdi::CreateStdCursor(shape);
    return slot;
}

}  // namespace

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (!lpIconName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // LoadIconA always uses the system icon size and always shares the handle.
    int cx = SystemSize(SM_CXICON, 32), cy = SystemSize(SM_CYICON, 32);
    // With no instance, only the standard ordinals are accepted, taken from the platform module's
    // own resources.
    if (!hInstance) {
        if (!IsStandardIcon(lpIconName)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        hInstance = w32::res::PlatformModule();
    }
    return static_cast<HICON>(LoadIconOrCursor(hInstance, lpIconName, false, cx, cy, true));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (!lpCursorName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // With no instance the cursor is a built-in shape, not a resource.
    if (!hInstance) {
        HCURSOR c = StandardCursor(lpCursorName);
        if (!c) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return c;
    }
    int cx = SystemSize(SM_CXCURSOR, 32), cy = SystemSize(SM_CYCURSOR, 32);
    return static_cast<HCURSOR>(LoadIconOrCursor(hInstance, lpCursorName, true, cx, cy, true));
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
    if (!hInstance || !lpBitmapName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadBitmapResource(hInstance, lpBitmapName);
}

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    // Loading from files is not supported and fails as an invalid parameter.
    if (!name || (fuLoad & LR_LOADFROMFILE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool shared = (fuLoad & LR_SHARED) != 0;
    switch (type) {
        case IMAGE_BITMAP:
            if (!hInst) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            return LoadBitmapResource(hInst, name);
        case IMAGE_ICON:
        case IMAGE_CURSOR: {
            bool cursor = type == IMAGE_CURSOR;
            if (!hInst) {
                // With no instance, an unknown cursor or icon name returns null without setting a
                // last error, unlike LoadCursorA and LoadIconA.
                if (cursor) return StandardCursor(name);
                if (!IsStandardIcon(name)) return nullptr;
                hInst = w32::res::PlatformModule();
                // Standard icons are always shared, even without LR_SHARED.
                shared = true;
            }
            int defX = SystemSize(cursor ? SM_CXCURSOR : SM_CXICON, 32);
            int defY = SystemSize(cursor ? SM_CYCURSOR : SM_CYICON, 32);
            // A zero size without LR_DEFAULTSIZE means the resource's own size, taken from its
            // first directory entry. With LR_DEFAULTSIZE, or when the group cannot be read, the
            // system metric is used. For example, cx = 0, cy = 48 and a 16x16 first entry give a
            // request of 16x48.
            if ((cx == 0 || cy == 0) && !(fuLoad & LR_DEFAULTSIZE)) {
                int w, h;
                if (FirstImageSize(hInst, name, cursor, w, h)) {
                    defX = w;
                    defY = h;
                }
            }
            if (cx == 0) cx = defX;
            if (cy == 0) cy = defY;
            return LoadIconOrCursor(hInst, name, cursor, cx, cy, shared);
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}
