// Dialogs of the framework on the headless display: DDX_Control binding, owner drawing and
// reflected colours, the application's dialog colours, keys in a property page, the per-message
// exception handler, and the ActiveX container.
#include <afxcmn.h>
#include <afxdisp.h>
#include <afxdlgs.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include "../modal_watchdog.h"
#include "harness/headless.h"

#include <string>
#include <vector>

namespace {

// The test program's application object: message boxes are recorded before they are shown.
class CTestApp : public CWinApp {
public:
    // The name given here is the caption the message-box tests read back from the shown box, so
    // changing it breaks those assertions.
    CTestApp() : CWinApp("AfxTest") {}
    // One recorded call: the prompt text and the full type flags, so a test can mask out the icon
    // bits with MB_ICONMASK.
    struct Box {
        std::string text;
        UINT type;
    };
    // Grows by one entry per DoMessageBox call and is never cleared here; theApp is global and
    // outlives every test, so each test that counts boxes clears it first.
    std::vector<Box> boxes;
    // The record is pushed before the base call, so it exists while the box's own modal loop is
    // still running. The base call still shows a real box, which a queued idle step must answer,
    // for example with Tap(VK_RETURN).
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override {
        boxes.push_back({lpszPrompt, nType});
        return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
    }
};
// The single application object. Its dialog brush m_hbrDlgBk is shared by every test, so tests
// that set it delete the brush and null the member before they return.
CTestApp theApp;

// The buffer starts empty, so a failed GetWindowTextA yields an empty string. Text longer than 255
// characters is cut off.
std::string WindowText(HWND h) {
    char buf[256] = "";
    ::GetWindowTextA(h, buf, sizeof(buf));
    return buf;
}

// All texts of a window's children (to read a message box).
std::vector<std::string> ChildTexts(HWND h) {
    // Walks the children in z-order, first GW_CHILD and then GW_HWNDNEXT, until GetWindow returns
    // NULL. A window with no children gives an empty vector.
    std::vector<std::string> texts;
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        texts.push_back(WindowText(c));
    return texts;
}

// Fixture for every dialog test here and the base of ActiveXTest. Each test starts from a headless
// reset and ends by freeing the temporary wrappers it produced.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { w32::headless::Reset(); }
    // Frees the temporary wrappers that handlers create, such as the CDC from CDC::FromHandle in
    // DrawItem, so they do not carry over into the next test.
    void TearDown() override { AfxDeleteTempObjects(); }
    ModalWatchdog modalWatchdog_{"a modal run of this test"};
};

// ---------------------------------------------------------------------------------------------
// DDX_Control, owner drawing, reflected colours.

class COwnerButton : public CButton {
public:
    // PreSubclassWindow count. The test expects it to stay 1 across repeated data exchanges.
    int m_nPreSubclass = 0;
    int m_nDrawItem = 0;
    // DDX_Control calls this once, when it binds the item. ModifyStyle only ORs BS_OWNERDRAW into
    // the style, so the later BS_TYPEMASK check equals BS_OWNERDRAW only if the template's button
    // had zero type bits, as a plain push button does. Without the style the button sends no
    // WM_DRAWITEM and DrawItem never runs.
    void PreSubclassWindow() override {
        ++m_nPreSubclass;
        CButton::PreSubclassWindow();
        ModifyStyle(0, BS_OWNERDRAW);
    }
    // Paints the whole item rectangle in a single colour. The test samples the screen 3 pixels
    // inside the button's window rect and expects exactly RGB(10, 200, 30).
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
        ++m_nDrawItem;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(10, 200, 30));
    }
};

class CColorLabel : public CStatic {
public:
    int m_nCtlColor = 0;
    int m_nClicked = 0;
    // Its handle is what CtlColor returns. The colour test compares the dialog's WM_CTLCOLORSTATIC
    // answer against this brush, so it must live as long as the label's window.
    CBrush m_brush{RGB(250, 240, 10)};

protected:
    // Reached through ON_WM_CTLCOLOR_REFLECT when the parent gets WM_CTLCOLORSTATIC for this
    // control. The non-null brush returned here becomes the parent's answer, in place of the
    // application's dialog brush.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
        ++m_nCtlColor;
        pDC->SetBkColor(RGB(250, 240, 10));
        return m_brush;
    }
    // Reached through ON_CONTROL_REFLECT when the parent receives WM_COMMAND with STN_CLICKED from
    // this control's id.
    afx_msg void OnClicked() { ++m_nClicked; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorLabel, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CBindDlg : public CDialog {
public:
    // Template 202 supplies the item ids used below: 1010 for the button, 1011 for the static,
    // 1012 for the item bound to m_ctrl and 1013 for an edit box.
    CBindDlg() : CDialog(202) {}
    COwnerButton m_btn;
    CColorLabel m_label;
    // A plain CWnd. In the ActiveX tests it wraps the container item with id 1012, and
    // InvokeHelper calls go through it.
    CWnd m_ctrl;
    int m_nExchanges = 0;
    // The base runs first, then each DDX_Control. On the first exchange DDX_Control subclasses the
    // item. On later exchanges the member already has an m_hWnd, so the binding is left alone and
    // PreSubclassWindow is not called again.
    void DoDataExchange(CDataExchange* pDX) override {
        ++m_nExchanges;
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 1010, m_btn);
        DDX_Control(pDX, 1011, m_label);
        DDX_Control(pDX, 1012, m_ctrl);
    }
};

TEST_F(DialogTest, DdxControlSubclassesOnceAndOwnerDrawGetsDrawItem) {
    CBindDlg dlg;
    ASSERT_TRUE(dlg.Create(202, NULL));
    EXPECT_EQ(1, dlg.m_nExchanges);  // OnInitDialog ran the exchange
    // m_btn wraps the dialog's own item handle, not a new window.
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, 1010), dlg.m_btn.m_hWnd);
    EXPECT_EQ(1, dlg.m_btn.m_nPreSubclass);
    EXPECT_EQ((UINT)BS_OWNERDRAW, dlg.m_btn.GetButtonStyle() & BS_TYPEMASK);
    // FromHandlePermanent returning the member shows the binding is in the permanent map, not a
    // temporary wrapper.
    EXPECT_EQ(&dlg.m_btn, CWnd::FromHandlePermanent(dlg.m_btn.m_hWnd));

    // Another exchange keeps the bindings.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    // UpdateData(FALSE) runs DoDataExchange a second time, so the count is 2 while the subclass
    // count stays 1.
    EXPECT_EQ(2, dlg.m_nExchanges);
    EXPECT_EQ(1, dlg.m_btn.m_nPreSubclass);

    dlg.ShowWindow(SW_SHOW);
    // Pumps the paint messages. Only then do WM_DRAWITEM and WM_CTLCOLORSTATIC arrive, so without
    // this both counters would stay 0.
    w32::headless::RunUntilIdle();
    EXPECT_GE(dlg.m_btn.m_nDrawItem, 1);
    EXPECT_GE(dlg.m_label.m_nCtlColor, 1);
    CRect rc;
    dlg.m_btn.GetWindowRect(&rc);
    EXPECT_EQ(RGB(10, 200, 30), w32::headless::ScreenPixel(rc.left + 3, rc.top + 3));

    // The static's click notification (SS_NOTIFY) is reflected to the label object.
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(1011, STN_CLICKED), (LPARAM)dlg.m_label.m_hWnd);
    // The WM_COMMAND went to the dialog, not to the label. The count of exactly 1 shows the dialog
    // reflected it to the label object once.
    EXPECT_EQ(1, dlg.m_label.m_nClicked);
    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, dlg.m_btn.m_hWnd);  // the items let go of their windows with the dialog
}

TEST_F(DialogTest, DialogColoursOfTheApplication) {
    // Creates theApp.m_hbrDlgBk and the dialog background colour that every framework dialog
    // created afterwards uses.
    theApp.SetDialogBkColor(RGB(204, 204, 204), RGB(0, 0, 0));
    {
        CBindDlg dlg;
        ASSERT_TRUE(dlg.Create(202, NULL));
        dlg.ShowWindow(SW_SHOW);
        w32::headless::RunUntilIdle();
        HDC hdc = ::GetDC(dlg.m_hWnd);
        // The dialog answers WM_CTLCOLORDLG with the application brush and also sets the DC's
        // background colour, which the next assertion reads from the same hdc.
        EXPECT_EQ((LRESULT)theApp.m_hbrDlgBk,
                  ::SendMessageA(dlg.m_hWnd, WM_CTLCOLORDLG, (WPARAM)hdc, (LPARAM)dlg.m_hWnd));
        EXPECT_EQ(RGB(204, 204, 204), ::GetBkColor(hdc));
        // A bound control that colours itself keeps its own brush; an edit box keeps the default.
        EXPECT_EQ((LRESULT)(HBRUSH)dlg.m_label.m_brush,
                  ::SendMessageA(dlg.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)dlg.m_label.m_hWnd));
        // A button without colours of its own gets the dialog colours.
        EXPECT_EQ((LRESULT)theApp.m_hbrDlgBk,
                  ::SendMessageA(dlg.m_hWnd, WM_CTLCOLORBTN, (WPARAM)hdc, (LPARAM)dlg.m_btn.m_hWnd));
        // Item 1013 is the edit box. Its answer must differ from the application brush.
        HWND edit = ::GetDlgItem(dlg.m_hWnd, 1013);
        EXPECT_NE((LRESULT)theApp.m_hbrDlgBk,
                  ::SendMessageA(dlg.m_hWnd, WM_CTLCOLOREDIT, (WPARAM)hdc, (LPARAM)edit));
        ::ReleaseDC(dlg.m_hWnd, hdc);
        CRect rc;
        dlg.GetClientRect(&rc);
        dlg.ClientToScreen(&rc);
        // Samples the screen 3 pixels inside the client area's bottom-right corner, a point no
        // control covers on this template, to show the background was painted in the application
        // colour.
        EXPECT_EQ(RGB(204, 204, 204), w32::headless::ScreenPixel(rc.right - 3, rc.bottom - 3));
        dlg.DestroyWindow();
    }
    ::DeleteObject(theApp.m_hbrDlgBk);
    // Nulling after DeleteObject leaves theApp without a dialog brush, the state the other tests
    // start from.
    theApp.m_hbrDlgBk = NULL;
}

TEST_F(DialogTest, MessageBoxesOnTheDialogColoursWithTheApplicationCaption) {
    theApp.SetDialogBkColor(RGB(204, 204, 204), RGB(0, 0, 0));
    theApp.boxes.clear();
    std::string caption;
    // Starts as CLR_INVALID, so if the idle step never runs the colour assertion fails instead of
    // matching by chance.
    COLORREF corner = CLR_INVALID;
    // The step runs while AfxMessageBox's modal loop is idle, so the active window is the message
    // box itself.
    w32::headless::PostIdleStep([&] {
        HWND box = ::GetActiveWindow();
        caption = WindowText(box);
        RECT rc;
        ::GetClientRect(box, &rc);
        // Picks a point 2 pixels inside the bottom-right of the box's client area and converts it
        // to screen coordinates, which ScreenPixel expects.
        POINT pt = {rc.right - 2, rc.bottom - 2};
        ::ClientToScreen(box, &pt);
        corner = w32::headless::ScreenPixel(pt.x, pt.y);
        // Enter presses the default button, so AfxMessageBox returns IDOK and the modal loop ends.
        w32::headless::Tap(VK_RETURN);
    });
    // The prompt id is loaded from the string table and shown through theApp.DoMessageBox, which
    // records it in boxes.
    EXPECT_EQ(IDOK, AfxMessageBox(AFX_IDP_INTERNAL_FAILURE));
    EXPECT_EQ("AfxTest", caption);
    EXPECT_EQ(RGB(204, 204, 204), corner);
    // Exactly one box: the id produced a single DoMessageBox call.
    ASSERT_EQ(1u, theApp.boxes.size());
    EXPECT_EQ("内部应用程序出错。", theApp.boxes[0].text);
    ::DeleteObject(theApp.m_hbrDlgBk);
    theApp.m_hbrDlgBk = NULL;
}

// ---------------------------------------------------------------------------------------------
// Keys in a property page travel on to the host's PreTranslateMessage.

class CTestPage : public CPropertyPage {
public:
    CTestPage() : CPropertyPage(201) {}
};

class CHostDlg : public CDialog {
public:
    CHostDlg() : CDialog(200) {}
    // Created as a child of the host in OnInitDialog and destroyed with it.
    CTestPage m_page;
    std::vector<std::string> keys;
    // The page's edit box, id 1001, gets the focus. Returning FALSE keeps the dialog manager from
    // moving the focus to the host's first control.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_page.Create(201, this);
        m_page.MoveWindow(0, 0, 200, 100);
        m_page.ShowWindow(SW_SHOW);
        ::SetFocus(::GetDlgItem(m_page.m_hWnd, 1001));
        return FALSE;  // the focus is set
    }
    // Enter and Esc key-downs are logged with the window that had the focus, for example "enter
    // from edit", and TRUE is returned, so they reach neither the dialog manager nor dispatch.
    // Enter therefore never presses IDOK and Esc never cancels. Every other message goes to the
    // base.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
            keys.push_back(std::string(pMsg->wParam == VK_RETURN ? "enter" : "esc") +
                           (pMsg->hwnd == ::GetDlgItem(m_page.m_hWnd, 1001) ? " from edit" : " elsewhere"));
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
};

TEST_F(DialogTest, EnterAndEscInAPageReachTheHostPreTranslateMessage) {
    CHostDlg dlg;
    // The three idle steps run in the order queued: Enter, Esc, then EndDialog(42).
    w32::headless::PostIdleStep([] { w32::headless::Tap(VK_RETURN); });
    w32::headless::PostIdleStep([] { w32::headless::Tap(VK_ESCAPE); });
    w32::headless::PostIdleStep([&] { dlg.EndDialog(42); });
    EXPECT_EQ(42, dlg.DoModal());  // neither key ended the dialog
    ASSERT_EQ(2u, dlg.keys.size());
    EXPECT_EQ("enter from edit", dlg.keys[0]);
    EXPECT_EQ("esc from edit", dlg.keys[1]);
    // After DoModal returns, both the host and its page have let go of their windows.
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_page.m_hWnd);
}

TEST_F(DialogTest, EscInAPlainDialogCancelsIt) {
    // Template 200 as a plain CDialog, without the host's PreTranslateMessage override, so Esc
    // reaches the dialog manager and ends the dialog with IDCANCEL.
    CDialog dlg(200);
    w32::headless::PostIdleStep([] { w32::headless::Tap(VK_ESCAPE); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// ---------------------------------------------------------------------------------------------
// The per-message exception handler.

int g_liveExceptions = 0;
// g_liveExceptions goes up in the constructor and down in the destructor. A count of 0 after the
// handler ran shows the framework deleted the heap-allocated exception.
class CCountedException : public CException {
public:
    CCountedException() { ++g_liveExceptions; }
    ~CCountedException() override { --g_liveExceptions; }
};

class CThrowDlg : public CDialog {
public:
    CThrowDlg() : CDialog(200) {}
    std::vector<std::string> log;

protected:
    afx_msg void OnThrow() {
        log.push_back("throw");
        // Thrown as a pointer to a heap object, the form the framework's handler catches and
        // deletes.
        throw new CCountedException;
    }
    // Runs only if the dialog's message loop survived the exception.
    afx_msg void OnAfter() { log.push_back("after"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowDlg, CDialog)
ON_COMMAND(3000, OnThrow)
ON_COMMAND(3001, OnAfter)
END_MESSAGE_MAP()

TEST_F(DialogTest, ExceptionFromAHandlerShowsTheGenericErrorAndTheLoopGoesOn) {
    theApp.boxes.clear();
    CThrowDlg dlg;
    std::string caption;
    std::vector<std::string> texts;
    w32::headless::PostIdleStep([&] {
        // Posted rather than sent, so the exception rises out of a handler dispatched by the
        // dialog's own modal loop. Id 3000 in the low word selects OnThrow.
        dlg.PostMessage(WM_COMMAND, MAKEWPARAM(3000, BN_CLICKED), (LPARAM)dlg.GetDlgItem(IDOK)->m_hWnd);
    });
    // Runs inside the modal loop of the error box the handler shows, so GetActiveWindow is that
    // box.
    w32::headless::PostIdleStep([&] {
        // Inside the message box's own loop: read it and answer it.
        HWND box = ::GetActiveWindow();
        caption = WindowText(box);
        texts = ChildTexts(box);
        w32::headless::Tap(VK_RETURN);
    });
    // wParam 3001 with a zero high word is a menu-style command for OnAfter.
    w32::headless::PostIdleStep([&] { dlg.PostMessage(WM_COMMAND, 3001, 0); });
    w32::headless::PostIdleStep([&] { dlg.EndDialog(7); });
    EXPECT_EQ(7, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"throw", "after"}), dlg.log);
    ASSERT_EQ(1u, theApp.boxes.size());
    EXPECT_EQ("内部应用程序出错。", theApp.boxes[0].text);
    // Only the icon bits are compared; the handler shows a stop icon.
    EXPECT_EQ((UINT)MB_ICONSTOP, theApp.boxes[0].type & MB_ICONMASK);
    EXPECT_EQ("AfxTest", caption);
    // The text is also found in one of the box's child windows, not only in the record.
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "内部应用程序出错。"));
    // Checks that the handler deleted the thrown exception.
    EXPECT_EQ(0, g_liveExceptions);  // deleted by the handler
}

// ---------------------------------------------------------------------------------------------
// The ActiveX container.

struct ControlRecord {
    // The raw bytes the item received at creation, kept with their exact length.
    std::string initData;
    bool created = false;
    DISPID dispid = 0;
    WORD flags = 0;
    UINT cArgs = 0;
    std::vector<VARTYPE> types;
    std::string text;
    // The VARIANT pointers of VT_BYREF | VT_VARIANT arguments, in rgvarg order, so a test can
    // check that the caller's own address arrived.
    std::vector<VARIANT*> refs;
};
// Set only by ActiveXTest::SetUp and cleared in its TearDown. While it is null, TestControlProc
// records nothing.
ControlRecord* g_control = nullptr;

// The window procedure of the class registered under the class id text. WM_CREATE stores the init
// data and WM_W32_DISPATCH stores a dispatch call. Everything else goes to DefWindowProcA.
LRESULT CALLBACK TestControlProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE && g_control) {
        auto* cs = (CREATESTRUCT*)lParam;
        auto* init = (const W32CONTROLINIT*)cs->lpCreateParams;
        g_control->created = true;
        // The init data is read only when lpCreateParams is non-null, has the expected cbSize and
        // carries data. Otherwise initData stays empty, while created is still set.
        if (init && init->cbSize == sizeof(W32CONTROLINIT) && init->pInitData)
            g_control->initData.assign((const char*)init->pInitData, init->cbInitData);
        return 0;
    }
    if (msg == WM_W32_DISPATCH && g_control) {
        auto* p = (W32DISPATCHPARAMS*)lParam;
        g_control->dispid = p->dispid;
        g_control->flags = p->wFlags;
        g_control->cArgs = p->cArgs;
        // Arguments are recorded in rgvarg index order. The test expects index 0 to hold the BSTR,
        // the first entry of its parameter string.
        for (UINT i = 0; i < p->cArgs; ++i) {
            g_control->types.push_back(p->rgvarg[i].vt);
            if (p->rgvarg[i].vt == VT_BSTR)
                g_control->text = (LPCTSTR)CString((const WCHAR*)p->rgvarg[i].bstrVal);
            else if (p->rgvarg[i].vt == (VT_BYREF | VT_VARIANT))
                g_control->refs.push_back(p->rgvarg[i].pvarVal);
        }
        // Only dispid 104 succeeds. Any other dispid reports DISP_E_MEMBERNOTFOUND, which the
        // InvokeHelper test expects back inside a COleException.
        p->hr = p->dispid == 104 ? S_OK : DISP_E_MEMBERNOTFOUND;
        return W32_DISPATCH_HANDLED;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Used both as the registered window class name and as the class id text given to CreateControl.
const char kTestClsid[] = "{1111AAAA-3333-4444-5555-66667777BBBB}";

class ActiveXTest : public DialogTest {
protected:
    // Registers the control class before each test. A repeat registration of the same class name
    // fails and its result is ignored.
    void SetUp() override {
        DialogTest::SetUp();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestControlProc;
        wc.lpszClassName = kTestClsid;
        ::RegisterClassA(&wc);
        g_control = &record;
        // Enables the control container before any dialog or CreateControl call needs it.
        AfxEnableControlContainer();
    }
    void TearDown() override {
        // Cleared before the base TearDown, so windows of the test class that outlive the test
        // record into nothing.
        g_control = nullptr;
        W32SetActiveXFactory(NULL);
        DialogTest::TearDown();
    }
    // A fresh record for each test, because the fixture object is rebuilt per test.
    ControlRecord record;
};

TEST_F(ActiveXTest, DialogItemIsCreatedWithItsInitDataAndInvokeHelperReachesIt) {
    CBindDlg dlg;
    ASSERT_TRUE(dlg.Create(202, NULL));
    EXPECT_TRUE(record.created);
    EXPECT_EQ("ABCD", record.initData);
    // The item keeps the id 1012 it has in the template.
    EXPECT_EQ(1012, dlg.m_ctrl.GetDlgCtrlID());

    VARIANT v;
    VariantInit(&v);
    // Adjacent VTS_ string literals concatenate into one parameter string: one BSTR followed by
    // four pointers to VARIANT, five arguments in all.
    static BYTE parms[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
    dlg.m_ctrl.InvokeHelper(104, DISPATCH_METHOD, VT_EMPTY, NULL, parms, "http://例子.cn/ad/tintora.php", &v,
                            &v, &v, &v);
    EXPECT_EQ(104, record.dispid);
    EXPECT_EQ(DISPATCH_METHOD, record.flags);
    ASSERT_EQ(5u, record.cArgs);
    EXPECT_EQ(VT_BSTR, record.types[0]);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(VT_BYREF | VT_VARIANT, record.types[i]);
    EXPECT_EQ("http://例子.cn/ad/tintora.php", record.text);
    ASSERT_EQ(4u, record.refs.size());
    // The first reference arrived as the caller's own address.
    EXPECT_EQ(&v, record.refs[0]);

    // The parameter string may be passed directly; a failing call throws COleException.
    bool thrown = false;
    try {
        // Dispid 105 fails in TestControlProc, so InvokeHelper throws.
        dlg.m_ctrl.InvokeHelper(105, DISPATCH_METHOD, VT_EMPTY, NULL, VTS_I4, 5);
    } catch (COleException* e) {
        thrown = true;
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, e->m_sc);
        // The caught exception is released with Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    dlg.DestroyWindow();
}

TEST_F(ActiveXTest, CreateControlByClassIdTextOrClsid) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "parent", WS_OVERLAPPED, 0, 0, 200, 200, NULL, NULL));
    CWnd a, b, c;
    // The class id text names the registered class, and the new window takes the control id 7.
    EXPECT_TRUE(a.CreateControl("{1111AAAA-3333-4444-5555-66667777BBBB}", NULL, WS_VISIBLE,
                                CRect(0, 0, 50, 50), &parent, 7));
    EXPECT_EQ(7, a.GetDlgCtrlID());
    CLSID clsid;
    ASSERT_TRUE(AfxClsidFromString("{1111AAAA-3333-4444-5555-66667777BBBB}", &clsid));
    EXPECT_EQ(0x1111AAAAu, clsid.Data1);
    // Data1 holds the first group of the parsed class id and Data4[7] its last byte.
    EXPECT_EQ(0xBB, clsid.Data4[7]);
    EXPECT_TRUE(b.CreateControl(clsid, NULL, WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 8));
    // Lower-case text names the same class; an unknown class id creates nothing.
    EXPECT_TRUE(
        c.CreateControl("{1111aaaa-3333-4444-5555-66667777bbbb}", NULL, 0, CRect(0, 0, 5, 5), &parent, 9));
    CWnd d;
    // d is reused because a failed creation leaves it without a window.
    EXPECT_FALSE(
        d.CreateControl("{00000000-0000-0000-0000-000000000001}", NULL, 0, CRect(0, 0, 5, 5), &parent, 10));
    EXPECT_FALSE(d.CreateControl("not a class id", NULL, 0, CRect(0, 0, 5, 5), &parent, 10));
    // The string form comes back in upper case even though the parse also accepts lower case.
    EXPECT_EQ("{1111AAAA-3333-4444-5555-66667777BBBB}", std::string(AfxStringFromClsid(clsid)));
    // A window that is no control (the dialog's placeholder for an unregistered class id): the
    // call reaches nothing and reports nothing.
    CWnd placeholder;
    // A child of the parent with a NULL class and id 11, so it is no control.
    ASSERT_TRUE(placeholder.CreateEx(0, NULL, "", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd, (HMENU)11));
    VARIANT v;
    VariantInit(&v);
    // Reset to 0, so any dispatch that reached TestControlProc would show up as a changed dispid.
    record.dispid = 0;
    // If this call threw, the test would end here with an uncaught exception.
    placeholder.InvokeHelper(104, DISPATCH_METHOD, VT_EMPTY, NULL, VTS_BSTR VTS_PVARIANT, "x", &v);
    EXPECT_EQ(0, record.dispid);
    parent.DestroyWindow();
    // Destroying the parent destroyed its children, and each control object let go of its handle.
    EXPECT_EQ(nullptr, a.m_hWnd);
}

}  // namespace
