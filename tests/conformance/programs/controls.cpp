// Standard controls: the notifications a push button, a check box, an edit, a list box and a
// trackbar send their parent for clicks, keys and programmatic changes, their WM_GETDLGCODE
// answers, and the values they hold afterwards.
#include "trace.h"

using namespace conf;

// Parent of all five controls, so their WM_COMMAND, WM_HSCROLL and WM_VSCROLL notifications arrive
// at this traced window.
static HWND g_main;

// The result line is written only after SendMessageA returns, so it follows anything written while
// the control handled the message.
static void Send(HWND h, UINT msg, WPARAM wp, LPARAM lp, const char* what) {
    LRESULT r = SendMessageA(h, msg, wp, lp);
    Out("%s -> %ld", what, (long)r);
}

// The label is written first so the messages the key causes follow it. Key-up sets bit 30 (key was
// down) and bit 31 (being released), with a repeat count of 1. The messages are sent straight to
// the control, so no TranslateMessage runs and no WM_CHAR is produced; character input is sent
// separately below.
static void Keys(HWND h, UINT vk, const char* what) {
    Out("%s", what);
    SendMessageA(h, WM_KEYDOWN, vk, 1);
    SendMessageA(h, WM_KEYUP, vk, 1 | (1u << 30) | (1u << 31));
}

int main() {
    Watchdog();
    // ICC_BAR_CLASSES must be initialised before the trackbar is created further down.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterTracedClass();
    SetFilter({WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_PARENTNOTIFY});
    g_main = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    HINSTANCE inst = GetModuleHandleA(nullptr);
    // The id passed as HMENU becomes the child's control identifier, which the parent sees in
    // WM_COMMAND; the controls use ids 1 to 5.
    auto make = [&](const char* name, const char* cls, const char* text, DWORD style, int x, int y, int w,
                    int h, int id) {
        HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, g_main,
                                 (HMENU)(INT_PTR)id, inst, nullptr);
        Name(c, name);
        return c;
    };
    HWND push = make("push", "BUTTON", "Push", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 1);
    HWND check = make("check", "BUTTON", "Check", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 40, 80, 20, 2);
    HWND edit = make("edit", "EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 10, 70, 120, 20, 3);
    HWND list = make("list", "LISTBOX", "", WS_BORDER | LBS_NOTIFY | WS_VSCROLL, 150, 10, 100, 80, 4);
    HWND bar = make("bar", TRACKBAR_CLASSA, "", TBS_HORZ | WS_TABSTOP, 10, 100, 200, 30, 5);

    Out("-- WM_GETDLGCODE");
    for (HWND c : {push, check, edit, list, bar}) {
        LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
        Out("%s: 0x%lx", N(c).c_str(), (unsigned long)code);
    }

    Out("-- push button");
    Send(push, BM_CLICK, 0, 0, "BM_CLICK");
    SetFocus(push);
    Keys(push, VK_SPACE, "space");
    Keys(push, VK_RETURN, "enter");
    Out("mouse click");
    // (5,5) lies inside the 80x24 button. Capture and BM_GETSTATE are read between the press and
    // the release.
    SendMessageA(push, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Out("capture=%s state=0x%lx", N(GetCapture()).c_str(),
        (unsigned long)SendMessageA(push, BM_GETSTATE, 0, 0));
    SendMessageA(push, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Out("capture=%s state=0x%lx", N(GetCapture()).c_str(),
        (unsigned long)SendMessageA(push, BM_GETSTATE, 0, 0));
    Out("mouse press inside, release outside");
    SendMessageA(push, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // x=200 lies outside the 80-pixel-wide button, so the release happens outside it.
    SendMessageA(push, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
    SendMessageA(push, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    Out("capture=%s", N(GetCapture()).c_str());

    Out("-- check box");
    Send(check, BM_CLICK, 0, 0, "BM_CLICK");
    Out("checked=%ld", (long)SendMessageA(check, BM_GETCHECK, 0, 0));
    SetFocus(check);
    Keys(check, VK_SPACE, "space");
    Out("checked=%ld", (long)SendMessageA(check, BM_GETCHECK, 0, 0));
    Send(check, BM_SETCHECK, BST_CHECKED, 0, "BM_SETCHECK checked");
    Out("checked=%ld", (long)SendMessageA(check, BM_GETCHECK, 0, 0));

    Out("-- edit");
    Out("SetFocus(edit)");
    SetFocus(edit);
    Out("WM_CHAR a b c");
    // lParam 1 is a repeat count of one.
    for (char c : {'a', 'b', 'c'}) SendMessageA(edit, WM_CHAR, c, 1);
    Keys(edit, VK_LEFT, "left");
    // Backspace arrives both as WM_KEYDOWN and as WM_CHAR, so the trace shows which of the two
    // edits the text.
    Keys(edit, VK_BACK, "backspace (as WM_KEYDOWN)");
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
    Out("WM_CHAR backspace");
    char text[64];
    GetWindowTextA(edit, text, sizeof text);
    DWORD s = 0, e = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    Out("text='%s' sel=%lu,%lu", text, (unsigned long)s, (unsigned long)e);
    Keys(edit, VK_HOME, "home");
    Keys(edit, VK_DELETE, "delete");
    GetWindowTextA(edit, text, sizeof text);
    Out("text='%s'", text);
    Out("SetWindowText(edit, \"xyz\")");
    SetWindowTextA(edit, "xyz");
    Out("EM_SETSEL all");
    // A start of 0 and an end of -1 select all the text.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    Out("sel=%lu,%lu", (unsigned long)s, (unsigned long)e);
    Out("EM_LIMITTEXT 4");
    // The text is "xyz" (3 characters) and the caret sits at its end, so the limit of 4 leaves
    // room for only one of the two characters typed next.
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    SendMessageA(edit, EM_SETSEL, 3, 3);
    Out("WM_CHAR d e");
    for (char c : {'d', 'e'}) SendMessageA(edit, WM_CHAR, c, 1);
    GetWindowTextA(edit, text, sizeof text);
    Out("text='%s'", text);
    Out("SetFocus(push)");
    SetFocus(push);

    Out("-- list box");
    // The list box has no LBS_SORT, so each string is appended and its index is the one returned.
    for (const char* item : {"one", "two", "three", "four"}) {
        LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)item);
        Out("LB_ADDSTRING %s -> %ld", item, (long)i);
    }
    Send(list, LB_SETCURSEL, 1, 0, "LB_SETCURSEL 1");
    Out("SetFocus(list)");
    SetFocus(list);
    // Starting from index 1, two downs reach the last item (index 3) and the third down is pressed
    // with nothing below it.
    Keys(list, VK_DOWN, "down");
    Out("cursel=%ld", (long)SendMessageA(list, LB_GETCURSEL, 0, 0));
    Keys(list, VK_DOWN, "down");
    Keys(list, VK_DOWN, "down at the end");
    Keys(list, VK_HOME, "home");
    Out("cursel=%ld", (long)SendMessageA(list, LB_GETCURSEL, 0, 0));
    Out("WM_CHAR t");
    // Both "two" and "three" start with 't'; the selection before this is the one left by Home.
    SendMessageA(list, WM_CHAR, 't', 1);
    Out("cursel=%ld", (long)SendMessageA(list, LB_GETCURSEL, 0, 0));
    // An index of -1 clears the selection.
    Send(list, LB_SETCURSEL, (WPARAM)-1, 0, "LB_SETCURSEL -1");
    Send(list, LB_GETCURSEL, 0, 0, "LB_GETCURSEL");
    // A start index of -1 searches the whole list from the top; "THREE" against "three" checks
    // case in the exact search.
    Send(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "t", "LB_FINDSTRING t");
    Send(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "THREE", "LB_FINDSTRINGEXACT THREE");
    // Index 9 is beyond the four items, so the result is the failure answer.
    Send(list, LB_DELETESTRING, 9, 0, "LB_DELETESTRING 9");
    Send(list, LB_GETTEXTLEN, 2, 0, "LB_GETTEXTLEN 2");

    Out("-- trackbar");
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
    Send(bar, TBM_SETPOS, TRUE, 5, "TBM_SETPOS 5");
    Send(bar, TBM_SETPAGESIZE, 0, 4, "TBM_SETPAGESIZE 4");
    Send(bar, TBM_SETLINESIZE, 0, 2, "TBM_SETLINESIZE 2");
    Out("SetFocus(bar)");
    SetFocus(bar);
    for (auto [vk, name] : {std::pair<UINT, const char*>{VK_RIGHT, "right"},
                            {VK_LEFT, "left"},
                            {VK_DOWN, "down"},
                            {VK_UP, "up"},
                            {VK_NEXT, "page down"},
                            {VK_PRIOR, "page up"},
                            {VK_END, "end"},
                            {VK_HOME, "home"}}) {
        Keys(bar, vk, name);
        Out("pos=%ld", (long)SendMessageA(bar, TBM_GETPOS, 0, 0));
    }
    // 50 lies beyond the maximum of 20; the maximum is then lowered to 10, below the position read
    // back.
    Send(bar, TBM_SETPOS, TRUE, 50, "TBM_SETPOS 50");
    Send(bar, TBM_GETPOS, 0, 0, "TBM_GETPOS");
    Send(bar, TBM_SETRANGEMAX, TRUE, 10, "TBM_SETRANGEMAX 10");
    Send(bar, TBM_GETPOS, 0, 0, "TBM_GETPOS");
    // Destroying the parent also destroys its child controls.
    DestroyWindow(g_main);
    return 0;
}
