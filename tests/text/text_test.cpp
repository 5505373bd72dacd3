// Text: font substitution and metrics, crisp glyphs, DrawText's flags, TextOut's alignment,
// measurement, and safety with malformed UTF-8 and bad handles. Drawing happens on a small
// 32-bpp DIB; assertions read its pixels.
#include <windows.h>

#include "gdi/text/face.h"
#include "gdi/text/layout.h"
#include "gdi/text/utf8.h"

#include "../gdi/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace w32::gdi::text;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

struct InkBox {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right/bottom exclusive
    int count = 0;
    bool empty() const { return count == 0; }
};

// The GDI tests' DIB in a memory DC (tests/gdi/canvas.h), painted white; black text, transparent
// mode; pixels as 0x00RRGGBB.
class Canvas {
public:
    Canvas(int w, int h) : dib_(w, h, RGB(255, 255, 255)) {
        SetTextColor(dib_.dc, RGB(0, 0, 0));
        SetBkMode(dib_.dc, TRANSPARENT);
    }
    HDC dc() const { return dib_.dc; }
    void Clear() { dib_.Fill(RGB(255, 255, 255)); }
    uint32_t At(int x, int y) const { return dib_.bits[size_t(y) * dib_.w + x] & 0xFFFFFF; }
    bool Ink(int x, int y) const { return At(x, y) != kWhite; }
    InkBox Box() const { return Box(RECT{0, 0, w(), h()}); }
    // The pixels of `area` that are not `paper`.
    InkBox Box(RECT area, uint32_t paper = kWhite) const {
        InkBox b;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (At(x, y) != paper) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x + 1);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y + 1);
                    ++b.count;
                }
        return b;
    }
    std::vector<uint32_t> Pixels() const {
        return std::vector<uint32_t>(dib_.bits, dib_.bits + size_t(dib_.w) * dib_.h);
    }
    void Save(const std::string& name) const { W32SaveDCPng(dib_.dc, gditest::ScreenshotPath(name).c_str()); }
    int w() const { return dib_.w; }
    int h() const { return dib_.h; }

private:
    gditest::Canvas dib_;
};

// Selects a font for the life of the object and deletes it afterwards.
class UseFont {
public:
    UseFont(HDC dc, HFONT f) : dc_(dc), font_(f) { old_ = SelectObject(dc, f); }
    ~UseFont() {
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

HFONT Font(int height, const char* face, int weight = FW_NORMAL, bool underline = false, int width = 0) {
    return CreateFontA(height, width, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// Dialog base units as the documented computation takes them from a DC's font.
SIZE BaseUnits(HDC dc) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return SIZE{(sz.cx / 26 + 1) / 2, tm.tmHeight};
}

BOOL Out(HDC dc, int x, int y, const char* s) {
    return TextOutA(dc, x, y, s, int(std::strlen(s)));
}

int DrawT(HDC dc, const char* s, RECT rc, UINT fmt) {
    return DrawTextA(dc, s, -1, &rc, fmt);
}

}  // namespace

// The faces the resources name, the point-size heights dialogs ask for, the stock fonts and an
// unknown face all give the 12 px Song face with base units 6 x 12.
TEST(TextFonts, DialogFacesGiveBaseUnitsSixByTwelve) {
    struct Case {
        const char* face;
        int height;
    } cases[] = {
        {"宋体", -12},           // 9 pt at 96 dpi
        {"MS Sans Serif", -11},  // 8 pt
        {"SimSun", -12},        {"MS Shell Dlg", -11}, {"System", -12}, {"NoSuchFace Xyz", -12}, {"", 0},
    };
    Canvas c(8, 8);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.face) + " " + std::to_string(k.height));
        UseFont f(c.dc(), Font(k.height, k.face));
        SIZE bu = BaseUnits(c.dc());
        EXPECT_EQ(bu.cx, 6);
        EXPECT_EQ(bu.cy, 12);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_EQ(tm.tmAveCharWidth, 6);
    }
    for (int stock : {DEFAULT_GUI_FONT, SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT,
                      SYSTEM_FIXED_FONT, DEVICE_DEFAULT_FONT}) {
        SCOPED_TRACE(stock);
        HGDIOBJ old = SelectObject(c.dc(), GetStockObject(stock));
        ASSERT_NE(old, nullptr);
        SIZE bu = BaseUnits(c.dc());
        EXPECT_EQ(bu.cx, 6);
        EXPECT_EQ(bu.cy, 12);
        SelectObject(c.dc(), old);
        EXPECT_TRUE(DeleteObject(GetStockObject(stock)));  // ignored for stock objects
        EXPECT_NE(GetObjectA(GetStockObject(stock), 0, nullptr), 0);
    }
}

TEST(TextFonts, SongFacesResolveToTheBitmapSong) {
    LOGFONTA lf{};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "宋体");
    auto r = Realize(lf);
    EXPECT_EQ(r->PrimaryFamily(), "WenQuanYi Bitmap Song");
    EXPECT_EQ(r->PixelSize(), 12);
    // A CJK glyph is a full 12 px cell; a Latin one half of it.
    EXPECT_EQ(r->Advance(U'中'), 12);
    // Like the Song face the dialogs were laid out with, every ASCII character is 6 px wide.
    for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(r->Advance(c), 6) << char(c);
    EXPECT_EQ(r->FamilyFor(U'中'), "WenQuanYi Bitmap Song");
    // A symbol the Song faces lack comes from a fallback face rather than the missing box; a
    // character no face has is the box.
    EXPECT_EQ(r->FamilyFor(U'✓'), "DejaVu Sans");
    EXPECT_EQ(r->FamilyFor(U'\U0010FFFD'), "");
    EXPECT_GT(r->GetGlyph(U'\U0010FFFD').width, 0);
    std::strcpy(lf.lfFaceName, "NoSuchFace Xyz");
    auto unknown = Realize(lf);
    EXPECT_EQ(unknown->PrimaryFamily(), "WenQuanYi Bitmap Song");
    EXPECT_EQ(unknown->FaceName(), "NoSuchFace Xyz");
}

TEST(TextFonts, LogFontRoundTripsThroughGetObject) {
    HFONT f = CreateFontA(13, 8, 0, 0, 700, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetObjectA(f, 0, nullptr), 60);
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(f, sizeof lf, &lf), 60);
    EXPECT_EQ(lf.lfHeight, 13);
    EXPECT_EQ(lf.lfWidth, 8);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    LOGFONTA part{};
    EXPECT_EQ(GetObjectA(f, 8, &part), 8);  // a short buffer gets what fits
    EXPECT_EQ(part.lfWidth, 8);
    DeleteObject(f);
    EXPECT_EQ(GetObjectA(f, sizeof lf, &lf), 0);  // deleted handle

    // A face name longer than the field is cut at a character boundary.
    std::string longName;
    for (int i = 0; i < 12; ++i) longName += "宋";  // 36 bytes
    HFONT g = Font(-12, longName.c_str());
    EXPECT_EQ(GetObjectA(g, sizeof lf, &lf), 60);
    EXPECT_EQ(std::string(lf.lfFaceName), longName.substr(0, 30));
    DeleteObject(g);
}

// The caption font: 13 x 8 bold lands on the 13 px strike, emboldened by one pixel.
TEST(TextFonts, CaptionFontIsBoldThirteenPixels) {
    Canvas c(8, 8);
    TEXTMETRICA bold{}, regular{};
    {
        UseFont f(c.dc(), Font(13, "宋体", FW_BOLD, false, 8));
        GetTextMetricsA(c.dc(), &bold);
    }
    {
        UseFont f(c.dc(), Font(13, "宋体", FW_NORMAL, false, 8));
        GetTextMetricsA(c.dc(), &regular);
    }
    EXPECT_EQ(bold.tmHeight, 13);
    EXPECT_EQ(bold.tmWeight, 700);
    EXPECT_EQ(bold.tmAveCharWidth, regular.tmAveCharWidth + 1);
    EXPECT_EQ(bold.tmAveCharWidth, 8);
}

// Only the text colour and the untouched background appear: no grey from anti-aliasing, at the
// strike size, bold, italic and an outline size alike.
TEST(TextDraw, GlyphsAreCrisp) {
    struct Case {
        int height, weight;
        bool italic;
    } cases[] = {
        {-12, FW_NORMAL, false}, {-12, FW_BOLD, false}, {-12, FW_NORMAL, true}, {-24, FW_NORMAL, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.height);
        Canvas c(120, 40);
        HFONT font =
            CreateFontA(k.height, 0, 0, 0, k.weight, k.italic, 0, 0, 0, 0, 0, ANTIALIASED_QUALITY, 0, "宋体");
        UseFont f(c.dc(), font);
        SetTextColor(c.dc(), RGB(200, 0, 0));
        ASSERT_TRUE(Out(c.dc(), 2, 2, "中文Ag宋"));
        int red = 0;
        for (int y = 0; y < c.h(); ++y)
            for (int x = 0; x < c.w(); ++x) {
                uint32_t p = c.At(x, y);
                ASSERT_TRUE(p == kWhite || p == 0xC80000) << std::hex << p;
                red += p == 0xC80000;
            }
        EXPECT_GT(red, 40);
    }
}

TEST(TextDraw, BoldWidensGlyphsByOnePixel) {
    Canvas a(40, 20), b(40, 20);
    UseFont fa(a.dc(), Font(-12, "宋体"));
    UseFont fb(b.dc(), Font(-12, "宋体", FW_BOLD));
    TextOutA(a.dc(), 0, 0, "l", 1);
    TextOutA(b.dc(), 0, 0, "l", 1);
    InkBox ia = a.Box(), ib = b.Box();
    EXPECT_EQ(ib.left, ia.left);
    EXPECT_EQ(ib.right, ia.right + 1);
    EXPECT_EQ(ib.top, ia.top);
    SIZE sa, sb;
    GetTextExtentPoint32A(a.dc(), "ab中", 5, &sa);
    GetTextExtentPoint32A(b.dc(), "ab中", 5, &sb);
    EXPECT_EQ(sb.cx, sa.cx + 3);
}

TEST(TextDraw, PrefixUnderlinesTheNextCharacter) {
    Canvas pre(40, 16), plain(40, 16);
    SelectObject(pre.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SelectObject(plain.dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT rc{0, 0, 40, 16};
    EXPECT_EQ(DrawT(pre.dc(), "&A", rc, DT_LEFT | DT_TOP), 12);
    DrawT(plain.dc(), "A", rc, DT_LEFT | DT_TOP | DT_NOPREFIX);
    SIZE a;
    GetTextExtentPoint32A(plain.dc(), "A", 1, &a);
    // Above the underline both are the same 'A' (so no '&' was drawn); the underline spans the
    // character cell on the row below the baseline.
    TEXTMETRICA tm;
    GetTextMetricsA(pre.dc(), &tm);
    int uy = tm.tmAscent + 1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x) {
            if (y == uy)
                EXPECT_EQ(pre.Ink(x, y), x < a.cx || plain.Ink(x, y)) << x;
            else
                EXPECT_EQ(pre.Ink(x, y), plain.Ink(x, y)) << x << "," << y;
        }

    // "&&" is a literal ampersand; DT_NOPREFIX shows the ampersand; DT_HIDEPREFIX hides the line.
    struct Case {
        const char* text;
        UINT fmt;
        const char* same;
    } cases[] = {{"&&", 0, "&"},
                 {"a&&b", 0, "a&b"},
                 {"&A", DT_NOPREFIX, "&A"},
                 {"&A", DT_HIDEPREFIX, "A"},
                 {"x&", 0, "x"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        pre.Clear(), plain.Clear();
        DrawT(pre.dc(), k.text, rc, k.fmt);
        DrawT(plain.dc(), k.same, rc, DT_NOPREFIX);
        EXPECT_EQ(pre.Pixels(), plain.Pixels());
    }
}

TEST(TextDraw, EndEllipsisShortensALongTitleToFit) {
    Canvas c(200, 20);
    UseFont f(c.dc(), Font(13, "宋体", FW_BOLD, false, 8));
    const char* title = "屏幕取色器 - a very long window title that cannot fit";
    RECT rc{10, 2, 110, 18};
    // DT_NOCLIP: the text stays inside because it was shortened, not because it was cut.
    DrawT(c.dc(), title, rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    InkBox ink = c.Box();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, rc.left);
    EXPECT_LE(ink.right, rc.right);

    LOGFONTA lf{};
    lf.lfHeight = 13, lf.lfWidth = 8, lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "宋体");
    auto font = Realize(lf);
    TextLayout lay = LayoutText(*font, title, std::strlen(title), DT_SINGLELINE | DT_END_ELLIPSIS, 100);
    ASSERT_EQ(lay.lines.size(), 1u);
    const auto& chars = lay.lines[0].chars;
    ASSERT_GE(chars.size(), 4u);
    EXPECT_EQ(chars[0].cp, U'屏');
    for (size_t i = chars.size() - 3; i < chars.size(); ++i) EXPECT_EQ(chars[i].cp, U'.');
    EXPECT_LE(lay.lines[0].width, 100);
    EXPECT_GT(lay.lines[0].width, 100 - font->Advance(U'中') - 1);  // as much as fits

    // A title that fits is left alone.
    lay = LayoutText(*font, "屏幕取色器", std::strlen("屏幕取色器"), DT_SINGLELINE | DT_END_ELLIPSIS, 100);
    EXPECT_EQ(lay.lines[0].chars.size(), 5u);
}

TEST(TextLayout, WordBreakTable) {
    LOGFONTA lf{};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "宋体");
    auto font = Realize(lf);
    auto lines = [&](const char* s, int width) {
        TextLayout lay = LayoutText(*font, s, std::strlen(s), DT_WORDBREAK, width);
        std::vector<std::string> out;
        for (const auto& l : lay.lines) {
            std::string t;
            for (const auto& ch : l.chars) AppendUtf8(t, ch.cp);
            out.push_back(t);
        }
        return out;
    };
    using V = std::vector<std::string>;
    // Chinese wraps between any two characters (12 px each).
    EXPECT_EQ(lines("屏幕取色器颜色选取器", 50), (V{"屏幕取色", "器颜色选", "取器"}));
    // ... but never puts closing punctuation at the start of a line.
    EXPECT_EQ(lines("屏幕取色，器", 48), (V{"屏幕取", "色，器"}));
    // Latin wraps at spaces; the spaces at the break are dropped.
    int w = font->Advance(U'h') * 5 + font->Advance(U' ') * 2;
    EXPECT_EQ(lines("hello world again", w + 3), (V{"hello", "world", "again"}));
    // A word longer than the box is broken where it no longer fits.
    EXPECT_EQ(lines("0000000000", font->Advance(U'0') * 4), (V{"0000", "0000", "00"}));
    // Mixed: a break between Latin and Chinese is allowed.
    EXPECT_EQ(lines("RGB配色器", 36), (V{"RGB配", "色器"}));
    // Hard breaks: CR LF, LF and CR each end a line; an empty line stays.
    EXPECT_EQ(lines("a\r\nb\n\nc\rd", 100), (V{"a", "b", "", "c", "d"}));
    // Each line keeps at least one character, however narrow the box.
    EXPECT_EQ(lines("中文", 0), (V{"中", "文"}));
}

TEST(TextLayout, TabsExpandOnlyWhenAsked) {
    LOGFONTA lf{};
    lf.lfHeight = -12;
    auto font = Realize(lf);
    int ave = font->GetMetrics().aveCharWidth;
    auto xOfB = [&](const char* s, UINT fmt, int tabChars = 8) {
        TextLayout lay = LayoutText(*font, s, std::strlen(s), fmt, 1000, tabChars);
        for (const auto& ch : lay.lines[0].chars)
            if (ch.cp == U'b') return ch.x;
        return int64_t(-1);
    };
    EXPECT_EQ(xOfB("a\tb", DT_EXPANDTABS), 8 * ave);
    EXPECT_EQ(xOfB("a\tb", DT_EXPANDTABS, 4), 4 * ave);
    EXPECT_EQ(xOfB("a\tb", 0), font->Advance(U'a'));  // a tab draws nothing without DT_EXPANDTABS
    // DrawText: with DT_TABSTOP the second byte of the format is the tab length.
    Canvas c(200, 16), d(200, 16);
    RECT rc{0, 0, 200, 16};
    DrawT(c.dc(), "a\tb", rc, DT_EXPANDTABS | DT_TABSTOP | (2 << 8));
    DrawT(d.dc(), "a", rc, 0);
    RECT at{2 * ave, 0, 200, 16};
    DrawT(d.dc(), "b", at, 0);
    EXPECT_EQ(c.Pixels(), d.Pixels());
}

// DrawTextEx's tab length is any int: stops far out measure exactly, stops past the range of a
// coordinate put what follows at the far end, and nothing overflows.
TEST(TextLayout, HugeTabLengthsMeasureWithoutOverflow) {
    Canvas c(100, 16);
    UseFont f(c.dc(), Font(-12, "宋体"));
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc(), &tm);
    SIZE b{};
    GetTextExtentPoint32A(c.dc(), "b", 1, &b);
    struct Case {
        int tabLength;
        long long right;  // of DT_CALCRECT for "a\tb\tb"
    } cases[] = {
        {1000000, 2LL * 1000000 * tm.tmAveCharWidth + b.cx},
        {INT_MAX / 4, INT_MAX},
        {INT_MAX, INT_MAX},
    };
    for (const Case& k : cases) {
        DRAWTEXTPARAMS p{sizeof p, k.tabLength, 0, 0, 0};
        char text[] = "a\tb\tb";
        RECT rc{0, 0, 100, 16};
        EXPECT_EQ(DrawTextExA(c.dc(), text, -1, &rc, DT_EXPANDTABS | DT_SINGLELINE | DT_CALCRECT, &p),
                  tm.tmHeight);
        EXPECT_EQ(rc.right, k.right) << k.tabLength;
        RECT draw{0, 0, 100, 16};
        EXPECT_EQ(DrawTextExA(c.dc(), text, -1, &draw, DT_EXPANDTABS | DT_RIGHT | DT_END_ELLIPSIS, &p),
                  tm.tmHeight);
    }
}

TEST(TextDraw, WordBreakDrawsChineseOnSeveralLines) {
    Canvas c(60, 60);
    SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT rc{0, 0, 50, 60};
    EXPECT_EQ(DrawT(c.dc(), "屏幕取色器颜色选取器", rc, DT_WORDBREAK), 36);
    InkBox ink = c.Box();
    EXPECT_LE(ink.right, 48);
    EXPECT_GT(ink.bottom, 24);
    EXPECT_LE(ink.bottom, 36);
    // The third line holds two characters only.
    bool inkRight = false;
    for (int y = 24; y < 36; ++y)
        for (int x = 26; x < 50; ++x) inkRight |= c.Ink(x, y);
    EXPECT_FALSE(inkRight);
}

TEST(TextDraw, CalcRectMeasuresWithoutDrawing) {
    Canvas c(100, 60);
    SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz;
    GetTextExtentPoint32A(c.dc(), "颜色 Colour", int(std::strlen("颜色 Colour")), &sz);
    RECT rc{5, 7, 6, 8};
    EXPECT_EQ(DrawTextA(c.dc(), "颜色 Colour", -1, &rc, DT_CALCRECT | DT_SINGLELINE), 12);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 7);
    EXPECT_EQ(rc.right, 5 + sz.cx);
    EXPECT_EQ(rc.bottom, 7 + 12);
    // Several lines: as wide as the widest line, as tall as all of them.
    RECT multi{0, 0, 50, 0};
    EXPECT_EQ(DrawTextA(c.dc(), "屏幕取色器颜色选取器", -1, &multi, DT_CALCRECT | DT_WORDBREAK), 36);
    EXPECT_EQ(multi.right, 48);
    EXPECT_EQ(multi.bottom, 36);
    RECT lines{0, 0, 0, 0};
    EXPECT_EQ(DrawTextA(c.dc(), "ab\nabcd", -1, &lines, DT_CALCRECT), 24);
    SIZE abcd;
    GetTextExtentPoint32A(c.dc(), "abcd", 4, &abcd);
    EXPECT_EQ(lines.right, abcd.cx);
    // An empty text is one empty line.
    RECT empty{0, 0, 10, 10};
    EXPECT_EQ(DrawTextA(c.dc(), "", 0, &empty, DT_CALCRECT), 12);
    EXPECT_EQ(empty.right, 0);
    EXPECT_TRUE(c.Box().empty());
}

// Horizontal and vertical placement of a single line, against its measured extent.
TEST(TextDraw, DrawTextAlignment) {
    Canvas c(100, 40);
    SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz;
    GetTextExtentPoint32A(c.dc(), "中中", 6, &sz);  // 24 x 12, ink inside the cell
    RECT rc{10, 5, 90, 35};
    struct Case {
        UINT fmt;
        int cellLeft, cellTop, ret;
    } cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 10, 5, 12},
        {DT_CENTER | DT_SINGLELINE, 10 + (80 - 24) / 2, 5, 12},
        {DT_RIGHT | DT_SINGLELINE, 90 - 24, 5, 12},
        {DT_VCENTER | DT_SINGLELINE, 10, 5 + (30 - 12) / 2, (30 - 12) / 2 + 12},
        {DT_BOTTOM | DT_SINGLELINE, 10, 35 - 12, 30},
        {DT_BOTTOM, 10, 5, 12},  // DT_BOTTOM needs DT_SINGLELINE
    };
    c.Clear();
    DrawT(c.dc(), "中中", RECT{0, 0, 100, 40}, DT_SINGLELINE);
    InkBox ref = c.Box();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fmt);
        c.Clear();
        RECT r = rc;
        EXPECT_EQ(DrawTextA(c.dc(), "中中", -1, &r, k.fmt), k.ret);
        InkBox ink = c.Box();
        EXPECT_EQ(ink.left, ref.left + k.cellLeft);
        EXPECT_EQ(ink.top, ref.top + k.cellTop);
        EXPECT_EQ(ink.count, ref.count);
    }
}

TEST(TextDraw, DrawTextClipsToTheRectUnlessNoClip) {
    Canvas c(60, 30);
    SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT rc{5, 5, 20, 11};  // narrower and shorter than the text
    DrawT(c.dc(), "中文字", rc, DT_SINGLELINE);
    InkBox ink = c.Box();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 20);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 11);
    c.Clear();
    DrawT(c.dc(), "中文字", rc, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(c.Box().right, 20);
    EXPECT_GT(c.Box().bottom, 11);
}

TEST(TextDraw, TextOutAlignmentAndCurrentPosition) {
    Canvas c(200, 60);
    HDC dc = c.dc();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz;
    GetTextExtentPoint32A(dc, "Ag中", 5, &sz);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    TextOutA(dc, 0, 0, "Ag中", 5);
    InkBox ref = c.Box();
    struct Case {
        UINT align;
        int dx, dy;  // where the cell's top-left lands, relative to the reference point (100, 30)
    } cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},
        {TA_RIGHT | TA_TOP, -sz.cx, 0},
        {TA_CENTER | TA_TOP, -sz.cx / 2, 0},
        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
        {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight},
        {TA_RIGHT | TA_BOTTOM, -sz.cx, -tm.tmHeight},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.align);
        c.Clear();
        SetTextAlign(dc, k.align);
        TextOutA(dc, 100, 30, "Ag中", 5);
        InkBox ink = c.Box();
        EXPECT_EQ(ink.left, ref.left + 100 + k.dx);
        EXPECT_EQ(ink.top, ref.top + 30 + k.dy);
    }
    // TA_UPDATECP draws at the current position and moves it past the text.
    c.Clear();
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(dc, 20, 10, nullptr);
    TextOutA(dc, 999, 999, "Ag中", 5);
    TextOutA(dc, 999, 999, "Ag中", 5);
    POINT pt;
    GetCurrentPositionEx(dc, &pt);
    EXPECT_EQ(pt.x, 20 + 2 * sz.cx);
    EXPECT_EQ(pt.y, 10);
    EXPECT_EQ(c.Box().left, ref.left + 20);
    EXPECT_EQ(c.Box().right, ref.right + 20 + sz.cx);
    SetTextAlign(dc, TA_RIGHT | TA_UPDATECP);
    TextOutA(dc, 0, 0, "Ag中", 5);
    GetCurrentPositionEx(dc, &pt);
    EXPECT_EQ(pt.x, 20 + sz.cx);
}

TEST(TextDraw, OpaqueModeFillsTheTextCell) {
    Canvas c(80, 30);
    HDC dc = c.dc();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 0, 0));
    SIZE sz;
    GetTextExtentPoint32A(dc, "a中", 4, &sz);
    TextOutA(dc, 10, 5, "a中", 4);
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            bool inCell = x >= 10 && x < 10 + sz.cx && y >= 5 && y < 17;
            uint32_t p = c.At(x, y);
            if (inCell)
                EXPECT_TRUE(p == 0x0000FF || p == 0xFF0000) << x << "," << y;
            else
                EXPECT_EQ(p, kWhite) << x << "," << y;
            red += p == 0xFF0000;
        }
    EXPECT_GT(red, 20);
    // ExtTextOut with ETO_OPAQUE and no text fills the rectangle (the FillSolidRect idiom).
    RECT r{0, 20, 5, 25};
    SetBkColor(dc, RGB(0, 255, 0));
    EXPECT_TRUE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    EXPECT_EQ(c.At(0, 20), 0x00FF00u);
    EXPECT_EQ(c.At(4, 24), 0x00FF00u);
    EXPECT_EQ(c.At(5, 24), kWhite);
    // ETO_CLIPPED keeps the text inside the rectangle.
    c.Clear();
    SetBkMode(dc, TRANSPARENT);
    RECT clip{10, 5, 16, 17};
    ExtTextOutA(dc, 10, 5, ETO_CLIPPED, &clip, "中中", 6, nullptr);
    EXPECT_LE(c.Box().right, 16);
}

TEST(TextDraw, UnderlinedFontFromGetObject) {
    // The hyperlink label's way: the dialog font's LOGFONT with the underline flag set.
    LOGFONTA lf;
    ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), 60, &lf), 60);
    lf.lfUnderline = TRUE;
    Canvas c(60, 20);
    UseFont f(c.dc(), CreateFontIndirectA(&lf));
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(tm.tmHeight, 12);
    SIZE sz;
    GetTextExtentPoint32A(c.dc(), "ab 中", 6, &sz);
    TextOutA(c.dc(), 0, 0, "ab 中", 6);
    for (int x = 0; x < 60; ++x) EXPECT_EQ(c.Ink(x, tm.tmAscent + 1), x < sz.cx) << x;
}

TEST(TextDraw, StrikeOutCrossesTheWholeRun) {
    Canvas c(40, 16);
    UseFont f(c.dc(), CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, TRUE, 0, 0, 0, 0, 0, "宋体"));
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc(), &tm);
    EXPECT_EQ(tm.tmStruckOut, 1);
    Out(c.dc(), 2, 0, "   ");  // spaces have no ink: only the line shows
    InkBox ink = c.Box();
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.right, 2 + 18);
    EXPECT_EQ(ink.bottom - ink.top, 1);
    EXPECT_LT(ink.top, tm.tmAscent);
    EXPECT_GT(ink.top, 0);
}

TEST(TextUtf8, MalformedSequencesDecodeOneByteAtATime) {
    struct Case {
        std::string bytes;
        std::u32string expect;
    } cases[] = {
        {"a\xE4\xB8\xAD", U"a中"},
        {"\xE4\xB8", U"\uFFFD\uFFFD"},                      // truncated at the end
        {"\x80z", U"\uFFFDz"},                              // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xFF\xFE", U"\uFFFD\uFFFD"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const Case& k : cases) {
        std::u32string got;
        for (size_t pos = 0; pos < k.bytes.size();) got += DecodeUtf8(k.bytes.data(), k.bytes.size(), pos);
        EXPECT_EQ(got, k.expect) << k.bytes;
    }
}

// Malformed text through every entry point, in buffers of exactly their length (a read past the
// end shows under AddressSanitizer).
TEST(TextUtf8, MalformedTextIsSafeEverywhere) {
    Canvas c(100, 40);
    HDC dc = c.dc();
    for (std::string s : {std::string("\xE4\xB8"), std::string("ab\xF0\x9F"), std::string("&\xE4"),
                          std::string("\x80\x80\x80&"), std::string("\t\r\n\xC3")}) {
        auto buf = std::make_unique<char[]>(s.size());
        std::memcpy(buf.get(), s.data(), s.size());
        int n = int(s.size());
        EXPECT_TRUE(TextOutA(dc, 0, 0, buf.get(), n));
        RECT rc{0, 0, 30, 40};
        EXPECT_GT(DrawTextA(dc, buf.get(), n, &rc, DT_WORDBREAK | DT_END_ELLIPSIS), 0);
        EXPECT_GT(DrawTextA(dc, buf.get(), n, &rc, DT_CALCRECT), 0);
        SIZE sz;
        EXPECT_TRUE(GetTextExtentPoint32A(dc, buf.get(), n, &sz));
        EXPECT_GT(sz.cx, 0);
        int fit = -1, chars = 0;
        for (int i = 0; i < n; ++i) chars += i == 0 || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
        std::vector<int> dx(chars, -1);
        EXPECT_TRUE(GetTextExtentExPointA(dc, buf.get(), n, 1000, &fit, dx.data(), &sz));
        EXPECT_EQ(fit, chars);
        EXPECT_EQ(dx.back(), sz.cx);
        std::vector<INT> spread(chars, 7);
        EXPECT_TRUE(ExtTextOutA(dc, 0, 0, 0, nullptr, buf.get(), UINT(n), spread.data()));
    }
}

TEST(TextMeasure, ExtentExPointCountsWholeCharacters) {
    Canvas c(10, 10);
    SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
    const char* s = "a中b";  // 1 + 3 + 1 bytes; 6 + 12 + 6 px
    int fit = 0;
    std::vector<int> dx(5, -1);
    SIZE sz;
    ASSERT_TRUE(GetTextExtentExPointA(c.dc(), s, 5, 17, &fit, dx.data(), &sz));
    EXPECT_EQ(fit, 1);  // '中' would end at 18
    EXPECT_EQ(sz.cx, 24);
    EXPECT_EQ(dx, (std::vector<int>{6, 18, 24, -1, -1}));
    ASSERT_TRUE(GetTextExtentExPointA(c.dc(), s, 5, 18, &fit, nullptr, &sz));
    EXPECT_EQ(fit, 2);
    // A stray continuation byte joins the character before it: still one entry per character.
    ASSERT_TRUE(GetTextExtentExPointA(c.dc(),
                                      "a\x80\x80"
                                      "b",
                                      4, 1000, &fit, dx.data(), &sz));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[1], sz.cx);
    // ExtTextOut's lpDx is read the same way.
    Canvas d(60, 16), e(60, 16);
    SelectObject(d.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SelectObject(e.dc(), GetStockObject(DEFAULT_GUI_FONT));
    const INT spread[] = {20, 20};
    ExtTextOutA(d.dc(), 0, 0, 0, nullptr, "中b", 4, spread);
    TextOutA(e.dc(), 0, 0, "中", 3);
    TextOutA(e.dc(), 20, 0, "b", 1);
    EXPECT_EQ(d.Pixels(), e.Pixels());
    int widths[3];
    ASSERT_TRUE(GetCharWidth32A(c.dc(), U'中', U'中' + 2, widths));
    EXPECT_EQ(widths[0], 12);
    char face[64];
    EXPECT_EQ(GetTextFaceA(c.dc(), sizeof face, face), int(std::strlen("宋体") + 1));
    EXPECT_STREQ(face, "宋体");
    EXPECT_EQ(GetTextFaceA(c.dc(), 4, face), 4);  // "宋" and the terminator: no half character
    EXPECT_STREQ(face, "宋");
}

TEST(TextErrors, BadHandlesAndArgumentsFail) {
    HDC bad = reinterpret_cast<HDC>(uintptr_t(0x12345));
    RECT rc{0, 0, 10, 10};
    SIZE sz;
    TEXTMETRICA tm;
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
    EXPECT_FALSE(TextOutA(bad, 0, 0, "a", 1));
    EXPECT_EQ(DrawTextA(bad, "a", 1, &rc, 0), 0);
    EXPECT_FALSE(GetTextExtentPoint32A(bad, "a", 1, &sz));
    EXPECT_FALSE(GetTextMetricsA(bad, &tm));
    Canvas c(10, 10);
    EXPECT_FALSE(TextOutA(c.dc(), 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOutA(c.dc(), 0, 0, "abc", -2));
    EXPECT_EQ(DrawTextA(c.dc(), "a", 1, nullptr, 0), 0);
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc(), "a", 1, nullptr));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    // A font handle that was deleted while selected elsewhere: drawing falls back to the default.
    EXPECT_TRUE(TextOutA(c.dc(), 0, 0, "a", 1));
}

TEST(TextDraw, ExtremeCoordinatesAndSizesAreSafe) {
    Canvas c(20, 20);
    HDC dc = c.dc();
    for (int x : {INT_MIN, INT_MIN + 5, -1000000, 1000000, INT_MAX - 5, INT_MAX}) {
        EXPECT_TRUE(TextOutA(dc, x, x, "中文abc", 9));
        RECT rc{x, x, INT_MAX, INT_MAX};
        DrawTextA(dc, "中文abc", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RECT wide{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        DrawTextA(dc, "中文 abc", -1, &wide, DT_WORDBREAK);
    }
    for (int h : {INT_MIN, -100000, -1, 1, 100000, INT_MAX}) {
        UseFont f(dc, Font(h, "宋体", FW_BOLD, true, h));
        TEXTMETRICA tm;
        EXPECT_TRUE(GetTextMetricsA(dc, &tm));
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_TRUE(TextOutA(dc, 0, 0, "A", 1));
    }
}

TEST(TextObjects, DrawingLeaksNoObjects) {
    Canvas c(60, 20);
    DWORD before = W32GetGdiObjectCount(0);
    for (int i = 0; i < 1000; ++i) {
        HFONT f = Font(13, "宋体", FW_BOLD, i & 1, 8);
        HGDIOBJ old = SelectObject(c.dc(), f);
        RECT rc{0, 0, 60, 20};
        DrawTextA(c.dc(), "屏幕取色器", -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        SelectObject(c.dc(), old);
        ASSERT_TRUE(DeleteObject(f));
    }
    EXPECT_EQ(W32GetGdiObjectCount(0), before);
}

// A sample for a person to look at (text_sample.png): Chinese and Latin, regular, bold,
// underlined, italic, an outline size, a mnemonic, a wrapped paragraph and an ellipsis. Each piece
// keeps its ink inside the cell its metrics give, in its own colour only.
TEST(TextScreenshot, Sample) {
    constexpr uint32_t kFace = 0xCCCCCC, kBlack = 0x000000, kBlue = 0x0000FF;
    Canvas c(320, 150);
    HDC dc = c.dc();
    RECT all{0, 0, 320, 150};
    HBRUSH face = CreateSolidBrush(RGB(204, 204, 204));
    FillRect(dc, &all, face);
    DeleteObject(face);
    // Where a TextOut at (x, y) may put ink: its extent wide, the font's height tall.
    auto cell = [dc](int x, int y, const char* s) {
        SIZE sz{};
        GetTextExtentPoint32A(dc, s, int(std::strlen(s)), &sz);
        return RECT{x, y, x + sz.cx, y + sz.cy};
    };
    std::vector<std::pair<const char*, RECT>> cells;  // what was drawn, and where its ink must stay
    auto out = [&](int x, int y, const char* s) {
        Out(dc, x, y, s);
        cells.push_back({s, cell(x, y, s)});
    };
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    out(4, 4, "屏幕取色器 RGB(255,128,0) #FF8000");
    {
        UseFont f(dc, Font(13, "宋体", FW_BOLD, false, 8));
        out(4, 20, "屏幕取色器 Bold 13 x 8");
    }
    RECT link{};
    TEXTMETRICA linkTm{};
    {
        UseFont f(dc, Font(-11, "MS Sans Serif", FW_NORMAL, true));
        SetTextColor(dc, RGB(0, 0, 255));
        out(4, 38, "www.example.com 联系我们");
        link = cells.back().second;
        GetTextMetricsA(dc, &linkTm);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    RECT rc{4, 54, 316, 70};
    DrawTextA(dc, "&Always on top 总在最前(&T)", -1, &rc, DT_SINGLELINE | DT_VCENTER);
    // Centred in the 16 pixels: 2 down. Prefixes take no room.
    const RECT beforeT = cell(4, 56, "Always on top 总在最前(");
    cells.push_back({"mnemonic line", cell(4, 56, "Always on top 总在最前(T)")});
    {
        UseFont f(dc, CreateFontA(-12, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, 0, 0, 0, 0, 0, "宋体"));
        out(4, 72, "Italic 斜体 text");
    }
    {
        UseFont f(dc, Font(-20, "宋体"));
        out(150, 72, "大字 Big");
    }
    RECT para{4, 96, 200, 150};
    const int paraHeight =
        DrawTextA(dc, "在屏幕任意位置按下Ctrl键即可拾取该点的颜色，the colour goes to the edit boxes.", -1,
                  &para, DT_WORDBREAK);
    RECT ell{206, 96, 316, 110};
    DrawTextA(dc, "A very long caption that will not fit", -1, &ell, DT_SINGLELINE | DT_END_ELLIPSIS);
    c.Save("text_sample.png");

    // Every piece has ink, and none of it strays around its cell (the pieces are 4 pixels apart).
    for (const auto& [what, r] : cells) {
        SCOPED_TRACE(what);
        const InkBox ink = c.Box(
            RECT{std::max(0, int(r.left) - 4), r.top - 2, std::min(320, int(r.right) + 4), r.bottom + 2},
            kFace);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.left, r.left);
        EXPECT_LE(ink.right, r.right);
        EXPECT_GE(ink.top, r.top);
        EXPECT_LE(ink.bottom, r.bottom);
    }
    EXPECT_GT(c.Box(RECT{150, 72, 320, 96}, kFace).bottom - 72, 12) << "the 20-pixel face is taller";
    // The paragraph wraps inside its rectangle into lines 12 pixels apart, as many as it reports.
    const InkBox paraInk = c.Box(RECT{0, 96, 204, 150}, kFace);
    EXPECT_GE(paraHeight, 3 * 12);
    EXPECT_EQ(paraHeight % 12, 0);
    EXPECT_GE(paraInk.left, 4);
    EXPECT_LE(paraInk.right, 200);
    EXPECT_LE(paraInk.bottom, 96 + paraHeight);
    EXPECT_GT(paraInk.bottom, 96 + paraHeight - 12) << "ink on the last line";
    // The caption is cut to fit and ends in three dots on the baseline.
    const InkBox ellInk = c.Box(RECT{204, 96, 320, 112}, kFace);
    ASSERT_FALSE(ellInk.empty());
    EXPECT_LE(ellInk.right, 316);
    const InkBox dots = c.Box(RECT{ellInk.right - 14, 96, ellInk.right, 112}, kFace);
    EXPECT_LE(dots.bottom - dots.top, 2) << "only dots at the end";

    // Crisp glyphs: no shade but the text colours; blue in the link's line only.
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            const uint32_t p = c.At(x, y);
            const bool inLink = y >= link.top && y < link.bottom;
            ASSERT_TRUE(p == kFace || p == (inLink ? kBlue : kBlack))
                << x << "," << y << " " << std::hex << p;
        }
    // The link is underlined along its whole extent, under the baseline.
    bool underlined = false;
    for (int y = link.top + linkTm.tmAscent; y < link.bottom && !underlined; ++y) {
        underlined = true;
        for (int x = link.left; x < link.right; ++x) underlined &= c.At(x, y) == kBlue;
    }
    EXPECT_TRUE(underlined);
    // The mnemonic's T is underlined, on the line's lowest row of ink, across the T's cell alone.
    const int mark = c.Box(RECT{4, 54, 316, 70}, kFace).bottom - 1;
    const int tLeft = beforeT.right, tRight = cell(4, 56, "Always on top 总在最前(T").right;
    ASSERT_GT(tRight, tLeft);
    for (int x = tLeft; x < tRight; ++x) EXPECT_EQ(c.At(x, mark), kBlack) << x;
    EXPECT_EQ(c.At(tLeft - 1, mark), kFace);
    EXPECT_EQ(c.At(tRight, mark), kFace);
}

// The message loop closes the FreeType faces whenever it goes idle; text drawn afterwards, with
// glyphs cached before and glyphs that need a closed face opened again, is drawn the same.
TEST(TextFonts, ClosedFacesOpenAgainForNewGlyphs) {
    const char* before = "Abc 中文";
    const char* after = "Abc 中文 xyz ✓";  // new Latin glyphs (AR PL UMing) and a symbol (DejaVu)
    auto draw = [](const char* s) {
        Canvas c(160, 16);
        UseFont f(c.dc(), Font(-12, "宋体"));
        TextOutA(c.dc(), 0, 0, s, int(strlen(s)));
        return c.Pixels();
    };
    std::vector<uint32_t> first = draw(before), second = draw(after);
    w32::gdi::text::ReleaseIdleFaces();
    EXPECT_EQ(draw(before), first);
    w32::gdi::text::ReleaseIdleFaces();
    EXPECT_EQ(draw(after), second);
    w32::gdi::text::ReleaseIdleFaces();
    LOGFONTA lf{};
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "宋体");
    auto r = w32::gdi::text::Realize(lf);
    EXPECT_EQ(r->FamilyFor(U'✓'), "DejaVu Sans");
    EXPECT_EQ(r->Advance(U'~'), 6);
}
