// The skinned slider, the flat edit boxes and the flat list box on the application's pages: their
// pixels at the coordinates their drawing fixes, by focus state, after repaints and moves, and the
// notifications the edit keeps to itself.
#include "app_fixture.h"

#include <commctrl.h>

#include "controls/XPEdit.h"
#include "controls/XPSlider.h"

namespace {

class SkinsBTest : public AppTest {};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kFace = RGB(204, 204, 204);

struct ThumbLook {
    COLORREF face, highlight, gripLight, gripDark;
};
constexpr ThumbLook kPlain = {RGB(192, 192, 192), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
constexpr ThumbLook kFocused = {RGB(160, 160, 192), RGB(166, 202, 240), RGB(166, 202, 240), RGB(60, 60, 80)};

// A pixel of a window, non-client area included, as it shows on the screen.
COLORREF WinPixel(HWND hwnd, int x, int y) {
    RECT wr = WindowRect(hwnd);
    return hl::ScreenPixel(wr.left + x, wr.top + y);
}

RECT ThumbRect(HWND slider) {
    RECT rc{};
    ::SendMessageA(slider, TBM_GETTHUMBRECT, 0, (LPARAM)&rc);
    return rc;
}

RECT ChannelRect(HWND slider) {
    RECT rc{};
    ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&rc);
    return rc;
}

// The pointing-down thumb of a horizontal slider, checked at points relative to the top-left
// corner of the thumb rectangle the trackbar reports.
void ExpectThumbDown(HWND slider, const ThumbLook& look, const char* what) {
    RECT th = ThumbRect(slider);
    struct P {
        int dx, dy;
        COLORREF want;
    } const points[] = {
        // clang-format off
        // Black outline: corners, the flat top and the tip.
        {0, 0, kBlack}, {14, 0, kBlack}, {7, 0, kBlack}, {0, 7, kBlack}, {14, 7, kBlack}, {7, 14, kBlack},
        // Highlight down the left and along the top; end points unpainted.
        {1, 1, look.highlight}, {1, 6, look.highlight}, {12, 1, look.highlight}, {1, 7, look.face},
        {13, 1, look.face},
        // Face between the grip dots.
        {5, 3, look.face}, {7, 10, look.face},
        // Grip: three, two, three dots, each light with dark below right.
        {2, 2, look.gripLight}, {3, 3, look.gripDark}, {6, 2, look.gripLight}, {7, 3, look.gripDark},
        {10, 2, look.gripLight}, {11, 3, look.gripDark}, {4, 4, look.gripLight}, {5, 5, look.gripDark},
        {8, 4, look.gripLight}, {9, 5, look.gripDark}, {2, 6, look.gripLight}, {3, 7, look.gripDark},
        {6, 6, look.gripLight}, {7, 7, look.gripDark}, {10, 6, look.gripLight}, {11, 7, look.gripDark},
        // clang-format on
    };
    for (const P& p : points)
        EXPECT_EQ(ClientPixel(slider, th.left + p.dx, th.top + p.dy), p.want)
            << what << " thumb at +" << p.dx << ",+" << p.dy;
}

// The sunken channel at its right end (the thumbs stand at the left) and in its middle.
void ExpectChannel(HWND slider, const char* what) {
    RECT ch = ChannelRect(slider);
    const int L = ch.left, T = ch.top, R = ch.right, B = ch.bottom, x = (L + R) / 2 + 40;
    struct P {
        int x, y;
        COLORREF want;
    } const points[] = {
        {x, T, kShadow},    {x, T + 1, kFace},   {x, B - 2, kFace},       {x, B - 1, kShadow},
        {x, B, kWhite},     {R - 1, T, kShadow}, {R - 1, T + 1, kShadow}, {R - 1, B - 1, kShadow},
        {R, T + 1, kWhite}, {R, B, kWhite},      {R, T, kFace},  // the white column stops below T
    };
    for (const P& p : points)
        EXPECT_EQ(ClientPixel(slider, p.x, p.y), p.want) << what << " channel at " << p.x << "," << p.y;
}

// The etched frame over the whole window of an edit box or list box.
void ExpectEtchedFrame(HWND hwnd, const char* what) {
    RECT wr = WindowRect(hwnd);
    const int W = wr.right - wr.left, H = wr.bottom - wr.top, x = W / 2, y = H / 2;
    struct P {
        int x, y;
        COLORREF want;
    } const points[] = {
        {x, 0, kShadow},         {0, y, kShadow},     {x, 1, kWhite},      {1, y, kWhite},
        {x, H - 1, kWhite},      {W - 1, y, kWhite},  {x, H - 2, kShadow}, {W - 2, y, kShadow},
        {0, 0, kShadow},         {1, 1, kWhite},      {0, H - 1, kWhite},  {W - 1, H - 1, kWhite},
        {W - 2, H - 2, kShadow}, {1, H - 2, kShadow}, {W - 2, 1, kShadow},
    };
    for (const P& p : points)
        EXPECT_EQ(WinPixel(hwnd, p.x, p.y), p.want)
            << what << " frame at " << p.x << "," << p.y << " of " << W << "x" << H;
}

TEST_F(SkinsBTest, ThumbColoursFollowTheFocusAndTheChannelDoesNot) {
    auto slider = [](CMainDialog& dlg, int id) { return ::GetDlgItem(dlg.m_pageRgb.GetSafeHwnd(), id); };
    RunMain({
        [](CMainDialog& dlg) { ClickWindow(dlg.m_btnRgb.GetSafeHwnd()); },
        [&](CMainDialog& dlg) {
            // The tab button keeps the focus: no slider has it.
            for (int id : {IDC_SLIDER_RED, IDC_SLIDER_GREEN, IDC_SLIDER_BLUE}) {
                ExpectThumbDown(slider(dlg, id), kPlain, "unfocused");
                ExpectChannel(slider(dlg, id), "unfocused");
            }
            ::SetFocus(slider(dlg, IDC_SLIDER_GREEN));
        },
        [&](CMainDialog& dlg) {
            hl::SaveWindowScreenshot(dlg.m_pageRgb.GetSafeHwnd(), "skins-b-rgb-green-focused.png");
            ExpectThumbDown(slider(dlg, IDC_SLIDER_GREEN), kFocused, "green focused");
            ExpectChannel(slider(dlg, IDC_SLIDER_GREEN), "green focused");
            ExpectThumbDown(slider(dlg, IDC_SLIDER_RED), kPlain, "red");
            ::SetFocus(slider(dlg, IDC_SLIDER_RED));
        },
        [&](CMainDialog& dlg) {
            // Losing the focus repaints the whole slider in the plain colours again.
            ExpectThumbDown(slider(dlg, IDC_SLIDER_GREEN), kPlain, "green after losing focus");
            ExpectThumbDown(slider(dlg, IDC_SLIDER_RED), kFocused, "red focused");
        },
    });
}

// Every pixel of the area a thumb drawing covered, once the thumb has gone elsewhere, shows only
// the background or the channel.
void ExpectNoThumbTrace(HWND slider, const RECT& oldThumb, const char* what) {
    // The slider's outermost pixels hold its focus rectangle.
    RECT client{}, area = {oldThumb.left, oldThumb.top, oldThumb.left + 20, oldThumb.bottom};
    GetClientRect(slider, &client);
    InflateRect(&client, -1, -1);
    IntersectRect(&area, &area, &client);
    int bad = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            COLORREF c = ClientPixel(slider, x, y);
            if (c != kFace && c != kShadow && c != kWhite && bad++ < 5)
                ADD_FAILURE() << what << ": trace at " << x << "," << y << " colour " << std::hex << c;
        }
}

TEST_F(SkinsBTest, AMovedThumbLeavesNoTrace) {
    RECT before{};
    RunMain({
        [](CMainDialog& dlg) { ClickWindow(dlg.m_btnRgb.GetSafeHwnd()); },
        [&](CMainDialog& dlg) {
            HWND red = dlg.m_pageRgb.m_sliderRed.GetSafeHwnd();
            before = ThumbRect(red);
            ::SetFocus(red);
            hl::Tap(VK_END);
        },
        [&](CMainDialog& dlg) {
            HWND red = dlg.m_pageRgb.m_sliderRed.GetSafeHwnd();
            EXPECT_EQ(Text(dlg.m_pageRgb.m_editHtml.GetSafeHwnd()), "#FF0000");
            ExpectNoThumbTrace(red, before, "after End");
            ExpectThumbDown(red, kFocused, "red at the end");
            // Drag it back to the middle with the mouse.
            before = ThumbRect(red);
            POINT p{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
            ClientToScreen(red, &p);
            hl::MovePointer(p.x, p.y);
            hl::Button(1, true);
            hl::MovePointer(p.x - 150, p.y);
        },
        [&](CMainDialog& dlg) {
            hl::Button(1, false);
            HWND red = dlg.m_pageRgb.m_sliderRed.GetSafeHwnd();
            int pos = (int)::SendMessageA(red, TBM_GETPOS, 0, 0);
            EXPECT_GT(pos, 0);
            EXPECT_LT(pos, 255);
            ExpectNoThumbTrace(red, before, "after dragging");
        },
        [&](CMainDialog& dlg) {
            ExpectThumbDown(dlg.m_pageRgb.m_sliderRed.GetSafeHwnd(), kFocused, "dragged");
        },
    });
}

// Custom draw asked of a slider directly (through its parent, as the trackbar asks), drawing into
// a memory bitmap of a known colour.
class CustomDrawProbe {
public:
    static constexpr COLORREF kPaper = RGB(1, 2, 3);
    static constexpr int kSize = 80;

    CustomDrawProbe(CWnd* parent, int id) : parent_(parent), id_(id) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kSize;
        bi.bmiHeader.biHeight = -kSize;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(NULL);
        bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        old_ = SelectObject(dc_, bmp_);
        // Hidden: the probe never paints by itself, so only the notifications below draw.
        slider_.Create(WS_CHILD | TBS_HORZ | TBS_NOTICKS, CRect(0, 0, 200, 30), parent, id);
    }
    ~CustomDrawProbe() {
        slider_.DestroyWindow();
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }

    void Clear() {
        RECT all = {0, 0, kSize, kSize};
        HBRUSH br = CreateSolidBrush(kPaper);
        FillRect(dc_, &all, br);
        DeleteObject(br);
    }
    LRESULT Ask(DWORD stage, DWORD_PTR item, RECT rc) {
        NMCUSTOMDRAW nm{};
        nm.hdr.hwndFrom = slider_.GetSafeHwnd();
        nm.hdr.idFrom = id_;
        nm.hdr.code = NM_CUSTOMDRAW;
        nm.dwDrawStage = stage;
        nm.hdc = dc_;
        nm.rc = rc;
        nm.dwItemSpec = item;
        return ::SendMessageA(parent_->GetSafeHwnd(), WM_NOTIFY, id_, (LPARAM)&nm);
    }
    COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
    HWND Slider() const { return slider_.GetSafeHwnd(); }

private:
    CWnd* parent_;
    int id_;
    CXPSlider slider_;
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
};

TEST_F(SkinsBTest, CustomDrawAnswersEachStageAndDrawsTheChannel) {
    RunMain({[](CMainDialog& dlg) {
        CustomDrawProbe probe(&dlg.m_pageRgb, 950);
        const COLORREF paper = CustomDrawProbe::kPaper;
        probe.Clear();
        EXPECT_EQ(probe.Ask(CDDS_PREPAINT, 0, {0, 0, 80, 80}), CDRF_NOTIFYITEMDRAW);
        EXPECT_EQ(probe.Ask(CDDS_ITEMPREPAINT, TBCD_TICS, {0, 0, 80, 80}), CDRF_DODEFAULT);
        EXPECT_EQ(probe.Ask(CDDS_ITEMPREPAINT, 99, {0, 0, 80, 80}), CDRF_DODEFAULT);
        EXPECT_EQ(probe.Ask(CDDS_POSTPAINT, 0, {0, 0, 80, 80}), 0);
        EXPECT_EQ(probe.Pixel(40, 40), paper) << "nothing drawn for tics or other stages";

        // Channel (5,5)-(45,9): grey on its own edge pixels, face inside, white just below and
        // right of it; nothing else.
        EXPECT_EQ(probe.Ask(CDDS_ITEMPREPAINT, TBCD_CHANNEL, {5, 5, 45, 9}), CDRF_SKIPDEFAULT);
        struct P {
            int x, y;
            COLORREF want;
        } const points[] = {
            {5, 5, kShadow},  {20, 5, kShadow}, {44, 5, kShadow}, {5, 7, kShadow}, {20, 8, kShadow},
            {44, 7, kShadow}, {44, 8, kShadow}, {6, 6, kFace},    {43, 7, kFace},  {20, 6, kFace},
            {5, 9, kWhite},   {45, 9, kWhite},  {45, 6, kWhite},  {45, 5, paper},  {4, 6, paper},
            {20, 4, paper},   {20, 10, paper},  {46, 7, paper},   {4, 9, paper},
        };
        for (const P& p : points) EXPECT_EQ(probe.Pixel(p.x, p.y), p.want) << p.x << "," << p.y;
    }});
}

TEST_F(SkinsBTest, ThumbFormFollowsTheReportedRectangleOnly) {
    // Down only when strictly taller than wide; the polygon is 15 x 15 from the rectangle's
    // top-left corner whatever the rectangle's size.
    struct Case {
        RECT rc;
        bool down;
    } const cases[] = {
        {{10, 10, 21, 31}, true},  {{10, 10, 13, 60}, true},  {{10, 10, 31, 21}, false},
        {{10, 10, 25, 25}, false}, {{10, 10, 60, 13}, false}, {{10, 10, 12, 12}, false},
    };
    RunMain({[&](CMainDialog& dlg) {
        CustomDrawProbe probe(&dlg.m_pageRgb, 951);
        const COLORREF paper = CustomDrawProbe::kPaper, face = kPlain.face;
        for (const Case& c : cases) {
            probe.Clear();
            EXPECT_EQ(probe.Ask(CDDS_ITEMPREPAINT, TBCD_THUMB, c.rc), CDRF_SKIPDEFAULT);
            const int L = c.rc.left, T = c.rc.top;
            auto at = [&](int dx, int dy) { return probe.Pixel(L + dx, T + dy); };
            std::string what =
                "thumb rect " + std::to_string(c.rc.right - L) + "x" + std::to_string(c.rc.bottom - T);
            // Shared vertices and the outside of the 15 x 15 box.
            EXPECT_EQ(at(0, 0), kBlack) << what;
            EXPECT_EQ(at(7, 14), kBlack) << what;
            EXPECT_EQ(at(14, 7), kBlack) << what;
            EXPECT_EQ(at(15, 7), paper) << what;
            EXPECT_EQ(at(7, 15), paper) << what;
            EXPECT_EQ(at(2, 2), kWhite) << what;
            EXPECT_EQ(at(3, 3), kBlack) << what;
            if (c.down) {
                EXPECT_EQ(at(14, 0), kBlack) << what;
                EXPECT_EQ(at(1, 13), paper) << what;  // cut off left of the tip
                EXPECT_EQ(at(13, 2), face) << what;
                EXPECT_EQ(at(12, 1), kWhite) << what;  // highlight along the top
                EXPECT_EQ(at(10, 2), kWhite) << what;  // grip rows: three, two, three
                EXPECT_EQ(at(11, 3), kBlack) << what;
                EXPECT_EQ(at(2, 10), paper) << what;  // cut off left of the tip
            } else {
                EXPECT_EQ(at(0, 14), kBlack) << what;
                EXPECT_EQ(at(13, 1), paper) << what;  // cut off above the tip
                EXPECT_EQ(at(2, 13), face) << what;
                EXPECT_EQ(at(1, 12), kWhite) << what;  // highlight down the left
                EXPECT_EQ(at(7, 1), face) << what;     // ...and only to x + 7 along the top
                EXPECT_EQ(at(2, 10), kWhite) << what;  // grip columns: three, two, three
                EXPECT_EQ(at(3, 11), kBlack) << what;
                EXPECT_EQ(at(10, 2), paper) << what;  // cut off above the tip
            }
        }
    }});
}

TEST_F(SkinsBTest, ThumbDrawingInvalidatesTheAreaOfTheDrawingBefore) {
    RunMain({[](CMainDialog& dlg) { ClickWindow(dlg.m_btnRgb.GetSafeHwnd()); },
             [](CMainDialog& dlg) {
                 CustomDrawProbe probe(&dlg.m_pageRgb, 952);
                 HWND slider = probe.Slider();
                 ::ShowWindow(slider, SW_SHOWNA);
                 auto update = [&] {
                     RECT r{};
                     ::GetUpdateRect(slider, &r, FALSE);
                     return r;
                 };
                 auto expectUpdate = [&](RECT want, const char* what) {
                     RECT upd = update();
                     EXPECT_TRUE(EqualRect(&upd, &want)) << what << ": " << upd.left << "," << upd.top << ","
                                                         << upd.right << "," << upd.bottom;
                 };
                 // The first drawing has no earlier area to repaint.
                 ::ValidateRect(slider, NULL);
                 probe.Ask(CDDS_ITEMPREPAINT, TBCD_THUMB, {8, 4, 19, 25});
                 expectUpdate({0, 0, 0, 0}, "first drawing");
                 // The same rectangle again: nothing to repaint either.
                 probe.Ask(CDDS_ITEMPREPAINT, TBCD_THUMB, {8, 4, 19, 25});
                 expectUpdate({0, 0, 0, 0}, "same place");
                 // Elsewhere: the earlier drawing's area, 20 pixels along the bar from its corner and
                 // across the reported rectangle.
                 probe.Ask(CDDS_ITEMPREPAINT, TBCD_THUMB, {60, 3, 71, 24});
                 expectUpdate({8, 4, 28, 25}, "moved down-pointing thumb");
                 // A thumb pointing right remembers 20 pixels down from its corner.
                 probe.Ask(CDDS_ITEMPREPAINT, TBCD_THUMB, {30, 2, 60, 12});
                 ::ValidateRect(slider, NULL);
                 probe.Ask(CDDS_ITEMPREPAINT, TBCD_THUMB, {60, 3, 71, 24});
                 expectUpdate({30, 2, 60, 22}, "moved right-pointing thumb");
                 // The slider's own painting, once moved, asks for one repaint of the earlier area; that
                 // repaint draws the thumb in the same place and asks for nothing more.
                 ::InvalidateRect(slider, NULL, TRUE);
                 ::UpdateWindow(slider);
                 RECT real = ThumbRect(slider);
                 expectUpdate({60, 3, 80, 24}, "painting after the move");
                 ::UpdateWindow(slider);
                 expectUpdate({0, 0, 0, 0}, "the repaint that follows");
                 EXPECT_EQ(real.left, ThumbRect(slider).left);
             }});
}

TEST_F(SkinsBTest, EditAndListBoxFramesSurviveTheirOwnRepaints) {
    std::vector<std::function<void(CMainDialog&)>> steps;
    steps.push_back([](CMainDialog& dlg) {
        ExpectEtchedFrame(dlg.m_pageScreen.m_editHtml.GetSafeHwnd(), "screen HTML");
        ExpectEtchedFrame(dlg.m_pageScreen.m_editRgb.GetSafeHwnd(), "screen RGB");
        ClickWindow(dlg.m_btnRgb.GetSafeHwnd());
    });
    steps.push_back([](CMainDialog& dlg) {
        ExpectEtchedFrame(dlg.m_pageRgb.m_editHtml.GetSafeHwnd(), "RGB page HTML");
        ExpectEtchedFrame(dlg.m_pageRgb.m_editRgb.GetSafeHwnd(), "RGB page RGB");
        // New texts repaint the client areas, which hold the frame's inner lines.
        ::SetFocus(dlg.m_pageRgb.m_sliderBlue.GetSafeHwnd());
        hl::Tap(VK_NEXT);
    });
    steps.push_back([](CMainDialog& dlg) {
        EXPECT_EQ(Text(dlg.m_pageRgb.m_editHtml.GetSafeHwnd()), "#000033");
        ExpectEtchedFrame(dlg.m_pageRgb.m_editHtml.GetSafeHwnd(), "HTML after a new text");
        ExpectEtchedFrame(dlg.m_pageRgb.m_editRgb.GetSafeHwnd(), "RGB after a new text");
        hl::SaveWindowScreenshot(dlg.m_pageRgb.GetSafeHwnd(), "skins-b-rgb-edits.png");
        // Typing (with the caret shown) repaints the client again.
        ::SetFocus(dlg.m_pageRgb.m_editRgb.GetSafeHwnd());
        hl::Type("x");
    });
    steps.push_back([](CMainDialog& dlg) {
        ExpectEtchedFrame(dlg.m_pageRgb.m_editRgb.GetSafeHwnd(), "RGB while typing");
        ClickWindow(dlg.m_btnPicker.GetSafeHwnd());
    });
    steps.push_back([](CMainDialog& dlg) {
        ExpectEtchedFrame(dlg.m_pageTintora.m_editHtml.GetSafeHwnd(), "chooser HTML");
        ExpectEtchedFrame(dlg.m_pageTintora.m_editRgb.GetSafeHwnd(), "chooser RGB");
        ClickWindow(dlg.m_btnAbout.GetSafeHwnd());
    });
    steps.push_back([](CMainDialog& dlg) {
        HWND list = dlg.m_pageAbout.m_lstVersions.GetSafeHwnd();
        ExpectEtchedFrame(list, "version list");
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
        ::SetFocus(list);
    });
    steps.push_back([](CMainDialog& dlg) {
        ExpectEtchedFrame(dlg.m_pageAbout.m_lstVersions.GetSafeHwnd(), "version list with the focus");
        hl::SaveWindowScreenshot(dlg.m_pageAbout.GetSafeHwnd(), "skins-b-about-list.png");
    });
    RunMain(steps);
}

TEST_F(SkinsBTest, FramesFollowTheWindowSizeAndLeakNothing) {
    RunMain({
        [](CMainDialog& dlg) { ClickWindow(dlg.m_btnRgb.GetSafeHwnd()); },
        [](CMainDialog& dlg) {
            HWND edit = dlg.m_pageRgb.m_editHtml.GetSafeHwnd();
            RECT rc = WindowRect(edit);
            POINT tl{rc.left, rc.top};
            ::ScreenToClient(dlg.m_pageRgb.GetSafeHwnd(), &tl);
            // Narrower and taller, from the same corner (the labels beside it stay clear).
            ::MoveWindow(edit, tl.x, tl.y, rc.right - rc.left - 30, rc.bottom - rc.top + 6, TRUE);
        },
        [](CMainDialog& dlg) {
            ExpectEtchedFrame(dlg.m_pageRgb.m_editHtml.GetSafeHwnd(), "resized edit");
            // Many repaints of frame and client create and keep no GDI object.
            HWND edit = dlg.m_pageRgb.m_editHtml.GetSafeHwnd();
            HWND slider = dlg.m_pageRgb.m_sliderRed.GetSafeHwnd();
            DWORD before = W32GetGdiObjectCount(0);
            for (int i = 0; i < 50; ++i) {
                ::RedrawWindow(edit, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
                ::RedrawWindow(slider, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            }
            EXPECT_EQ(W32GetGdiObjectCount(0), before);
        },
    });
}

// A parent that counts the notifications that reach its message map.
class NoteParent : public CWnd {
public:
    int hscrollXp = 0, hscrollPlain = 0, changeXp = 0;

protected:
    void OnHScrollXp() { ++hscrollXp; }
    void OnHScrollPlain() { ++hscrollPlain; }
    void OnChangeXp() { ++changeXp; }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(NoteParent, CWnd)
    ON_EN_HSCROLL(901, OnHScrollXp)
    ON_EN_HSCROLL(902, OnHScrollPlain)
    ON_EN_CHANGE(901, OnChangeXp)
END_MESSAGE_MAP()
// clang-format on

TEST_F(SkinsBTest, ScrollNotificationsStayWithTheEditOthersReachTheParent) {
    NoteParent parent;
    CXPEdit xp;
    CEdit plain;
    const std::string longText(80, 'W');
    RunMain({
        [&](CMainDialog& dlg) {
            ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE,
                                        CRect(0, 0, 200, 60), &dlg.m_pageRgb, 900));
            const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
            xp.Create(style, CRect(5, 5, 105, 25), &parent, 901);
            plain.Create(style, CRect(5, 30, 105, 50), &parent, 902);
            xp.SetWindowText(longText.c_str());
            plain.SetWindowText(longText.c_str());
            ::SetFocus(xp.GetSafeHwnd());
            hl::Tap(VK_END);
        },
        [&](CMainDialog&) {
            ::SetFocus(plain.GetSafeHwnd());
            hl::Tap(VK_END);
        },
        [&](CMainDialog&) {
            // The character at the left edge is no longer the first: both edits scrolled.
            for (CEdit* e : {&plain, (CEdit*)&xp})
                EXPECT_GT(LOWORD(e->SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(4, 5))), 0);
            EXPECT_GT(parent.hscrollPlain, 0);
            EXPECT_EQ(parent.hscrollXp, 0);
            parent.changeXp = 0;
            ::SetFocus(xp.GetSafeHwnd());
            hl::Type("a");
        },
        [&](CMainDialog&) {
            EXPECT_EQ(parent.changeXp, 1);
            parent.DestroyWindow();
        },
    });
}

}  // namespace
