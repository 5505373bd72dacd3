// Icons and cursors: creation, drawing with masks, copies, and the images for the display.
#include "canvas.h"

#include "gdi/surface_dc.h"

using gditest::Canvas;
using gditest::PictureIs;

namespace {

// The background colour appears in no icon, so any pixel an icon leaves alone reads as '.' in a
// picture.
const COLORREF kBg = RGB(10, 20, 30);
const COLORREF kRed = RGB(255, 0, 0);
// 'i' is the background inverted channel by channel: 255 - 10, 255 - 20 and 255 - 30 give 245, 235
// and 225.
const std::map<COLORREF, char> kLegend = {
    {kBg, '.'}, {kRed, 'r'}, {RGB(0, 0, 0), 'k'}, {RGB(255, 255, 255), 'w'}, {RGB(245, 235, 225), 'i'}};

// A 4 x 1 colour icon: red on the left half, transparent on the right.
HICON RedLeftIcon() {
    const BYTE maskBits[] = {0x30, 0x00};  // 0 0 1 1
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, maskBits);
    // Each 32-bit pixel is 0x00RRGGBB, so the first two are red and the last two, which the mask
    // marks transparent, are zero.
    const uint32_t colorBits[] = {0xFF0000, 0xFF0000, 0, 0};
    HBITMAP color = CreateBitmap(4, 1, 1, 32, colorBits);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    // The icon keeps its own copies.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

}  // namespace

TEST(GdiIcons, ColourIconWithMask) {
    gditest::LeakGuard guard;
    HICON icon = RedLeftIcon();
    ASSERT_NE(icon, nullptr);
    struct {
        UINT flags;
        const char* row;
    } cases[] = {{DI_NORMAL, "rr.."}, {DI_MASK, "kk.."}, {DI_IMAGE, "rrkk"}};
    for (auto& c : cases) {
        Canvas cv(4, 1, kBg);
        EXPECT_TRUE(DrawIconEx(cv.dc, 0, 0, icon, 0, 0, 0, nullptr, c.flags));
        EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {c.row})) << "flags " << c.flags;
    }
    Canvas big(8, 2, kBg);
    // A requested size of 8 x 2 stretches each source pixel into a 2 x 2 block.
    EXPECT_TRUE(DrawIconEx(big.dc, 0, 0, icon, 8, 2, 0, nullptr, DI_NORMAL));
    EXPECT_TRUE(PictureIs(big.Picture(kLegend), {"rrrr....", "rrrr...."}));
    EXPECT_TRUE(DestroyIcon(icon));
    // The second destroy fails because the handle is already dead, and drawing it below fails as
    // well.
    EXPECT_FALSE(DestroyIcon(icon));
    Canvas cv(4, 1, kBg);
    EXPECT_FALSE(DrawIconEx(cv.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(GdiIcons, MonochromeAndXorIcon) {
    // AND 0 XOR 0: black; AND 0 XOR 1: white; AND 1 XOR 0: transparent; AND 1 XOR 1: inverted.
    const BYTE andBits[] = {0x30, 0x00}, xorBits[] = {0x50, 0x00};
    // Traced with the rule above: AND bits 0 0 1 1 against XOR bits 0 1 0 1 give black, white, the
    // background untouched and the background inverted, hence "kw.i".
    HICON icon = CreateIcon(nullptr, 4, 1, 1, 1, andBits, xorBits);
    ASSERT_NE(icon, nullptr);
    Canvas cv(4, 1, kBg);
    cv.Set(3, 0, RGB(10, 20, 30));
    EXPECT_TRUE(DrawIcon(cv.dc, 0, 0, icon));
    EXPECT_TRUE(PictureIs(cv.Picture(kLegend), {"kw.i"}));
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    EXPECT_TRUE(ii.fIcon);
    // A monochrome icon has no colour bitmap; its mask bitmap stacks the AND rows over the XOR
    // rows, so a one-row icon reports a height of 2.
    EXPECT_EQ(ii.hbmColor, nullptr);
    BITMAP bm{};
    GetObjectA(ii.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmHeight, 2) << "AND over XOR";
    // The bitmap handed out by GetIconInfo belongs to the caller and is deleted here.
    EXPECT_TRUE(DeleteObject(ii.hbmMask));
    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(DestroyIcon(icon));
    Canvas again(4, 1, kBg);
    EXPECT_TRUE(DrawIcon(again.dc, 0, 0, copy)) << "the copy is independent";
    EXPECT_TRUE(PictureIs(again.Picture(kLegend), {"kw.i"}));
    DestroyIcon(copy);
}

TEST(GdiCursors, MasksAndHotSpotReachTheDisplay) {
    gditest::LeakGuard guard;
    BYTE andBits[2 * 16], xorBits[2 * 16];
    // Each mask of a 16 x 16 cursor is 16 rows of 2 bytes; two different byte patterns let the
    // comparisons below catch a swapped, reordered or shortened mask.
    for (int i = 0; i < 32; ++i) andBits[i] = BYTE(i * 7), xorBits[i] = BYTE(~i);
    HCURSOR cur = CreateCursor(nullptr, 3, 5, 16, 16, andBits, xorBits);
    ASSERT_NE(cur, nullptr);
    w32::CursorImage img;
    ASSERT_TRUE(w32::gdi::GetCursorImage(cur, img));
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.hotX, 3);
    EXPECT_EQ(img.hotY, 5);
    EXPECT_EQ(img.andMask, std::vector<uint8_t>(andBits, andBits + 32));
    EXPECT_EQ(img.xorMask, std::vector<uint8_t>(xorBits, xorBits + 32));
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(cur, &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(ii.xHotspot, 3u);
    DeleteObject(ii.hbmMask);
    EXPECT_TRUE(DestroyCursor(cur));
    // Once the cursor is destroyed its image can no longer be fetched.
    EXPECT_FALSE(w32::gdi::GetCursorImage(cur, img));
    // Standard shapes are shared and survive DestroyCursor.
    HCURSOR arrow = w32::gdi::CreateStdCursor(w32::StdCursor::Arrow);
    EXPECT_EQ(w32::gdi::CreateStdCursor(w32::StdCursor::Arrow), arrow);
    EXPECT_TRUE(DestroyCursor(arrow));
    // The shared arrow is still readable although DestroyCursor reported success.
    ASSERT_TRUE(w32::gdi::GetCursorImage(arrow, img));
    EXPECT_EQ(img.shape, w32::StdCursor::Arrow);
    // A standard cursor is described by its shape, with no mask bytes.
    EXPECT_TRUE(img.andMask.empty());
}

TEST(GdiIcons, ArgbImageForTheWindowManager) {
    HICON icon = RedLeftIcon();
    w32::IconImage img;
    ASSERT_TRUE(w32::gdi::GetIconImage(icon, img));
    ASSERT_EQ(img.argb.size(), 4u);
    // The opaque red pixel gets alpha 0xFF; the masked-out pixel becomes 0 in every channel, not
    // black with full alpha.
    EXPECT_EQ(img.argb[0], 0xFFFF0000u);
    EXPECT_EQ(img.argb[3], 0u) << "transparent";
    DestroyIcon(icon);
    ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
    // An ICONINFO with neither a mask nor a colour bitmap is refused, and so is a null pointer.
    EXPECT_EQ(CreateIconIndirect(&none), nullptr);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
}

TEST(GdiIcons, AlphaIconBlendsOverTheDestination) {
    gditest::LeakGuard guard;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 3;
    // A negative height makes the DIB top-down, so px[0] is the leftmost pixel of the only row.
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0xFFFF0000;                    // opaque red
    px[1] = 0x80FF0000;                    // half red
    px[2] = 0x00000000;                    // transparent
    const BYTE maskBits[] = {0x00, 0x00};  // the mask says opaque everywhere; alpha wins
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, maskBits);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    Canvas cv(3, 1, RGB(0, 0, 255));
    ASSERT_TRUE(DrawIconEx(cv.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(cv.At(0, 0), RGB(255, 0, 0));
    // Worked blend of red at alpha 0x80 over blue: red 255 * 128 / 255 = 128, blue 255 * 127 / 255
    // = 127.
    EXPECT_EQ(cv.At(1, 0), RGB(128, 0, 127));
    // Alpha 0 leaves the blue destination, even though the mask marks this pixel opaque.
    EXPECT_EQ(cv.At(2, 0), RGB(0, 0, 255));
    w32::IconImage img;
    ASSERT_TRUE(w32::gdi::GetIconImage(icon, img));
    // The exported image keeps the stored alpha 0x80 of the half-red pixel.
    EXPECT_EQ(img.argb[1], 0x80FF0000u);
    DestroyIcon(icon);
}
