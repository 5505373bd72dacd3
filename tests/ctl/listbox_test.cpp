// The list box: sorting, the scroll bar, selection and notifications.
#include "ctl_fixture.h"

using namespace ctltest;

namespace {

// Reads every item through LB_GETTEXT into a 128-byte buffer. It also checks that the length each
// call returns equals LB_GETTEXTLEN for the same index, so every caller tests that the two
// messages agree.
std::vector<std::string> Items(HWND lb) {
    std::vector<std::string> v;
    int n = (int)SendMessageA(lb, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char buf[128] = {};
        EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, i, (LPARAM)buf), SendMessageA(lb, LB_GETTEXTLEN, i, 0));
        v.push_back(buf);
    }
    return v;
}

// The returned index is ignored. A sorted box places the string by order, while a plain one
// appends it.
void Add(HWND lb, const char* s) {
    SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)s);
}

}  // namespace

// The expected order shows the sort ignores case: "Apple" before "apple2", "banana" before
// "Cherry", and "Cherry" before "pear".
TEST_F(ControlsTest, ListBoxSortsAddedStringsButNotInsertedOnes) {
    HWND sorted = Child("ListBox", "", LBS_SORT | LBS_NOTIFY | WS_BORDER, 10, 10, 150, 100, 400);
    for (const char* s : {"pear", "Apple", "banana", "apple2", "Cherry", "Tintora.exe 1.0"}) Add(sorted, s);
    EXPECT_EQ(Items(sorted),
              (std::vector<std::string>{"Apple", "apple2", "banana", "Cherry", "pear", "Tintora.exe 1.0"}));
    // LB_INSERTSTRING bypasses the sort even with LBS_SORT, so "zzz" becomes item 0 and every
    // other item moves down one: Apple 1, apple2 2, banana 3, Cherry 4.
    EXPECT_EQ(SendMessageA(sorted, LB_INSERTSTRING, 0, (LPARAM) "zzz"), 0);
    EXPECT_EQ(Items(sorted)[0], "zzz");
    // The box now holds 7 items, so index 99 is out of range and the call returns LB_ERR.
    EXPECT_EQ(SendMessageA(sorted, LB_INSERTSTRING, 99, (LPARAM) "x"), LB_ERR);
    // Starting at -1 searches from the first item for a case-insensitive prefix, so "CH" finds
    // Cherry at its shifted index 4.
    EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRING, -1, (LPARAM) "CH"), 4);
    // The exact search also ignores case: "apple" matches "Apple" at 1, while "appl" is only a
    // prefix and matches nothing.
    EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRINGEXACT, -1, (LPARAM) "apple"), 1);
    EXPECT_EQ(SendMessageA(sorted, LB_FINDSTRINGEXACT, -1, (LPARAM) "appl"), LB_ERR);
    EXPECT_EQ(SendMessageA(sorted, LB_SETITEMDATA, 2, 77), TRUE);
    EXPECT_EQ(SendMessageA(sorted, LB_GETITEMDATA, 2, 0), 77);
    // LB_DELETESTRING returns the remaining count. With 6 items left, valid indexes are 0..5 and
    // index 6 gives LB_ERR.
    EXPECT_EQ(SendMessageA(sorted, LB_DELETESTRING, 0, 0), 6);
    EXPECT_EQ(SendMessageA(sorted, LB_GETTEXTLEN, 6, 0), LB_ERR);

    HWND plain = Child("ListBox", "", LBS_NOTIFY | WS_BORDER, 200, 10, 150, 100, 401);
    for (const char* s : {"pear", "Apple", "banana"}) Add(plain, s);
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"pear", "Apple", "banana"}));
    // Resetting the content also drops the selection, so LB_GETCURSEL has nothing to return.
    SendMessageA(plain, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(plain, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(plain, LB_GETCURSEL, 0, 0), LB_ERR);
}

// LBS_NOINTEGRALHEIGHT keeps the 50-pixel height unrounded. fullWidth is 150 minus one border
// pixel on each side. rows is how many whole items fit: with a 12-pixel item, 48 / 12 gives 4.
TEST_F(ControlsTest, ListBoxScrollBarAppearsOnlyWhenItemsOverflow) {
    HWND lb = Child("ListBox", "", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER, 10, 10, 150, 50, 402);
    int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(h, 0);
    RECT rc;
    GetClientRect(lb, &rc);
    const int fullWidth = 148;
    int rows = rc.bottom / h;
    for (int i = 0; i < rows; ++i) Add(lb, "row");
    GetClientRect(lb, &rc);
    EXPECT_EQ(rc.right, fullWidth) << "fits: no bar";
    Add(lb, "one too many");
    // The display is idled after the overflowing add, before the narrowed client area is read.
    Idle();
    GetClientRect(lb, &rc);
    EXPECT_EQ(rc.right, fullWidth - GetSystemMetrics(SM_CXVSCROLL)) << "overflow: bar";
    // The bar is drawn where the client area gave way: its up arrow is a raised button face.
    RECT wr;
    GetWindowRect(lb, &wr);
    // Samples the middle of the bar's column (inside the right border) 5 pixels below the top,
    // which falls in the up arrow.
    EXPECT_EQ(w32::headless::ScreenPixel(wr.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2, wr.top + 5),
              GetSysColor(COLOR_BTNFACE));
    // Its arrows scroll by a line, the wheel by three.
    RECT barDown = {wr.right - 1 - GetSystemMetrics(SM_CXVSCROLL), wr.bottom - 1 - 4, 0, 0};
    // Clicks 4 pixels above the bottom border, inside the down arrow. One line down moves the top
    // index from 0 to 1.
    w32::headless::Click(barDown.left + 4, barDown.top);
    Idle();
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 1);
    // With item 0 gone, exactly `rows` items remain and they fit. The bar goes away and the top
    // index returns to 0.
    SendMessageA(lb, LB_DELETESTRING, 0, 0);
    Idle();
    GetClientRect(lb, &rc);
    EXPECT_EQ(rc.right, fullWidth) << "fits again: no bar";
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
}

// LBS_NOTIFY is what makes the box send the LBN_ codes recorded here. y = h + 2 falls in the
// second row, "bravo".
TEST_F(ControlsTest, ListBoxSelectionByMouseAndKeyboard) {
    HWND lb = Child("ListBox", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER, 10, 10, 150,
                    60, 403);
    for (const char* s : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"})
        Add(lb, s);
    int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
    Click(lb, 10, h + 2);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), lb);
    // The click gives focus before it selects, so LBN_SETFOCUS comes first.
    EXPECT_EQ(Commands(), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
    Clear();
    Click(lb, 10, h + 2);  // the same item again: no change
    EXPECT_TRUE(Commands().empty());
    struct Key {
        UINT vk;
        int cur;
    } keys[] = {{VK_DOWN, 2}, {VK_END, 7}, {VK_UP, 6}, {VK_HOME, 0}, {VK_NEXT, 3}, {VK_PRIOR, 0}};
    for (const Key& k : keys) {
        Clear();
        Tap(k.vk);
        EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), k.cur) << k.vk;
        EXPECT_EQ(Commands(), (std::vector<UINT>{LBN_SELCHANGE})) << k.vk;
        int top = (int)SendMessageA(lb, LB_GETTOPINDEX, 0, 0);
        EXPECT_LE(top, k.cur);
        // Together with the check above, the current item must lie within the four rows starting
        // at the top index.
        EXPECT_GT(top + 4, k.cur) << "the selection is scrolled into view";
    }
    // A typed letter selects the next item starting with it.
    Clear();
    // With "alpha" current, "g" selects "golf" at 6.
    w32::headless::Type("g");
    Idle();
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 6);
    // A double-click reports LBN_DBLCLK; LB_SETCURSEL is silent.
    SendMessageA(lb, LB_SETTOPINDEX, 0, 0);
    Clear();
    DoubleClick(lb, 10, 2);
    EXPECT_EQ(Commands(), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
    Clear();
    // LB_SETCURSEL returns the new index and notifies nothing.
    EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 4, 0), 4);
    EXPECT_TRUE(Commands().empty());
    RECT item;
    SendMessageA(lb, LB_GETITEMRECT, 4, (LPARAM)&item);
    EXPECT_EQ(item.bottom - item.top, h);
    SetFocus(parent_);
    Idle();
    EXPECT_EQ(Commands(), (std::vector<UINT>{LBN_KILLFOCUS}));
}

// The 60-pixel client holds 5 rows of 12. The thumb covers 5/25 of the track between the arrows,
// at least 8 pixels. barX is the middle of the bar's column.
TEST_F(ControlsTest, ListBoxScrollBarThumbDragsAndPageAreaAndWheelScroll) {
    // Five rows of 25 items: the top index runs from 0 to 20.
    HWND lb = Child("ListBox", "", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER, 10, 10, 150, 62, 404);
    int h = (int)SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0);
    ASSERT_EQ(h, 12);
    for (int i = 0; i < 25; ++i) Add(lb, ("item " + std::to_string(100 + i)).c_str());
    Idle();
    RECT wr;
    GetWindowRect(lb, &wr);
    int sbw = GetSystemMetrics(SM_CXVSCROLL);
    int barX = wr.right - 1 - sbw / 2;
    int arrow = std::min(sbw, 30);
    int trackTop = wr.top + 1 + arrow, trackBottom = wr.bottom - 1 - arrow;
    int thumbLen = std::max(8, (trackBottom - trackTop) * 5 / 25);
    auto top = [&] { return (int)SendMessageA(lb, LB_GETTOPINDEX, 0, 0); };

    // The page area below the thumb pages by the visible rows.
    w32::headless::AdvanceClock(1000);
    // Two pixels above the bottom arrow lies below the thumb, which sits at the top, so the click
    // pages down by 5.
    w32::headless::Click(barX, trackBottom - 2);
    Idle();
    EXPECT_EQ(top(), 5);
    SendMessageA(lb, LB_SETTOPINDEX, 0, 0);
    Idle();

    // Drag the thumb from its middle to the bottom of the track, and back half way.
    w32::headless::AdvanceClock(1000);
    // Grabbing the thumb at its middle and dragging past the track clamps the top index at its
    // maximum, 20.
    w32::headless::MovePointer(barX, trackTop + thumbLen / 2);
    w32::headless::Button(1, true);
    Idle();
    w32::headless::MovePointer(barX, trackBottom + 40);
    Idle();
    EXPECT_EQ(top(), 20);
    // Half the thumb's travel (track length less thumb length) maps to about half of 20. NEAR
    // allows one row of rounding.
    w32::headless::MovePointer(barX, trackTop + thumbLen / 2 + (trackBottom - trackTop - thumbLen) / 2);
    Idle();
    EXPECT_NEAR(top(), 10, 1);
    w32::headless::Button(1, false);
    Idle();
    // Releasing the button must also release the mouse capture the drag took.
    EXPECT_EQ(GetCapture(), nullptr);

    // The wheel: three rows a notch.
    SendMessageA(lb, LB_SETTOPINDEX, 0, 0);
    // The wheel messages are sent straight to the box, so the pointer's position plays no part.
    // One notch down (-WHEEL_DELTA) moves the top index by 3, and one notch up moves it back.
    SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), 0);
    EXPECT_EQ(top(), 3);
    SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(top(), 0);
}
