// The colour chooser page on the headless display: the palette's pixels, picking with the pipette,
// the sample bar, and the texts the page writes for each colour.
#include "app_fixture.h"

#include "pages/PropertyPageTintora.h"
#include "win32/res/colordlg.h"

namespace {

// The colour dialog's custom colours are one table for the whole process: each case starts and
// leaves it all white.
class PaletteTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        WhitenCustomColors();
    }
    void TearDown() override {
        WhitenCustomColors();
        AppTest::TearDown();
    }
    static void WhitenCustomColors() {
        COLORREF* custom = CColorDialog::GetSavedCustomColors();
        for (int i = 0; i < 16; ++i) custom[i] = RGB(255, 255, 255);
    }
};

const COLORREF kFace = RGB(204, 204, 204);  // the page background, seen through every gap
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kWhite = RGB(255, 255, 255);

HWND Palette(CMainDialog& dlg) {
    return dlg.m_pageTintora.m_wndPalette.GetSafeHwnd();
}

std::string HtmlText(CMainDialog& dlg) {
    return Text(::GetDlgItem(dlg.m_pageTintora.GetSafeHwnd(), IDC_EDIT_HTML));
}

std::string RgbText(CMainDialog& dlg) {
    return Text(::GetDlgItem(dlg.m_pageTintora.GetSafeHwnd(), IDC_EDIT_RGB));
}

// The sample bar's visible colour, probed at its inner corners.
void ExpectBar(CMainDialog& dlg, COLORREF want, const std::string& what) {
    EXPECT_EQ(ClientPixel(Palette(dlg), 5, 126), want) << what;
    EXPECT_EQ(ClientPixel(Palette(dlg), 182, 144), want) << what;
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void ShowChooser(CMainDialog& dlg) {
    ClickWindow(dlg.m_btnPicker.GetSafeHwnd());
}

TEST_F(PaletteTest, PaintsCellsFramesAndSampleBarAtTheirPixels) {
    RunMain({ShowChooser, [](CMainDialog& dlg) {
                 HWND pal = Palette(dlg);
                 ASSERT_TRUE(::IsWindowVisible(pal));
                 RECT rc{};
                 ::GetClientRect(pal, &rc);
                 EXPECT_EQ(rc.right, 193);
                 EXPECT_EQ(rc.bottom, 153);
                 // Resized in place, at the template's 11,76 dialog units.
                 RECT wr = WindowRect(pal);
                 RECT du = {11, 76, 0, 0};
                 ::MapDialogRect(dlg.m_pageTintora.GetSafeHwnd(), &du);
                 POINT org = ScreenPoint(dlg.m_pageTintora.GetSafeHwnd(), du.left, du.top);
                 EXPECT_EQ(wr.left, org.x);
                 EXPECT_EQ(wr.top, org.y);

                 // Grey column: both corners of each 9 x 9 cell.
                 const int greys[12] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
                 for (int i = 0; i < 12; ++i) {
                     COLORREF g = RGB(greys[i], greys[i], greys[i]);
                     EXPECT_EQ(ClientPixel(pal, 0, 10 * i), g) << "grey " << i;
                     EXPECT_EQ(ClientPixel(pal, 8, 10 * i + 8), g) << "grey " << i;
                 }
                 // Cube cells: column c, row r; red by block, green across, blue down.
                 struct Cell {
                     int c, r;
                     COLORREF want;
                 } const cells[] = {
                     {0, 0, RGB(0, 0, 0)},         {5, 0, RGB(0, 255, 0)},  {6, 0, RGB(51, 0, 0)},
                     {0, 5, RGB(0, 0, 255)},       {1, 2, RGB(0, 51, 102)}, {17, 5, RGB(102, 255, 255)},
                     {12, 6, RGB(255, 0, 0)},      {0, 6, RGB(153, 0, 0)},  {8, 9, RGB(204, 102, 153)},
                     {17, 11, RGB(255, 255, 255)},
                 };
                 for (const Cell& c : cells) {
                     int x = 10 + 10 * c.c, y = 10 * c.r;
                     EXPECT_EQ(ClientPixel(pal, x, y), c.want) << "cell " << c.c << "," << c.r;
                     EXPECT_EQ(ClientPixel(pal, x + 8, y + 8), c.want) << "cell " << c.c << "," << c.r;
                 }
                 // Never painted by the control: the page shows through.
                 const POINT gaps[] = {{9, 4},     {19, 4},    {189, 50}, {4, 9},     {50, 119},
                                       {50, 120},  {50, 123},  {2, 130},  {185, 130}, {189, 130},
                                       {100, 147}, {100, 151}, {192, 50}};
                 for (POINT p : gaps) EXPECT_EQ(ClientPixel(pal, p.x, p.y), kFace) << p.x << "," << p.y;

                 // Frame lines: grey along y = 152 and x = 190, white along x = 191. The sample
                 // frame: grey outside the top-left and on the last row and column, white on the
                 // first row and column and outside the bottom-right.
                 struct Px {
                     int x, y;
                     COLORREF want;
                 } const lines[] = {
                     {0, 152, kGrey},   {189, 152, kGrey},  {190, 0, kGrey},    {190, 152, kGrey},
                     {191, 0, kWhite},  {191, 152, kWhite}, {0, 151, kFace},    {3, 124, kGrey},
                     {183, 124, kGrey}, {3, 145, kGrey},    {100, 124, kGrey},  {100, 145, kGrey},
                     {183, 130, kGrey}, {4, 125, kWhite},   {100, 125, kWhite}, {4, 144, kWhite},
                     {4, 146, kWhite},  {183, 146, kWhite}, {184, 124, kWhite}, {184, 144, kWhite},
                     {3, 146, kFace},   {185, 124, kFace},  {184, 146, kFace},  {184, 145, kFace},
                 };
                 for (const Px& p : lines) EXPECT_EQ(ClientPixel(pal, p.x, p.y), p.want) << p.x << "," << p.y;

                 // Before any colour the bar shows the page's grey and both boxes are empty.
                 ExpectBar(dlg, kFace, "at start");
                 EXPECT_EQ(HtmlText(dlg), "");
                 EXPECT_EQ(RgbText(dlg), "");
             }});
}

TEST_F(PaletteTest, ClicksReportTheDisplayedPixelAndOverwriteTheTexts) {
    // Points in palette client pixels, each far from the one before so no two make a double-click.
    struct Case {
        int x, y;
        COLORREF want;
        const char* html;
        const char* rgb;
    } const cases[] = {
        {4, 4, RGB(255, 255, 255), "#FFFFFF", "RGB(255,255,255)"},      // top grey
        {64, 4, RGB(0, 255, 0), "#00FF00", "RGB(0,255,0)"},             // column 5, row 0
        {4, 114, RGB(0, 0, 0), "#000000", "RGB(0,0,0)"},                // bottom grey
        {134, 64, RGB(255, 0, 0), "#FF0000", "RGB(255,0,0)"},           // column 12, row 6
        {22, 26, RGB(0, 51, 102), "#003366", "RGB(0,51,102)"},          // column 1, row 2
        {184, 114, RGB(255, 255, 255), "#FFFFFF", "RGB(255,255,255)"},  // column 17, row 11
        {100, 119, kFace, "#CCCCCC", "RGB(204,204,204)"},               // the gap under the last row
        {190, 40, kGrey, "#808080", "RGB(128,128,128)"},                // frame line
        {91, 93, RGB(204, 102, 153), "#CC6699", "RGB(204,102,153)"},    // column 8, row 9
        {191, 10, kWhite, "#FFFFFF", "RGB(255,255,255)"},               // frame line
    };
    std::vector<std::function<void(CMainDialog&)>> steps = {ShowChooser};
    for (const Case& c : cases) {
        steps.push_back([c](CMainDialog& dlg) {
            POINT p = ScreenPoint(Palette(dlg), c.x, c.y);
            hl::Click(p.x, p.y);
        });
        steps.push_back([c](CMainDialog& dlg) {
            EXPECT_EQ(HtmlText(dlg), c.html) << c.x << "," << c.y;
            EXPECT_EQ(RgbText(dlg), c.rgb) << c.x << "," << c.y;
            ExpectBar(dlg, c.want, c.html);
            // No cell is marked: the cell under the click keeps its own pixels.
            if (c.y < 119) {
                EXPECT_EQ(ClientPixel(Palette(dlg), c.x, c.y), c.want);
            }
        });
    }
    // Below the pick area nothing changes: the rows under the cells, the bar, its margin.
    for (POINT p : {POINT{50, 120}, POINT{120, 135}, POINT{10, 150}}) {
        steps.push_back([p](CMainDialog& dlg) {
            POINT s = ScreenPoint(Palette(dlg), p.x, p.y);
            hl::Click(s.x, s.y);
        });
        steps.push_back([p](CMainDialog& dlg) {
            EXPECT_EQ(HtmlText(dlg), "#FFFFFF") << p.x << "," << p.y;
            EXPECT_EQ(RgbText(dlg), "RGB(255,255,255)") << p.x << "," << p.y;
            ExpectBar(dlg, kWhite, "after a click below the cells");
        });
    }
    RunMain(steps);
}

TEST_F(PaletteTest, PickIsSentSoTheTextsAreThereWhenTheClickReturns) {
    RunMain({ShowChooser, [](CMainDialog& dlg) {
                 HWND pal = Palette(dlg);
                 ::SendMessageA(pal, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(64, 4));
                 EXPECT_EQ(HtmlText(dlg), "#00FF00");
                 EXPECT_EQ(RgbText(dlg), "RGB(0,255,0)");
                 ::SendMessageA(pal, WM_LBUTTONUP, 0, MAKELPARAM(64, 4));
             }});
}

TEST_F(PaletteTest, SetColourRepaintsTheBarAndReportsNothing) {
    DWORD gdiBefore = 0;
    RunMain({
        ShowChooser,
        [](CMainDialog& dlg) {
            EXPECT_EQ(::SendMessageA(Palette(dlg), WM_SET_PALETTE_COLOR, RGB(1, 2, 171), 0x1234), 0);
        },
        [&](CMainDialog& dlg) {
            ExpectBar(dlg, RGB(1, 2, 171), "after WM_SET_PALETTE_COLOR");
            // Not sent back to the page: the boxes stay empty.
            EXPECT_EQ(HtmlText(dlg), "");
            EXPECT_EQ(RgbText(dlg), "");
            // The whole control was repainted, not only the bar.
            EXPECT_EQ(ClientPixel(Palette(dlg), 64, 4), RGB(0, 255, 0));
            gdiBefore = W32GetGdiObjectCount(0);
            for (int i = 0; i < 50; ++i) {
                ::SendMessageA(Palette(dlg), WM_SET_PALETTE_COLOR, RGB(i, 0, 0), 0);
                ::UpdateWindow(Palette(dlg));
            }
        },
        [&](CMainDialog& dlg) {
            // Painting deletes the pens it made.
            EXPECT_EQ(W32GetGdiObjectCount(0), gdiBefore);
            ExpectBar(dlg, RGB(49, 0, 0), "after 50 repaints");
        },
    });
}

// The pipette's pixels as the cursor table draws them: . transparent, # black, o white.
const char* const kPipette[16] = {
    "............###.", "...........#oo##", "..........##o###", "........###o####",
    ".........######.", "........#o####..", ".......#ooo##...", "......#ooo#.#...",
    ".....#ooo#......", "....#ooo#.......", "...#ooo#........", "..#ooo#.........",
    ".#ooo#..........", ".#oo#...........", "#o##............", "##..............",
};

// Draws the cursor over a green square and checks each pixel against the table.
void ExpectPipetteImage(HCURSOR cursor) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 15u);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);

    const int size = GetSystemMetrics(SM_CXCURSOR);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_NE(bmp, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    const COLORREF back = RGB(0, 128, 0);
    RECT all = {0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, cursor, 0, 0, 0, NULL, DI_NORMAL));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            char c = (x < 16 && y < 16) ? kPipette[y][x] : '.';
            COLORREF want = c == '#' ? RGB(0, 0, 0) : c == 'o' ? RGB(255, 255, 255) : back;
            EXPECT_EQ(GetPixel(dc, x, y), want) << x << "," << y;
        }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST_F(PaletteTest, PipetteOverTheCellsArrowElsewhere) {
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    struct Case {
        int x, y;
        bool pipette;
    } const cases[] = {
        {50, 50, true}, {0, 0, true},     {192, 119, true}, {50, 120, false}, {100, 135, false},
        {4, 4, true},   {10, 152, false}, {60, 119, true},  {60, 121, false},
    };
    std::vector<std::function<void(CMainDialog&)>> steps = {ShowChooser};
    for (const Case& c : cases) {
        steps.push_back([c](CMainDialog& dlg) {
            POINT p = ScreenPoint(Palette(dlg), c.x, c.y);
            hl::MovePointer(p.x, p.y);
        });
        steps.push_back([c, arrow](CMainDialog& dlg) {
            HCURSOR now = GetCursor();
            if (c.pipette) {
                EXPECT_NE(now, nullptr) << c.x << "," << c.y;
                EXPECT_NE(now, arrow) << c.x << "," << c.y;
            } else {
                EXPECT_EQ(now, arrow) << c.x << "," << c.y;
            }
            // The system does not put its own cursor back.
            EXPECT_TRUE(::SendMessageA(Palette(dlg), WM_SETCURSOR, (WPARAM)Palette(dlg),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
            EXPECT_EQ(GetCursor(), now);
        });
    }
    // The pipette itself: the dropper with its tip, the hot spot, at the bottom-left.
    steps.push_back([](CMainDialog& dlg) {
        POINT p = ScreenPoint(Palette(dlg), 30, 30);
        hl::MovePointer(p.x, p.y);
    });
    steps.push_back([](CMainDialog&) { ExpectPipetteImage(GetCursor()); });
    RunMain(steps);
}

// ---- Colour dialog -----------------------------------------------------------------------------

HWND ColorDialog() {
    return FindDialog("颜色");
}

void OpenMoreColors(CMainDialog& dlg) {
    ClickWindow(dlg.m_pageTintora.m_btnMore.GetSafeHwnd());
}

// Each of these runs inside the colour dialog's own loop.
void ClickDialogItem(int id) {
    HWND cc = ColorDialog();
    ASSERT_NE(cc, nullptr);
    ClickWindow(::GetDlgItem(cc, id));
}

// Focuses one of the dialog's number boxes the way Tab does (text selected) and types over it.
void TypeInto(int id, const char* text) {
    HWND cc = ColorDialog();
    ASSERT_NE(cc, nullptr);
    ::SendMessageA(cc, WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(cc, id), TRUE);
    hl::Type(text);
}

std::string DialogText(int id) {
    return Text(::GetDlgItem(ColorDialog(), id));
}

TEST_F(PaletteTest, ColourFromTheDialogIsShownExactly) {
    RunMain({
        ShowChooser,
        OpenMoreColors,
        [](CMainDialog& dlg) {
            HWND cc = ColorDialog();
            ASSERT_NE(cc, nullptr);
            EXPECT_EQ(::GetWindow(cc, GW_OWNER), dlg.GetSafeHwnd());
            // Small form: the definition part is closed until asked for.
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(cc, IDC_CC_RED)));
            ClickDialogItem(IDC_CC_DEFINE);
        },
        [](CMainDialog&) { TypeInto(IDC_CC_RED, "1"); },
        [](CMainDialog&) { TypeInto(IDC_CC_GREEN, "2"); },
        [](CMainDialog&) { TypeInto(IDC_CC_BLUE, "171"); },
        [](CMainDialog&) { ClickDialogItem(IDC_CC_ADD); },
        [](CMainDialog&) { ClickDialogItem(IDOK); },
        [](CMainDialog& dlg) {
            ASSERT_EQ(ColorDialog(), nullptr);
            EXPECT_EQ(HtmlText(dlg), "#0102AB");
            EXPECT_EQ(RgbText(dlg), "RGB(1,2,171)");
            ExpectBar(dlg, RGB(1, 2, 171), "from the dialog");
            EXPECT_TRUE(dlg.m_pageTintora.IsWindowVisible());
            OpenMoreColors(dlg);
        },
        [](CMainDialog&) {
            // The custom colour added last time is offered again: first cell of the custom grid.
            HWND grid = ::GetDlgItem(ColorDialog(), IDC_CC_CUSTOM);
            RECT rc{};
            ::GetClientRect(grid, &rc);
            EXPECT_EQ(hl::WindowPixel(grid, rc.right / 16, rc.bottom / 4), RGB(1, 2, 171));
            ClickDialogItem(IDCANCEL);
        },
        [](CMainDialog& dlg) {
            ASSERT_EQ(ColorDialog(), nullptr);
            EXPECT_EQ(HtmlText(dlg), "#0102AB");
        },
    });
}

TEST_F(PaletteTest, CancelledDialogChangesNothingAndStartsOnNoColour) {
    RunMain({
        ShowChooser,
        [](CMainDialog& dlg) {
            POINT p = ScreenPoint(Palette(dlg), 134, 64);
            hl::Click(p.x, p.y);
        },
        OpenMoreColors,
        [](CMainDialog&) {
            // The dialog is not opened on the palette's colour.
            ASSERT_NE(ColorDialog(), nullptr);
            EXPECT_EQ(DialogText(IDC_CC_RED), "0");
            EXPECT_EQ(DialogText(IDC_CC_GREEN), "0");
            EXPECT_EQ(DialogText(IDC_CC_BLUE), "0");
            ClickDialogItem(IDC_CC_DEFINE);
        },
        [](CMainDialog&) { TypeInto(IDC_CC_BLUE, "200"); },
        [](CMainDialog&) { ClickDialogItem(IDCANCEL); },
        [](CMainDialog& dlg) {
            ASSERT_EQ(ColorDialog(), nullptr);
            EXPECT_EQ(HtmlText(dlg), "#FF0000");
            EXPECT_EQ(RgbText(dlg), "RGB(255,0,0)");
            ExpectBar(dlg, RGB(255, 0, 0), "after cancel");
            // Closing it by the system command is a cancel too.
            OpenMoreColors(dlg);
        },
        [](CMainDialog&) {
            ASSERT_NE(ColorDialog(), nullptr);
            EXPECT_EQ(DialogText(IDC_CC_RED), "0");
            ::SendMessageA(ColorDialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        },
        [](CMainDialog& dlg) {
            ASSERT_EQ(ColorDialog(), nullptr);
            EXPECT_EQ(HtmlText(dlg), "#FF0000");
            ExpectBar(dlg, RGB(255, 0, 0), "after close");
        },
    });
}

TEST_F(PaletteTest, ScreenshotAfterAPick) {
    RunMain({
        ShowChooser,
        [](CMainDialog& dlg) {
            POINT p = ScreenPoint(Palette(dlg), 134, 64);
            hl::Click(p.x, p.y);
        },
        [](CMainDialog& dlg) {
            EXPECT_EQ(HtmlText(dlg), "#FF0000");
            EXPECT_NE(hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "app-palette-pick.png"), "");
        },
    });
}

}  // namespace
