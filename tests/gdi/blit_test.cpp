// Block transfers, bitmaps, DIB sections and the display DC.
#include "canvas.h"

#include "backend/backend.h"

#include <climits>

using gditest::Canvas;
using gditest::PictureIs;

namespace {

// Fill colour for destination canvases, so pixels a blit must not touch can be told apart from
// copied ones.
const COLORREF kBg = RGB(10, 20, 30);

// A 40 x 30 screen whose pixel (x, y) is 0x00RRGGBB (x, y, 7): enough of a display for the
// display DC, independent of any window manager.
class FakeScreen : public w32::Backend {
public:
    const char* Name() const override { return "fake"; }
    int ScreenWidth() override { return 40; }
    int ScreenHeight() override { return 30; }
    w32::IRect VirtualScreen() override { return {0, 0, 40, 30}; }
    // Writes r row by row into out, one value per pixel; pixels outside 40 x 30 come back as 0,
    // each call counts one read, and every call succeeds.
    bool ReadScreen(const w32::IRect& r, uint32_t* out) override {
        reads++;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                bool on = x >= 0 && y >= 0 && x < 40 && y < 30;
                *out++ = on ? (uint32_t(x) << 16 | uint32_t(y) << 8 | 7) : 0;
            }
        return true;
    }
    int BitsPerPixel() override { return 24; }
    // No window can be created; the window, cursor, clipboard and event overrides below do nothing
    // or report failure.
    bool CreateTopLevel(const w32::TopLevelParams&) override { return false; }
    void DestroyTopLevel(uintptr_t) override {}
    void ShowTopLevel(uintptr_t, bool) override {}
    void MoveTopLevel(uintptr_t, const w32::IRect&) override {}
    void SetTitle(uintptr_t, const std::string&) override {}
    void SetIcons(uintptr_t, const std::vector<w32::IconImage>&) override {}
    void SetTopmost(uintptr_t, bool) override {}
    void Restack(const std::vector<uintptr_t>&) override {}
    void SetShape(uintptr_t, const std::vector<w32::IRect>&) override {}
    void Iconify(uintptr_t) override {}
    void Activate(uintptr_t) override {}
    bool BeginMoveDrag(uintptr_t, int, int) override { return false; }
    void Present(uintptr_t, const w32::Surface&, const w32::IRect&) override {}
    void SetCursor(uintptr_t, const w32::CursorImage*) override {}
    bool GetCursorPos(int&, int&) override { return false; }
    void SetCursorPos(int, int) override {}
    void GrabPointer(uintptr_t, bool) override {}
    void SetClipboardText(const std::string&, bool) override {}
    bool GetClipboardText(std::string&, bool) override { return false; }
    bool EnableGlobalKeys(bool) override { return true; }
    void Beep(unsigned) override {}
    bool PollEvent(w32::Event&) override { return false; }
    void Wait(int) override {}
    void Wake() override {}
    uint64_t NowMs() override { return 0; }
    // Incremented by ReadScreen and read back by the display DC test to check for one read per
    // blit.
    int reads = 0;
};

// The COLORREF that fake-screen pixel (x, y) should read back as: 0x00RRGGBB (x, y, 7) corresponds
// to RGB(x, y, 7).
COLORREF ScreenAt(int x, int y) {
    return RGB(x, y, 7);
}

}  // namespace

TEST(GdiBitBlt, RasterOperations) {
    // Per channel, SRCAND gives 0x0F & 0x33 = 0x03, 0xF0 & 0x0F = 0x00, 0x55 & 0xFF = 0x55;
    // PATINVERT gives 0x81 ^ 0x33 = 0xB2; MERGECOPY ANDs pattern and source, 0x81 & 0x0F = 0x01;
    // DSTINVERT gives ~0x33 = 0xCC.
    const COLORREF src = RGB(0x0F, 0xF0, 0x55), dst = RGB(0x33, 0x0F, 0xFF), pat = RGB(0x81, 0x42, 0x24);
    struct {
        DWORD rop;
        COLORREF want;
    } cases[] = {
        {SRCCOPY, src},
        {SRCAND, RGB(0x03, 0x00, 0x55)},
        {SRCPAINT, RGB(0x3F, 0xFF, 0xFF)},
        {SRCINVERT, RGB(0x3C, 0xFF, 0xAA)},
        {DSTINVERT, RGB(0xCC, 0xF0, 0x00)},
        {NOTSRCCOPY, RGB(0xF0, 0x0F, 0xAA)},
        {PATCOPY, pat},
        {PATINVERT, RGB(0xB2, 0x4D, 0xDB)},
        {MERGECOPY, RGB(0x01, 0x40, 0x04)},
        {BLACKNESS, RGB(0, 0, 0)},
        {WHITENESS, RGB(255, 255, 255)},
    };
    for (auto& c : cases) {
        // New canvases for each case, so no result carries over into the next case.
        Canvas s(3, 3, src), d(3, 3, dst);
        HBRUSH br = CreateSolidBrush(pat);
        // The pattern comes from the brush selected into the destination DC.
        HGDIOBJ old = SelectObject(d.dc, br);
        EXPECT_TRUE(BitBlt(d.dc, 1, 1, 1, 1, s.dc, 0, 0, c.rop));
        SelectObject(d.dc, old);
        DeleteObject(br);
        EXPECT_EQ(d.At(1, 1), c.want) << std::hex << c.rop;
        // Only the 1 x 1 block at (1, 1) may change; its neighbours must keep dst.
        EXPECT_EQ(d.At(0, 1), dst);
        EXPECT_EQ(d.At(2, 1), dst);
        EXPECT_EQ(d.At(1, 2), dst);
    }
}

TEST(GdiBitBlt, CopiesOnlyTheBlockAndOnlyExistingSourcePixels) {
    std::map<COLORREF, char> legend = {{kBg, '.'}, {RGB(1, 1, 1), 'a'}, {RGB(2, 2, 2), 'b'}};
    Canvas s(2, 2, RGB(1, 1, 1));
    s.Set(1, 1, RGB(2, 2, 2));
    Canvas d(6, 4, kBg);
    // Puts a a over a b into (1, 1) to (2, 2).
    EXPECT_TRUE(BitBlt(d.dc, 1, 1, 2, 2, s.dc, 0, 0, SRCCOPY));
    // A block reaching past the source bitmap leaves the rest of the destination alone.
    EXPECT_TRUE(BitBlt(d.dc, 3, 0, 3, 3, s.dc, 0, 0, SRCCOPY));
    // The 3 x 3 block at (3, 0) copies only the 2 x 2 pixels the source has, into columns 3 and 4
    // of rows 0 and 1; column 5 and row 2 there keep kBg.
    EXPECT_TRUE(PictureIs(d.Picture(legend), {"...aa.", ".aaab.", ".ab...", "......"}));
    EXPECT_FALSE(BitBlt(d.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "a source operation needs a source";
    // WHITENESS reads no source, so a null source DC is accepted.
    EXPECT_TRUE(BitBlt(d.dc, 0, 3, 1, 1, nullptr, 0, 0, WHITENESS));
}

TEST(GdiBitBlt, OverlappingBlitOntoItself) {
    Canvas cv(5, 1);
    for (int x = 0; x < 5; ++x) cv.Set(x, 0, RGB(x, 0, 0));
    // Source and destination overlap by three pixels; the expected row 0, 0, 1, 2, 3 is what
    // reading before writing gives, whereas an in-place left-to-right copy would repeat 0 across
    // the row.
    BitBlt(cv.dc, 1, 0, 4, 1, cv.dc, 0, 0, SRCCOPY);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(cv.At(x, 0), RGB(x == 0 ? 0 : x - 1, 0, 0)) << x;
}

TEST(GdiStretchBlt, IntegerEnlargementFastPathMatchesTheClippedPath) {
    Canvas src(13, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) src.Set(x, y, RGB(x * 7, y * 11, x ^ y));
    Canvas fast(130, 130, kBg), clipped(130, 130, kBg);
    SetStretchBltMode(fast.dc, COLORONCOLOR);
    // 13 to 130 is an exact tenfold enlargement; clipped differs only in having one corner pixel
    // excluded, which sends its blit through clipping, and both results must agree everywhere
    // else.
    EXPECT_TRUE(StretchBlt(fast.dc, 0, 0, 130, 130, src.dc, 0, 0, 13, 13, SRCCOPY));
    ExcludeClipRect(clipped.dc, 129, 129, 130, 130);
    EXPECT_TRUE(StretchBlt(clipped.dc, 0, 0, 130, 130, src.dc, 0, 0, 13, 13, SRCCOPY));
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x) {
            if (x == 129 && y == 129) {
                ASSERT_EQ(clipped.At(x, y), kBg);
                continue;
            }
            // Each destination pixel takes source pixel (x / 10, y / 10); for example, (57, 129)
            // comes from (5, 12).
            ASSERT_EQ(fast.At(x, y), src.At(x / 10, y / 10)) << x << "," << y;
            ASSERT_EQ(clipped.At(x, y), fast.At(x, y)) << x << "," << y;
        }
}

TEST(GdiStretchBlt, ShrinksMirrorsAndSamplesPixelCentres) {
    Canvas src(4, 1);
    for (int x = 0; x < 4; ++x) src.Set(x, 0, RGB(x, 0, 0));
    Canvas d(4, 1, kBg);
    struct {
        int mode;
        COLORREF first, second;
    } modes[] = {{COLORONCOLOR, RGB(1, 0, 0), RGB(3, 0, 0)},  // samples pixel centres: columns 1 and 3
                 {HALFTONE, RGB(1, 0, 0), RGB(3, 0, 0)},
                 {BLACKONWHITE, RGB(0, 0, 0), RGB(2, 0, 0)},   // ANDs columns 0 & 1, 2 & 3
                 {WHITEONBLACK, RGB(1, 0, 0), RGB(3, 0, 0)}};  // ORs them
    for (auto& m : modes) {
        SetStretchBltMode(d.dc, m.mode);
        // Shrinks four columns to two: BLACKONWHITE gives 0 & 1 = 0 and 2 & 3 = 2, WHITEONBLACK
        // gives 0 | 1 = 1 and 2 | 3 = 3, and column 2 must stay kBg.
        StretchBlt(d.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(d.At(0, 0), m.first) << "mode " << m.mode;
        EXPECT_EQ(d.At(1, 0), m.second) << "mode " << m.mode;
        EXPECT_EQ(d.At(2, 0), kBg);
    }
    // Destination x 3 with width -4 spans columns 3 down to 0, so column x receives source column
    // 3 - x.
    StretchBlt(d.dc, 3, 0, -4, 1, src.dc, 0, 0, 4, 1, SRCCOPY);  // a negative width mirrors
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.At(x, 0), RGB(3 - x, 0, 0)) << x;
    EXPECT_FALSE(StretchBlt(d.dc, 0, 0, 1, 1, src.dc, 0, 0, 0, 1, SRCCOPY)) << "an empty source";
}

TEST(GdiBitmaps, MonochromeAndColourConvertThroughTheDcColours) {
    // 1 bits are white; blitted to colour they take the background colour, 0 bits the text colour.
    const BYTE rows[] = {0xA0, 0x00};  // 1 0 1 0
    // 0xA0 is 1010 0000, so the four pixels are 1, 0, 1, 0; rows are padded to whole WORDs, which
    // gives two bytes per row and bmWidthBytes 2.
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, rows);
    ASSERT_NE(mono, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(mono, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas d(4, 1, kBg);
    SetTextColor(d.dc, RGB(200, 0, 0));
    SetBkColor(d.dc, RGB(0, 200, 0));
    // Pixel 0 (bit 1) takes the destination's background colour and pixel 1 (bit 0) its text
    // colour.
    BitBlt(d.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(d.At(0, 0), RGB(0, 200, 0));
    EXPECT_EQ(d.At(1, 0), RGB(200, 0, 0));
    // Colour to monochrome: the source background colour becomes white, all else black.
    d.Set(0, 0, RGB(5, 5, 5));
    d.Set(1, 0, RGB(6, 6, 6));
    SetBkColor(d.dc, RGB(6, 6, 6));
    // The source DC's background colour is (6, 6, 6), so x 1 becomes white and (5, 5, 5) at x 0
    // becomes black.
    BitBlt(mdc, 0, 0, 2, 1, d.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(255, 255, 255));
    // A bitmap compatible with a memory DC has that DC's format.
    HBITMAP m2 = CreateCompatibleBitmap(mdc, 3, 3);
    HBITMAP c2 = CreateCompatibleBitmap(d.dc, 3, 3);
    GetObjectA(m2, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    GetObjectA(c2, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(CreateCompatibleBitmap(d.dc, -1, 3), nullptr);
    // Reselecting the original bitmap first means mono is no longer selected when the loop deletes
    // it.
    SelectObject(mdc, old);
    for (HGDIOBJ h : {HGDIOBJ(mono), HGDIOBJ(m2), HGDIOBJ(c2)}) EXPECT_TRUE(DeleteObject(h));
    DeleteDC(mdc);
}

TEST(GdiBitmaps, BottomUpDibSectionsAndDibTransfers) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 3;  // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixelV(dc, 1, 0, RGB(0x11, 0x22, 0x33));  // top row
    auto* px = static_cast<uint32_t*>(bits);
    // With 3 rows, row 0 sits at memory row 2, so pixel (1, 0) is at index 2 * width + 1 = 5.
    EXPECT_EQ(px[2 * 2 + 1], 0x112233u) << "the top row is the last one in memory";
    // GetDIBits top-down gives it first; SetDIBitsToDevice of a bottom-up block puts it back on top.
    BITMAPINFO q = bi;
    // A negative height asks for top-down output, so pixel (1, 0) lands in out[1].
    q.bmiHeader.biHeight = -3;
    uint32_t out[6] = {};
    EXPECT_EQ(GetDIBits(dc, dib, 0, 3, out, &q, DIB_RGB_COLORS), 3);
    EXPECT_EQ(out[1], 0x112233u);
    Canvas cv(2, 3, kBg);
    uint32_t up[6] = {1, 2, 3, 4, 5, 6};  // bottom row first
    // up holds {1, 2} as the bottom row and {5, 6} as the top row, so the top-down canvas gets 5
    // at bits[0] (top-left) and 2 at bits[5] (bottom-right).
    EXPECT_EQ(SetDIBitsToDevice(cv.dc, 0, 0, 2, 3, 0, 0, 0, 3, up, &bi, DIB_RGB_COLORS), 3);
    EXPECT_EQ(cv.bits[0], 5u);
    EXPECT_EQ(cv.bits[5], 2u);
    BITMAPINFO bad = bi;
    bad.bmiHeader.biBitCount = 24;
    // The same header with 24 bits per pixel is expected to be refused, with bits set back to
    // null.
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

TEST(GdiDisplayDC, ReadsTheScreenAndBlackBeyondIt) {
    auto fake = std::make_unique<FakeScreen>();
    // Kept so the test can reset and read reads after the unique_ptr is moved into SetBackend.
    FakeScreen* screen = fake.get();
    w32::SetBackend(std::move(fake));
    HDC disp = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(disp, nullptr);
    EXPECT_EQ(GetDeviceCaps(disp, HORZRES), 40);
    EXPECT_EQ(GetDeviceCaps(disp, VERTRES), 30);
    EXPECT_EQ(GetDeviceCaps(disp, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(disp, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(disp, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(disp, PLANES), 1);
    EXPECT_TRUE(GetDeviceCaps(disp, RASTERCAPS) & RC_STRETCHBLT);
    // (39, 29) is the last screen pixel; one past either edge, or an extreme coordinate, gives
    // CLR_INVALID.
    EXPECT_EQ(GetPixel(disp, 39, 29), ScreenAt(39, 29));
    EXPECT_EQ(GetPixel(disp, 40, 29), CLR_INVALID);
    EXPECT_EQ(GetPixel(disp, -1, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(disp, INT_MIN, INT_MAX), CLR_INVALID);
    // The magnifier near the bottom-right corner: the part past the screen is black.
    Canvas cv(130, 130, kBg);
    screen->reads = 0;
    // The source block spans 33 to 45 by 23 to 35 at ten times enlargement; the screen ends at 39
    // and 29, so destination 65 maps to 33 + 6 = 39 and destination 70 maps to 40, which is
    // already black.
    EXPECT_TRUE(StretchBlt(cv.dc, 0, 0, 130, 130, disp, 39 - 6, 29 - 6, 13, 13, SRCCOPY));
    EXPECT_EQ(screen->reads, 1) << "one screen read per blit";
    EXPECT_EQ(cv.At(0, 0), ScreenAt(33, 23));
    EXPECT_EQ(cv.At(65, 65), ScreenAt(39, 29));
    EXPECT_EQ(cv.At(70, 65), RGB(0, 0, 0));
    EXPECT_EQ(cv.At(129, 129), RGB(0, 0, 0));
    // Far outside: all black, and no huge read.
    EXPECT_TRUE(StretchBlt(cv.dc, 0, 0, 130, 130, disp, INT_MIN, INT_MIN, INT_MAX, INT_MAX, SRCCOPY));
    EXPECT_EQ(cv.At(5, 5), RGB(0, 0, 0));
    EXPECT_TRUE(DeleteDC(disp));
    // Only the display device can be created; the name PRINTER gives null.
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    // Clears the backend so later tests do not read from FakeScreen.
    w32::SetBackend(nullptr);
}
