// PNG output of surfaces, DCs and bitmaps (libpng), for screenshots.
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/surface_dc.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace w32::gdi {

// Writes an 8-bit RGB PNG from a surface of 0x00RRGGBB words. It follows the stride, so a
// bottom-up view still comes out top row first. It returns false on an empty surface, a file that
// won't open, any libpng error or a failed flush.
bool SavePng(const Surface& s, const std::string& path) {
    if (!s.pixels || s.width <= 0 || s.height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // This guard closes the file on every return. That includes the return after a libpng longjmp,
    // because the guard was made before setjmp.
    std::unique_ptr<FILE, int (*)(FILE*)> file(f, std::fclose);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // One RGB row needs width * 3 bytes, so 4 pixels take 12.
    std::vector<png_byte> row(size_t(s.width) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created past this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.height; ++y) {
        // The stride may be negative for bottom-up surfaces; ptrdiff_t keeps y * stride signed.
        const uint32_t* in = s.pixels + ptrdiff_t(y) * s.stride;
        for (int x = 0; x < s.width; ++x) {
            // Each word splits into its red, green and blue bytes, and png_byte keeps the low 8
            // bits of each shift: 0x00123456 gives 0x12, 0x34, 0x56.
            row[size_t(x) * 3] = png_byte(in[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(in[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(in[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fflush surfaces buffered write errors here, because the result of the guard's fclose is
    // discarded.
    return std::fflush(f) == 0;
}

}  // namespace w32::gdi

using namespace w32;
using namespace w32::gdi;

BOOL WINAPI W32SaveDCPng(HDC hdc, LPCSTR path) {
    DcObject* dc = LookupDC(hdc);
    if (!dc || !path) return FALSE;
    // A display DC has no surface of its own, so the whole virtual screen is read from the backend
    // into a temporary buffer.
    if (dc->target == DcTarget::Display) {
        IRect vs = GetBackend().VirtualScreen();
        Surface s;
        s.width = vs.right - vs.left;
        s.height = vs.bottom - vs.top;
        s.stride = s.width;
        if (s.width <= 0 || s.height <= 0) return FALSE;
        std::vector<uint32_t> px(size_t(s.width) * s.height);
        if (!GetBackend().ReadScreen(vs, px.data())) return FALSE;
        s.pixels = px.data();
        return SavePng(s, path);
    }
    Surface s;
    IRect b;
    if (!GetSurfaceOfDC(hdc, s, b) || b.right <= b.left || b.bottom <= b.top) return FALSE;
    // The DC's own area of its buffer.
    Surface part = s;
    // The view starts b.top rows and b.left columns into the buffer and keeps the parent's stride,
    // so each row still steps over the full buffer width.
    part.pixels = s.pixels + ptrdiff_t(b.top) * s.stride + b.left;
    part.width = b.right - b.left;
    part.height = b.bottom - b.top;
    return SavePng(part, path);
}

// A bitmap with no pixel store gives a view with null pixels, and SavePng then fails.
BOOL WINAPI W32SaveBitmapPng(HBITMAP hbm, LPCSTR path) {
    auto* b = Lookup<BitmapObject>(hbm);
    if (!b || !path) return FALSE;
    return SavePng(b->View(), path);
}
