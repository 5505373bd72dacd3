// GDI wrappers on memory DCs: ownership, temporary wrappers, composite drawing calls.
#include <afxwin.h>
#include <gtest/gtest.h>

namespace {

// A 16 x 16 memory DC with a bitmap selected, cleared to white.
class MemoryDCTest : public ::testing::Test {
protected:
    void SetUp() override {
        objectsBefore = W32GetGdiObjectCount(0);
        ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
        ASSERT_TRUE(bitmap.CreateBitmap(16, 16, 1, 32, NULL));
        // Keep the handle: the temporary wrapper goes away at the next cleanup.
        oldBitmap = dc.SelectObject(&bitmap)->GetSafeHandle();
        dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
    }
    void TearDown() override {
        dc.SelectObject(oldBitmap);  // the HGDIOBJ overload
        bitmap.DeleteObject();
        dc.DeleteDC();
        AfxDeleteTempObjects();
        EXPECT_EQ(objectsBefore, W32GetGdiObjectCount(0)) << "GDI objects leaked";
    }
    // The pixels of one row as a string: '#' for colour c, '.' for anything else.
    std::string Row(int y, COLORREF c) {
        std::string s;
        for (int x = 0; x < 16; ++x) s += dc.GetPixel(x, y) == c ? '#' : '.';
        return s;
    }

    DWORD objectsBefore = 0;
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ oldBitmap = nullptr;
};

TEST_F(MemoryDCTest, FillSolidRectFillsExactlyTheRectangle) {
    const COLORREF red = RGB(255, 0, 0);
    dc.FillSolidRect(CRect(2, 3, 6, 5), red);
    EXPECT_EQ("................", Row(2, red));
    EXPECT_EQ("..####..........", Row(3, red));
    EXPECT_EQ("..####..........", Row(4, red));
    EXPECT_EQ("................", Row(5, red));
    // The background colour is left set to the fill colour, as documented.
    EXPECT_EQ(red, dc.GetBkColor());
}

TEST_F(MemoryDCTest, Draw3dRectDrawsOnePixelFrame) {
    const COLORREF tl = RGB(255, 255, 255), br = RGB(128, 128, 128);
    dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 0));
    dc.Draw3dRect(CRect(1, 1, 7, 5), tl, br);
    EXPECT_EQ(".#####..........", Row(1, tl));
    EXPECT_EQ("......#.........", Row(1, br));  // top-right corner belongs to the right edge
    EXPECT_EQ(".#..............", Row(2, tl));
    EXPECT_EQ("......#.........", Row(2, br));
    EXPECT_EQ(".######.........", Row(4, br));  // bottom edge, corner to corner
    EXPECT_EQ("................", Row(5, br));
}

TEST_F(MemoryDCTest, SelectObjectReturnsThePreviousWrapper) {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    ASSERT_NE(nullptr, old);
    EXPECT_NE(&red, old);
    // Selecting back returns the object's own wrapper, not a temporary one.
    EXPECT_EQ(&red, dc.SelectObject(old));
    dc.SelectObject(&red);
    dc.MoveTo(1, 8);
    dc.LineTo(5, 8);
    EXPECT_EQ(".####...........", Row(8, RGB(255, 0, 0)));  // the end point is not drawn
    dc.SelectObject(old);

    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(nullptr, oldBrush);
    dc.SelectObject(oldBrush);
}

TEST_F(MemoryDCTest, TemporaryWrappersNeverDeleteTheHandle) {
    HPEN h = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    DWORD pens = W32GetGdiObjectCount(OBJ_PEN);
    CPen* temp = CPen::FromHandle(h);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(h, (HPEN)*temp);
    EXPECT_EQ(temp, CPen::FromHandle(h));  // one temporary per handle until idle
    AfxDeleteTempObjects();
    EXPECT_EQ(pens, W32GetGdiObjectCount(OBJ_PEN));
    EXPECT_EQ(OBJ_PEN, (int)::GetObjectType(h));
    {
        CPen owner;
        owner.Attach(h);
        EXPECT_EQ(&owner, CPen::FromHandle(h));
    }
    EXPECT_EQ(pens - 1, W32GetGdiObjectCount(OBJ_PEN));  // the owner deleted it
}

TEST_F(MemoryDCTest, ShapesAndTextThroughTheWrapper) {
    CBrush blue(RGB(0, 0, 255));
    CBrush* oldBrush = dc.SelectObject(&blue);
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    dc.Rectangle(1, 1, 5, 5);
    EXPECT_EQ(".####...........", Row(1, RGB(0, 0, 0)));
    EXPECT_EQ("..##............", Row(2, RGB(0, 0, 255)));
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SetPixelV(15, 15, RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(15, 15));
    CSize ext = dc.GetTextExtent(CString("ab"));
    EXPECT_GT(ext.cx, 0);
    EXPECT_GT(ext.cy, 0);
}

TEST(FontTest, CreatePointFontAndGetLogFont) {
    DWORD fonts = W32GetGdiObjectCount(OBJ_FONT);
    {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
        LOGFONT lf;
        ASSERT_EQ((int)sizeof(LOGFONT), font.GetLogFont(&lf));
        EXPECT_EQ(-12, lf.lfHeight);  // 9 points at 96 dpi
        EXPECT_STREQ("宋体", lf.lfFaceName);
        CFont copy;
        ASSERT_TRUE(copy.CreateFontIndirect(&lf));
        EXPECT_EQ(fonts + 2, W32GetGdiObjectCount(OBJ_FONT));
    }
    EXPECT_EQ(fonts, W32GetGdiObjectCount(OBJ_FONT));
}

TEST(RgnTest, CombineAndHitTest) {
    CRgn a, b, c;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRoundRectRgn(5, 5, 20, 20, 0, 0));
    ASSERT_TRUE(c.CreateRectRgn(0, 0, 0, 0));
    EXPECT_NE(ERROR, c.CombineRgn(&a, &b, RGN_OR));
    EXPECT_TRUE(c.PtInRegion(1, 1));
    EXPECT_TRUE(c.PtInRegion(18, 18));
    EXPECT_FALSE(c.PtInRegion(18, 1));
}

}  // namespace
