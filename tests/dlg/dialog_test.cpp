// The dialog manager and the message box on the headless display: templates to windows, keyboard
// navigation, modal loops driven from idle steps, and the message box's answers and layout.
#include <gtest/gtest.h>
#include <windows.h>

#include "../modal_watchdog.h"
#include "dlg/dialog_internal.h"
#include "harness/headless.h"
#include "res/resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

HINSTANCE self() {
    return GetModuleHandleA(nullptr);
}

// What a recording dialog procedure saw.
struct Log {
    std::vector<std::pair<int, int>> commands;  // (id, notification)
    bool modal = false;
    HBRUSH background = nullptr;
    std::vector<HWND> idleFrom;  // WM_ENTERIDLE senders
    int clicks(int id) const {
        int n = 0;
        for (auto& c : commands) n += c.first == id && c.second == BN_CLICKED;
        return n;
    }
};
Log g_log;

INT_PTR CALLBACK recordingProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            g_log.commands.emplace_back(LOWORD(wp), HIWORD(wp));
            if (g_log.modal && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) EndDialog(hDlg, LOWORD(wp));
            return TRUE;
        case WM_CTLCOLORDLG:
            return (INT_PTR)g_log.background;
        case WM_ENTERIDLE:
            g_log.idleFrom.push_back((HWND)lp);
            return TRUE;
        default:
            return FALSE;
    }
}

// Pumps the queue the way a modeless dialog's owner loop does.
void pump(HWND hDlg) {
    for (int round = 0; round < 20; ++round) {
        MSG m;
        bool any = false;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            if (!IsDialogMessageA(hDlg, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        if (!any) break;
    }
}

int focusId() {
    return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
}

RECT clientRectOf(HWND ctl) {
    RECT r;
    GetWindowRect(ctl, &r);
    MapWindowPoints(nullptr, GetParent(ctl), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string className(HWND h) {
    char buf[64] = "";
    GetClassNameA(h, buf, sizeof buf);
    return buf;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        w32::headless::Reset();
        g_log = Log{};
    }
    HWND create(int id, HWND parent = nullptr) {
        HWND h = CreateDialogParamA(self(), MAKEINTRESOURCEA(id), parent, recordingProc, 0);
        EXPECT_NE(h, nullptr) << id;
        return h;
    }
    HWND showActive(int id) {
        HWND h = create(id);
        ShowWindow(h, SW_SHOWNORMAL);
        SetForegroundWindow(h);
        SetActiveWindow(h);
        pump(h);
        return h;
    }
    ModalWatchdog modalWatchdog_{"a modal run of this test"};
};

TEST_F(Dialogs, ItemsLieAtTheirDialogUnitRectangles) {
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 12));
    HWND dlg = create(100);
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 12);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 300);   // 200 units
    EXPECT_EQ(client.bottom, 225);  // 150 units
    char title[64];
    GetWindowTextA(dlg, title, sizeof title);
    EXPECT_STREQ(title, "全部控件");

    struct Item {
        int id;
        int x, y, cx, cy;
        const char* cls;
    } items[] = {
        {1001, 50, 7, 80, 14, "Edit"},
        {1002, 7, 26, 120, 50, "Button"},
        {1003, 14, 38, 60, 10, "Button"},
        {1005, 60, 50, 40, 10, "Button"},
        {1007, 135, 26, 58, 50, "ListBox"},
        {1008, 7, 80, 21, 20, "Static"},
        {1010, 70, 80, 30, 20, "Static"},
        {1011, 7, 105, 120, 15, "msctls_trackbar32"},
        {1012, 135, 80, 58, 40, "W32EmptyControl"},  // a class id with no factory installed
        {IDOK, 80, 128, 50, 14, "Button"},
        {IDCANCEL, 140, 128, 50, 14, "Button"},
    };
    HFONT font = (HFONT)SendMessageA(dlg, WM_GETFONT, 0, 0);
    ASSERT_NE(font, nullptr);
    for (const auto& it : items) {
        HWND c = GetDlgItem(dlg, it.id);
        ASSERT_NE(c, nullptr) << it.id;
        RECT r = clientRectOf(c);
        EXPECT_EQ(r.left, MulDiv(it.x, 6, 4)) << it.id;
        EXPECT_EQ(r.top, MulDiv(it.y, 12, 8)) << it.id;
        // An icon static sizes itself to its icon.
        if (it.id != 1008) {
            EXPECT_EQ(r.right - r.left, MulDiv(it.cx, 6, 4)) << it.id;
            EXPECT_EQ(r.bottom - r.top, MulDiv(it.cy, 12, 8)) << it.id;
        }
        EXPECT_EQ(lstrcmpiA(className(c).c_str(), it.cls), 0) << it.id << " " << className(c);
        if (it.id != 1012) {
            EXPECT_EQ((HFONT)SendMessageA(c, WM_GETFONT, 0, 0), font) << it.id;
        }
    }
    // The list box got its strings from the init data, sorted; the pictures came from resources.
    HWND list = GetDlgItem(dlg, 1007);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    char text[16];
    SendMessageA(list, LB_GETTEXT, 0, (LPARAM)text);
    EXPECT_STREQ(text, "aa");
    EXPECT_NE(SendDlgItemMessageA(dlg, 1008, STM_GETICON, 0, 0), 0);
    // The bitmap is decoded when it is first needed, here when it is asked for, and goes with
    // the control.
    const DWORD bitmaps = W32GetGdiObjectCount(OBJ_BITMAP);
    EXPECT_NE(SendDlgItemMessageA(dlg, 1009, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(W32GetGdiObjectCount(OBJ_BITMAP), bitmaps + 1);
    EXPECT_EQ(DM_GETDEFID, WM_USER);
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(dlg);
    EXPECT_EQ(W32GetGdiObjectCount(OBJ_BITMAP), bitmaps);
}

struct FactoryCall {
    HWND parent = nullptr;
    std::string clsid;
    int id = 0;
    RECT rc{};
    DWORD style = 0;
    std::vector<BYTE> data;
};
FactoryCall g_factory;

HWND recordingFactory(HWND parent, LPCSTR clsid, int id, const RECT* rc, DWORD style, DWORD, const void* data,
                      DWORD size) {
    g_factory.parent = parent;
    g_factory.clsid = clsid;
    g_factory.id = id;
    g_factory.rc = *rc;
    g_factory.style = style;
    g_factory.data.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    return CreateWindowExA(0, "Static", "ax", style, rc->left, rc->top, rc->right - rc->left,
                           rc->bottom - rc->top, parent, (HMENU)(INT_PTR)id, nullptr, nullptr);
}

TEST_F(Dialogs, ClassIdItemsGoThroughTheFactoryWithTheirInitData) {
    W32SetActiveXFactory(recordingFactory);
    HWND dlg = create(100);
    W32SetActiveXFactory(nullptr);
    EXPECT_EQ(g_factory.parent, dlg);
    EXPECT_EQ(g_factory.clsid, "{8856F961-340A-11D0-A96B-00C04FD705A2}");
    EXPECT_EQ(g_factory.id, 1012);
    EXPECT_EQ(g_factory.rc.left, MulDiv(135, 6, 4));
    EXPECT_EQ(g_factory.rc.bottom, MulDiv(80, 12, 8) + MulDiv(40, 12, 8));
    EXPECT_TRUE(g_factory.style & WS_TABSTOP);
    EXPECT_TRUE(g_factory.style & WS_CHILD);
    std::vector<BYTE> expected = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};
    EXPECT_EQ(g_factory.data, expected);
    EXPECT_EQ(className(GetDlgItem(dlg, 1012)), "Static");
    DestroyWindow(dlg);

    // The same template loaded by the caller and created indirectly finds its init data too.
    HRSRC res = FindResourceA(self(), MAKEINTRESOURCEA(100), RT_DIALOG);
    auto* tmpl = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(self(), res)));
    g_factory = FactoryCall{};
    W32SetActiveXFactory(recordingFactory);
    dlg = CreateDialogIndirectParamA(self(), tmpl, nullptr, recordingProc, 0);
    W32SetActiveXFactory(nullptr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(g_factory.data, expected);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, TabAndArrowKeysFollowTheTemplateOrder) {
    HWND dlg = showActive(100);
    EXPECT_EQ(focusId(), 1001);  // WM_INITDIALOG returned TRUE: the first tab stop
    SetDlgItemTextA(dlg, 1001, "abc");
    SendDlgItemMessageA(dlg, 1001, EM_SETSEL, 1, 1);
    int forward[] = {1003, 1004, 1007, 1011, 1012, IDOK, IDCANCEL, 1001};
    for (int id : forward) {
        w32::headless::Tap(VK_TAB);
        pump(dlg);
        EXPECT_EQ(focusId(), id);
    }
    // Tabbing into an edit selects all its text.
    EXPECT_EQ(SendDlgItemMessageA(dlg, 1001, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    w32::headless::KeyChord({VK_SHIFT, VK_TAB});
    pump(dlg);
    EXPECT_EQ(focusId(), IDCANCEL);

    // Arrows move within the radio group and check the automatic radio buttons.
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, 1004), TRUE);
    pump(dlg);
    EXPECT_EQ(focusId(), 1004);
    int down[] = {1005, 1006, 1004};
    for (int id : down) {
        w32::headless::Tap(VK_DOWN);
        pump(dlg);
        EXPECT_EQ(focusId(), id);
        EXPECT_EQ(IsDlgButtonChecked(dlg, id), UINT(BST_CHECKED)) << id;
    }
    w32::headless::Tap(VK_UP);
    pump(dlg);
    EXPECT_EQ(focusId(), 1006);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1006), UINT(BST_CHECKED));

    // Tab into the radio group lands on its checked button.
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, 1003), TRUE);
    w32::headless::Tap(VK_TAB);
    pump(dlg);
    EXPECT_EQ(focusId(), 1006);
    w32::headless::Tap(VK_TAB);
    pump(dlg);
    EXPECT_EQ(focusId(), 1007);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, TabEntersChildDialogsWithControlParentStyle) {
    HWND outer = showActive(200);
    HWND inner = create(201, outer);
    MoveWindow(inner, 0, 30, 200, 40, TRUE);
    SendMessageA(outer, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(outer, 2001), TRUE);
    pump(outer);
    ASSERT_EQ(focusId(), 2001);
    int order[] = {2004, 2002, 2003, 2001};
    for (int id : order) {
        w32::headless::Tap(VK_TAB);
        pump(outer);
        EXPECT_EQ(focusId(), id);
    }
    EXPECT_EQ(GetNextDlgTabItem(outer, GetDlgItem(outer, 2001), TRUE), GetDlgItem(inner, 2003));
    DestroyWindow(outer);
}

TEST_F(Dialogs, EnterAndEscapeReachTheRightButtons) {
    HWND dlg = showActive(100);
    struct Case {
        int focus;
        UINT key;
        int command;
    } cases[] = {
        {1001, VK_RETURN, IDOK},          // the default push button
        {IDCANCEL, VK_RETURN, IDCANCEL},  // a focused push button takes Enter itself
        {1003, VK_RETURN, IDOK},         {1001, VK_ESCAPE, IDCANCEL}, {IDOK, VK_ESCAPE, IDCANCEL},
        {IDCANCEL, VK_SPACE, IDCANCEL},  // Space reaches the focused button, which clicks itself
        {IDOK, VK_SPACE, IDOK},
    };
    for (const auto& c : cases) {
        SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, c.focus), TRUE);
        pump(dlg);
        g_log.commands.clear();
        w32::headless::Tap(c.key);
        pump(dlg);
        EXPECT_EQ(g_log.clicks(c.command), 1) << c.focus << "/" << c.key;
        EXPECT_EQ(g_log.clicks(c.command == IDOK ? IDCANCEL : IDOK), 0) << c.focus << "/" << c.key;
    }

    // The focused push button shows as the default; back in the edit, the default id does again.
    auto type = [&](int id) { return DWORD(GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE)) & BS_TYPEMASK; };
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, IDCANCEL), TRUE);
    EXPECT_EQ(type(IDCANCEL), DWORD(BS_DEFPUSHBUTTON));
    EXPECT_EQ(type(IDOK), DWORD(BS_PUSHBUTTON));
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, 1001), TRUE);
    EXPECT_EQ(type(IDOK), DWORD(BS_DEFPUSHBUTTON));
    EXPECT_EQ(type(IDCANCEL), DWORD(BS_PUSHBUTTON));

    // DM_SETDEFID moves the default: Enter in the edit now presses Cancel.
    SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(type(IDCANCEL), DWORD(BS_DEFPUSHBUTTON));
    EXPECT_EQ(type(IDOK), DWORD(BS_PUSHBUTTON));
    g_log.commands.clear();
    w32::headless::Tap(VK_RETURN);
    pump(dlg);
    EXPECT_EQ(g_log.clicks(IDCANCEL), 1);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, AltMnemonicsPressButtonsAndFollowLabels) {
    HWND dlg = showActive(100);
    SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, IDOK), TRUE);
    pump(dlg);
    w32::headless::KeyChord({VK_MENU, 'C'});
    pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1003), UINT(BST_CHECKED));
    EXPECT_EQ(focusId(), 1003);
    w32::headless::KeyChord({VK_MENU, 'N'});  // the label "名称(&N):" hands the focus to the edit
    pump(dlg);
    EXPECT_EQ(focusId(), 1001);
    DestroyWindow(dlg);
}

TEST_F(Dialogs, EndDialogHidesAModelessDialogWithoutDestroyingIt) {
    HWND owner = showActive(301);
    HWND dlg = CreateDialogParamA(self(), MAKEINTRESOURCEA(200), owner, recordingProc, 0);
    ShowWindow(dlg, SW_SHOWNORMAL);
    SetActiveWindow(dlg);
    ASSERT_EQ(GetActiveWindow(), dlg);
    EXPECT_TRUE(EndDialog(dlg, 7));
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(dlg));  // owned windows go with their owner
}

// The template's position places the window; its size is the client area's.
TEST_F(Dialogs, PopupsArePlacedFromTheTemplateRelativeToTheirOwner) {
    auto origin = [](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return POINT{r.left, r.top};
    };
    auto clientOrigin = [](HWND h) {
        POINT p{0, 0};
        ClientToScreen(h, &p);
        return p;
    };
    HWND alone = create(301);  // at (10, 20) units: (15, 30) on the screen
    EXPECT_EQ(origin(alone).x, 15);
    EXPECT_EQ(origin(alone).y, 30);
    RECT client;
    GetClientRect(alone, &client);
    EXPECT_EQ(client.right, 180);  // 120 x 60 units
    EXPECT_EQ(client.bottom, 90);
    DestroyWindow(alone);

    HWND owner = create(200);
    SetWindowPos(owner, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND owned = create(301, owner);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(origin(owned).x, clientOrigin(owner).x + 15);
    EXPECT_EQ(origin(owned).y, clientOrigin(owner).y + 30);
    DestroyWindow(owner);
}

INT_PTR CALLBACK resultProc(HWND hDlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_USER + 100) {
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 1234);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

// A handled message answers with DWLP_MSGRESULT; DWLP_USER is the procedure's own.
TEST_F(Dialogs, DialogProcedureResultsAndUserData) {
    HWND dlg = CreateDialogParamA(self(), MAKEINTRESOURCEA(301), nullptr, resultProc, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(dlg, DWLP_DLGPROC), (LONG_PTR)resultProc);
    EXPECT_EQ(SendMessageA(dlg, WM_USER + 100, 0, 0), 1234);
    EXPECT_EQ(SendMessageA(dlg, WM_USER + 101, 0, 0), 0);  // unhandled: default processing
    SetWindowLongPtrA(dlg, DWLP_USER, 77);
    EXPECT_EQ(GetWindowLongPtrA(dlg, DWLP_USER), 77);
    char cls[16];
    GetClassNameA(dlg, cls, sizeof cls);
    EXPECT_STREQ(cls, "#32770");
    DestroyWindow(dlg);
}

TEST_F(Dialogs, ItemTextNumbersAndChecks) {
    HWND dlg = create(100);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } cases[] = {
        {"123", FALSE, 123, TRUE},       {" -5", TRUE, UINT(-5), TRUE},
        {"-5", FALSE, 0, FALSE},         {"12a", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},           {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE},
        {"7 ", TRUE, 7, TRUE},
    };
    for (const auto& c : cases) {
        SetDlgItemTextA(dlg, 1001, c.text);
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dlg, 1001, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dlg, 1001, UINT(-42), TRUE);
    char buf[16];
    EXPECT_EQ(GetDlgItemTextA(dlg, 1001, buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "-42");
    EXPECT_EQ(GetDlgItemTextA(dlg, 4242, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    CheckDlgButton(dlg, 1003, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1003), UINT(BST_CHECKED));
    CheckRadioButton(dlg, 1004, 1006, 1005);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1004), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1005), UINT(BST_CHECKED));
    DestroyWindow(dlg);
}

TEST_F(Dialogs, BadTemplatesCreateNothing) {
    EXPECT_EQ(CreateDialogParamA(self(), MAKEINTRESOURCEA(300), nullptr, recordingProc, 0), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "坏"), nullptr);
    EXPECT_EQ(DialogBoxParamA(self(), MAKEINTRESOURCEA(999), nullptr, recordingProc, 0), -1);
    EXPECT_FALSE(EndDialog(nullptr, 1));

    // A classic template: controls by class atom, items at their rectangles.
    HWND dlg = create(301);
    struct Item {
        int id;
        int x, y, cx, cy;
        const char* cls;
    } items[] = {
        {3101, 5, 5, 40, 8, "Static"}, {3102, 50, 5, 60, 12, "Edit"}, {IDOK, 5, 40, 50, 14, "Button"}};
    for (const auto& it : items) {
        HWND c = GetDlgItem(dlg, it.id);
        ASSERT_NE(c, nullptr) << it.id;
        RECT r = clientRectOf(c);
        EXPECT_EQ(r.left, MulDiv(it.x, 6, 4));
        EXPECT_EQ(r.bottom, MulDiv(it.y, 12, 8) + MulDiv(it.cy, 12, 8));
        EXPECT_EQ(lstrcmpiA(className(c).c_str(), it.cls), 0) << className(c);
    }
    DestroyWindow(dlg);
}

TEST_F(Dialogs, BackgroundComesFromCtlColorDlg) {
    HWND dlg = showActive(100);
    w32::headless::RunUntilIdle();
    RECT wr;
    GetWindowRect(dlg, &wr);
    POINT p{3, 3};
    ClientToScreen(dlg, &p);
    EXPECT_EQ(w32::headless::ScreenPixel(p.x, p.y), GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(w32::headless::SaveWindowScreenshot(dlg, "dlg_every_control.png"), "");
    DestroyWindow(dlg);

    g_log.background = CreateSolidBrush(RGB(200, 0, 0));
    dlg = showActive(100);
    w32::headless::RunUntilIdle();
    p = POINT{3, 3};
    ClientToScreen(dlg, &p);
    EXPECT_EQ(w32::headless::ScreenPixel(p.x, p.y), RGB(200, 0, 0));
    DestroyWindow(dlg);
    DeleteObject(g_log.background);
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndNests) {
    HWND owner = showActive(301);
    HWND ownerChild = GetDlgItem(owner, 3102);
    g_log.modal = true;
    bool ownerDisabled = false, boxOwnerDisabled = false;
    HWND modal = nullptr;
    int boxResult = 0;
    int focusInModal = 0;
    w32::headless::PostIdleStep([&] {
        modal = FindWindowA(nullptr, "全部控件");
        ownerDisabled = !IsWindowEnabled(owner);
        focusInModal = focusId();
        w32::headless::PostIdleStep([&] {
            boxOwnerDisabled = !IsWindowEnabled(modal);
            w32::headless::Tap(VK_RETURN);
        });
        boxResult = MessageBoxA(modal, "嵌套的消息框", "提示", MB_OKCANCEL);
        w32::headless::PostIdleStep([] { w32::headless::Tap(VK_ESCAPE); });
    });
    INT_PTR r = DialogBoxParamA(self(), MAKEINTRESOURCEA(100), ownerChild, recordingProc, 0);
    EXPECT_EQ(r, IDCANCEL);
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(focusInModal, 1001);
    EXPECT_TRUE(boxOwnerDisabled);
    EXPECT_EQ(boxResult, IDOK);
    // The modal dialog's loop told its owner when it went idle; the message box (DS_NOIDLEMSG) did not.
    EXPECT_EQ(std::count(g_log.idleFrom.begin(), g_log.idleFrom.end(), modal), long(g_log.idleFrom.size()));
    EXPECT_FALSE(g_log.idleFrom.empty());
    EXPECT_FALSE(IsWindow(modal));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
}

// The system's close command (the close box, Alt+F4) becomes IDCANCEL; a message box with only an
// OK button takes it as OK.
TEST_F(Dialogs, CloseCommandCancels) {
    g_log.modal = true;
    w32::headless::PostIdleStep([] { PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(DialogBoxParamA(self(), MAKEINTRESOURCEA(100), nullptr, recordingProc, 0), IDCANCEL);
    w32::headless::PostIdleStep([] { PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(MessageBoxA(nullptr, "消息", "标题", MB_OK), IDOK);
    w32::headless::PostIdleStep([] { PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(MessageBoxA(nullptr, "消息", "标题", MB_OKCANCEL), IDCANCEL);
}

// WM_QUIT ends a modal loop and is put back for the loop outside it.
TEST_F(Dialogs, QuitMessageEndsTheModalLoopAndIsPassedOn) {
    HWND owner = showActive(301);
    w32::headless::PostIdleStep([] { PostQuitMessage(3); });
    DialogBoxParamA(self(), MAKEINTRESOURCEA(100), owner, recordingProc, 0);
    EXPECT_EQ(FindWindowA(nullptr, "全部控件"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
    DestroyWindow(owner);
}

TEST_F(Dialogs, MessageBoxAnswersFromTheKeyboard) {
    struct Case {
        UINT type;
        std::vector<std::vector<UINT>> keys;  // chords, one after the other
        int result;
    } cases[] = {
        {MB_OK, {{VK_RETURN}}, IDOK},
        {MB_OK, {{VK_ESCAPE}}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, {{VK_ESCAPE}}, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {{VK_RETURN}}, IDCANCEL},
        {MB_YESNO, {{VK_TAB}, {VK_RETURN}}, IDNO},
        {MB_YESNO, {{VK_ESCAPE}, {VK_RETURN}}, IDYES},  // no Cancel button: Esc does nothing
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {{VK_MENU, 'N'}}, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{VK_RETURN}}, IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONSTOP, {{VK_RETURN}}, IDRETRY},
    };
    for (const auto& c : cases) {
        std::string caption;
        w32::headless::PostIdleStep([&] {
            HWND box = GetActiveWindow();
            char buf[64] = "";
            GetWindowTextA(box, buf, sizeof buf);
            caption = buf;
            for (const auto& chord : c.keys) {
                if (chord.size() == 1)
                    w32::headless::Tap(chord[0]);
                else
                    w32::headless::KeyChord({chord[0], chord[1]});
            }
        });
        EXPECT_EQ(MessageBoxA(nullptr, "消息", nullptr, c.type), c.result) << std::hex << c.type;
        EXPECT_EQ(caption, "错误");
        EXPECT_EQ(w32::headless::LastBeep(), c.type & MB_ICONMASK) << std::hex << c.type;
    }
}

TEST_F(Dialogs, MessageBoxWrapsItsTextAndFitsAroundIt) {
    HWND owner = showActive(301);
    std::string text;
    for (int i = 0; i < 12; ++i) text += "这是一段很长的提示文字，用来检查消息框的换行。";
    RECT textRc{}, client{}, ok{}, icon{};
    HWND box = nullptr;
    std::string okText;
    w32::headless::PostIdleStep([&] {
        box = GetActiveWindow();
        GetClientRect(box, &client);
        textRc = clientRectOf(GetDlgItem(box, 0xFFFF));
        ok = clientRectOf(GetDlgItem(box, IDOK));
        HWND iconWnd = nullptr;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && className(c) == "Static")
                iconWnd = c;
        if (iconWnd) icon = clientRectOf(iconWnd);
        char buf[32];
        GetWindowTextA(GetDlgItem(box, IDOK), buf, sizeof buf);
        okText = buf;
        w32::headless::SaveWindowScreenshot(box, "dlg_message_box.png");
        w32::headless::Tap(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(owner, text.c_str(), "提示", MB_OK | MB_ICONEXCLAMATION), IDOK);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(okText, "确定");
    EXPECT_GT(textRc.bottom - textRc.top, 3 * 12);  // wrapped over several lines
    EXPECT_LE(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(textRc.left, icon.right);
    EXPECT_EQ(icon.right - icon.left, 32);
    EXPECT_GT(ok.top, textRc.bottom);
    EXPECT_LE(ok.bottom, client.bottom);
    EXPECT_LE(std::abs((ok.left - client.left) - (client.right - ok.right)), 1);  // centred
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// The dialog font made from the template and everything a message box creates go with the windows.
// (Shared icons stay loaded, so one round runs before counting.)
TEST_F(Dialogs, DialogsAndMessageBoxesLeakNoGdiObjects) {
    auto round = [] {
        for (int id : {301, 100}) {  // 100 holds a bitmap static that loads its own bitmap
            HWND dlg = CreateDialogParamA(self(), MAKEINTRESOURCEA(id), nullptr, recordingProc, 0);
            ShowWindow(dlg, SW_SHOW);
            w32::headless::RunUntilIdle();
            DestroyWindow(dlg);
        }
        w32::headless::PostIdleStep([] { w32::headless::Tap(VK_RETURN); });
        MessageBoxA(nullptr, "消息", "标题", MB_OKCANCEL | MB_ICONINFORMATION);
    };
    round();
    DWORD before = W32GetGdiObjectCount(0);
    round();
    round();
    EXPECT_EQ(W32GetGdiObjectCount(0), before);
}

// A template whose CLASS names a window class with a procedure of its own (one that never calls
// DefDlgProc): the template's font and the dialog manager's state go with each window.
TEST_F(Dialogs, CustomClassDialogsFreeTheirFontAndState) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "OwnProcDialog";
    ASSERT_TRUE(RegisterClassA(&wc));
    // DLGTEMPLATE: header, no menu, the class, a title, the font; no items.
    std::vector<WORD> t;
    auto dword = [&](DWORD d) { t.push_back(LOWORD(d)), t.push_back(HIWORD(d)); };
    auto str = [&](const char* s) {
        while (*s) t.push_back(WORD(*s++));
        t.push_back(0);
    };
    dword(DS_SETFONT | WS_POPUP | WS_CAPTION);
    dword(0);
    t.push_back(0);  // items
    for (short v : {10, 10, 100, 60}) t.push_back(WORD(v));
    t.push_back(0);  // menu
    str("OwnProcDialog");
    str("Own");
    t.push_back(9);
    str("SimSun");
    const DLGTEMPLATE* tmpl = reinterpret_cast<const DLGTEMPLATE*>(t.data());

    DWORD fonts = W32GetGdiObjectCount(OBJ_FONT);
    for (int i = 0; i < 50; ++i) {
        HWND dlg = CreateDialogIndirectParamA(self(), tmpl, nullptr, recordingProc, 0);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(className(dlg), "OwnProcDialog");
        EXPECT_EQ(W32GetGdiObjectCount(OBJ_FONT), fonts + 1);
        ASSERT_TRUE(DestroyWindow(dlg));
        EXPECT_EQ(w32::dlg::FindState(dlg), nullptr);
    }
    EXPECT_EQ(W32GetGdiObjectCount(OBJ_FONT), fonts);
}

}  // namespace

#ifdef APP_RES_FILE
namespace {

// The application's templates (res/tintora.rc) through the dialog manager: the main window with its
// four pages as child dialogs, each page fitted into the frame as the main window does it.
TEST_F(Dialogs, ApplicationTemplatesBuildTheMainWindow) {
    std::ifstream in(APP_RES_FILE, std::ios::binary);
    std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)), {});
    static char token;
    HMODULE app = reinterpret_cast<HMODULE>(&token);
    ASSERT_TRUE(w32::res::RegisterImage(app, image.data(), image.size()));

    HWND main = CreateDialogParamA(app, MAKEINTRESOURCEA(102), nullptr, recordingProc, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindowVisible(main));  // the template says WS_VISIBLE
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 420);  // 280 x 237 units at 6 x 12
    EXPECT_EQ(client.bottom, MulDiv(237, 12, 8));
    RECT frame = clientRectOf(GetDlgItem(main, 1007));

    g_factory = FactoryCall{};
    W32SetActiveXFactory(recordingFactory);
    HWND pages[4];
    int ids[4] = {104, 131, 134, 132};
    for (int i = 0; i < 4; ++i) {
        pages[i] = CreateDialogParamA(app, MAKEINTRESOURCEA(ids[i]), main, recordingProc, 0);
        ASSERT_NE(pages[i], nullptr) << ids[i];
        EXPECT_FALSE(IsWindowVisible(pages[i]));
        RECT units{0, 0, 4, 8};  // "MS Sans Serif" 8 points has the same 6 x 12 units as "宋体" 9
        MapDialogRect(pages[i], &units);
        EXPECT_EQ(units.right, 6) << ids[i];
        EXPECT_EQ(units.bottom, 12) << ids[i];
        MoveWindow(pages[i], frame.left + 2, frame.top + 2, frame.right - frame.left - 6,
                   frame.bottom - frame.top - 6, TRUE);
    }
    W32SetActiveXFactory(nullptr);
    EXPECT_EQ(g_factory.id, 1042);
    EXPECT_EQ(g_factory.data.size(), 160u);
    EXPECT_EQ(g_factory.parent, pages[3]);
    EXPECT_NE(SendDlgItemMessageA(pages[2], 1033, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // The pages' contents reach about 202 units down: they fit inside the frame at 6 x 12.
    RECT lowest = clientRectOf(GetDlgItem(pages[2], 1031));
    RECT pageClient;
    GetClientRect(pages[2], &pageClient);
    EXPECT_LE(lowest.bottom, pageClient.bottom);

    ShowWindow(pages[3], SW_SHOW);
    w32::headless::RunUntilIdle();
    EXPECT_NE(w32::headless::SaveWindowScreenshot(main, "dlg_app_main_screen_page.png"), "");
    ShowWindow(pages[3], SW_HIDE);
    ShowWindow(pages[2], SW_SHOW);
    w32::headless::RunUntilIdle();
    EXPECT_NE(w32::headless::SaveWindowScreenshot(main, "dlg_app_main_about_page.png"), "");
    DestroyWindow(main);

    // The magnifier: a top-level popup without owner, hidden, no items.
    HWND magnifier = CreateDialogParamA(app, MAKEINTRESOURCEA(133), nullptr, recordingProc, 0);
    ASSERT_NE(magnifier, nullptr);
    EXPECT_FALSE(IsWindowVisible(magnifier));
    EXPECT_EQ(GetWindow(magnifier, GW_CHILD), nullptr);
    EXPECT_EQ(GetWindow(magnifier, GW_OWNER), nullptr);
    DestroyWindow(magnifier);
    w32::res::UnregisterModule(app);
}

}  // namespace
#endif

namespace {

// A dialog whose WM_INITDIALOG fills the edit and clicks a check box (which takes the focus as a
// click does) before returning TRUE.
INT_PTR CALLBACK clickingInitProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            SetDlgItemTextA(hDlg, 1001, "abc");
            SendDlgItemMessageA(hDlg, 1003, BM_CLICK, 0, 0);
            return TRUE;
        case WM_COMMAND:
            g_log.commands.emplace_back(LOWORD(wp), HIWORD(wp));
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(hDlg, LOWORD(wp));
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// WM_INITDIALOG returning TRUE: the dialog manager focuses the first tab stop (selecting all of an
// edit's text) whatever control took the focus meanwhile, and Enter then reaches the dialog as IDOK.
TEST_F(Dialogs, InitialFocusIsTheFirstTabStopEvenAfterAClickInInitDialog) {
    int focused = 0, checked = -1;
    LRESULT sel = 0;
    w32::headless::PostIdleStep([&] {
        HWND dlg = GetActiveWindow();
        focused = focusId();
        sel = SendDlgItemMessageA(dlg, 1001, EM_GETSEL, 0, 0);
        checked = int(IsDlgButtonChecked(dlg, 1003));
        w32::headless::Tap(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxParamA(self(), MAKEINTRESOURCEA(100), nullptr, clickingInitProc, 0), IDOK);
    EXPECT_EQ(focused, 1001);
    EXPECT_EQ(sel, MAKELONG(0, 3));
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_EQ(g_log.clicks(IDOK), 1);
}

namespace {

// WM_INITDIALOG focuses the control lParam names (lParam > 0) or clicks radio button -lParam, then
// returns FALSE.
INT_PTR CALLBACK focusingInitProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            if (lp > 0)
                SetFocus(GetDlgItem(hDlg, int(lp)));
            else
                SendDlgItemMessageA(hDlg, int(-lp), BM_CLICK, 0, 0);
            return FALSE;
        case WM_COMMAND:
            g_log.commands.emplace_back(LOWORD(wp), HIWORD(wp));
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// WM_INITDIALOG returning FALSE: the focus is where the procedure put it, and the first tab stop
// (the edit) never had it meanwhile.
TEST_F(Dialogs, InitDialogReturningFalseLeavesTheFocusToTheProcedure) {
    struct Case {
        LPARAM action;
        int focus;
    } const cases[] = {{1003, 1003}, {-1005, 1005}};
    for (const Case& c : cases) {
        g_log.commands.clear();
        HWND dlg = CreateDialogParamA(self(), MAKEINTRESOURCEA(100), nullptr, focusingInitProc, c.action);
        ASSERT_NE(dlg, nullptr);
        ShowWindow(dlg, SW_SHOWNORMAL);
        pump(dlg);
        EXPECT_EQ(focusId(), c.focus) << c.action;
        for (auto [id, code] : g_log.commands) EXPECT_FALSE(id == 1001 && code == EN_SETFOCUS) << c.action;
        DestroyWindow(dlg);
    }
}

// The control that had the focus gets it back when the dialog is reactivated: after a message box
// or a modal dialog over it closes (also when its owner was disabled before the modal window was
// created, as a framework's modal loop does), and after another window was active.
TEST_F(Dialogs, FocusComesBackToItsControlWhenTheDialogIsReactivated) {
    HWND owner = nullptr, cancel = nullptr;
    struct Case {
        const char* name;
        std::function<void()> coverAndClose;
    } const cases[] = {
        {"message box",
         [&] {
             w32::headless::PostIdleStep([] { w32::headless::Tap(VK_RETURN); });
             EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OK), IDOK);
         }},
        {"modal dialog",
         [&] {
             g_log.modal = true;
             w32::headless::PostIdleStep([] { w32::headless::Tap(VK_ESCAPE); });
             EXPECT_EQ(DialogBoxParamA(self(), MAKEINTRESOURCEA(100), owner, recordingProc, 0), IDCANCEL);
             g_log.modal = false;
         }},
        {"owner disabled first",
         [&] {
             EnableWindow(owner, FALSE);
             HWND d = CreateDialogParamA(self(), MAKEINTRESOURCEA(100), owner, recordingProc, 0);
             ShowWindow(d, SW_SHOWNORMAL);
             pump(d);
             EXPECT_EQ(GetActiveWindow(), d);
             SetWindowPos(d, nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
             EnableWindow(owner, TRUE);
             SetActiveWindow(owner);
             DestroyWindow(d);
         }},
        {"another window",
         [&] {
             HWND other = CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50,
                                          nullptr, nullptr, nullptr, nullptr);
             SetActiveWindow(other);
             EXPECT_NE(GetFocus(), cancel);
             SetActiveWindow(owner);
             DestroyWindow(other);
         }},
    };
    for (const Case& c : cases) {
        owner = showActive(301);  // its first tab stop, the edit, has the focus
        cancel = GetDlgItem(owner, IDCANCEL);
        SetFocus(cancel);
        ASSERT_EQ(GetFocus(), cancel);
        c.coverAndClose();
        EXPECT_EQ(GetActiveWindow(), owner) << c.name;
        EXPECT_EQ(GetFocus(), cancel) << c.name;
        // Keys reach it again.
        int before = g_log.clicks(IDCANCEL);
        w32::headless::Tap(VK_SPACE);
        pump(owner);
        EXPECT_EQ(g_log.clicks(IDCANCEL), before + 1) << c.name;
        DestroyWindow(owner);
    }
}
