// The object table: selection, deletion rules, stale and forged handles, counts, leaks, PNG output.
#include "canvas.h"

#include <climits>
#include <cstdio>
#include <fstream>

using gditest::Canvas;

TEST(GdiObjects, SelectReturnsThePreviousObjectAndDefaultsAreStock) {
    gditest::LeakGuard guard;
    HDC dc = CreateCompatibleDC(nullptr);
    // A fresh memory DC starts with stock objects selected: the black pen, the white brush and the
    // system font.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    // Each setter returns the previous value, so these lines also check the defaults: black text,
    // white background, opaque mode, left-top alignment and BLACKONWHITE stretching.
    EXPECT_EQ(SetTextColor(dc, RGB(9, 9, 9)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc, RGB(8, 8, 8)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), UINT(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_BASELINE | TA_CENTER));
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    // The pen was swapped out for NULL_PEN above, so deleting it now succeeds.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, DeletingASelectedObjectFailsUntilItIsDeselected) {
    gditest::LeakGuard guard;
    Canvas cv(2, 2);
    HBRUSH br = CreateSolidBrush(RGB(1, 1, 1));
    HGDIOBJ old = SelectObject(cv.dc, br);
    // A brush selected into a DC refuses deletion and stays a live brush.
    EXPECT_FALSE(DeleteObject(br));
    EXPECT_EQ(GetObjectType(br), DWORD(OBJ_BRUSH)) << "still alive";
    SelectObject(cv.dc, old);
    EXPECT_TRUE(DeleteObject(br));
    // A bitmap lives in one DC at a time, and cannot be deleted while there.
    HDC other = CreateCompatibleDC(nullptr);
    // cv.bmp is already selected into the canvas DC, so a second DC cannot take it and gets null
    // back.
    EXPECT_EQ(SelectObject(other, cv.bmp), nullptr);
    // The bitmap is still held by the canvas DC, so deletion fails.
    EXPECT_FALSE(DeleteObject(cv.bmp));
    DeleteDC(other);
    // Deleting the DC releases what it held.
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    DeleteDC(dc);
    // The pen was still selected when its DC went away, yet it can be deleted afterwards.
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    HGDIOBJ pen = GetStockObject(WHITE_PEN);
    // DeleteObject on a stock object reports success while the object stays usable.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(255, 255, 255));
    EXPECT_EQ(GetStockObject(9), nullptr) << "no stock object 9";
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(GdiObjects, GetObjectDescribesPensBrushesAndBitmaps) {
    gditest::LeakGuard guard;
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    LOGPEN lp{};
    // Size 0 with a null buffer asks for the required size, sizeof(LOGPEN).
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof(LOGPEN)));
    EXPECT_EQ(GetObjectA(pen, sizeof lp - 1, &lp), 0) << "buffer too small";
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DOT));
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    HPEN wide = CreatePen(PS_DASH, 3, 0);
    GetObjectA(wide, sizeof lp, &lp);
    // A dash pen of width 3 is reported back with the solid style.
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID)) << "styled pens wider than 1 are solid";
    HBRUSH br = CreateSolidBrush(RGB(4, 5, 6));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectA(br, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
    HBITMAP bmp = CreateBitmap(5, 3, 1, 32, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(bmp, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // 5 pixels of 4 bytes each give 20 bytes per row.
    EXPECT_EQ(bm.bmWidthBytes, 20);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetObjectA(rgn, 64, &bm), 0) << "regions have no logical description";
    EXPECT_EQ(GetObjectType(rgn), DWORD(OBJ_REGION));
    for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(wide), HGDIOBJ(br), HGDIOBJ(bmp), HGDIOBJ(rgn)}) DeleteObject(h);
}

TEST(GdiBadInput, DeletedForgedAndWrongKindHandlesFailCleanly) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    ASSERT_TRUE(DeleteObject(pen));
    ASSERT_TRUE(DeleteObject(rgn));
    ASSERT_TRUE(DeleteDC(dc));
    // The freed slots are reused; the old handles must stay dead.
    HPEN fresh = CreatePen(PS_SOLID, 1, 0);
    HRGN freshRgn = CreateRectRgn(0, 0, 1, 1);
    HDC freshDc = CreateCompatibleDC(nullptr);
    // The fresh objects are created first, so any reused slot holds a live object; the list tries
    // a deleted DC, two made-up values, null, and a live pen passed as a DC.
    for (HDC bad : {dc, reinterpret_cast<HDC>(0x12345), reinterpret_cast<HDC>(~uintptr_t(0)), HDC(nullptr),
                    reinterpret_cast<HDC>(fresh)}) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(bad));
        RECT r{0, 0, 1, 1};
        POINT pt;
        // Every call must report its own failure value for the bad DC: null, CLR_INVALID, 0,
        // GDI_ERROR, FALSE or ERROR.
        EXPECT_EQ(SelectObject(bad, fresh), nullptr);
        EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(GetBkColor(bad), CLR_INVALID);
        EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
        EXPECT_EQ(SetTextAlign(bad, 0), UINT(GDI_ERROR));
        EXPECT_EQ(SetROP2(bad, R2_NOT), 0);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
        EXPECT_FALSE(MoveToEx(bad, 0, 0, nullptr));
        EXPECT_FALSE(LineTo(bad, 1, 1));
        EXPECT_FALSE(Rectangle(bad, 0, 0, 1, 1));
        EXPECT_FALSE(Ellipse(bad, 0, 0, 1, 1));
        EXPECT_FALSE(FillRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, freshDc, 0, 0, SRCCOPY));
        // The bad handle is tried as the source of a blit as well as the destination.
        EXPECT_FALSE(BitBlt(freshDc, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
        EXPECT_EQ(SaveDC(bad), 0);
        EXPECT_FALSE(RestoreDC(bad, -1));
        EXPECT_EQ(GetClipBox(bad, &r), ERROR);
        EXPECT_EQ(IntersectClipRect(bad, 0, 0, 1, 1), ERROR);
        EXPECT_FALSE(SetViewportOrgEx(bad, 0, 0, &pt));
        EXPECT_EQ(GetDeviceCaps(bad, LOGPIXELSX), 0);
        EXPECT_EQ(CreateCompatibleBitmap(bad, 1, 1), nullptr);
        EXPECT_FALSE(DeleteDC(bad));
        // The path is /dev/null, so a call that wrongly succeeded would leave no file behind.
        EXPECT_FALSE(W32SaveDCPng(bad, "/dev/null"));
    }
    EXPECT_EQ(SelectObject(freshDc, pen), nullptr) << "a deleted pen";
    // A DC handle passed as the object to select is refused.
    EXPECT_EQ(SelectObject(freshDc, freshDc), nullptr) << "a DC is not selectable";
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(freshDc)) << "DCs go through DeleteDC";
    EXPECT_EQ(GetObjectA(pen, sizeof(LOGPEN), nullptr), 0);
    EXPECT_EQ(GetObjectType(pen), 0u);
    // One deleted operand makes the whole combine fail with ERROR.
    EXPECT_EQ(CombineRgn(freshRgn, rgn, freshRgn, RGN_OR), ERROR);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    RECT box;
    EXPECT_EQ(GetRgnBox(rgn, &box), ERROR);
    EXPECT_EQ(OffsetRgn(rgn, 1, 1), ERROR);
    EXPECT_EQ(SelectClipRgn(freshDc, rgn), ERROR);
    // A pen handle passed where a bitmap is expected yields no brush.
    EXPECT_EQ(CreatePatternBrush(reinterpret_cast<HBITMAP>(fresh)), nullptr);
    EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
    // INT_MAX by INT_MAX pixels cannot be sized in any integer type; the call must return null.
    EXPECT_EQ(CreateBitmap(INT_MAX, INT_MAX, 1, 32, nullptr), nullptr) << "too big is a failure, not a crash";
    // A 24-bit depth is refused for CreateBitmap here.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 24, nullptr), nullptr);
    DeleteObject(fresh);
    DeleteObject(freshRgn);
    DeleteDC(freshDc);
}

TEST(GdiObjects, CountsFollowCreationAndDeletion) {
    // Type 0 counts objects of every kind, so one new pen raises both counts by one.
    DWORD pens = W32GetGdiObjectCount(OBJ_PEN), all = W32GetGdiObjectCount(0);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(W32GetGdiObjectCount(OBJ_PEN), pens + 1);
    EXPECT_EQ(W32GetGdiObjectCount(0), all + 1);
    DeleteObject(pen);
    EXPECT_EQ(W32GetGdiObjectCount(OBJ_PEN), pens);
}

// 10,000 rounds of what a paint handler does leave the live counts where they were.
TEST(GdiObjects, TenThousandPaintRoundsLeakNothing) {
    Canvas cv(32, 32);
    // The guard starts after the canvas exists, so the canvas's own DC and bitmap are already live
    // when it starts.
    gditest::LeakGuard guard;
    for (int i = 0; i < 10000; ++i) {
        // Widths cycle through 1, 2 and 3; RGB casts each component to BYTE, so values of i above
        // 255 wrap.
        HPEN pen = CreatePen(PS_SOLID, 1 + i % 3, RGB(i, 0, 0));
        HBRUSH br = CreateSolidBrush(RGB(0, i, 0));
        HRGN rgn = CreateRectRgn(1, 1, 30, 30);
        HDC mem = CreateCompatibleDC(cv.dc);
        HBITMAP bmp = CreateCompatibleBitmap(cv.dc, 8, 8);
        HGDIOBJ oldPen = SelectObject(cv.dc, pen);
        HGDIOBJ oldBrush = SelectObject(cv.dc, br);
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        // RestoreDC below drops the clip region set after this save, so every round starts
        // unclipped.
        int saved = SaveDC(cv.dc);
        SelectClipRgn(cv.dc, rgn);
        Rectangle(cv.dc, i % 7, 2, 20, 20);
        Ellipse(cv.dc, 3, 3, 12 + i % 5, 12);
        BitBlt(cv.dc, 0, 0, 8, 8, mem, 0, 0, SRCCOPY);
        RestoreDC(cv.dc, saved);
        // The old objects go back in before the deletes, because selected objects refuse deletion.
        SelectObject(cv.dc, oldPen);
        SelectObject(cv.dc, oldBrush);
        SelectObject(mem, oldBmp);
        // ASSERT stops at the first failing round instead of reporting thousands of them.
        ASSERT_TRUE(DeleteObject(bmp));
        ASSERT_TRUE(DeleteDC(mem));
        ASSERT_TRUE(DeleteObject(rgn));
        ASSERT_TRUE(DeleteObject(br));
        ASSERT_TRUE(DeleteObject(pen));
    }
}

TEST(GdiPng, SavesBitmapsAndDCs) {
    // A sampler of the primitives, saved for a person to look at.
    Canvas cv(240, 160, RGB(204, 204, 204));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN dot = CreatePen(PS_DOT, 1, RGB(128, 0, 0));
    HBRUSH br = CreateSolidBrush(RGB(255, 128, 0));
    HGDIOBJ op = SelectObject(cv.dc, pen), ob = SelectObject(cv.dc, br);
    Ellipse(cv.dc, 10, 10, 110, 70);
    RoundRect(cv.dc, 130, 10, 230, 70, 20, 20);
    SelectObject(cv.dc, thin);
    POINT star[] = {{60, 80}, {75, 150}, {20, 105}, {100, 105}, {45, 150}};
    Polygon(cv.dc, star, 5);
    Rectangle(cv.dc, 130, 80, 230, 150);
    SelectObject(cv.dc, dot);
    SetBkMode(cv.dc, TRANSPARENT);
    MoveToEx(cv.dc, 130, 155, nullptr);
    LineTo(cv.dc, 230, 155);
    SelectObject(cv.dc, pen);
    for (int i = 0; i < 8; ++i) {
        MoveToEx(cv.dc, 180, 115, nullptr);
        // i % 3 - 1 and i / 3 - 1 each run over -1, 0 and 1, giving spokes of 40 by 30 pixels
        // around (180, 115); i = 4 gives a zero-length line that paints nothing.
        LineTo(cv.dc, 180 + (i % 3 - 1) * 40, 115 + (i / 3 - 1) * 30);
    }
    RECT edge{140, 90, 170, 110};
    DrawEdge(cv.dc, &edge, EDGE_SUNKEN, BF_RECT);
    // R2_NOT with the null brush inverts only the square's outline over what is already drawn.
    SetROP2(cv.dc, R2_NOT);
    SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
    Rectangle(cv.dc, 50, 30, 70, 50);
    SelectObject(cv.dc, op);
    SelectObject(cv.dc, ob);
    for (HGDIOBJ h : {HGDIOBJ(pen), HGDIOBJ(thin), HGDIOBJ(dot), HGDIOBJ(br)}) DeleteObject(h);
    std::string path = gditest::ScreenshotPath("gdi_shapes.png");
    // An old file is removed first, so the signature check reads what this run wrote.
    std::remove(path.c_str());
    ASSERT_TRUE(W32SaveBitmapPng(cv.bmp, path.c_str()));
    std::ifstream f(path, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // Every PNG file begins with this fixed 8-byte signature.
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(W32SaveDCPng(cv.dc, gditest::ScreenshotPath("gdi_shapes_dc.png").c_str()));
    // A path in a directory that does not exist makes the save fail.
    EXPECT_FALSE(W32SaveDCPng(cv.dc, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(W32SaveBitmapPng(nullptr, path.c_str()));
}
