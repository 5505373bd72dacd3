// The page tabs, the pages' push buttons and the group boxes on the headless display: their pixels
// at the places the etched frame, the faces, the captions and the titles go, how presses, focus
// and selection change them, and the group box's setters.
#include "app_fixture.h"

#include "controls/XPButton.h"
#include "controls/XPGroupBox.h"

namespace {

const COLORREF kFace = RGB(204, 204, 204);
const COLORREF kDown = RGB(110, 110, 110);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kLight = RGB(255, 255, 255);
const COLORREF kFocus = RGB(153, 153, 204);

class SkinsATest : public AppTest {};

CSize ClientSize(HWND hwnd) {
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    return CSize(rc.right, rc.bottom);
}

// The extent of `text` in `font`, measured on a memory DC.
CSize Extent(HFONT font, const char* text) {
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return CSize(size.cx, size.cy);
}

CSize GuiExtent(HWND hwnd) {
    return Extent((HFONT)::GetStockObject(DEFAULT_GUI_FONT), Text(hwnd).c_str());
}

// Bounding box of the pixels of `colour` inside `area` of a window's client area; empty when none.
RECT ColourBox(HWND hwnd, RECT area, COLORREF colour) {
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (ClientPixel(hwnd, x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.left == INT_MAX) return RECT{};
    return box;
}

struct Probe {
    int x, y;
    COLORREF want;
};

void ExpectPixels(HWND hwnd, const std::vector<Probe>& probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(ClientPixel(hwnd, p.x, p.y), p.want) << what << " at " << p.x << "," << p.y;
}

// The etched frame of a whole client area, and the face just inside it. `inner` is the colour of
// the inner line along the top and left (white, or the face where the frame lacks it).
std::vector<Probe> EtchedProbes(CSize s, COLORREF face, COLORREF inner) {
    const int W = s.cx, H = s.cy;
    return {
        {0, 0, kShadow},         {W / 2, 0, kShadow},    {0, H / 2, kShadow},     {1, 1, inner},
        {W / 2, 1, inner},       {1, H / 2, inner},      {W - 2, H / 2, kShadow}, {W / 2, H - 2, kShadow},
        {W - 2, H - 2, kShadow}, {W - 1, H / 2, kLight}, {W / 2, H - 1, kLight},  {0, H - 1, kLight},
        {W - 1, H - 1, kLight},  {3, 3, face},           {W - 4, H - 4, face},
    };
}

// ---- Tab buttons -------------------------------------------------------------------------------

TEST_F(SkinsATest, TabsAreEtchedAndTheSelectedOneIsDarkWithoutInnerHighlight) {
    RunMain({[](CMainDialog& dlg) {
        hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "skins-a-tabs.png");
        for (CXPTabButton* tab : {&dlg.m_btnScreen, &dlg.m_btnRgb, &dlg.m_btnPicker, &dlg.m_btnAbout}) {
            HWND h = tab->GetSafeHwnd();
            EXPECT_EQ(tab->GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
            const bool selected = ::GetDlgCtrlID(h) == IDC_TAB_SCREEN;
            const CSize s = ClientSize(h);
            const std::string what = Text(h) + (selected ? " (selected)" : "");
            ExpectPixels(h, EtchedProbes(s, selected ? kDown : kFace, selected ? kDown : kLight),
                         what.c_str());

            // The caption, black (the dialog text colour), inside the box the two halvings give.
            const CSize t = GuiExtent(h);
            const int x = s.cx / 2 - t.cx / 2, y = s.cy / 2 - t.cy / 2;
            RECT ink = ColourBox(h, RECT{2, 2, s.cx - 2, s.cy - 2}, RGB(0, 0, 0));
            EXPECT_FALSE(IsRectEmpty(&ink)) << what;
            EXPECT_GE(ink.left, x) << what;
            EXPECT_LE(ink.right, x + t.cx) << what;
            EXPECT_GE(ink.top, y) << what;
            EXPECT_LE(ink.bottom, y + t.cy) << what;
        }
    }});
}

TEST_F(SkinsATest, ATabIsSelectedOnPressEvenWhenReleasedOutsideButSpaceSelectsNothing) {
    auto face = [](CXPTabButton& tab) { return ClientPixel(tab.GetSafeHwnd(), 3, 3); };
    RunMain({
        // Press on the RGB tab: it is selected and dark before the release.
        [](CMainDialog& dlg) {
            POINT p = Center(dlg.m_btnRgb.GetSafeHwnd());
            hl::MovePointer(p.x, p.y);
            hl::Button(1, true);
        },
        [&](CMainDialog& dlg) {
            EXPECT_EQ(CXPTabButton::GetSelectedID(), IDC_TAB_RGB);
            EXPECT_EQ(face(dlg.m_btnRgb), kDown);
            EXPECT_EQ(face(dlg.m_btnScreen), kFace);
            // Released outside: no click, so the page stays; the tab stays selected.
            RECT rc = WindowRect(dlg.m_btnRgb.GetSafeHwnd());
            hl::MovePointer(rc.left + 5, rc.bottom + 60);
            hl::Button(1, false);
        },
        [&](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.m_pageScreen.IsWindowVisible());
            EXPECT_FALSE(dlg.m_pageRgb.IsWindowVisible());
            EXPECT_EQ(CXPTabButton::GetSelectedID(), IDC_TAB_RGB);
            EXPECT_EQ(face(dlg.m_btnRgb), kDown);
            // Space on the focused "关于我们" tab switches the page without selecting the tab.
            dlg.m_btnAbout.SetFocus();
            hl::Tap(VK_SPACE);
        },
        [&](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.m_pageAbout.IsWindowVisible());
            EXPECT_FALSE(dlg.m_pageScreen.IsWindowVisible());
            EXPECT_EQ(CXPTabButton::GetSelectedID(), IDC_TAB_RGB);
            EXPECT_EQ(face(dlg.m_btnAbout), kFace);
            EXPECT_EQ(face(dlg.m_btnRgb), kDown);
            // The focused tab is drawn like any other.
            ExpectPixels(dlg.m_btnAbout.GetSafeHwnd(),
                         EtchedProbes(ClientSize(dlg.m_btnAbout.GetSafeHwnd()), kFace, kLight),
                         "focused tab");
            // Pressing the selected tab again keeps it selected and shows its page. Off the first
            // press's spot, so that the two presses do not make a double-click.
            ClickWindow(dlg.m_btnRgb.GetSafeHwnd(), 20);
        },
        [&](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.m_pageRgb.IsWindowVisible());
            EXPECT_EQ(CXPTabButton::GetSelectedID(), IDC_TAB_RGB);
            EXPECT_EQ(face(dlg.m_btnRgb), kDown);
        },
    });
}

// ---- Push buttons ------------------------------------------------------------------------------

TEST_F(SkinsATest, PushButtonLooksNormalPressedAndFocused) {
    // The "开始取色" button of the screen pick page. A press released outside it starts no pick.
    struct Look {
        const char* name;
        COLORREF face;
        bool frame, focus;
    };
    auto check = [](CMainDialog& dlg, const Look& look) {
        HWND h = ::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK);
        const CSize s = ClientSize(h), t = GuiExtent(h);
        const int mx = s.cx / 2, my = s.cy / 2, x = mx - t.cx / 2, y = my - t.cy / 2;
        if (look.frame) {
            ExpectPixels(h, EtchedProbes(s, look.face, kLight), look.name);
        } else {
            // No frame: the face covers all but the last row and column, which keep the white
            // outer line of the earlier drawing.
            ExpectPixels(h,
                         {{0, 0, look.face},
                          {1, 1, look.face},
                          {s.cx - 2, s.cy - 2, look.face},
                          {s.cx - 1, my, kLight},
                          {mx, s.cy - 1, kLight}},
                         look.name);
        }
        const COLORREF ring = look.focus ? kFocus : look.face;
        ExpectPixels(h,
                     {{x - 1, my, ring},
                      {mx + t.cx / 2 + 2, my, ring},
                      {mx, y - 1, ring},
                      {mx, my + t.cy / 2 + 2, ring},
                      {x - 2, my, look.face},
                      {mx + t.cx / 2 + 3, my, look.face}},
                     look.name);
        RECT ink = ColourBox(h, RECT{x - 1, y - 1, x + t.cx + 1, y + t.cy + 1}, RGB(0, 0, 0));
        EXPECT_FALSE(IsRectEmpty(&ink)) << look.name;
        EXPECT_GE(ink.left, x) << look.name;
        EXPECT_LE(ink.right, x + t.cx) << look.name;
    };
    RunMain({
        [&](CMainDialog& dlg) {
            HWND h = ::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK);
            EXPECT_EQ(::GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
            check(dlg, {"normal", kFace, true, false});
            POINT p = Center(h);
            hl::MovePointer(p.x, p.y);
            hl::Button(1, true);
        },
        [&](CMainDialog& dlg) {
            check(dlg, {"pressed", kDown, false, true});
            RECT rc = WindowRect(::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK));
            hl::MovePointer(rc.right + 40, rc.bottom + 40);
        },
        [&](CMainDialog& dlg) {
            check(dlg, {"focused", kFace, true, true});
            hl::Button(1, false);
        },
        [&](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.IsWindowVisible());
            EXPECT_FALSE(dlg.m_pageScreen.m_dlgMagnifier.IsWindowVisible());
            check(dlg, {"focused after release", kFace, true, true});
            hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "skins-a-button-focus.png");
        },
    });
}

TEST_F(SkinsATest, DisabledButtonLooksEnabledAndAnEmptyCaptionGetsAFourPixelFocusFrame) {
    RunMain({[](CMainDialog& dlg) {
        HWND h = ::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_PAGE_HELP);
        RECT rc = WindowRect(h);
        const std::vector<uint32_t> before = hl::ScreenPixels(rc);
        ::EnableWindow(h, FALSE);
        ::UpdateWindow(h);
        EXPECT_EQ(hl::ScreenPixels(rc), before);
        ::EnableWindow(h, TRUE);

        ::SetWindowTextA(h, "");
        ::SetFocus(h);
        ::UpdateWindow(h);
        const CSize s = ClientSize(h), t = Extent((HFONT)::GetStockObject(DEFAULT_GUI_FONT), "");
        const int x = s.cx / 2, y = s.cy / 2 - t.cy / 2;
        // Columns x - 1 to x + 2 on the top line of the frame, the face on either side.
        ExpectPixels(
            h, {{x - 2, y - 1, kFace}, {x - 1, y - 1, kFocus}, {x + 2, y - 1, kFocus}, {x + 3, y - 1, kFace}},
            "empty caption");
    }});
}

// ---- Group boxes -------------------------------------------------------------------------------

TEST_F(SkinsATest, GroupBoxesHaveAnEtchedFrameWithTheTitleSetIntoIt) {
    RunMain({[](CMainDialog& dlg) {
        // The main window's frame has no title: its top edge lies at the top of the box.
        HWND frame = dlg.m_wndFrame.GetSafeHwnd();
        EXPECT_TRUE(::GetWindowLongA(frame, GWL_STYLE) & BS_ICON);
        const CSize f = ClientSize(frame);
        ExpectPixels(frame,
                     {{20, 0, kShadow},
                      {20, 1, kLight},
                      {0, 20, kShadow},
                      {1, 20, kLight},
                      {f.cx - 2, 20, kShadow},
                      {f.cx - 3, 20, kLight},
                      {20, f.cy - 2, kShadow},
                      {20, f.cy - 3, kLight}},
                     "frame 1007");

        // A page's box: " 提示: " in the dialog font on the face grey from x = 11, the frame's top
        // line through the middle of it.
        HWND hint = dlg.m_pageScreen.m_grpHint.GetSafeHwnd();
        const CSize s = ClientSize(hint);
        const CSize t = Extent((HFONT)::SendMessageA(hint, WM_GETFONT, 0, 0), " 提示: ");
        const int mid = t.cy / 2;  // the top line: one above the middle of the title rows 1 .. cy
        ExpectPixels(hint,
                     {{5, mid, kShadow},
                      {5, mid + 1, kLight},
                      {10, mid, kShadow},
                      {11, mid, kFace},
                      {11 + t.cx - 1, mid, kFace},
                      {11 + t.cx, mid, kShadow},
                      {11 + t.cx, mid + 1, kLight},
                      {s.cx - 5, mid, kShadow},
                      {0, s.cy / 2, kShadow},
                      {1, s.cy / 2, kLight},
                      {s.cx - 2, s.cy / 2, kShadow},
                      {s.cx - 3, s.cy / 2, kLight},
                      {s.cx / 2, s.cy - 2, kShadow},
                      {s.cx / 2, s.cy - 3, kLight}},
                     "提示");
        RECT ink = ColourBox(hint, RECT{11, 1, 11 + t.cx, 1 + t.cy}, ::GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_FALSE(IsRectEmpty(&ink));
        const int space = Extent((HFONT)::SendMessageA(hint, WM_GETFONT, 0, 0), " ").cx;
        EXPECT_GE(ink.left, 11 + space);
        EXPECT_LE(ink.right, 11 + t.cx - space);
    }});
}

TEST_F(SkinsATest, GroupBoxTitleStaysUntilSetTitleAndFollowsTheAlignment) {
    RunMain({[](CMainDialog& dlg) {
        CXPGroupBox& grp = dlg.m_pageScreen.m_grpHint;
        HWND h = grp.GetSafeHwnd();
        const HFONT font = (HFONT)::SendMessageA(h, WM_GETFONT, 0, 0);
        const CSize s = ClientSize(h), old = Extent(font, " 提示: ");
        const int mid = old.cy / 2;

        // A new window text does not reach the title shown.
        ::SetWindowTextA(h, "提示提示提示提示提示:");
        grp.RedrawWindow();
        ExpectPixels(h, {{11 + old.cx - 1, mid, kFace}, {11 + old.cx, mid, kShadow}}, "after SetWindowText");

        // SetTitle does: four spaces give a title rectangle of plain face grey.
        grp.SetTitle("    ");
        const int cx = Extent(font, "      ").cx;
        struct Case {
            int alignment, x;
        } const cases[] = {
            {1, 1 + (s.cx - 2 - cx) / 2},
            {2, s.cx - 1 - 10 - cx},
            {0, 11},
            {5, 11},
        };
        for (const Case& c : cases) {
            grp.SetTitleAlignment(c.alignment);
            const std::string what = "alignment " + std::to_string(c.alignment);
            ExpectPixels(h,
                         {{c.x - 1, mid, kShadow},
                          {c.x, mid, kFace},
                          {c.x + cx - 1, mid, kFace},
                          {c.x + cx, mid, kShadow}},
                         what.c_str());
        }

        // A title moved away leaves nothing behind: the box and the page under it are repainted.
        grp.SetTitle("提示提示");
        const int cxText = Extent(font, " 提示提示 ").cx;
        const RECT left{11, 1, 11 + cxText, 1 + old.cy};
        const RECT right{s.cx - 11 - cxText, 1, s.cx - 11, 1 + old.cy};
        const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
        RECT box = ColourBox(h, left, ink);
        EXPECT_FALSE(IsRectEmpty(&box));
        grp.SetTitleAlignment(2);
        box = ColourBox(h, left, ink);
        EXPECT_TRUE(IsRectEmpty(&box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        box = ColourBox(h, right, ink);
        EXPECT_FALSE(IsRectEmpty(&box));
    }});
}

TEST_F(SkinsATest, RoundedGroupBoxUsesItsColoursAndSettersChain) {
    const COLORREF border = RGB(7, 8, 9), title = RGB(1, 2, 3), body = RGB(4, 5, 6);
    RunMain({[&](CMainDialog& dlg) {
        CXPGroupBox& grp = dlg.m_pageScreen.m_grpHint;
        HWND h = grp.GetSafeHwnd();
        grp.SetBoxStyle(7).SetBorderColor(border).SetBackgroundColors(title, body);
        hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "skins-a-rounded.png");
        const CSize s = ClientSize(h);
        const CSize t = Extent((HFONT)::SendMessageA(h, WM_GETFONT, 0, 0), " 提示: ");
        const int band = 1 + t.cy + 4;  // top line of the body
        ExpectPixels(h,
                     {{s.cx / 2, 1, border},
                      {1, s.cy / 2, border},
                      {s.cx - 2, s.cy / 2, border},
                      {s.cx / 2, s.cy - 2, border},
                      {s.cx / 2, band, border},
                      {s.cx - 20, band / 2, title},
                      {s.cx - 3, s.cy - 3, body},
                      {3, s.cy - 3, body},
                      // The title from x = 3, y = 3, its leading space on the face grey.
                      {3, 3 + t.cy / 2, kFace},
                      {2, 3 + t.cy / 2, title}},
                     "rounded");
        // One colour for band and body.
        grp.SetBackgroundColor(body);
        ExpectPixels(h, {{s.cx - 20, band / 2, body}}, "one background");
    }});
}

TEST_F(SkinsATest, CreatedGroupBoxGetsBsIconAndATitleSetBeforeItsWindowIsDropped) {
    RunMain({[](CMainDialog& dlg) {
        CXPGroupBox untitled, titled;
        untitled.SetTitle("abc");  // no window yet: nothing is stored
        ASSERT_TRUE(
            untitled.Create("", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 300, 110, 340), &dlg, 5001));
        ASSERT_TRUE(
            titled.Create("Hi", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(120, 300, 220, 340), &dlg, 5002));
        ::BringWindowToTop(untitled.GetSafeHwnd());
        ::BringWindowToTop(titled.GetSafeHwnd());
        EXPECT_TRUE(untitled.IsKindOf(RUNTIME_CLASS(CXPGroupBox)));
        EXPECT_TRUE(untitled.GetStyle() & BS_ICON);
        EXPECT_TRUE(titled.GetStyle() & BS_ICON);
        untitled.UpdateWindow();
        titled.UpdateWindow();
        ExpectPixels(untitled.GetSafeHwnd(), {{20, 0, kShadow}, {20, 1, kLight}}, "untitled");
        // Without a font of its own the title is in the system font.
        const CSize t = Extent((HFONT)::GetStockObject(SYSTEM_FONT), " Hi ");
        ExpectPixels(titled.GetSafeHwnd(), {{11, t.cy / 2, kFace}, {10, t.cy / 2, kShadow}}, "titled");
    }});
}

// ---- Resources ---------------------------------------------------------------------------------

TEST_F(SkinsATest, RepaintingLeaksNoGdiObjects) {
    RunMain({[](CMainDialog& dlg) {
        CXPGroupBox& grp = dlg.m_pageScreen.m_grpHint;
        HWND pick = ::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK);
        auto repaintAll = [&] {
            dlg.m_btnRgb.RedrawWindow();
            dlg.m_btnScreen.RedrawWindow();
            ::RedrawWindow(pick, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            grp.RedrawWindow();
        };
        grp.SetBoxStyle(1);
        repaintAll();
        const DWORD before = W32GetGdiObjectCount(0);
        ::SetFocus(pick);
        for (int i = 0; i < 50; ++i) {
            repaintAll();
            grp.SetTitleBold(i % 2).SetTitleFontSize(9 + i % 3).SetBoxStyle(i % 2);
        }
        EXPECT_EQ(W32GetGdiObjectCount(0), before);
    }});
}

}  // namespace
