// The tooltip's timing, and a screenshot of a window holding every control.
#include "ctl_fixture.h"

using namespace ctltest;

namespace {

// Only hwnd, message and lParam are filled in. lParam carries client coordinates of `from`, and
// every other MSG field stays zero.
void Relay(HWND tip, HWND from, UINT msg, int x, int y) {
    MSG m = {};
    m.hwnd = from;
    m.message = msg;
    m.lParam = MAKELPARAM(x, y);
    SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
}

// The pointer moves to client point (x, y) of `from`, which relays the move.
void Hover(HWND tip, HWND from, int x, int y) {
    // The display's pointer is moved before the relay, so the tip can read a real pointer position
    // that agrees with the relayed move.
    POINT pt = {x, y};
    ClientToScreen(from, &pt);
    w32::headless::MovePointer(pt.x, pt.y);
    w32::headless::RunUntilIdle();
    Relay(tip, from, WM_MOUSEMOVE, x, y);
}

// The display's clock is advanced before running, so any tip timer that falls due within `ms`
// fires.
void Wait(unsigned ms) {
    w32::headless::AdvanceClock(ms);
    w32::headless::RunUntilIdle();
}

}  // namespace

// The tool has no uFlags, so uId 1 is a plain id and `rect` is the hot area in parent_'s client
// coordinates. TTS_ALWAYSTIP lets the tip show whether or not its owner is active.
TEST_F(ControlsTest, TooltipShowsAfterTheDelayNearThePointerAndHidesOnLeaveOrClick) {
    HWND tip =
        CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    char text[] = "http://example.com/";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = parent_;
    ti.uId = 1;
    ti.rect = {100, 100, 200, 150};
    ti.lpszText = text;
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);

    Hover(tip, parent_, 120, 120);
    // With the 500 ms initial delay, 499 ms is one short and the next millisecond shows the tip.
    Wait(499);
    EXPECT_FALSE(IsWindowVisible(tip));
    Wait(1);
    ASSERT_TRUE(IsWindowVisible(tip));
    EXPECT_TRUE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    POINT cursor = Screen(parent_, 120, 120);
    RECT wr;
    GetWindowRect(tip, &wr);
    // The tip's left edge sits at the pointer's x, and its top lies within 32 pixels below the
    // pointer.
    EXPECT_EQ(wr.left, cursor.x);
    EXPECT_GT(wr.top, cursor.y);
    EXPECT_LT(wr.top, cursor.y + 32);
    // A loose size check: more than 4 pixels per character of the text.
    EXPECT_GT(wr.right - wr.left, 4 * (int)strlen(text));  // the text fits in it
    // A point 2 pixels inside the corner must show the tooltip background colour.
    EXPECT_EQ(w32::headless::ScreenPixel(wr.left + 2, wr.top + 2), GetSysColor(COLOR_INFOBK));

    // The lookup is by hwnd plus uId. The tip copies the tool's text into the caller's 80-byte
    // buffer and fills in the rect it was given.
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    info.hwnd = parent_;
    info.uId = 1;
    char infoText[80] = {};
    info.lpszText = infoText;
    EXPECT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&info));
    EXPECT_STREQ(infoText, text);
    EXPECT_EQ(info.rect.left, 100);
    EXPECT_EQ(info.rect.bottom, 150);
    EXPECT_TRUE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, 0));
    // No tool with id 2 is registered, so the lookup fails.
    info.uId = 2;
    EXPECT_FALSE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&info));

    // Moving within the tool keeps it; leaving it hides it at once.
    Hover(tip, parent_, 150, 140);
    EXPECT_TRUE(IsWindowVisible(tip));
    Hover(tip, parent_, 300, 300);
    EXPECT_FALSE(IsWindowVisible(tip));

    // Leaving without any relayed message is noticed too.
    Hover(tip, parent_, 120, 120);
    Wait(500);
    ASSERT_TRUE(IsWindowVisible(tip));
    POINT away = Screen(parent_, 400, 400);
    w32::headless::MovePointer(away.x, away.y);
    // No relay follows the move, yet within 150 ms of the display's clock the tip finds the
    // pointer gone.
    Wait(150);
    EXPECT_FALSE(IsWindowVisible(tip));

    // A click hides it, and it stays away while the pointer stays.
    Hover(tip, parent_, 120, 120);
    Wait(500);
    ASSERT_TRUE(IsWindowVisible(tip));
    Relay(tip, parent_, WM_LBUTTONDOWN, 120, 120);
    EXPECT_FALSE(IsWindowVisible(tip));
    // Moving one pixel within the same tool, even for four times the delay, does not bring the tip
    // back after the click.
    Hover(tip, parent_, 121, 120);
    Wait(2000);
    EXPECT_FALSE(IsWindowVisible(tip));

    // New text; a deleted tool or an inactive tip shows nothing.
    char newText[] = "mailto:someone@example.com";
    ti.lpszText = newText;
    // The tool is found by the same hwnd and uId. TTM_GETTEXTA takes the buffer size in wParam.
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
    char buf[80] = {};
    TOOLINFOA q = ti;
    q.lpszText = buf;
    SendMessageA(tip, TTM_GETTEXTA, sizeof(buf), (LPARAM)&q);
    EXPECT_STREQ(buf, newText);
    // While inactive, hovering out and back in and waiting twice the delay shows nothing.
    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    Hover(tip, parent_, 300, 300);
    Hover(tip, parent_, 120, 120);
    Wait(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
    SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
    // The tip is active again, but with its only tool deleted the same hover shows nothing.
    SendMessageA(tip, TTM_DELTOOLA, 0, (LPARAM)&ti);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    Hover(tip, parent_, 300, 300);
    Hover(tip, parent_, 120, 120);
    Wait(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

// With TTF_IDISHWND, uId is the button's handle. TTF_SUBCLASS makes the tip watch the button's
// mouse messages itself, so this test relays nothing.
TEST_F(ControlsTest, TooltipWithSubclassSeesTheToolsMouseByItself) {
    HWND button = Child("Button", "tool", BS_PUSHBUTTON, 50, 50, 80, 24, 600);
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, parent_, nullptr, nullptr,
                               nullptr);
    char text[] = "subclassed";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent_;
    ti.uId = (UINT_PTR)button;
    ti.lpszText = text;
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
    MoveTo(button, 10, 10);
    Wait(500);
    EXPECT_TRUE(IsWindowVisible(tip));
    MoveTo(parent_, 300, 300);
    Wait(150);
    EXPECT_FALSE(IsWindowVisible(tip));
    // The button still works as before, and works on after the tip is gone.
    Clear();
    Click(button, 10, 10);
    EXPECT_EQ(Commands(), (std::vector<UINT>{BN_CLICKED}));
    DestroyWindow(tip);
    Clear();
    Click(button, 10, 10);
    EXPECT_EQ(Commands(), (std::vector<UINT>{BN_CLICKED}));
}

// Builds one window holding every control for the screenshots. The owner-draw button is kept only
// so that it appears in the picture.
TEST_F(ControlsTest, ScreenshotOfEveryControl) {
    HWND push = Child("Button", "Push", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 1);
    Child("Button", "默认", BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 10, 80, 24, 2);
    HWND od = Child("Button", "owner", BS_OWNERDRAW, 190, 10, 80, 24, 3);
    (void)od;
    HWND check =
        Child("Button", "将窗口置于最上层", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP, 10, 44, 130, 18, 4);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    Child("Button", "unchecked", BS_CHECKBOX, 150, 44, 100, 18, 5);
    HWND radio = Child("Button", "radio", BS_AUTORADIOBUTTON | WS_GROUP, 260, 44, 80, 18, 6);
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    Child("Button", "disabled", BS_PUSHBUTTON | WS_DISABLED, 350, 10, 80, 24, 7);
    Child("Button", "提示:", BS_GROUPBOX, 10, 70, 300, 90, 8);
    Child("Static", "A static text that is long enough to wrap onto a second line.", SS_LEFT, 20, 88, 140, 30,
          9);
    Child("Static", "centred", SS_CENTER, 170, 88, 120, 14, 10);
    Child("Static", "", SS_BLACKFRAME, 170, 108, 120, 40, 11);
    HWND icon = Child("Static", "", SS_ICON, 320, 80, 32, 32, 12);
    SendMessageA(icon, STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_INFORMATION), 0);
    HWND edit = Child("Edit", "#FF8000", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 170, 140, 22, 13);
    Child("Edit", "RGB(255,128,0)", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 160, 170, 140, 22, 14);
    HWND lb = Child("ListBox", "", LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER, 320,
                    120, 150, 72, 15);
    for (const char* s :
         {"Tintora.exe 1.0", "win32 platform", "afx framework", "grabhook", "colour", "palette"})
        SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
    SendMessageA(lb, LB_SETCURSEL, 1, 0);
    HWND tb = Child(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 10, 205, 282, 40, 16);
    // Both trackbars run 0..255. Ticks every 32 put marks at 0, 32, …, 224, and the two thumbs sit
    // at 128 and 200.
    SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
    SendMessageA(tb, TBM_SETTICFREQ, 32, 0);
    SendMessageA(tb, TBM_SETPOS, TRUE, 128);
    HWND tb2 = Child(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 10, 250, 282, 29, 17);
    SendMessageA(tb2, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
    SendMessageA(tb2, TBM_SETPOS, TRUE, 200);
    Child(TRACKBAR_CLASSA, "", TBS_VERT | TBS_LEFT, 480, 10, 40, 200, 18);
    // Focusing the edit and selecting characters 1..4 makes the selection highlight part of the
    // picture.
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 1, 4);
    Idle();
    std::string path = w32::headless::SaveWindowScreenshot(parent_, "ctl_all_controls.png");
    // A non-empty path is taken as a saved file.
    EXPECT_FALSE(path.empty());
    // Painting everything again, frames included, leaves no GDI object behind.
    const int kinds[] = {OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_FONT, OBJ_BITMAP, OBJ_REGION};
    std::vector<DWORD> before;
    for (int k : kinds) before.push_back(W32GetGdiObjectCount(k));
    RedrawWindow(parent_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Idle();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(W32GetGdiObjectCount(kinds[i]), before[i]) << "object type " << kinds[i];
    // With a tip over the push button, on the whole screen.
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, parent_, nullptr, nullptr,
                               nullptr);
    char tipText[] = "一个提示 (tooltip)";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent_;
    ti.uId = (UINT_PTR)push;
    ti.lpszText = tipText;
    SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
    MoveTo(push, 40, 12);
    Wait(500);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_FALSE(w32::headless::SaveScreenshot("ctl_all_controls_screen.png").empty());
    // Spot checks: the default button's black frame, the edit's white field, the selected list item.
    POINT def = Screen(parent_, 100, 20);
    EXPECT_EQ(w32::headless::ScreenPixel(def.x, def.y), RGB(0, 0, 0));
    // The edit's text, 7 characters of 6 pixels plus the 2-pixel margin, ends at x = 44. Client x
    // = 100 is therefore plain field, away from the selection.
    POINT field = Screen(edit, 100, 2);
    EXPECT_EQ(w32::headless::ScreenPixel(field.x, field.y), GetSysColor(COLOR_WINDOW));
    int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
    // y = h + h/2 is the middle of row 1, the item LB_SETCURSEL selected.
    POINT sel = Screen(lb, 100, h + h / 2);
    EXPECT_EQ(w32::headless::ScreenPixel(sel.x, sel.y), GetSysColor(COLOR_HIGHLIGHT));
}
