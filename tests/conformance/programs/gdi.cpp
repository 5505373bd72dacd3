// GDI pixel rules on a 32 x 16 DIB section: where pens, brushes and shapes put their pixels, ROP2
// modes, regions, clipping, BitBlt and StretchBlt raster operations, and bottom-up DIBs. Each step
// prints an ASCII picture, one letter a colour.
#include "trace.h"

using namespace conf;

// Picture indexes the bits as y * w + x, which holds because a 32-bit row is exactly w DWORDs with
// no padding.
static const int W = 32, H = 16;
// Pixel memory of the DIB selected into g_dc; Picture reads it directly rather than through GDI
// calls.
static DWORD* g_bits;
static HDC g_dc;

struct Letter {
    COLORREF c;
    char ch;
};
// Exact colours only; any other pixel value prints as '?'.
static const Letter kLetters[] = {
    {RGB(255, 255, 255), '.'}, {RGB(0, 0, 0), '#'},     {RGB(255, 0, 0), 'R'},
    {RGB(0, 255, 0), 'G'},     {RGB(0, 0, 255), 'B'},   {RGB(255, 255, 0), 'Y'},
    {RGB(0, 255, 255), 'C'},   {RGB(255, 0, 255), 'M'}, {RGB(128, 128, 128), 'g'},
};

// DIB pixels keep blue in the low byte while RGB puts red there, so the channels are taken apart
// and rebuilt before comparing; 0x00FF0000 becomes RGB(255, 0, 0) and prints 'R'.
static char LetterOf(DWORD pixel) {  // 0x00RRGGBB
    COLORREF c = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    for (const auto& l : kLetters)
        if (l.c == c) return l.ch;
    return '?';
}

static void Picture(const char* step, const DWORD* bits = nullptr, int w = W, int h = H) {
    if (!bits) bits = g_bits;
    // GDI may batch drawing calls, so they are flushed before the memory is read.
    GdiFlush();
    // Counts every picture in the run, so p numbers keep rising across the steps.
    static int number = 0;
    ++number;
    Out("p%d: %s", number, step);
    std::string unknown;
    for (int y = 0; y < h; ++y) {
        char head[32];
        snprintf(head, sizeof head, "  p%d y%02d |", number, y);
        std::string row = head;
        for (int x = 0; x < w; ++x) {
            char ch = LetterOf(bits[y * w + x]);
            row += ch;
            // Entries stop once the text reaches 60 characters; four entries of 15 characters each
            // end the list.
            if (ch == '?' && unknown.size() < 60) {
                char buf[32];
                // Printed in the DIB's own 0xRRGGBB byte order, not as a COLORREF.
                snprintf(buf, sizeof buf, " (%d,%d)=%06lx", x, y,
                         (unsigned long)(bits[y * w + x] & 0xFFFFFF));
                unknown += buf;
            }
        }
        Out("%s|", row.c_str());
    }
    if (!unknown.empty()) Out("  other colours:%s", unknown.c_str());
}

static void Clear(COLORREF c = RGB(255, 255, 255)) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r = {0, 0, W, H};
    FillRect(g_dc, &r, b);
    DeleteObject(b);
}

// A negative height makes the DIB top-down, so row 0 of the memory is the top row; 32 bits with
// BI_RGB needs no colour table, and *bits receives memory that belongs to the bitmap until it is
// deleted.
static HBITMAP Dib(HDC dc, int w, int h, bool topDown, DWORD** bits) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = topDown ? -h : h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (void**)bits, nullptr, 0);
}

int main() {
    Watchdog();
    g_dc = CreateCompatibleDC(nullptr);
    // The main DIB is selected before any drawing, and oldBm is kept so it can be put back before
    // the bitmap is deleted.
    HBITMAP bm = Dib(g_dc, W, H, true, &g_bits);
    HGDIOBJ oldBm = SelectObject(g_dc, bm);

    // Shapes with the default pen and brush, and with a solid pen and brush.
    Clear();
    // Drawn with the DC's default pen and brush, before red and blue are selected.
    Rectangle(g_dc, 1, 1, 8, 6);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(g_dc, red);
    HGDIOBJ oldBrush = SelectObject(g_dc, blue);
    Rectangle(g_dc, 10, 1, 17, 6);
    SelectObject(g_dc, GetStockObject(NULL_BRUSH));
    Rectangle(g_dc, 19, 1, 26, 6);
    // With NULL_PEN only the interior is painted, in blue.
    SelectObject(g_dc, GetStockObject(NULL_PEN));
    SelectObject(g_dc, blue);
    Rectangle(g_dc, 27, 1, 31, 6);
    SelectObject(g_dc, red);
    // LineTo leaves out the end point, so the corner pixel (10, 8) is drawn only as the first
    // point of the next segment.
    MoveToEx(g_dc, 1, 8, nullptr);
    LineTo(g_dc, 10, 8);
    LineTo(g_dc, 10, 14);
    MoveToEx(g_dc, 12, 8, nullptr);
    LineTo(g_dc, 19, 15);
    MoveToEx(g_dc, 21, 15, nullptr);
    LineTo(g_dc, 30, 9);
    Picture("rectangles (default, red on blue, red hollow, no pen) and lines (ends excluded)");

    Clear();
    // Drawn with a hollow brush, so only the frames show: the plain 3-pixel pen is centred on the
    // outline, and the PS_INSIDEFRAME pen beside it keeps the frame inside the bounding box.
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(g_dc, wide);
    SelectObject(g_dc, GetStockObject(NULL_BRUSH));
    Rectangle(g_dc, 2, 2, 12, 12);
    HPEN inside = CreatePen(PS_INSIDEFRAME, 3, RGB(255, 0, 0));
    SelectObject(g_dc, inside);
    Rectangle(g_dc, 16, 2, 26, 12);
    // wide and inside are deselected before being deleted, as GDI objects still selected into a DC
    // should not be.
    SelectObject(g_dc, red);
    DeleteObject(wide);
    DeleteObject(inside);
    Picture("3-pixel solid pen and 3-pixel inside-frame pen");

    // ROP2 modes over a two-colour background.
    Clear();
    // Yellow over rows 0 to 7 and white below, so each mode's two red lines cross both
    // backgrounds; mode i draws at x = 1 + 4i and 2 + 4i, so MASKPEN (i = 3) uses x 13 and 14.
    RECT half = {0, 0, W, H / 2};
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    FillRect(g_dc, &half, yellow);
    const int rops[] = {R2_COPYPEN,  R2_XORPEN,     R2_NOT, R2_MASKPEN,
                        R2_MERGEPEN, R2_NOTCOPYPEN, R2_NOP, R2_BLACK};
    SelectObject(g_dc, red);
    for (int i = 0; i < 8; ++i) {
        // The previous mode matters only on the first pass, where it is the DC's default.
        int old = SetROP2(g_dc, rops[i]);
        if (i == 0 && old != R2_COPYPEN) Out("default ROP2 is %d", old);
        MoveToEx(g_dc, 1 + i * 4, 0, nullptr);
        LineTo(g_dc, 1 + i * 4, H);
        MoveToEx(g_dc, 2 + i * 4, 0, nullptr);
        LineTo(g_dc, 2 + i * 4, H);
    }
    // Restored so the later pen drawing uses plain copying.
    SetROP2(g_dc, R2_COPYPEN);
    Picture("ROP2 COPYPEN XORPEN NOT MASKPEN MERGEPEN NOTCOPYPEN NOP BLACK, red over yellow/white");

    // Regions and clipping.
    Clear();
    HRGN a = CreateRectRgn(2, 2, 14, 10);
    HRGN b = CreateRectRgn(8, 6, 20, 14);
    // An empty region that CombineRgn overwrites with the result.
    HRGN x = CreateRectRgn(0, 0, 0, 0);
    Out("CombineRgn(XOR) -> %d", CombineRgn(x, a, b, RGN_XOR));
    FillRgn(g_dc, x, blue);
    HRGN e = CreateEllipticRgn(22, 2, 31, 11);
    FillRgn(g_dc, e, yellow);
    RECT box;
    int kind = GetRgnBox(e, &box);
    Out("GetRgnBox(ellipse) -> %d (%ld,%ld)-(%ld,%ld)", kind, (long)box.left, (long)box.top, (long)box.right,
        (long)box.bottom);
    // The same box with square corners and with 4-pixel rounding; (19, 11) is the last pixel
    // inside the box and (0, 1) its first, so rounding can take them out.
    for (int corner : {0, 4}) {
        HRGN rr = CreateRoundRectRgn(0, 1, 20, 12, corner, corner);
        kind = GetRgnBox(rr, &box);
        Out("CreateRoundRectRgn(0,1,20,12,%d,%d): GetRgnBox -> %d (%ld,%ld)-(%ld,%ld) PtInRegion(19,11)=%d "
            "(0,1)=%d",
            corner, corner, kind, (long)box.left, (long)box.top, (long)box.right, (long)box.bottom,
            PtInRegion(rr, 19, 11), PtInRegion(rr, 0, 1));
        DeleteObject(rr);
    }
    // (10, 8) lies in both a and b, so XOR leaves it out; (3, 3) is only in a, (19, 13) only in b,
    // and (20, 14) is on b's excluded right and bottom edges.
    Out("PtInRegion(xor, 10, 8)=%d (3, 3)=%d (19, 13)=%d (20, 14)=%d", PtInRegion(x, 10, 8),
        PtInRegion(x, 3, 3), PtInRegion(x, 19, 13), PtInRegion(x, 20, 14));
    Picture("XOR of two rectangles in blue, elliptic region (22,2)-(31,11) in yellow");

    Clear();
    // a stays usable after this and is deleted only at the end.
    Out("SelectClipRgn(a) -> %d", SelectClipRgn(g_dc, a));
    Out("ExcludeClipRect(4,4,8,8) -> %d", ExcludeClipRect(g_dc, 4, 4, 8, 8));
    Out("GetClipBox -> %d", GetClipBox(g_dc, &box));
    Out("  (%ld,%ld)-(%ld,%ld)", (long)box.left, (long)box.top, (long)box.right, (long)box.bottom);
    RECT all = {0, 0, W, H};
    FillRect(g_dc, &all, blue);
    // Passing nullptr removes the clip region before the next step.
    SelectClipRgn(g_dc, nullptr);
    Picture("fill clipped to (2,2)-(14,10) minus (4,4)-(8,8)");

    // Blits: a source with four coloured quadrants.
    DWORD* srcBits;
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP srcBm = Dib(src, 8, 8, true, &srcBits);
    HGDIOBJ oldSrc = SelectObject(src, srcBm);
    const COLORREF quad[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        // Quadrant i has column i % 2 and row i / 2: red top left, green top right, blue bottom
        // left, and black at (4,4)-(8,8) for i = 3.
        RECT q = {(i % 2) * 4, (i / 2) * 4, (i % 2) * 4 + 4, (i / 2) * 4 + 4};
        HBRUSH qb = CreateSolidBrush(quad[i]);
        FillRect(src, &q, qb);
        DeleteObject(qb);
    }
    Clear();
    // The first row of blits lands on yellow and the second on white, since half covers rows 0 to
    // 7.
    FillRect(g_dc, &half, yellow);
    // The selected brush is the pattern used by PATCOPY and MERGECOPY.
    SelectObject(g_dc, blue);
    BitBlt(g_dc, 0, 0, 8, 8, src, 0, 0, SRCCOPY);
    BitBlt(g_dc, 8, 0, 8, 8, src, 0, 0, SRCINVERT);
    BitBlt(g_dc, 16, 0, 8, 8, src, 0, 0, SRCAND);
    BitBlt(g_dc, 24, 0, 8, 8, src, 0, 0, SRCPAINT);
    BitBlt(g_dc, 0, 8, 8, 8, src, 0, 0, NOTSRCCOPY);
    // PATCOPY and DSTINVERT use no source, so no source DC is passed.
    BitBlt(g_dc, 8, 8, 8, 8, nullptr, 0, 0, PATCOPY);
    BitBlt(g_dc, 16, 8, 8, 8, nullptr, 0, 0, DSTINVERT);
    BitBlt(g_dc, 24, 8, 8, 8, src, 0, 0, MERGECOPY);
    Picture("BitBlt SRCCOPY SRCINVERT SRCAND SRCPAINT / NOTSRCCOPY PATCOPY DSTINVERT MERGECOPY");

    Clear();
    // COLORONCOLOR drops rows and columns instead of blending them, so the output stays in colours
    // the letters cover.
    SetStretchBltMode(g_dc, COLORONCOLOR);
    StretchBlt(g_dc, 0, 0, 16, 16, src, 0, 0, 8, 8, SRCCOPY);
    StretchBlt(g_dc, 16, 0, 4, 4, src, 0, 0, 8, 8, SRCCOPY);
    StretchBlt(g_dc, 20, 0, 12, 6, src, 0, 0, 8, 8, SRCCOPY);
    // A negative width mirrors: 8 pixels to the left of x = 31, covering x 24 to 31.
    StretchBlt(g_dc, 31, 8, -8, 8, src, 0, 0, 8, 8, SRCCOPY);
    // A negative height flips: 8 rows up from y = 15, covering y 8 to 15.
    StretchBlt(g_dc, 16, 15, 8, -8, src, 0, 0, 8, 8, SRCCOPY);
    Picture("StretchBlt 2x, 1/2, 1.5x by 3/4, mirrored, flipped");

    // A bottom-up DIB: row 0 of the bits is the bottom row.
    DWORD* upBits;
    HDC up = CreateCompatibleDC(nullptr);
    // Positive height, so memory row 0 is the bottom row: the blue top row shows in Picture's last
    // line and (0, 3) in its first.
    HBITMAP upBm = Dib(up, 8, 4, false, &upBits);
    HGDIOBJ oldUp = SelectObject(up, upBm);
    RECT upAll = {0, 0, 8, 4};
    FillRect(up, &upAll, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT topRow = {0, 0, 8, 1};
    FillRect(up, &topRow, blue);
    SetPixel(up, 0, 3, RGB(255, 0, 0));
    Picture("bottom-up DIB bits after filling the top row blue and setting (0,3) red", upBits, 8, 4);
    // GetPixel returns a COLORREF, so these print with red in the low byte, the reverse of
    // Picture's values.
    Out("GetPixel(0,3)=%06lx GetPixel(7,0)=%06lx", (unsigned long)GetPixel(up, 0, 3),
        (unsigned long)GetPixel(up, 7, 0));
    Clear();
    BitBlt(g_dc, 0, 0, 8, 4, up, 0, 0, SRCCOPY);
    Picture("the bottom-up DIB copied to the top-down one");

    // Each bitmap is deselected before it and its DC are deleted.
    SelectObject(up, oldUp);
    DeleteObject(upBm);
    DeleteDC(up);
    SelectObject(src, oldSrc);
    DeleteObject(srcBm);
    DeleteDC(src);
    SelectObject(g_dc, oldPen);
    SelectObject(g_dc, oldBrush);
    SelectObject(g_dc, oldBm);
    // Deleted after the old pen and brush are back in g_dc.
    Out("DeleteObject(red pen)=%d (blue brush)=%d (yellow)=%d", DeleteObject(red), DeleteObject(blue),
        DeleteObject(yellow));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(x);
    DeleteObject(e);
    DeleteObject(bm);
    DeleteDC(g_dc);
    return 0;
}
