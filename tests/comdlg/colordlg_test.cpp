// The colour dialog on the headless display, driven as a user drives it (clicks, keys, typing from
// idle steps of its modal loop), through ChooseColorA and through the framework's CColorDialog;
// plus the colour model and the value-to-pixel maps it draws with.
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include "../modal_watchdog.h"
#include "../res/colordlg.h"
#include "comdlg/colormath.h"
#include "harness/headless.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace w32::comdlg;
namespace hl = w32::headless;

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
// The basic grid has eight columns (Right then Down from 0 lands on 9 below), so index 8 is the
// first cell of the second row.
const int kRedCell = 8;  // RGB(255,0,0) in the basic grid

// Looks the dialog up by its title; null when none is open, which tests use to tell shown from
// closed.
HWND colorDialog() {
    return FindWindowA(nullptr, "颜色");
}

// buf starts empty, so a failed read yields an empty string; texts longer than 127 bytes are cut.
std::string itemText(HWND dlg, int id) {
    char buf[128] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

// Rebuilds a grid's layout from the control's client size; any id other than IDC_CC_BASIC gets the
// custom dimensions. Clicks and frame checks land right only while this matches how the control
// lays out its cells.
Grid gridOf(HWND dlg, int id) {
    RECT rc;
    GetClientRect(GetDlgItem(dlg, id), &rc);
    if (id == IDC_CC_BASIC) return Grid{kBasicCols, kBasicRows, int(rc.right), int(rc.bottom)};
    return Grid{kCustomCols, kCustomRows, int(rc.right), int(rc.bottom)};
}

// Screen point of a client point of a dialog item.
POINT onItem(HWND dlg, int id, int x, int y) {
    POINT p{x, y};
    ClientToScreen(GetDlgItem(dlg, id), &p);
    return p;
}

// Clicks the centre of the item's client area.
void clickItem(HWND dlg, int id) {
    RECT rc;
    GetClientRect(GetDlgItem(dlg, id), &rc);
    POINT p = onItem(dlg, id, rc.right / 2, rc.bottom / 2);
    hl::Click(p.x, p.y);
}

// Clicks the centre of the cell, away from its frame.
void clickCell(HWND dlg, int id, int index) {
    RECT c = gridOf(dlg, id).Cell(index);
    POINT p = onItem(dlg, id, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
    hl::Click(p.x, p.y);
}

// True when the cell wears the selection frame (a black line one pixel inside the cell).
bool cellFramed(HWND dlg, int id, int index) {
    // Samples one pixel, one in from the left edge at mid height; this tells frame from fill only
    // for a cell whose colour is not black.
    RECT c = gridOf(dlg, id).Cell(index);
    return hl::WindowPixel(GetDlgItem(dlg, id), c.left + 1, (c.top + c.bottom) / 2) == kBlack;
}

// Gives an edit box the focus the way Tab does (its text selected) and types over it. The typed
// characters arrive with the next pump, so one step types into one box.
void typeInto(HWND dlg, int id, const std::string& text) {
    // With lParam TRUE, wParam is the control's handle rather than a direction.
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, id), TRUE);
    hl::Type(text);
}

// The owner counts the help requests the dialog sends it.
int g_helpRequests = 0;
LRESULT CALLBACK ownerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // A registered message id is fixed per string for the session, so asking again on each message
    // gives the same id the dialog sends.
    if (msg == RegisterWindowMessageA(HELPMSGSTRINGA)) {
        ++g_helpRequests;
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

class ColorDialogTest : public ::testing::Test {
protected:
    // Both custom tables start all white, so any colour a test finds in one came from that test.
    void SetUp() override {
        hl::Reset();
        for (auto& c : custom) c = kWhite;
        COLORREF* saved = CColorDialog::GetSavedCustomColors();
        for (int i = 0; i < 16; ++i) saved[i] = kWhite;
        g_helpRequests = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = "ColorDlgTestOwner";
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "ColorDlgTestOwner", "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                500, 400, nullptr, nullptr, nullptr, nullptr);
        // The owner is active and messages are settled before a dialog opens, so activation can be
        // checked to return to it afterwards.
        SetActiveWindow(owner);
        hl::RunUntilIdle();
    }
    void TearDown() override {
        if (IsWindow(owner)) DestroyWindow(owner);
    }
    // The structure points at the fixture's custom array, so the dialog reads and writes that
    // array; flags and initial colour default to 0.
    CHOOSECOLORA make(DWORD flags = 0, COLORREF init = 0) {
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = owner;
        cc.rgbResult = init;
        cc.lpCustColors = custom;
        cc.Flags = flags;
        return cc;
    }
    // Runs `steps` one per idle point of the dialog's loop; the last one should end the dialog.
    // A watchdog step after them closes a dialog that is still open and fails the test.
    BOOL run(CHOOSECOLORA& cc, std::vector<std::function<void(HWND)>> steps) {
        // Each step is copied into its closure and looks the dialog up when it runs, so a step
        // after the dialog closed gets null.
        for (auto& s : steps) hl::PostIdleStep([s] { s(colorDialog()); });
        // The flag is shared with the watchdog step, which may run after run() has returned and
        // must then do nothing.
        auto done = std::make_shared<bool>(false);
        hl::PostIdleStep([done] {
            if (*done) return;
            ADD_FAILURE() << "the colour dialog is still open after the last step";
            PostMessageA(colorDialog(), WM_CLOSE, 0, 0);
        });
        // Blocks in the dialog's modal loop; the posted steps run from its idle points.
        BOOL r = ChooseColorA(&cc);
        *done = true;
        return r;
    }
    HWND owner = nullptr;
    COLORREF custom[16];
    ModalWatchdog modalWatchdog_{"a modal run of this test"};
};

// ---------------------------------------------------------------------------------------------
// Choosing, defining, cancelling.

TEST_F(ColorDialogTest, ChoosingABasicColourAndOkReturnsItModalOverTheOwner) {
    CHOOSECOLORA cc = make();
    bool ownerDisabled = false, found = false;
    BOOL ok = run(cc, {[&](HWND dlg) {
                           found = dlg != nullptr;
                           // Read from inside the modal loop: the owner is disabled only while the
                           // dialog is up.
                           ownerDisabled = !IsWindowEnabled(owner);
                           EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
                           clickCell(dlg, IDC_CC_BASIC, kRedCell);
                       },
                       [&](HWND dlg) {
                           EXPECT_TRUE(cellFramed(dlg, IDC_CC_BASIC, kRedCell));
                           // Enter presses the default OK button.
                           hl::Tap(VK_RETURN);
                       }});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(found);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(colorDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Activation goes back to the owner, and no custom slot changed because Add was never pressed.
    EXPECT_EQ(GetActiveWindow(), owner);
    for (COLORREF c : custom) EXPECT_EQ(c, kWhite);
}

TEST_F(ColorDialogTest, DefinedCustomColourIsExactAndOfferedAgain) {
    CHOOSECOLORA cc = make();
    BOOL ok = run(cc, {[](HWND dlg) {
                           // The define controls stay hidden in the small form until Define is
                           // pressed; after that Define itself is disabled.
                           EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_CC_RED)));
                           clickItem(dlg, IDC_CC_DEFINE);
                       },
                       [](HWND dlg) {
                           EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_CC_RED)));
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_CC_DEFINE)));
                           // One box per step, since typed characters only arrive with the next
                           // pump.
                           typeInto(dlg, IDC_CC_RED, "1");
                       },
                       [](HWND dlg) { typeInto(dlg, IDC_CC_GREEN, "2"); },
                       [](HWND dlg) { typeInto(dlg, IDC_CC_BLUE, "171"); },
                       [](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_BLUE), "171");
                           clickItem(dlg, IDC_CC_ADD);
                       },
                       [](HWND dlg) { clickItem(dlg, IDOK); }});
    ASSERT_TRUE(ok);
    // Exact values come back: typed RGB goes to the result without passing through HLS.
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 171));
    EXPECT_EQ(custom[0], RGB(1, 2, 171));
    for (int i = 1; i < 16; ++i) EXPECT_EQ(custom[i], kWhite) << i;

    // Next time the custom colour is there, and preselected when asked for.
    CHOOSECOLORA again = make(CC_RGBINIT, RGB(1, 2, 171));
    bool framed = false;
    ok = run(again, {[&](HWND dlg) {
                 framed = cellFramed(dlg, IDC_CC_CUSTOM, 0);
                 hl::Tap(VK_RETURN);
             }});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(framed);
    EXPECT_EQ(again.rgbResult, RGB(1, 2, 171));
}

TEST_F(ColorDialogTest, CancelEscAndCloseChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(HWND)> end;
    } cases[] = {
        {"esc", [](HWND) { hl::Tap(VK_ESCAPE); }},
        {"cancel button", [](HWND dlg) { clickItem(dlg, IDCANCEL); }},
        {"close", [](HWND dlg) { PostMessageA(dlg, WM_CLOSE, 0, 0); }},
    };
    // Each case selects red and presses Add before ending, yet the result and the custom array
    // must stay as given: both are written only on OK.
    for (auto& c : cases) {
        // CC_FULLOPEN makes Add available from the first step.
        CHOOSECOLORA cc = make(CC_FULLOPEN | CC_RGBINIT, RGB(10, 20, 30));
        BOOL ok = run(cc, {[](HWND dlg) { clickCell(dlg, IDC_CC_BASIC, kRedCell); },
                           [](HWND dlg) { clickItem(dlg, IDC_CC_ADD); }, c.end});
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.name;
        EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30)) << c.name;
        for (COLORREF k : custom) EXPECT_EQ(k, kWhite) << c.name;
        EXPECT_EQ(colorDialog(), nullptr) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
    }
}

TEST_F(ColorDialogTest, InitialColourIsPreselectedOnlyWithRgbInit) {
    // Slot 5 holds a colour that only the custom grid has, so the second case must frame a custom
    // cell.
    custom[5] = RGB(9, 8, 7);
    struct Case {
        DWORD flags;
        COLORREF init;
        int grid, cell;   // the framed cell, grid 0 for none
        COLORREF result;  // of OK without touching anything
    } cases[] = {
        {CC_RGBINIT, RGB(255, 0, 0), IDC_CC_BASIC, kRedCell, RGB(255, 0, 0)},
        {CC_RGBINIT, RGB(9, 8, 7), IDC_CC_CUSTOM, 5, RGB(9, 8, 7)},
        {CC_RGBINIT, RGB(1, 2, 3), 0, 0, RGB(1, 2, 3)},  // no cell holds it: the values still do
        {0, RGB(255, 0, 0), 0, 0, RGB(0, 0, 0)},
    };
    for (auto& c : cases) {
        CHOOSECOLORA cc = make(c.flags, c.init);
        std::vector<std::pair<int, int>> framed;
        std::string red;
        BOOL ok = run(cc, {[&](HWND dlg) {
                          // Scans all 48 basic and 16 custom cells; exactly one frame is expected,
                          // or none.
                          for (int id : {IDC_CC_BASIC, IDC_CC_CUSTOM})
                              for (int i = 0; i < (id == IDC_CC_BASIC ? 48 : 16); ++i)
                                  if (cellFramed(dlg, id, i)) framed.emplace_back(id, i);
                          red = itemText(dlg, IDC_CC_RED);
                          hl::Tap(VK_RETURN);
                      }});
        EXPECT_TRUE(ok);
        if (c.grid) {
            ASSERT_EQ(framed.size(), 1u) << std::hex << c.init;
            EXPECT_EQ(framed[0], std::make_pair(c.grid, c.cell));
        } else {
            EXPECT_TRUE(framed.empty()) << std::hex << c.init;
        }
        // The red box shows the red of the colour OK returns: 1 for RGB(1,2,3), and 0 when the
        // initial colour is ignored without CC_RGBINIT.
        EXPECT_EQ(red, std::to_string(GetRValue(c.result)));
        EXPECT_EQ(cc.rgbResult, c.result) << std::hex << c.init;
    }
}

TEST_F(ColorDialogTest, BadArgumentsFailWithTheirErrorAndShowNothing) {
    CHOOSECOLORA sizeSmall = make();
    // The size must match exactly: four bytes short or four over both fail.
    sizeSmall.lStructSize = sizeof(CHOOSECOLORA) - 4;
    CHOOSECOLORA sizeBig = make();
    sizeBig.lStructSize = sizeof(CHOOSECOLORA) + 4;
    CHOOSECOLORA noCustom = make();
    noCustom.lpCustColors = nullptr;
    CHOOSECOLORA badOwner = make();
    badOwner.hwndOwner = (HWND)(UINT_PTR)0x7654321;
    struct Case {
        CHOOSECOLORA* cc;
        DWORD error;
    } cases[] = {{&sizeSmall, CDERR_STRUCTSIZE},
                 {&sizeBig, CDERR_STRUCTSIZE},
                 {&noCustom, CDERR_INITIALIZATION},
                 {&badOwner, CDERR_DIALOGFAILURE},
                 {nullptr, CDERR_INITIALIZATION}};
    for (auto& c : cases) {
        bool shown = false;
        // Posted before the call, the step runs either in a dialog's loop or at RunUntilIdle
        // below, so it sees any dialog a failed call left open.
        hl::PostIdleStep([&] { shown = colorDialog() != nullptr; });
        EXPECT_FALSE(ChooseColorA(c.cc));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        hl::RunUntilIdle();
        EXPECT_FALSE(shown);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    // A good call clears the error.
    CHOOSECOLORA cc = make();
    // Cancel also returns FALSE, but with error 0, which tells it apart from a failure.
    EXPECT_FALSE(run(cc, {[](HWND) { hl::Tap(VK_ESCAPE); }}));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The framework's CColorDialog.

TEST_F(ColorDialogTest, FrameworkDialogFillsItsStructureAndRunsModally) {
    CColorDialog plain;
    EXPECT_EQ(plain.m_cc.lStructSize, sizeof(CHOOSECOLOR));
    EXPECT_EQ(plain.m_cc.Flags, 0u);
    EXPECT_EQ(plain.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    CColorDialog init(RGB(1, 2, 3), CC_FULLOPEN);
    // A non-zero initial colour adds CC_RGBINIT to the given flags; the plain dialog with colour 0
    // keeps flags 0.
    EXPECT_EQ(init.m_cc.Flags, DWORD(CC_FULLOPEN | CC_RGBINIT));
    EXPECT_EQ(init.GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(plain.IsKindOf(RUNTIME_CLASS(CCommonDialog)));

    CWnd* parent = CWnd::FromHandle(owner);
    CColorDialog dlg(0, 0, parent);
    bool ownerDisabled = false;
    hl::PostIdleStep([&] {
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_EQ(dlg.m_hWnd, colorDialog());
        // Called while the dialog runs, it changes the dialog's current colour, which OK then
        // returns.
        dlg.SetCurrentColor(RGB(0, 0, 255));  // while it runs: the dialog's colour
    });
    hl::PostIdleStep([] { hl::Tap(VK_RETURN); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 255));
    // After DoModal the handle is detached and the structure keeps the caller's flags, with no
    // hook left in it.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_cc.Flags, 0u);
    EXPECT_EQ(dlg.m_cc.lpfnHook, nullptr);

    CColorDialog before(0, 0, parent);
    // Called before DoModal, it sets the colour the dialog opens on, so the red cell starts
    // framed.
    before.SetCurrentColor(RGB(255, 0, 0));  // before it runs: opens on it, preselected
    bool framed = false;
    hl::PostIdleStep([&] {
        framed = cellFramed(colorDialog(), IDC_CC_BASIC, kRedCell);
        hl::Tap(VK_ESCAPE);
    });
    EXPECT_EQ(before.DoModal(), IDCANCEL);
    EXPECT_TRUE(framed);
    // Frees the temporary CWnd that FromHandle made for the owner.
    AfxDeleteTempObjects();
}

// The first dialog adds a colour to the framework's shared table; once it is destroyed, a new
// dialog must still show that colour in custom cell 0.
TEST_F(ColorDialogTest, FrameworkTableKeepsCustomColoursBetweenDialogs) {
    CWnd* parent = CWnd::FromHandle(owner);
    {
        CColorDialog dlg(0, CC_FULLOPEN, parent);
        hl::PostIdleStep([] { typeInto(colorDialog(), IDC_CC_RED, "1"); });
        hl::PostIdleStep([] { typeInto(colorDialog(), IDC_CC_GREEN, "2"); });
        hl::PostIdleStep([] { typeInto(colorDialog(), IDC_CC_BLUE, "171"); });
        hl::PostIdleStep([] { clickItem(colorDialog(), IDC_CC_ADD); });
        hl::PostIdleStep([] { clickItem(colorDialog(), IDOK); });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 171));
    }
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], RGB(1, 2, 171));
    CColorDialog next(0, 0, parent);
    COLORREF shown = 0;
    hl::PostIdleStep([&] {
        HWND d = colorDialog();
        RECT c = gridOf(d, IDC_CC_CUSTOM).Cell(0);
        // The centre pixel of custom cell 0 is the colour the grid draws there.
        shown = hl::WindowPixel(GetDlgItem(d, IDC_CC_CUSTOM), (c.left + c.right) / 2, (c.top + c.bottom) / 2);
        hl::Tap(VK_ESCAPE);
    });
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, RGB(1, 2, 171));
    AfxDeleteTempObjects();
}

}  // namespace

namespace {

// Pictures of both forms for a person to look at (build/screenshots), and every text of the dialog
// inside its control in the dialog's font.
TEST_F(ColorDialogTest, BothFormsShowTheirTextsWhole) {
    // Slot 0 holds a colour so the screenshots show a filled custom cell.
    custom[0] = RGB(1, 2, 171);
    // CC_SHOWHELP makes the help button visible, so its text is checked for fit too.
    CHOOSECOLORA cc = make(CC_SHOWHELP | CC_RGBINIT, RGB(128, 128, 192));
    std::string smallShot, fullShot;
    RECT smallRect{}, fullRect{};
    // Measures each visible child's text in the dialog's font, with '&' removed since the mnemonic
    // marker is not drawn; buttons get 8 pixels less room for their edges, and empty texts are
    // skipped.
    auto textsFit = [](HWND dlg) {
        HDC dc = GetDC(dlg);
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(dlg, WM_GETFONT, 0, 0));
        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c)) continue;
            char text[128] = "";
            GetWindowTextA(c, text, sizeof text);
            std::string shown;
            for (const char* p = text; *p; ++p)
                if (*p != '&') shown += *p;
            if (shown.empty()) continue;
            SIZE s{};
            GetTextExtentPoint32A(dc, shown.c_str(), int(shown.size()), &s);
            RECT rc;
            GetClientRect(c, &rc);
            char cls[32] = "";
            GetClassNameA(c, cls, sizeof cls);
            int room = rc.right - (std::string(cls) == "Button" ? 8 : 0);
            EXPECT_LE(s.cx, room) << shown;
        }
        // The old font goes back before the DC is released.
        SelectObject(dc, old);
        ReleaseDC(dlg, dc);
    };
    BOOL ok = run(cc, {[&](HWND dlg) {
                           char title[32] = "";
                           GetWindowTextA(dlg, title, sizeof title);
                           EXPECT_STREQ(title, "颜色");
                           EXPECT_EQ(itemText(dlg, IDC_CC_BASIC_LABEL), "基本颜色(&B):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_CUSTOM_LABEL), "自定义颜色(&C):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_DEFINE), "规定自定义颜色(&D) >>");
                           EXPECT_EQ(itemText(dlg, IDOK), "确定");
                           EXPECT_EQ(itemText(dlg, IDCANCEL), "取消");
                           EXPECT_EQ(itemText(dlg, IDC_CC_HELP), "帮助");
                           textsFit(dlg);
                           GetWindowRect(dlg, &smallRect);
                           smallShot = hl::SaveWindowScreenshot(dlg, "colordlg_small.png");
                           hl::SaveScreenshot("colordlg_over_owner.png");
                           clickItem(dlg, IDC_CC_DEFINE);
                       },
                       [&](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_ADD), "添加到自定义颜色(&A)");
                           EXPECT_EQ(itemText(dlg, IDC_CC_HUE_LABEL), "色调(&E):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_SAT_LABEL), "饱和度(&S):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_LUM_LABEL), "亮度(&L):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_RED_LABEL), "红(&R):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_GREEN_LABEL), "绿(&G):");
                           EXPECT_EQ(itemText(dlg, IDC_CC_BLUE_LABEL), "蓝(&U):");
                           // The two sample labels are read as one text.
                           EXPECT_EQ(itemText(dlg, IDC_CC_SAMPLE_LEFT) + itemText(dlg, IDC_CC_SAMPLE_RIGHT),
                                     "颜色|纯色(&O)");
                           textsFit(dlg);
                           GetWindowRect(dlg, &fullRect);
                           fullShot = hl::SaveWindowScreenshot(dlg, "colordlg_full.png");
                           hl::Tap(VK_ESCAPE);
                       }});
    EXPECT_FALSE(ok);
    EXPECT_NE(smallShot, "");
    EXPECT_NE(fullShot, "");
    // The full form is wider than twice the small one less 40 pixels, and no taller.
    EXPECT_GT(fullRect.right - fullRect.left, 2 * (smallRect.right - smallRect.left) - 40);
    EXPECT_EQ(fullRect.bottom - fullRect.top, smallRect.bottom - smallRect.top);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Keyboard, edit boxes, spectrum and luminance bar.

TEST_F(ColorDialogTest, ArrowsMoveInsideTheGridsAndTabMovesBetweenThem) {
    // Tab to the custom grid then Down lands on cell 8, and OK must return the colour held there.
    custom[8] = RGB(7, 7, 7);
    CHOOSECOLORA cc = make();
    BOOL ok = run(cc, {[](HWND dlg) {
                           EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_CC_BASIC));
                           // The following Right and Down reach cell 9: one column over, one row
                           // of eight down.
                           hl::Tap(VK_LEFT);  // already in the first column: stays
                       },
                       [](HWND) { hl::Tap(VK_RIGHT); }, [](HWND) { hl::Tap(VK_DOWN); },
                       [](HWND dlg) {
                           EXPECT_TRUE(cellFramed(dlg, IDC_CC_BASIC, 9));
                           // The value boxes follow the framed cell.
                           EXPECT_EQ(itemText(dlg, IDC_CC_GREEN), std::to_string(GetGValue(kBasicColors[9])));
                           hl::Tap(VK_TAB);
                       },
                       [](HWND dlg) {
                           EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_CC_CUSTOM));
                           hl::Tap(VK_DOWN);
                       },
                       [](HWND dlg) {
                           EXPECT_TRUE(cellFramed(dlg, IDC_CC_CUSTOM, 8));
                           // Selecting in one grid clears the other grid's frame.
                           EXPECT_FALSE(cellFramed(dlg, IDC_CC_BASIC, 9));
                           hl::Tap(VK_RETURN);
                       }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(cc.rgbResult, RGB(7, 7, 7));
}

TEST_F(ColorDialogTest, EditBoxesClampAndDriveEachOther) {
    CHOOSECOLORA cc = make(CC_FULLOPEN);
    // Out-of-range values clamp: red to 255, hue to 239, saturation to 240.
    BOOL ok = run(cc, {[](HWND dlg) { typeInto(dlg, IDC_CC_RED, "300"); },
                       [](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_RED), "255");
                           // Pure red sits at luminance 120, half of 240.
                           EXPECT_EQ(itemText(dlg, IDC_CC_LUM), "120");  // RGB(255,0,0)
                           typeInto(dlg, IDC_CC_HUE, "250");
                       },
                       [](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_HUE), "239");
                           typeInto(dlg, IDC_CC_HUE, "80");
                       },
                       [](HWND dlg) {
                           // Hue 80 at full saturation and half luminance is pure green.
                           EXPECT_EQ(itemText(dlg, IDC_CC_RED), "0");
                           EXPECT_EQ(itemText(dlg, IDC_CC_GREEN), "255");
                           EXPECT_EQ(itemText(dlg, IDC_CC_BLUE), "0");
                           typeInto(dlg, IDC_CC_SAT, "999");
                       },
                       [](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_SAT), "240");
                           hl::Tap(VK_RETURN);
                       }});
    EXPECT_TRUE(ok);
    EXPECT_EQ(cc.rgbResult, RGB(0, 255, 0));
}

TEST_F(ColorDialogTest, SpectrumAndLuminanceBarPickTheColourAndMoveTheirMarkers) {
    CHOOSECOLORA cc = make(CC_FULLOPEN | CC_RGBINIT, RGB(255, 0, 0));
    int hue = 0, lum = 0;
    BOOL ok = run(cc, {[&](HWND dlg) {
                           RECT rc;
                           GetClientRect(GetDlgItem(dlg, IDC_CC_SPECTRUM), &rc);
                           // The drawing area is inset 2 pixels on each side, so maps use the size
                           // less 4 and clicks add 2.
                           int w = rc.right - 4, h = rc.bottom - 4;
                           int x = HueToX(80, w), y = LevelToY(200, h);
                           // The hue is read back from the pixel, since 240 hues over fewer pixels
                           // can move it by a step.
                           hue = XToHue(x, w);
                           POINT p = onItem(dlg, IDC_CC_SPECTRUM, 2 + x, 2 + y);
                           hl::Click(p.x, p.y);
                       },
                       [&](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_HUE), std::to_string(hue));
                           EXPECT_EQ(itemText(dlg, IDC_CC_SAT), "200");
                           EXPECT_EQ(itemText(dlg, IDC_CC_LUM), "120");
                           // The cross: black arms left and right of the point, open in the middle.
                           HWND spec = GetDlgItem(dlg, IDC_CC_SPECTRUM);
                           RECT rc;
                           GetClientRect(spec, &rc);
                           int cx = 2 + HueToX(hue, rc.right - 4), cy = 2 + LevelToY(200, rc.bottom - 4);
                           // Black pixels 6 to each side of the point and a non-black centre show
                           // the cross is drawn there.
                           EXPECT_EQ(hl::WindowPixel(spec, cx - 6, cy), kBlack);
                           EXPECT_EQ(hl::WindowPixel(spec, cx + 6, cy), kBlack);
                           EXPECT_NE(hl::WindowPixel(spec, cx, cy), kBlack);
                           // The luminance bar, at a quarter.
                           HWND bar = GetDlgItem(dlg, IDC_CC_LUMBAR);
                           GetClientRect(bar, &rc);
                           int y = 2 + LevelToY(60, rc.bottom - 4);
                           // Same read-back for the bar: the level the clicked row stands for.
                           lum = YToLevel(y - 2, rc.bottom - 4);
                           POINT p = onItem(dlg, IDC_CC_LUMBAR, 4, y);
                           hl::Click(p.x, p.y);
                       },
                       [&](HWND dlg) {
                           EXPECT_EQ(itemText(dlg, IDC_CC_LUM), std::to_string(lum));
                           HWND bar = GetDlgItem(dlg, IDC_CC_LUMBAR);
                           RECT rc;
                           GetClientRect(bar, &rc);
                           int y = 2 + LevelToY(lum, rc.bottom - 4);
                           // The marker is drawn at the bar's right edge on the level's row, and
                           // not 12 rows above it.
                           EXPECT_EQ(hl::WindowPixel(bar, rc.right - 2, y), kBlack);  // the arrow
                           EXPECT_NE(hl::WindowPixel(bar, rc.right - 2, y - 12), kBlack);
                           hl::Tap(VK_RETURN);
                       }});
    EXPECT_TRUE(ok);
    // Here the result goes through HLS, since it was picked by hue, luminance and saturation.
    EXPECT_EQ(cc.rgbResult, HlsToRgb(Hls{hue, lum, 200}));
}

// ---------------------------------------------------------------------------------------------
// Flags, help, hooks, resources.

TEST_F(ColorDialogTest, FlagsShapeTheDialog) {
    // Help shows only with CC_SHOWHELP; Define is disabled when CC_PREVENTFULLOPEN forbids the
    // full form or CC_FULLOPEN has already opened it.
    struct Case {
        DWORD flags;
        bool help, defineEnabled, fullAfterDefine;
    } cases[] = {
        {0, false, true, true},
        {CC_SHOWHELP, true, true, true},
        {CC_PREVENTFULLOPEN, false, false, false},
        {CC_FULLOPEN, false, false, true},
    };
    for (auto& c : cases) {
        CHOOSECOLORA cc = make(c.flags);
        bool full = false;
        BOOL ok = run(cc, {[&](HWND dlg) {
                          HWND help = GetDlgItem(dlg, IDC_CC_HELP);
                          EXPECT_EQ(bool(IsWindowVisible(help)), c.help) << c.flags;
                          EXPECT_EQ(bool(IsWindowEnabled(help)), c.help) << c.flags;
                          EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(dlg, IDC_CC_DEFINE))), c.defineEnabled)
                              << c.flags;
                          EXPECT_EQ(bool(IsWindowVisible(GetDlgItem(dlg, IDC_CC_SPECTRUM))),
                                    bool(c.flags & CC_FULLOPEN))
                              << c.flags;
                          // Sent as commands, so they reach the dialog whether or not the buttons
                          // are shown or enabled.
                          SendMessageA(dlg, WM_COMMAND, IDC_CC_DEFINE, 0);
                          SendMessageA(dlg, WM_COMMAND, IDC_CC_HELP, 0);
                          full = IsWindowVisible(GetDlgItem(dlg, IDC_CC_SPECTRUM));
                          hl::Tap(VK_ESCAPE);
                      }});
        EXPECT_FALSE(ok);
        EXPECT_EQ(full, c.fullAfterDefine) << c.flags;
    }
    // Four cases with one Help command each, so the count holds even where the button is hidden.
    EXPECT_EQ(g_helpRequests, 4);  // the owner hears of every Help command
}

// The static counter is reset on WM_INITDIALOG, so each dialog refuses only its first OK; a
// non-zero return to the OK message keeps the dialog open.
UINT_PTR CALLBACK refusingHook(HWND, UINT msg, WPARAM, LPARAM lp) {
    static int refusals = 0;
    if (msg == WM_INITDIALOG) {
        refusals = 0;
        // At WM_INITDIALOG the hook's lParam is the caller's CHOOSECOLORA.
        auto* cc = reinterpret_cast<CHOOSECOLORA*>(lp);
        cc->lCustData = 1;  // the hook got the caller's structure
        return TRUE;
    }
    if (msg == RegisterWindowMessageA(COLOROKSTRINGA)) return refusals++ == 0;  // refuses the first OK
    return 0;
}

TEST_F(ColorDialogTest, HookSeesTheStructureAndMayRefuseOkAndTemplatesFallBack) {
    CHOOSECOLORA cc = make(CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_RGBINIT, RGB(255, 0, 0));
    cc.lpfnHook = refusingHook;
    // A template name that exists nowhere still yields the standard dialog.
    cc.lpTemplateName = "NO_SUCH_TEMPLATE";
    bool stillOpen = false;
    // Picks basic cell 0, presses Enter (refused), sees the dialog still open, then presses Enter
    // again.
    BOOL ok = run(cc, {[](HWND dlg) { clickCell(dlg, IDC_CC_BASIC, 0); }, [](HWND) { hl::Tap(VK_RETURN); },
                       [&](HWND dlg) {
                           stillOpen = dlg != nullptr;
                           hl::Tap(VK_RETURN);
                       }});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(cc.lCustData, 1);
    EXPECT_EQ(cc.rgbResult, kBasicColors[0]);

    // A hook flag without a hook is ignored.
    CHOOSECOLORA noHook = make(CC_ENABLEHOOK);
    // CC_ENABLEHOOK with a null lpfnHook still opens and returns OK.
    EXPECT_TRUE(run(noHook, {[](HWND) { hl::Tap(VK_RETURN); }}));
}

TEST_F(ColorDialogTest, OpeningAndClosingLeaksNoGdiObjects) {
    // Each round opens the full form, clicks the spectrum and cancels.
    auto round = [this] {
        CHOOSECOLORA cc = make(CC_FULLOPEN);
        run(cc, {[](HWND dlg) { clickItem(dlg, IDC_CC_SPECTRUM); }, [](HWND) { hl::Tap(VK_ESCAPE); }});
    };
    // One round runs before counting, so objects made once and kept are not counted as leaks.
    round();
    DWORD before = W32GetGdiObjectCount(0);
    round();
    round();
    EXPECT_EQ(W32GetGdiObjectCount(0), before);
}

// ---------------------------------------------------------------------------------------------
// The colour model and the maps (values as the Windows colour dialog shows them).

TEST(ColorMath, HlsOfKnownColours) {
    // Values are on the 0..240 scale; greys have saturation 0 and show hue 160.
    struct Case {
        COLORREF rgb;
        Hls hls;
    } cases[] = {
        {RGB(255, 0, 0), {0, 120, 240}},     {RGB(0, 255, 0), {80, 120, 240}},
        {RGB(0, 0, 255), {160, 120, 240}},   {RGB(255, 255, 0), {40, 120, 240}},
        {RGB(0, 0, 0), {160, 0, 0}},         {RGB(255, 255, 255), {160, 240, 0}},
        {RGB(128, 128, 128), {160, 120, 0}}, {RGB(255, 128, 128), {0, 180, 240}},
    };
    for (auto& c : cases) {
        Hls v = RgbToHls(c.rgb);
        EXPECT_EQ(v.h, c.hls.h) << std::hex << c.rgb;
        EXPECT_EQ(v.l, c.hls.l) << std::hex << c.rgb;
        EXPECT_EQ(v.s, c.hls.s) << std::hex << c.rgb;
    }
    // These colours also go back to RGB exactly.
    for (auto& c : cases) EXPECT_EQ(HlsToRgb(c.hls), c.rgb) << std::hex << c.rgb;
    // HLS on the 0..240 scale is coarser than RGB: every basic colour comes back within two steps
    // per channel (which is why typed RGB values never take this detour).
    for (COLORREF c : kBasicColors) {
        COLORREF back = HlsToRgb(RgbToHls(c));
        EXPECT_LE(std::abs(int(GetRValue(back)) - int(GetRValue(c))), 2) << std::hex << c;
        EXPECT_LE(std::abs(int(GetGValue(back)) - int(GetGValue(c))), 2) << std::hex << c;
        EXPECT_LE(std::abs(int(GetBValue(back)) - int(GetBValue(c))), 2) << std::hex << c;
    }
}

TEST(ColorMath, ValuePixelMapsHitTheEdgesAndInvert) {
    // Hue 0 maps to the left column and 239 to the right; level 240 is the top row and 0 the
    // bottom.
    const int w = 206, h = 170;
    EXPECT_EQ(HueToX(0, w), 0);
    EXPECT_EQ(HueToX(239, w), w - 1);
    EXPECT_EQ(LevelToY(240, h), 0);
    EXPECT_EQ(LevelToY(0, h), h - 1);
    // 240 hues over 206 pixels share some pixels, so hue comes back only within one step, while
    // each of the 170 rows maps to a level that returns to the same row.
    for (int hue = 0; hue <= 239; ++hue) EXPECT_LE(std::abs(XToHue(HueToX(hue, w), w) - hue), 1) << hue;
    for (int y = 0; y < h; ++y) EXPECT_EQ(LevelToY(YToLevel(y, h), h), y) << y;
    // Points outside clamp: left of the area gives hue 0, below it level 0.
    EXPECT_EQ(XToHue(-5, w), 0);
    EXPECT_EQ(YToLevel(h + 5, h), 0);

    // 210/8 gives 26 and 129/6 gives 21 after truncation, leaving 2 and 3 pixels beyond the last
    // cells.
    Grid g{8, 6, 210, 129};  // cells of 26 x 21
    EXPECT_EQ(g.HitTest({25, 20}), 0);
    EXPECT_EQ(g.HitTest({26, 20}), 1);
    EXPECT_EQ(g.HitTest({25, 21}), 8);
    // x 208 is past the eighth column and y 126 past the sixth row, so both miss though they lie
    // inside the control.
    EXPECT_EQ(g.HitTest({8 * 26, 0}), -1);
    EXPECT_EQ(g.HitTest({0, 6 * 21}), -1);
    EXPECT_EQ(g.HitTest({-1, 0}), -1);
    // Moves stop at the grid's edges; Home and End go to the start and end of the cell's row, so
    // from 9 they give 8 and 15.
    EXPECT_EQ(g.Move(0, VK_UP), 0);
    EXPECT_EQ(g.Move(7, VK_RIGHT), 7);
    EXPECT_EQ(g.Move(47, VK_DOWN), 47);
    EXPECT_EQ(g.Move(9, VK_HOME), 8);
    EXPECT_EQ(g.Move(9, VK_END), 15);
}

}  // namespace
