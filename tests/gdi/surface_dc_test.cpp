// DCs over a window's back buffer, and the primitives text output is built on.
#include "canvas.h"

#include "gdi/dc.h"
#include "gdi/surface_dc.h"

using gditest::PictureIs;

namespace {

const COLORREF kInk = RGB(200, 0, 0);

std::vector<std::string> Picture(const std::vector<uint32_t>& px, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += px[y * w + x] == 0xC80000 ? '#' : px[y * w + x] == 0 ? '.' : '?';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(GdiSurfaceDC, DrawsAtItsOriginInsideItsVisibleRegion) {
    gditest::LeakGuard guard;
    const int W = 8, H = 5;
    std::vector<uint32_t> px(W * H, 0);
    w32::Surface s{px.data(), W, H, W};
    // A child at (2, 1) of its top-level whose visible part is (2, 1)-(7, 4) less a sibling at (5, 1)-(7, 2).
    HRGN vis = CreateRectRgn(2, 1, 7, 4), sib = CreateRectRgn(5, 1, 7, 2);
    CombineRgn(vis, vis, sib, RGN_DIFF);
    HDC dc = w32::gdi::CreateSurfaceDC(s, 2, 1, vis);
    DeleteObject(vis);
    DeleteObject(sib);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0) << "client coordinates";
    EXPECT_EQ(box.right, 5);
    HBRUSH br = CreateSolidBrush(kInk);
    RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, br);
    EXPECT_TRUE(PictureIs(Picture(px, W, H), {"........", "..###...", "..#####.", "..#####.", "........"}));
    // A selected clip region works inside the visible region and cannot widen it.
    std::fill(px.begin(), px.end(), 0);
    HRGN clip = CreateRectRgn(-2, 0, 1, 10);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    FillRect(dc, &all, br);
    EXPECT_TRUE(PictureIs(Picture(px, W, H), {"........", "..#.....", "..#.....", "..#.....", "........"}));
    DeleteObject(br);
    w32::Surface got;
    w32::IRect bounds;
    ASSERT_TRUE(w32::gdi::GetSurfaceOfDC(dc, got, bounds));
    EXPECT_EQ(got.pixels, px.data());
    EXPECT_EQ(bounds.left, 2);
    EXPECT_EQ(bounds.right, 7);
    EXPECT_EQ(bounds.bottom, 4);
    HBITMAP bmp = CreateBitmap(1, 1, 1, 32, nullptr);
    EXPECT_EQ(SelectObject(dc, bmp), nullptr) << "no bitmaps in a window DC";
    DeleteObject(bmp);
    EXPECT_FALSE(DeleteDC(dc)) << "window DCs are released, not deleted";
    EXPECT_TRUE(w32::gdi::ReleaseSurfaceDC(dc));
    EXPECT_FALSE(w32::gdi::ReleaseSurfaceDC(dc));
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(w32::gdi::ReleaseSurfaceDC(mem));
    DeleteDC(mem);
}

TEST(GdiTextPrimitives, MonoMaskAndFillAreLogicalAndClipped) {
    gditest::Canvas cv(8, 4, RGB(0, 0, 0));
    SetViewportOrgEx(cv.dc, 1, 0, nullptr);
    IntersectClipRect(cv.dc, 0, 0, 5, 4);  // device columns 1..5
    w32::gdi::DcObject* dc = w32::gdi::LookupDC(cv.dc);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(w32::gdi::LookupDC(reinterpret_cast<HDC>(cv.bmp)), nullptr);
    // Rows of 2 bytes, most significant bit first; logical x = -1 starts one column left of the clip.
    const uint8_t bits[] = {0xF0, 0x00, 0xAA, 0x80, 0x0F, 0xFF};
    w32::gdi::DrawMonoMask(dc, -1, 0, bits, 2, 9, 3, kInk);
    std::map<COLORREF, char> legend = {{RGB(0, 0, 0), '.'}, {kInk, '#'}};
    // Device column 0 (mask column 0) is outside the clip.
    EXPECT_TRUE(PictureIs(cv.Picture(legend), {".###....", "..#.#...", "....##..", "........"}));
    w32::gdi::FillRectLogical(dc, RECT{3, 3, 10, 4}, kInk);
    EXPECT_TRUE(PictureIs(cv.Picture(legend), {".###....", "..#.#...", "....##..", "....##.."}));
    EXPECT_EQ(w32::gdi::CurrentFont(dc), GetStockObject(SYSTEM_FONT));
}
