// Buttons and statics: what the parent hears for each user action.
#include "ctl_fixture.h"

#include <functional>

using namespace ctltest;

namespace {

// One row of the notification table: the name labels a failure, the style goes to Child, act
// drives input at the new button, and expect lists the WM_COMMAND codes in order.
struct ButtonCase {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<UINT> expect;
};

}  // namespace

TEST_F(ControlsTest, ButtonNotificationsForEachUserAction) {
    const ButtonCase cases[] = {
        {"click", BS_PUSHBUTTON, [](HWND b) { Click(b, 10, 10); }, {BN_CLICKED}},
        {"release outside",
         BS_PUSHBUTTON,
         [](HWND b) {
             Press(b, 10, 10);
             // Drags 200 pixels right, past the 80-wide button, so the release happens outside and
             // no BN_CLICKED is expected.
             MoveTo(b, 200, 10);
             Release();
         },
         {}},
        {"out and back in",
         BS_PUSHBUTTON,
         [](HWND b) {
             Press(b, 10, 10);
             MoveTo(b, 200, 10);
             // Returning inside before the release restores the click.
             MoveTo(b, 20, 12);
             Release();
         },
         {BN_CLICKED}},
        {"BS_NOTIFY click",
         BS_PUSHBUTTON | BS_NOTIFY,
         [](HWND b) { Click(b, 10, 10); },
         {BN_SETFOCUS, BN_HILITE, BN_UNHILITE, BN_CLICKED}},
        {"space",
         BS_PUSHBUTTON,
         [](HWND b) {
             SetFocus(b);
             Idle();
             // Drops whatever focusing produced, so only the key's notifications are compared.
             ControlsTest::log().clear();
             // The space bar clicks a focused push button the same as the mouse does.
             Tap(VK_SPACE);
         },
         {BN_CLICKED}},
        {"owner-drawn double click",
         BS_OWNERDRAW,
         [](HWND b) { DoubleClick(b, 10, 10); },
         {BN_CLICKED, BN_DOUBLECLICKED}},
        {"push button double click is two clicks",
         BS_PUSHBUTTON,
         [](HWND b) { DoubleClick(b, 10, 10); },
         {BN_CLICKED, BN_CLICKED}},
        {"BM_CLICK", BS_PUSHBUTTON, [](HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, {BN_CLICKED}},
        {"disabled", BS_PUSHBUTTON | WS_DISABLED, [](HWND b) { Click(b, 10, 10); }, {}},
        {"group box", BS_GROUPBOX, [](HWND b) { Click(b, 10, 10); }, {}},
    };
    // Each case gets a fresh button with id 100 at the same place; destroying it and idling
    // afterwards keeps its messages out of the next case.
    for (const ButtonCase& c : cases) {
        HWND b = Child("Button", "OK", c.style, 10, 10, 80, 24, 100);
        Clear();
        c.act(b);
        // The case name is streamed into the failure message to show which row failed.
        EXPECT_EQ(Commands(), c.expect) << c.name;
        DestroyWindow(b);
        Idle();
    }
}

TEST_F(ControlsTest, PressTakesFocusAndCaptureAndAutoCheckBoxToggles) {
    HWND b = Child("Button", "check", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 100, 20, 101);
    // Pressing the button gives it focus and capture before any release.
    Press(b, 5, 5);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetCapture(), b);
    // The mask ignores other state bits, such as the check state, so only pushed and focus are
    // compared.
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & (BST_PUSHED | BST_FOCUS), BST_PUSHED | BST_FOCUS);
    Release();
    EXPECT_EQ(GetCapture(), nullptr);
    // An auto check box toggles on release inside, and the space bar at 720 toggles it back; each
    // toggle sends one BN_CLICKED.
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    Tap(VK_SPACE);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Commands(), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));

    // A plain check box only reports; the owner sets the state.
    HWND plain = Child("Button", "plain", BS_CHECKBOX, 10, 40, 100, 20, 102);
    // A BS_CHECKBOX click still notifies but leaves the check state unchanged.
    Click(plain, 5, 5);
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Push buttons have no check state; dialog codes tell the kinds apart.
    HWND push = Child("Button", "push", BS_DEFPUSHBUTTON, 10, 70, 100, 20, 103);
    // A push button ignores BM_SETCHECK, so the read-back stays BST_UNCHECKED.
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // Turns the default push button into a plain one; lParam TRUE asks for a redraw, and the
    // dialog code switches from DLGC_DEFPUSHBUTTON to DLGC_UNDEFPUSHBUTTON.
    SendMessageA(push, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(ControlsTest, OwnerDrawnButtonIsDrawnByItsParentWithTheStateBits) {
    HWND b = Child("Button", "tab", BS_OWNERDRAW | BS_NOTIFY, 10, 10, 80, 24, 104);
    // Child idles after creating the button, so its first paint is already in the log as
    // WM_DRAWITEM, with itemAction in code and CtlID in id.
    std::vector<Note> first = Only(WM_DRAWITEM);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].code, (UINT)ODA_DRAWENTIRE);
    EXPECT_EQ(first[0].id, 104);
    Clear();
    Press(b, 10, 10);
    Release();
    std::vector<std::pair<UINT, int>> draws;
    for (const Note& n : Only(WM_DRAWITEM))
        draws.push_back({n.code, n.pos & (ODS_SELECTED | ODS_FOCUS | ODS_DISABLED)});
    const std::vector<std::pair<UINT, int>> expect = {
        {ODA_FOCUS, ODS_FOCUS},
        {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
        {ODA_SELECT, ODS_FOCUS},
    };
    // Repaints from WM_PAINT may follow; the immediate ones come first and in this order.
    ASSERT_GE(draws.size(), expect.size());
    // Takes the first three draws only, because WM_PAINT repaints may come after them.
    std::vector<std::pair<UINT, int>> head(draws.begin(), draws.begin() + 3);
    EXPECT_EQ(head, expect);
    // The last WM_COMMAND code is compared, so any earlier BS_NOTIFY codes such as BN_SETFOCUS do
    // not matter here.
    EXPECT_EQ(Commands().back(), (UINT)BN_CLICKED);

    Clear();
    EnableWindow(b, FALSE);
    // Forces the repaint caused by disabling, so the latest WM_DRAWITEM carries ODS_DISABLED.
    UpdateWindow(b);
    Idle();
    std::vector<Note> disabled = Only(WM_DRAWITEM);
    ASSERT_FALSE(disabled.empty());
    EXPECT_TRUE(disabled.back().pos & ODS_DISABLED);
    // The type stays owner-drawn and the BS_ICON bit stays as set.
    SetWindowLongA(b, GWL_STYLE, GetWindowLongA(b, GWL_STYLE) | BS_ICON);
    // BS_TYPEMASK keeps the type bits, which must still read BS_OWNERDRAW after BS_ICON is added.
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & (BS_TYPEMASK | BS_ICON), BS_OWNERDRAW | BS_ICON);
}

TEST_F(ControlsTest, StaticNotifiesOnlyWithSsNotifyAndIsOtherwiseTransparent) {
    HWND quiet = Child("Static", "plain", SS_LEFT, 10, 10, 100, 20, 200);
    HWND link = Child("Static", "link", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 201);
    Click(quiet, 5, 5);
    EXPECT_TRUE(Commands().empty());
    // The click went through to the parent.
    EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 1u);
    Clear();
    Click(link, 5, 5);
    DoubleClick(link, 5, 5);
    // The double click's first press gives the second STN_CLICKED and its second press gives
    // STN_DBLCLK; none of these reach the parent as a button-down.
    EXPECT_EQ(Commands(), (std::vector<UINT>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    for (const Note& n : Only(WM_COMMAND)) EXPECT_EQ(n.id, 201);
}

TEST_F(ControlsTest, StaticImagesAndFrames) {
    HWND icon = Child("Static", "", SS_ICON, 10, 10, 5, 5, 202);
    HICON hi = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(hi, nullptr);
    // The previous icon is returned, which is none for a new static.
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, (WPARAM)hi, 0), 0);
    EXPECT_EQ((HICON)SendMessageA(icon, STM_GETICON, 0, 0), hi);
    RECT rc;
    GetClientRect(icon, &rc);
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON));  // sized to the icon

    HWND frame = Child("Static", "", SS_BLACKFRAME, 100, 100, 30, 20, 203);
    UpdateWindow(frame);
    // Samples the frame's corner and a point inside it; the inside of a black frame shows the
    // parent's COLOR_BTNFACE background.
    POINT corner = Screen(frame, 0, 0), inside = Screen(frame, 10, 10);
    EXPECT_EQ(w32::headless::ScreenPixel(corner.x, corner.y), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(w32::headless::ScreenPixel(inside.x, inside.y), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlsTest, AParentMayDestroyAControlFromAnyNotification) {
    // Each control is destroyed by its parent on the first notification of a user action; the
    // control must not touch its state afterwards (run under the sanitizers to see it).
    struct Case {
        const char* cls;
        DWORD style;
        std::function<void(HWND)> act;
    } cases[] = {
        {"Button", BS_PUSHBUTTON | BS_NOTIFY, [](HWND w) { Click(w, 5, 5); }},
        {"Button", BS_AUTOCHECKBOX, [](HWND w) { Click(w, 5, 5); }},
        {"Edit", ES_AUTOHSCROLL,
         [](HWND w) {
             SetFocus(w);
             Idle();
             // Armed only after focusing, so the typed character's notification is the one that
             // destroys the edit.
             ControlsTest::destroyOnNotify() = w;
             w32::headless::Type("x");
             Idle();
         }},
        {"Edit", ES_AUTOHSCROLL,
         [](HWND w) {
             SetWindowTextA(w, "a long line of text that scrolls");
             ControlsTest::destroyOnNotify() = w;
             SendMessageA(w, EM_SETSEL, 0, -1);
             Idle();
         }},
        {"ListBox", LBS_NOTIFY,
         [](HWND w) {
             SendMessageA(w, LB_ADDSTRING, 0, (LPARAM) "one");
             SetFocus(w);
             Idle();
             ControlsTest::destroyOnNotify() = w;
             // Clicks at (5,5), which lies on the first item, "one".
             Click(w, 5, 5);
         }},
    };
    for (const Case& c : cases) {
        HWND w = Child(c.cls, "", c.style, 10, 10, 60, 40, 700);
        // ParentProc destroys w on its first WM_COMMAND and clears this slot; some act lambdas arm
        // it again later.
        destroyOnNotify() = w;
        c.act(w);
        // A case passes only if the parent actually destroyed the control.
        EXPECT_FALSE(IsWindow(w)) << c.cls;
        Idle();
    }
}
