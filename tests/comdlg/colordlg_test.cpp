// The colour dialog on the headless display, driven as a user drives it (clicks, keys, typing from
// idle steps of its modal loop), through ChooseColorA and through the framework's CColorDialog;
// plus the colour model and the value-to-pixel maps it draws with.
#include <afxdlgs.h>
#include <gtest/gtest.h>

#include "backend/headless/headless.h"
#include "comdlg/colormath.h"
#include "../res/colordlg.h"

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
const int kRedCell = 8;  // RGB(255,0,0) in the basic grid

HWND colorDialog() { return FindWindowA(nullptr, "颜色"); }

std::string itemText(HWND dlg, int id) {
    char buf[128] = "";
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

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

void clickItem(HWND dlg, int id) {
    RECT rc;
    GetClientRect(GetDlgItem(dlg, id), &rc);
    POINT p = onItem(dlg, id, rc.right / 2, rc.bottom / 2);
    hl::Click(p.x, p.y);
}

void clickCell(HWND dlg, int id, int index) {
    RECT c = gridOf(dlg, id).Cell(index);
    POINT p = onItem(dlg, id, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
    hl::Click(p.x, p.y);
}

// True when the cell wears the selection frame (a black line one pixel inside the cell).
bool cellFramed(HWND dlg, int id, int index) {
    RECT c = gridOf(dlg, id).Cell(index);
    return hl::WindowPixel(GetDlgItem(dlg, id), c.left + 1, (c.top + c.bottom) / 2) == kBlack;
}

// Gives an edit box the focus the way Tab does (its text selected) and types over it. The typed
// characters arrive with the next pump, so one step types into one box.
void typeInto(HWND dlg, int id, const std::string& text) {
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, id), TRUE);
    hl::Type(text);
}

class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        for (auto& c : custom) c = kWhite;
        COLORREF* saved = CColorDialog::GetSavedCustomColors();
        for (int i = 0; i < 16; ++i) saved[i] = kWhite;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ColorDlgTestOwner";
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "ColorDlgTestOwner", "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400,
                                nullptr, nullptr, nullptr, nullptr);
        SetActiveWindow(owner);
        hl::RunUntilIdle();
    }
    void TearDown() override {
        if (IsWindow(owner)) DestroyWindow(owner);
    }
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
        for (auto& s : steps) hl::PostIdleStep([s] { s(colorDialog()); });
        auto done = std::make_shared<bool>(false);
        hl::PostIdleStep([done] {
            if (*done) return;
            ADD_FAILURE() << "the colour dialog is still open after the last step";
            PostMessageA(colorDialog(), WM_CLOSE, 0, 0);
        });
        BOOL r = ChooseColorA(&cc);
        *done = true;
        return r;
    }
    HWND owner = nullptr;
    COLORREF custom[16];
};

// ---------------------------------------------------------------------------------------------
// Choosing, defining, cancelling.

TEST_F(ColorDialogTest, ChoosingABasicColourAndOkReturnsItModalOverTheOwner) {
    CHOOSECOLORA cc = make();
    bool ownerDisabled = false, found = false;
    BOOL ok = run(cc, {[&](HWND dlg) {
                           found = dlg != nullptr;
                           ownerDisabled = !IsWindowEnabled(owner);
                           EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
                           clickCell(dlg, IDC_CC_BASIC, kRedCell);
                       },
                       [&](HWND dlg) {
                           EXPECT_TRUE(cellFramed(dlg, IDC_CC_BASIC, kRedCell));
                           hl::Tap(VK_RETURN);
                       }});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(found);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(colorDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    for (COLORREF c : custom) EXPECT_EQ(c, kWhite);
}

TEST_F(ColorDialogTest, DefinedCustomColourIsExactAndOfferedAgain) {
    CHOOSECOLORA cc = make();
    BOOL ok = run(cc, {[](HWND dlg) {
                           EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_CC_RED)));
                           clickItem(dlg, IDC_CC_DEFINE);
                       },
                       [](HWND dlg) {
                           EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_CC_RED)));
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_CC_DEFINE)));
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
    for (auto& c : cases) {
        CHOOSECOLORA cc = make(CC_FULLOPEN | CC_RGBINIT, RGB(10, 20, 30));
        BOOL ok = run(cc, {[](HWND dlg) { clickCell(dlg, IDC_CC_BASIC, kRedCell); },
                           [](HWND dlg) { clickItem(dlg, IDC_CC_ADD); },
                           c.end});
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.name;
        EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30)) << c.name;
        for (COLORREF k : custom) EXPECT_EQ(k, kWhite) << c.name;
        EXPECT_EQ(colorDialog(), nullptr) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
    }
}

TEST_F(ColorDialogTest, InitialColourIsPreselectedOnlyWithRgbInit) {
    custom[5] = RGB(9, 8, 7);
    struct Case {
        DWORD flags;
        COLORREF init;
        int grid, cell;  // the framed cell, grid 0 for none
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
        EXPECT_EQ(red, std::to_string(GetRValue(c.result)));
        EXPECT_EQ(cc.rgbResult, c.result) << std::hex << c.init;
    }
}

TEST_F(ColorDialogTest, BadArgumentsFailWithTheirErrorAndShowNothing) {
    CHOOSECOLORA sizeSmall = make();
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
        hl::PostIdleStep([&] { shown = colorDialog() != nullptr; });
        EXPECT_FALSE(ChooseColorA(c.cc));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        hl::RunUntilIdle();
        EXPECT_FALSE(shown);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    // A good call clears the error.
    CHOOSECOLORA cc = make();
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
    EXPECT_EQ(init.m_cc.Flags, DWORD(CC_FULLOPEN | CC_RGBINIT));
    EXPECT_EQ(init.GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(plain.IsKindOf(RUNTIME_CLASS(CCommonDialog)));

    CWnd* parent = CWnd::FromHandle(owner);
    CColorDialog dlg(0, 0, parent);
    bool ownerDisabled = false;
    hl::PostIdleStep([&] {
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_EQ(dlg.m_hWnd, colorDialog());
        dlg.SetCurrentColor(RGB(0, 0, 255));  // while it runs: the dialog's colour
    });
    hl::PostIdleStep([] { hl::Tap(VK_RETURN); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 255));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_cc.Flags, 0u);
    EXPECT_EQ(dlg.m_cc.lpfnHook, nullptr);

    CColorDialog before(0, 0, parent);
    before.SetCurrentColor(RGB(255, 0, 0));  // before it runs: opens on it, preselected
    bool framed = false;
    hl::PostIdleStep([&] {
        framed = cellFramed(colorDialog(), IDC_CC_BASIC, kRedCell);
        hl::Tap(VK_ESCAPE);
    });
    EXPECT_EQ(before.DoModal(), IDCANCEL);
    EXPECT_TRUE(framed);
    AfxDeleteTempObjects();
}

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
        shown = hl::WindowPixel(GetDlgItem(d, IDC_CC_CUSTOM), (c.left + c.right) / 2, (c.top + c.bottom) / 2);
        hl::Tap(VK_ESCAPE);
    });
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, RGB(1, 2, 171));
    AfxDeleteTempObjects();
}

}  // namespace
