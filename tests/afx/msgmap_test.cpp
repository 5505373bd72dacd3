// Message maps on windows of the headless display: each kind of entry with its documented
// handler signature, default processing through the previous window procedure, and the reflection
// of control notifications to the control object.
#include <afxcmn.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include "harness/headless.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// A private message id handled only through ON_MESSAGE.
const UINT WM_PRIVATE = WM_USER + 20;

// Every handler writes one line that shows how the framework unpacked the message's parameters.
// Tests compare that line, usually Last(), against the expected text.
class CProbeWnd : public CWnd {
public:
    std::vector<std::string> log;
    // Lines are printf-style in a 256-byte buffer. Longer output is truncated by vsnprintf.
    void Log(const char* fmt, ...) {
        char buf[256];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buf, sizeof(buf), fmt, args);
        va_end(args);
        log.push_back(buf);
    }
    // Gives an empty string when nothing has been logged, so a message that reaches no handler
    // compares against "".
    std::string Last() const { return log.empty() ? "" : log.back(); }

protected:
    // The first message the object sees. The base call is kept because a FALSE answer to
    // WM_NCCREATE stops the window's creation.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs) {
        Log("nccreate %s", cs->lpszName);
        return CWnd::OnNcCreate(cs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        Log("create %s", cs->lpszName);
        return CWnd::OnCreate(cs);
    }
    // The CPaintDC constructor and destructor bracket BeginPaint and EndPaint, which validate the
    // window. Without them WM_PAINT would keep being posted.
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        Log("paint");
    }
    // SIZE_RESTORED is 0, so the table's MAKELPARAM(120, 80) logs "size 0 120 80".
    afx_msg void OnSize(UINT nType, int cx, int cy) { Log("size %u %d %d", nType, cx, cy); }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { Log("show %d %u", bShow, nStatus); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { Log("timer %u", (unsigned)nIDEvent); }
    // nID is logged in hex and lParam whole. MAKELPARAM(3, 4) is 4 * 65536 + 3 = 262147, as the
    // table expects.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) { Log("syscommand %x %ld", nID, (long)lParam); }
    // The handle returned here must come back unchanged as the SendMessage result.
    afx_msg HCURSOR OnQueryDragIcon() {
        Log("querydragicon");
        return (HCURSOR)(UINT_PTR)0x1234;
    }
    // A null pointer logs -1. With bCalc TRUE the table passes a NCCALCSIZE_PARAMS whose top is
    // 33.
    afx_msg void OnNcCalcSize(BOOL bCalc, NCCALCSIZE_PARAMS* p) {
        Log("nccalcsize %d %d", bCalc, p ? (int)p->rgrc[0].top : -1);
    }
    // Always TRUE, so sending FALSE still gets TRUE as the result.
    afx_msg BOOL OnNcActivate(BOOL bActive) {
        Log("ncactivate %d", bActive);
        return TRUE;
    }
    // Coordinates are unpacked as signed values: MAKELPARAM(-5, 700) logs x as -5, not 65531.
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint pt) {
        Log("ncmousemove %u %ld,%ld", nHitTest, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint pt) {
        Log("nclbuttondown %u %ld,%ld", nHitTest, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint pt) {
        Log("nclbuttonup %u %ld,%ld", nHitTest, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt) {
        Log("mousemove %u %ld,%ld", nFlags, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt) {
        Log("lbuttondown %u %ld,%ld", nFlags, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt) {
        Log("lbuttonup %u %ld,%ld", nFlags, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnRButtonDown(UINT nFlags, CPoint pt) {
        Log("rbuttondown %u %ld,%ld", nFlags, (long)pt.x, (long)pt.y);
    }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt) {
        Log("lbuttondblclk %u %ld,%ld", nFlags, (long)pt.x, (long)pt.y);
    }
    // zDelta is the signed high word of wParam, so (WORD)-120 logs -120 while nFlags is the low
    // word, 0.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
        Log("mousewheel %u %d %ld,%ld", nFlags, zDelta, (long)pt.x, (long)pt.y);
        return TRUE;
    }
    // pWnd comes from wParam, the hit-test code from the low word of lParam and the message from
    // the high word. The table's example logs "setcursor 1 1 200", with the message in hex.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
        Log("setcursor %d %u %x", pWnd == this, nHitTest, message);
        return TRUE;
    }
    // A zero wParam arrives as a null window pointer.
    afx_msg void OnSetFocus(CWnd* pOldWnd) { Log("setfocus %d", pOldWnd != NULL); }
    afx_msg void OnKillFocus(CWnd* pNewWnd) { Log("killfocus %d", pNewWnd != NULL); }
    // A zero lParam arrives as a null scroll bar. SB_THUMBTRACK is 5 and the position comes from
    // the high word of wParam.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        Log("hscroll %u %u %d", nSBCode, nPos, pScrollBar != NULL);
    }
    // nRepCnt is the low word of lParam and nFlags its high word, so MAKELPARAM(1, 0x1C) logs "1
    // 1c".
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
        Log("keydown %u %u %x", nChar, nRepCnt, nFlags);
    }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
        Log("char %u %u %x", nChar, nRepCnt, nFlags);
    }
    // The answer becomes the SendMessage result.
    afx_msg LRESULT OnNcHitTest(CPoint pt) {
        Log("nchittest %ld,%ld", (long)pt.x, (long)pt.y);
        return HTCAPTION;
    }
    // TRUE reports the background as erased. The paint test looks for the logged line with a
    // non-null DC.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
        Log("erasebkgnd %d", pDC != NULL);
        return TRUE;
    }
    // The base is not called, so WM_CLOSE never destroys the window and the table can send it
    // safely.
    afx_msg void OnClose() { Log("close"); }
    afx_msg void OnDestroy() {
        Log("destroy");
        CWnd::OnDestroy();
    }
    // ON_MESSAGE passes wParam and lParam through raw, and the LRESULT returned here becomes the
    // SendMessage result.
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
        Log("private %d %d", (int)wParam, (int)lParam);
        return 4321;
    }
    // Handles id 40001 for both notify codes 0 (menu) and 1 (accelerator), as the table checks.
    afx_msg void OnMenuCommand() { Log("command 40001"); }
    // Receives the id from the range 40010 to 40019 inclusive; 40015 logs "range 40015".
    afx_msg void OnRange(UINT nID) { Log("range %u", nID); }
    afx_msg void OnChildClicked() { Log("parent clicked 52"); }
    // Id 50 is the reflecting child in the reflection test. This line must not appear there,
    // because the child handles its own click.
    afx_msg void OnChildClicked50() { Log("parent clicked 50"); }
    afx_msg void OnChildClicked53() { Log("parent clicked 53"); }
    // Shared by ids 51 and 52. NM_CUSTOMDRAW read as an int is -12, and the 7 stored here becomes
    // the WM_NOTIFY result.
    afx_msg void OnChildDrawNotify(NMHDR* pNMHDR, LRESULT* pResult) {
        Log("parent notify %d", (int)pNMHDR->code);
        *pResult = 7;
    }
    afx_msg void OnStaticClicked() { Log("parent stn_clicked 54"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_NCCREATE()
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_WM_NCCALCSIZE()
ON_WM_NCACTIVATE()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEWHEEL()
ON_WM_SETCURSOR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_HSCROLL()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_NCHITTEST()
ON_WM_ERASEBKGND()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_PRIVATE, OnPrivate)
ON_COMMAND(40001, OnMenuCommand)
ON_COMMAND_RANGE(40010, 40019, OnRange)
ON_BN_CLICKED(50, OnChildClicked50)
ON_BN_CLICKED(52, OnChildClicked)
ON_BN_CLICKED(53, OnChildClicked53)
ON_NOTIFY(NM_CUSTOMDRAW, 51, OnChildDrawNotify)
ON_NOTIFY(NM_CUSTOMDRAW, 52, OnChildDrawNotify)
ON_STN_CLICKED(54, OnStaticClicked)
END_MESSAGE_MAP()

// A control object that handles its own notifications (reflected by the parent).
class CReflectButton : public CButton {
public:
    std::vector<std::string> log;
    // Created with the object and deleted in its destructor. It is the brush CtlColor answers
    // with, and the parent's WM_CTLCOLORBTN result is compared against it.
    HBRUSH m_hbr = ::CreateSolidBrush(RGB(1, 2, 3));
    // When TRUE, OnReflectedDoubleClick returns FALSE and the parent's own entry also runs.
    BOOL m_passOn = FALSE;
    ~CReflectButton() override { ::DeleteObject(m_hbr); }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
        log.push_back("drawitem " + std::to_string(lpDIS->CtlID));
    }

protected:
    afx_msg void OnReflectedClick() { log.push_back("reflected clicked"); }
    // ON_CONTROL_REFLECT_EX takes this return value: TRUE stops the notification here, FALSE lets
    // the parent handle it too.
    afx_msg BOOL OnReflectedDoubleClick() {
        log.push_back("reflected dblclk");
        return !m_passOn;
    }
    // The value stored in pResult becomes the parent's WM_NOTIFY result. The logged stage of
    // CDDS_PREPAINT is 1.
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
        log.push_back("reflected customdraw " + std::to_string(((NMCUSTOMDRAW*)pNMHDR)->dwDrawStage));
        *pResult = CDRF_NOTIFYITEMDRAW;
    }
    // nCtlColor for a button is CTLCOLOR_BTN, which is 3. The text colour is set on the parent's
    // DC, where the test reads it back.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
        log.push_back("reflected ctlcolor " + std::to_string(nCtlColor));
        pDC->SetTextColor(RGB(9, 9, 9));
        return m_hbr;
    }
    // Reached only when the parent's message map leaves WM_HSCROLL to the base CWnd::OnHScroll,
    // which reflects it here.
    afx_msg void HScroll(UINT nSBCode, UINT nPos) {
        log.push_back("reflected hscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
ON_CONTROL_REFLECT_EX(BN_DOUBLECLICKED, OnReflectedDoubleClick)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()

// A window procedure the framework subclasses: it records what reaches it.
std::vector<std::string>* g_legacyLog = nullptr;
// Messages at or above WM_USER are logged as their offset and wParam and answered with 77, but
// only while g_legacyLog is set. Everything else goes to DefWindowProcA.
LRESULT CALLBACK LegacyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_USER && g_legacyLog) {
        g_legacyLog->push_back("legacy " + std::to_string(msg - WM_USER) + " " + std::to_string((int)wParam));
        return 77;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

class CSubclassWnd : public CWnd {
public:
    std::vector<std::string> log;
    int m_nPreSubclass = 0;
    // Counts calls, so the test can show SubclassWindow calls it exactly once and a refused second
    // subclass does not call it.
    void PreSubclassWindow() override {
        ++m_nPreSubclass;
        CWnd::PreSubclassWindow();
    }

protected:
    // Default() sends the current message on to the procedure saved at subclassing, LegacyProc.
    // That logs "legacy 5 3" and returns 77, so the result is 78.
    afx_msg LRESULT OnFive(WPARAM wParam, LPARAM) {
        log.push_back("five " + std::to_string((int)wParam));
        return Default() + 1;  // the previous window procedure answers 77
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassWnd, CWnd)
ON_MESSAGE(WM_USER + 5, OnFive)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    // The creation messages are logged during CreateEx, before any test body runs.
    void SetUp() override {
        w32::headless::Reset();
        ASSERT_TRUE(wnd.CreateEx(0, NULL, "probe", WS_OVERLAPPED | WS_CAPTION, 10, 10, 300, 200, NULL, NULL));
    }
    void TearDown() override {
        // Guarded because the destroy test has already destroyed the window and cleared m_hWnd.
        if (wnd.m_hWnd) wnd.DestroyWindow();
        AfxDeleteTempObjects();
    }
    CProbeWnd wnd;
};

TEST_F(MessageMapTest, ObjectSeesItsWindowFromNcCreateOn) {
    ASSERT_GE(wnd.log.size(), 2u);
    // The first log entry shows the object was bound before WM_NCCREATE arrived.
    EXPECT_EQ("nccreate probe", wnd.log[0]);
    auto create = std::find(wnd.log.begin(), wnd.log.end(), "create probe");
    EXPECT_NE(wnd.log.end(), create);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    // FromHandle returns the permanent object too, not a new temporary.
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));
}

TEST_F(MessageMapTest, EachEntryKindUnpacksItsParameters) {
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
        LRESULT result;
    };
    // A top of 33 must show up in the log, proving the pointer was passed through.
    NCCALCSIZE_PARAMS ncp = {};
    ncp.rgrc[0].top = 33;
    HWND h = wnd.m_hWnd;
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80), "size 0 120 80", 0},
        {WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "show 1 3", 0},
        {WM_TIMER, 200, 0, "timer 200", 0},
        {WM_SYSCOMMAND, 0x10, MAKELPARAM(3, 4), "syscommand 10 262147", 0},
        {WM_QUERYDRAGICON, 0, 0, "querydragicon", 0x1234},
        {WM_NCCALCSIZE, TRUE, (LPARAM)&ncp, "nccalcsize 1 33", 0},
        {WM_NCACTIVATE, FALSE, 0, "ncactivate 0", TRUE},
        {WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(-5, 700), "ncmousemove 2 -5,700", 0},
        {WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(15, 16), "nclbuttondown 20 15,16", 0},
        {WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(15, 17), "nclbuttonup 20 15,17", 0},
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 4), "mousemove 1 3,4", 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40), "lbuttondown 1 30,40", 0},
        {WM_LBUTTONUP, 0, MAKELPARAM(31, 41), "lbuttonup 0 31,41", 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), "rbuttondown 2 1,2", 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), "lbuttondblclk 1 5,6", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(7, 8), "mousewheel 0 -120 7,8", TRUE},
        {WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "setcursor 1 1 200", TRUE},
        {WM_SETFOCUS, 0, 0, "setfocus 0", 0},
        {WM_KILLFOCUS, (WPARAM)h, 0, "killfocus 1", 0},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 99), 0, "hscroll 5 99 0", 0},
        {WM_KEYDOWN, VK_RETURN, MAKELPARAM(1, 0x1C), "keydown 13 1 1c", 0},
        {WM_CHAR, 'a', MAKELPARAM(2, 0), "char 97 2 0", 0},
        {WM_NCHITTEST, 0, MAKELPARAM(100, 200), "nchittest 100,200", HTCAPTION},
        {WM_CLOSE, 0, 0, "close", 0},
        {WM_PRIVATE, 12, 34, "private 12 34", 4321},
        {WM_COMMAND, MAKEWPARAM(40001, 0), 0, "command 40001", 0},
        {WM_COMMAND, MAKEWPARAM(40001, 1), 0, "command 40001", 0},  // accelerator
        {WM_COMMAND, MAKEWPARAM(40015, 0), 0, "range 40015", 0},
    };
    // The log is cleared before each send, so Last() is only the line this message produced, or ""
    // if no handler ran.
    for (const Case& c : cases) {
        wnd.log.clear();
        LRESULT r = ::SendMessageA(wnd.m_hWnd, c.msg, c.wParam, c.lParam);
        EXPECT_EQ(c.expected, wnd.Last()) << "message 0x" << std::hex << c.msg;
        // Command results are not compared; only the log line is checked for them.
        if (c.msg != WM_COMMAND) {
            EXPECT_EQ(c.result, r) << "message 0x" << std::hex << c.msg;
        }
    }
}

TEST_F(MessageMapTest, PaintAndEraseFromTheMessageLoop) {
    wnd.ShowWindow(SW_SHOW);
    // TRUE asks for erasing, so BeginPaint inside CPaintDC sends WM_ERASEBKGND with a DC, which
    // logs "erasebkgnd 1".
    wnd.Invalidate(TRUE);
    w32::headless::RunUntilIdle();
    EXPECT_NE(wnd.log.end(), std::find(wnd.log.begin(), wnd.log.end(), "paint"));
    EXPECT_NE(wnd.log.end(), std::find(wnd.log.begin(), wnd.log.end(), "erasebkgnd 1"));
}

TEST_F(MessageMapTest, UnhandledMessagesReachDefWindowProc) {
    // WM_SETTEXT/WM_GETTEXT have no entry: the default window procedure keeps the text.
    wnd.SetWindowText("颜色");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("颜色", (LPCTSTR)text);
    // A message with no entry gets DefWindowProc's answer, 0.
    EXPECT_EQ(0, ::SendMessageA(wnd.m_hWnd, WM_USER + 99, 1, 2));
    // An unknown command is not handled.
    wnd.log.clear();
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(40100, 0), 0);
    // Id 40100 lies outside 40001 and the range 40010 to 40019, so no handler runs.
    EXPECT_TRUE(wnd.log.empty());
}

TEST_F(MessageMapTest, DestroyDetachesTheObject) {
    HWND h = wnd.m_hWnd;
    ASSERT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ("destroy", wnd.log.back());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // Destroying the window also removed its entry from the permanent map.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST_F(MessageMapTest, DefaultReachesThePreviousWindowProcedure) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = LegacyProc;
    wc.lpszClassName = "AfxTestLegacy";
    ::RegisterClassA(&wc);
    std::vector<std::string> legacy;
    g_legacyLog = &legacy;
    HWND h =
        ::CreateWindowExA(0, "AfxTestLegacy", "", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd, (HMENU)60, NULL, NULL);
    ASSERT_NE(nullptr, h);
    CSubclassWnd sub;
    // Installs the framework's procedure on the window and keeps LegacyProc as the previous one.
    // PreSubclassWindow runs once.
    ASSERT_TRUE(sub.SubclassWindow(h));
    EXPECT_EQ(1, sub.m_nPreSubclass);
    EXPECT_FALSE(sub.SubclassWindow(h));  // already bound
    CSubclassWnd other;
    EXPECT_FALSE(other.SubclassWindow(h));  // bound to another object

    EXPECT_EQ(78, ::SendMessageA(h, WM_USER + 5, 3, 0));
    ASSERT_EQ(1u, sub.log.size());
    EXPECT_EQ("five 3", sub.log[0]);
    ASSERT_EQ(1u, legacy.size());
    EXPECT_EQ("legacy 5 3", legacy[0]);

    // A message without an entry goes straight to the previous procedure.
    EXPECT_EQ(77, ::SendMessageA(h, WM_USER + 6, 4, 0));
    EXPECT_EQ("legacy 6 4", legacy.back());

    // After unsubclassing the object sees nothing more.
    EXPECT_EQ(h, sub.UnsubclassWindow());
    EXPECT_EQ(77, ::SendMessageA(h, WM_USER + 5, 9, 0));
    EXPECT_EQ(1u, sub.log.size());
    EXPECT_EQ("legacy 5 9", legacy.back());
    ::DestroyWindow(h);
    // Cleared after the window is gone, so LegacyProc never writes into the local vector once the
    // test has left.
    g_legacyLog = nullptr;
}

TEST_F(MessageMapTest, NotificationsAreReflectedToTheControlObjectFirst) {
    CReflectButton child;
    // Id 50 has a parent entry as well, so the test can show that reflection comes first.
    ASSERT_TRUE(child.CreateEx(0, NULL, "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, wnd.m_hWnd, (HMENU)50));
    CWnd plain;
    // A plain CWnd with id 52 has no reflection entries, so its notifications stay with the
    // parent.
    ASSERT_TRUE(
        plain.CreateEx(0, NULL, "plain", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, wnd.m_hWnd, (HMENU)52));
    HWND hc = child.m_hWnd, hp = plain.m_hWnd;
    wnd.log.clear();

    // WM_COMMAND: the control's ON_CONTROL_REFLECT handles it; the parent's entry does not run.
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(50, BN_CLICKED), (LPARAM)hc);
    EXPECT_EQ("reflected clicked", child.log.back());
    EXPECT_TRUE(wnd.log.empty());
    // A control without its own entry: the parent handles it.
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(52, BN_CLICKED), (LPARAM)hp);
    EXPECT_EQ("parent clicked 52", wnd.Last());
    // ON_CONTROL_REFLECT_EX: TRUE keeps it from the parent, FALSE passes it on.
    wnd.log.clear();
    ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(50, BN_DOUBLECLICKED), (LPARAM)hc);
    EXPECT_EQ("reflected dblclk", child.log.back());
    EXPECT_TRUE(wnd.log.empty());

    // WM_NOTIFY NM_CUSTOMDRAW: the control's handler sets the result.
    NMCUSTOMDRAW cd = {};
    cd.hdr.hwndFrom = hc;
    cd.hdr.idFrom = 50;
    cd.hdr.code = NM_CUSTOMDRAW;
    cd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, ::SendMessageA(wnd.m_hWnd, WM_NOTIFY, 50, (LPARAM)&cd));
    EXPECT_EQ("reflected customdraw 1", child.log.back());
    EXPECT_TRUE(wnd.log.empty());
    cd.hdr.hwndFrom = hp;
    cd.hdr.idFrom = 52;
    // The control has no reflection entry, so the parent's ON_NOTIFY for 52 answers with 7 and
    // logs the code as -12.
    EXPECT_EQ(7, ::SendMessageA(wnd.m_hWnd, WM_NOTIFY, 52, (LPARAM)&cd));
    EXPECT_EQ("parent notify -12", wnd.Last());

    // WM_CTLCOLOR*: the control's CtlColor brush is the answer.
    HDC hdc = ::CreateCompatibleDC(NULL);
    EXPECT_EQ((LRESULT)child.m_hbr, ::SendMessageA(wnd.m_hWnd, WM_CTLCOLORBTN, (WPARAM)hdc, (LPARAM)hc));
    EXPECT_EQ("reflected ctlcolor 3", child.log.back());
    EXPECT_EQ(RGB(9, 9, 9), ::GetTextColor(hdc));
    ::DeleteDC(hdc);

    // WM_DRAWITEM goes to the control's DrawItem.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 50;
    dis.hwndItem = hc;
    // The framework answers TRUE after routing WM_DRAWITEM to the control's DrawItem.
    EXPECT_EQ(TRUE, ::SendMessageA(wnd.m_hWnd, WM_DRAWITEM, 50, (LPARAM)&dis));
    EXPECT_EQ("drawitem 50", child.log.back());

    // WM_HSCROLL from a control: ON_WM_HSCROLL of the parent runs; the base CWnd::OnHScroll
    // (the parent's default) would reflect it.
    ::SendMessageA(wnd.m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)hc);
    // The parent's own ON_WM_HSCROLL wins: the non-null scroll bar logs 1 and the child logs
    // nothing.
    EXPECT_EQ("hscroll 1 0 1", wnd.Last());
    // bare has no WM_HSCROLL entry, so its base handler reflects the message to the child.
    // SB_THUMBPOSITION is 4 and the position is 42.
    CWnd bare;
    ASSERT_TRUE(bare.CreateEx(0, NULL, "bare", WS_OVERLAPPED, 0, 0, 50, 50, NULL, NULL));
    ::SetParent(hc, bare.m_hWnd);
    ::SendMessageA(bare.m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 42), (LPARAM)hc);
    EXPECT_EQ("reflected hscroll 4 42", child.log.back());
    ::SetParent(hc, wnd.m_hWnd);
    bare.DestroyWindow();
    plain.DestroyWindow();
    child.DestroyWindow();
}

TEST_F(MessageMapTest, TemporaryObjectsForForeignWindows) {
    HWND h = ::CreateWindowExA(0, "Static", "x", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd, (HMENU)61, NULL, NULL);
    ASSERT_NE(nullptr, h);
    // The window was not created by the framework, so FromHandle makes a temporary wrapper.
    CWnd* temp = CWnd::FromHandle(h);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    // There is one temporary per handle, so GetDlgItem returns the same wrapper until the
    // temporaries are freed.
    EXPECT_EQ(temp, wnd.GetDlgItem(61));
    EXPECT_EQ(&wnd, temp->GetParent());
    AfxDeleteTempObjects();
    EXPECT_TRUE(::IsWindow(h));  // freeing the wrapper leaves the window alone
    CWnd attached;
    // Attach makes this object the permanent wrapper, which FromHandle then prefers. Detach gives
    // the handle back without destroying the window.
    ASSERT_TRUE(attached.Attach(h));
    EXPECT_EQ(&attached, CWnd::FromHandle(h));
    EXPECT_EQ(h, attached.Detach());
    EXPECT_TRUE(::IsWindow(h));
    ::DestroyWindow(h);
}

TEST_F(MessageMapTest, ModifyStyleAndZOrderConstants) {
    EXPECT_TRUE(wnd.ModifyStyle(0, WS_THICKFRAME));
    EXPECT_TRUE(wnd.GetStyle() & WS_THICKFRAME);
    // ModifyStyle returns FALSE when adding the bits leaves the style unchanged.
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_THICKFRAME));  // nothing to change
    // Passing a non-zero flag makes ModifyStyle follow up with SetWindowPos, so the frame change
    // takes effect.
    EXPECT_TRUE(wnd.ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED));
    EXPECT_FALSE(wnd.GetStyle() & WS_THICKFRAME);
    // wndTopMost and wndNoTopMost wrap the pseudo-handles that SetWindowPos accepts as the window
    // to insert after.
    EXPECT_EQ(HWND_TOPMOST, CWnd::wndTopMost.m_hWnd);
    EXPECT_EQ(HWND_NOTOPMOST, CWnd::wndNoTopMost.m_hWnd);
    wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOPMOST);
    wnd.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(wnd.GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(MessageMapTest, SliderAndToolTipWrappersDriveTheCommonControls) {
    CSliderCtrl slider;
    ASSERT_TRUE(
        slider.Create(WS_VISIBLE | TBS_HORZ | TBS_BOTH | TBS_NOTICKS, CRect(0, 0, 200, 30), &wnd, 70));
    // The TRUE asks the slider to redraw after the range change.
    slider.SetRange(0, 255, TRUE);
    EXPECT_EQ(0, slider.GetRangeMin());
    EXPECT_EQ(255, slider.GetRangeMax());
    slider.SetPos(300);  // clamped by the control
    EXPECT_EQ(255, slider.GetPos());
    slider.SetPos(100);
    EXPECT_EQ(100, slider.GetPos());
    slider.SetPageSize(16);
    EXPECT_EQ(16, slider.GetPageSize());
    CRect thumb, channel;
    slider.GetThumbRect(&thumb);
    slider.GetChannelRect(&channel);
    EXPECT_FALSE(thumb.IsRectEmpty());
    // The thumb is non-empty and narrower than the channel it slides in.
    EXPECT_GT(channel.Width(), thumb.Width());

    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&wnd));
    CRect rc(0, 0, 50, 20);
    EXPECT_TRUE(tip.AddTool(&slider, "红色", &rc, 1));
    EXPECT_EQ(1, tip.GetToolCount());
    // The tool is looked up by window and id, the same pair given to AddTool.
    tip.UpdateTipText("绿色", &slider, 1);
    char text[80] = "";
    // The query is also keyed by hwnd and uId, and the text is copied into the 80-byte buffer.
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = slider.m_hWnd;
    ti.uId = 1;
    ti.lpszText = text;
    ::SendMessageA(tip.m_hWnd, TTM_GETTEXTA, sizeof(text), (LPARAM)&ti);
    EXPECT_STREQ("绿色", text);
    tip.Activate(TRUE);
    // Fields in MSG order: hwnd, message, wParam, lParam, time, pt.
    MSG msg = {slider.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {5, 5}};
    // Hands a mouse move over the slider to the tooltip. Nothing is asserted about the result.
    tip.RelayEvent(&msg);
    tip.DestroyWindow();
    slider.DestroyWindow();
}

}  // namespace
