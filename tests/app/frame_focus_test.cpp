// The main window as a desktop user meets it: its self-drawn frame and close box, the focus that
// comes back after a modal window, and the always-on-top check box drawn whole at start.
#include "app_fixture.h"

namespace {

const COLORREF kDesktop = RGB(1, 2, 171);

// The frame's geometry from the system metrics, in window coordinates.
struct Frame {
    HWND hwnd;
    int W, H, cxF, cyF, cyC;
    explicit Frame(HWND h) : hwnd(h) {
        RECT wr = WindowRect(h);
        W = wr.right - wr.left;
        H = wr.bottom - wr.top;
        cxF = GetSystemMetrics(SM_CXFRAME);
        cyF = GetSystemMetrics(SM_CYFRAME);
        cyC = GetSystemMetrics(SM_CYCAPTION);
    }
    // A screen pixel at window coordinates.
    COLORREF At(int x, int y) const {
        RECT wr = WindowRect(hwnd);
        return hl::ScreenPixel(wr.left + x, wr.top + y);
    }
    POINT Screen(int x, int y) const {
        RECT wr = WindowRect(hwnd);
        return {wr.left + x, wr.top + y};
    }
    // The close box's rectangle (left, top) and a point inside it.
    int L() const { return W - 22; }
    int T() const { return cyF + 3; }
    POINT OnCloseBox() const { return Screen(L() + 13, T() + 2); }
    POINT OnCaption() const { return Screen(W / 2, T() + 8); }
    // The band's shade at window row y: the top colour fading towards white.
    COLORREF Band(COLORREF top, int y) const {
        int bandBottom = std::min(cyC + cyF + 4, 27);
        int bh = (bandBottom - 1) - (cyF - 3);
        int i = y - 2;
        auto ch = [&](int v) { return v + ((255 - v) * i) / bh; };
        return RGB(ch(GetRValue(top)), ch(GetGValue(top)), ch(GetBValue(top)));
    }
};

struct CloseBoxLook {
    COLORREF border, fill, cross;
};

void ExpectCloseBox(const Frame& f, CloseBoxLook want, const char* what) {
    EXPECT_EQ(f.At(f.L(), f.T() + 8), want.border) << what << ": left border";
    EXPECT_EQ(f.At(f.L() + 8, f.T()), want.border) << what << ": top border";
    EXPECT_EQ(f.At(f.L() + 13, f.T() + 2), want.fill) << what << ": fill";
    EXPECT_EQ(f.At(f.L() + 7, f.T() + 7), want.cross) << what << ": cross";
}

class FrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        hl::SetDesktopColor(kDesktop);
    }
};

// ---- The skinned frame -------------------------------------------------------------------------

// Active and inactive frame colours; the grey fill and inner white lines stay the same.
TEST_F(FrameTest, FrameColoursFollowActivation) {
    struct Look {
        const char* name;
        COLORREF outline, bandTop, closeBorder, closeFill, cross;
    } const looks[] = {
        {"active", RGB(204, 41, 0), RGB(204, 41, 0), RGB(204, 41, 0), RGB(238, 186, 173), RGB(255, 255, 255)},
        {"inactive", RGB(88, 88, 88), RGB(128, 128, 128), RGB(80, 80, 80), RGB(200, 200, 200),
         RGB(80, 80, 80)},
    };
    HWND other = NULL;
    auto check = [](CMainDialog& dlg, const Look& l) {
        Frame f(dlg.GetSafeHwnd());
        EXPECT_EQ(f.At(0, f.H / 2), l.outline) << l.name << ": left edge";
        EXPECT_EQ(f.At(f.W - 1, f.H / 2), l.outline) << l.name << ": right edge";
        EXPECT_EQ(f.At(f.W / 2, f.H - 1), l.outline) << l.name << ": bottom edge";
        EXPECT_EQ(f.At(f.W / 2, 1), l.outline) << l.name << ": top edge";
        EXPECT_EQ(f.At(f.W / 2, 3), RGB(255, 255, 255)) << l.name << ": top inner line";
        EXPECT_EQ(f.At(f.W - 40, 10), f.Band(l.bandTop, 10)) << l.name << ": caption band";
        ExpectCloseBox(f, {l.closeBorder, l.closeFill, l.cross}, l.name);
    };
    RunMain({[&](CMainDialog& dlg) {
                 check(dlg, looks[0]);
                 other = CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 900, 900, 40, 40, NULL,
                                         NULL, NULL, NULL);
                 ::SetActiveWindow(other);
             },
             [&](CMainDialog& dlg) {
                 check(dlg, looks[1]);
                 hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "frame-inactive.png");
                 ::DestroyWindow(other);
                 ::SetActiveWindow(dlg.GetSafeHwnd());
             },
             [&](CMainDialog& dlg) { check(dlg, looks[0]); }});
}

// Hover, leave, press and release elsewhere: each leaves its look, and the window stays open;
// a press and release on the box closes it with IDOK.
TEST_F(FrameTest, CloseBoxLooksAndClosesOnlyOnARelease) {
    const COLORREF red = RGB(204, 41, 0), green = RGB(0, 255, 64), light = RGB(255, 210, 210),
                   white = RGB(255, 255, 255);
    CMainDialog dlg;
    theApp.m_pMainWnd = &dlg;
    RECT before{}, after{};
    bool stayed = false;
    std::vector<std::function<void()>> steps = {
        [&] {
            Frame f(dlg.GetSafeHwnd());
            ExpectCloseBox(f, {red, RGB(238, 186, 173), white}, "full paint");
            before = WindowRect(dlg.GetSafeHwnd());
            POINT p = f.OnCloseBox();
            hl::MovePointer(p.x, p.y);
        },
        [&] {
            ExpectCloseBox(Frame(dlg.GetSafeHwnd()), {green, light, green}, "hovered");
            POINT p = Frame(dlg.GetSafeHwnd()).OnCaption();
            hl::MovePointer(p.x, p.y);
        },
        [&] {
            ExpectCloseBox(Frame(dlg.GetSafeHwnd()), {red, light, white}, "left");
            POINT p = Frame(dlg.GetSafeHwnd()).OnCloseBox();
            hl::MovePointer(p.x, p.y);
            hl::Button(1, true);
        },
        [&] {
            ExpectCloseBox(Frame(dlg.GetSafeHwnd()), {RGB(0, 0, 0), light, RGB(0, 0, 0)}, "pressed");
            POINT p = Frame(dlg.GetSafeHwnd()).OnCaption();
            hl::MovePointer(p.x, p.y);
            hl::Button(1, false);
        },
        [&] {
            stayed = dlg.IsWindowVisible() != FALSE;
            after = WindowRect(dlg.GetSafeHwnd());
            POINT p = Frame(dlg.GetSafeHwnd()).OnCloseBox();
            hl::Click(p.x, p.y);
        },
    };
    std::function<void(size_t)> post = [&](size_t i) {
        hl::PostIdleStep([&, i] {
            steps[i]();
            if (i + 1 < steps.size()) post(i + 1);
        });
    };
    post(0);
    // The watchdog: a close box that never closes ends the dialog with another result.
    UINT_PTR watchdog = SetTimer(NULL, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
        static_cast<CDialog*>(AfxGetMainWnd())->EndDialog(IDABORT);
    });
    INT_PTR r = dlg.DoModal();
    KillTimer(NULL, watchdog);
    theApp.m_pMainWnd = NULL;
    EXPECT_TRUE(stayed) << "a press on the box released elsewhere keeps the window";
    EXPECT_TRUE(EqualRect(&before, &after)) << "a press on the box starts no move";
    EXPECT_EQ(r, IDOK);
}

// The top pixel row lies outside the window region: the desktop shows there and clicks pass;
// the client area starts 5 pixels lower and 1 pixel further in than a standard frame's.
TEST_F(FrameTest, TopRowIsOutsideTheWindowAndTheClientAreaIsOffset) {
    RunMain({[](CMainDialog& dlg) {
        HWND h = dlg.GetSafeHwnd();
        Frame f(h);
        EXPECT_EQ(f.At(f.W / 2, 0), kDesktop);
        EXPECT_NE(::WindowFromPoint(f.Screen(f.W / 2, 0)), h);
        EXPECT_EQ(::WindowFromPoint(f.Screen(f.W / 2, 1)), h);

        RECT std{0, 0, 100, 100};
        ::AdjustWindowRectEx(&std, (DWORD)::GetWindowLongA(h, GWL_STYLE), FALSE,
                             (DWORD)::GetWindowLongA(h, GWL_EXSTYLE));
        RECT wr = WindowRect(h), cr;
        ::GetClientRect(h, &cr);
        POINT o{0, 0};
        ::ClientToScreen(h, &o);
        EXPECT_EQ(o.x - wr.left, -std.left + 1);
        EXPECT_EQ(o.y - wr.top, -std.top + 5);
        EXPECT_EQ((wr.right - wr.left) - cr.right, (std.right - std.left - 100) + 2);
        EXPECT_EQ((wr.bottom - wr.top) - cr.bottom, (std.bottom - std.top - 100) + 6);
    }});
}

// ---- Focus and modal windows -------------------------------------------------------------------

// The control that had the focus has it again after the About box (from the system menu) and a
// message box close, and keys typed then reach it.
TEST_F(AppTest, FocusComesBackAfterTheAboutBoxAndAMessageBox) {
    auto typeAndCheck = [](CMainDialog& dlg, const char* when) {
        HWND edit = dlg.m_pageScreen.m_editHtml.GetSafeHwnd();
        EXPECT_EQ(::GetFocus(), edit) << when;
        ::SetWindowTextA(edit, "");
        hl::Type("ab");
    };
    auto expectTyped = [](CMainDialog& dlg, const char* when) {
        EXPECT_EQ(Text(dlg.m_pageScreen.m_editHtml.GetSafeHwnd()), "ab") << when;
    };
    RunMain({[](CMainDialog& dlg) { dlg.m_pageScreen.m_editHtml.SetFocus(); },
             [](CMainDialog& dlg) {
                 hl::PostIdleStep([] {
                     HWND about = FindDialog("关于 Tintora");
                     EXPECT_EQ(::GetActiveWindow(), about);
                     hl::Tap(VK_RETURN);
                 });
                 dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
                 EXPECT_EQ(FindDialog("关于 Tintora"), nullptr);
             },
             [&](CMainDialog& dlg) { typeAndCheck(dlg, "after the About box"); },
             [&](CMainDialog& dlg) {
                 expectTyped(dlg, "after the About box");
                 hl::PostIdleStep([] { hl::Tap(VK_RETURN); });
                 AfxMessageBox("text", MB_OK);
             },
             [&](CMainDialog& dlg) { typeAndCheck(dlg, "after a message box"); },
             [&](CMainDialog& dlg) { expectTyped(dlg, "after a message box"); }});
}

// A message box opened from inside another: each is coloured by the framework's message-box hook,
// whose chain does not call itself when the hooks nest, and each closes with Enter.
TEST_F(AppTest, NestedMessageBoxesAreBothColouredAndClose) {
    int inner = 0, outer = 0;
    COLORREF innerFace = CLR_INVALID, outerFace = CLR_INVALID;
    auto face = [] {
        HWND box = ::GetActiveWindow();
        hl::RunUntilIdle();
        return hl::WindowPixel(box, 2, 2);
    };
    RunMain({[&](CMainDialog&) {
        hl::PostIdleStep([&] {
            outerFace = face();
            hl::PostIdleStep([&] {
                innerFace = face();
                hl::Tap(VK_RETURN);
            });
            inner = AfxMessageBox("inner", MB_OK);
            hl::Tap(VK_RETURN);
        });
        outer = AfxMessageBox("outer", MB_OK);
    }});
    EXPECT_EQ(inner, IDOK);
    EXPECT_EQ(outer, IDOK);
    EXPECT_EQ(outerFace, RGB(204, 204, 204));
    EXPECT_EQ(innerFace, RGB(204, 204, 204));
}

// ---- Paint order -------------------------------------------------------------------------------

// The always-on-top check box is overlapped by the text above it (which is higher in the z-order):
// at start it shows whole, as it draws itself alone.
TEST_F(AppTest, AlwaysOnTopCheckBoxIsWholeAtStart) {
    RunMain({[](CMainDialog& dlg) {
        HWND box = dlg.m_pageScreen.m_chkTopMost.GetSafeHwnd();
        RECT rc;
        ::GetClientRect(box, &rc);
        auto topRows = [&] {
            std::vector<COLORREF> px;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < rc.right; ++x) px.push_back(ClientPixel(box, x, y));
            return px;
        };
        std::vector<COLORREF> atStart = topRows();
        hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "checkbox-at-start.png");
        ::InvalidateRect(box, NULL, TRUE);
        ::UpdateWindow(box);
        std::vector<COLORREF> alone = topRows();
        EXPECT_NE(std::count(alone.begin(), alone.end(), RGB(204, 204, 204)), (long)alone.size())
            << "the box draws something in its top rows";
        EXPECT_EQ(atStart, alone);
    }});
}

}  // namespace
