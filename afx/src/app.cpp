// The application object: start-up, the message loop, message boxes captioned with the
// application's title, the per-message exception report, dialog colours and help.
#include "afximpl.h"

#include <cstring>
#include <unordered_map>

namespace {
// Set by the CWinApp constructor and cleared by its destructor only while it still names that
// object. AfxGetApp and AfxGetThread both return it, so the application object is the only thread
// object the framework knows.
CWinApp* g_pApp = NULL;
// NULL means resources come from the instance handle. AfxSetResourceHandle redirects every later
// resource load, including icons, cursors and strings.
HINSTANCE g_hResource = NULL;
}  // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp* AFXAPI AfxGetApp() {
    return g_pApp;
}
CWinThread* AFXAPI AfxGetThread() {
    return g_pApp;
}

CWnd* AFXAPI AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : NULL;
}

HINSTANCE AFXAPI AfxGetInstanceHandle() {
    // Before RunApplication fills m_hInstance, for example while static objects are constructed,
    // the module handle of the executable serves instead.
    if (g_pApp && g_pApp->m_hInstance) return g_pApp->m_hInstance;
    return ::GetModuleHandleA(NULL);
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
    return g_hResource ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
    g_hResource = hInstResource;
}

LPCTSTR AFXAPI AfxGetAppName() {
    if (g_pApp && g_pApp->m_pszAppName) return g_pApp->m_pszAppName;
    // An empty name is also the caption AfxMessageBox uses when no application object exists.
    return "";
}

// ---------------------------------------------------------------------------------------------
// CWinThread: the message loop.

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    return AfxPreTranslateMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount) {
    (void)lCount;
    // Returning FALSE makes Run stop idling after this one pass, so temporary objects are freed
    // once per empty queue.
    AfxDeleteTempObjects();
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// The inner loop calls OnIdle with counts 0, 1, 2, and so on while the queue stays empty, until
// OnIdle returns FALSE. With the base OnIdle that is a single call with 0. A last call with -1
// follows just before PumpMessage blocks in GetMessageA.
int CWinThread::Run() {
    LONG lIdleCount = 0;
    m_bRunning = TRUE;
    for (;;) {
        MSG msg;
        while (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) break;
        }
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) OnIdle(-1);
        if (!PumpMessage()) {
            m_bRunning = FALSE;
            // After GetMessageA has returned WM_QUIT, m_msgCur still holds that message, so
            // CWinApp::ExitInstance returns the code given to PostQuitMessage.
            return ExitInstance();
        }
        lIdleCount = 0;
    }
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
    LRESULT lResult = 0;
    // A WM_CREATE handler answering -1 makes window creation fail instead of leaving a half-built
    // window.
    if (pMsg->message == WM_CREATE) return -1;  // creation fails
    if (pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, NULL);  // no endless repaint of a window whose painting throws
    UINT nIDP = AFX_IDP_INTERNAL_FAILURE;
    if (pMsg->message == WM_COMMAND) {
        // An lParam of 0 means no control sent the command, so the report names a failed command
        // rather than an internal failure.
        if (pMsg->lParam == 0) nIDP = AFX_IDP_COMMAND_FAILURE;  // a menu or accelerator command
        lResult = TRUE;
    }
    // Memory failures are reported system-modal. A CUserException is not reported at all, since
    // DDX_Text shows its own box before CDataExchange::Fail throws one.
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, nIDP);
    else if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONSTOP, nIDP);
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// CWinApp.

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    // The one application object of the program (the last constructed, should there be more).
    g_pApp = this;
}

CWinApp::~CWinApp() {
    // The brush made by SetDialogBkColor belongs to the application object.
    if (m_hbrDlgBk) ::DeleteObject(m_hbrDlgBk);
    if (g_pApp == this) g_pApp = NULL;
}

int CWinApp::ExitInstance() {
    return (int)m_msgCur.wParam;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    return CWinThread::ProcessWndProcException(e, pMsg);
}

// Hold the arguments of main for code that reads them after RunApplication starts.
int __argc = 0;
char** __argv = NULL;

int CWinApp::RunApplication(int argc, char** argv) {
    __argc = argc;
    __argv = argv;
    m_hInstance = ::GetModuleHandleA(NULL);
    // The executable's name (without directory and extension) names the application, unless
    // the constructor or the resources (AFX_IDS_APP_TITLE) gave it a title. The help file lies
    // beside the executable; without the executable's path there is none.
    char path[MAX_PATH] = "";
    // When the executable's path cannot be read, argv[0] still yields a name. bHavePath stays
    // false, so no help path is built.
    const bool bHavePath = ::GetModuleFileNameA(NULL, path, MAX_PATH) != 0 && path[0];
    if (!bHavePath) {
        path[0] = 0;
        // The copy stops at MAX_PATH - 1 characters, so the zeroed last byte keeps the string
        // terminated.
        if (argv && argv[0]) std::strncpy(path, argv[0], MAX_PATH - 1);
    }
    CString exe(path);
    // Only '/' counts as a separator. For "/opt/app/demo.exe" the base is "demo.exe" and dot is 4,
    // so the exe name is "demo". For ".hidden", dot is 0 and the name stays whole.
    int slash = exe.ReverseFind('/');
    CString base = slash >= 0 ? exe.Mid(slash + 1) : exe;
    int dot = base.ReverseFind('.');
    m_strExeName = dot > 0 ? base.Left(dot) : base;
    m_pszExeName = m_strExeName;
    if (!m_pszAppName) {
        CString title;
        if (title.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = title;
        else
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
    if (bHavePath)
        m_strHelpPath = (dot > 0 ? exe.Left(exe.GetLength() - (base.GetLength() - dot)) : exe) + ".chm";
    m_pszHelpFilePath = m_strHelpPath;
    // The command line after the program's name, its words separated by one space.
    for (int i = 1; i < argc && argv; ++i) {
        if (i > 1) m_strCmdLine += " ";
        m_strCmdLine += argv[i];
    }
    // Points into m_strCmdLine's buffer and stays valid only while that string is left unchanged.
    m_lpCmdLine = const_cast<LPTSTR>((LPCTSTR)m_strCmdLine);

    int nReturnCode;
    // InitInstance runs only when InitApplication succeeds.
    if (!InitApplication() || !InitInstance()) {
        // InitInstance returning FALSE ends the program without a message loop of its own.
        if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
        nReturnCode = ExitInstance();
    } else {
        nReturnCode = Run();
    }
    // A final sweep of temporary objects created during the loop or during failed initialisation.
    AfxDeleteTempObjects();
    return nReturnCode;
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName);
}
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const {
    return ::LoadIconA(NULL, lpszIconName);
}
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
    return ::LoadCursorA(AfxGetResourceHandle(), lpszResourceName);
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const {
    return ::LoadCursorA(NULL, lpszCursorName);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    // The new brush is made first, so when creation fails the old brush and both colours stay in
    // use.
    HBRUSH hbr = ::CreateSolidBrush(clrCtlBk);
    if (!hbr) return;
    if (m_hbrDlgBk) ::DeleteObject(m_hbrDlgBk);
    m_hbrDlgBk = hbr;
    m_crDlgBk = clrCtlBk;
    m_crDlgText = clrCtlText;
}

// Message boxes are dialogs of the platform, not of the framework; while one is shown the
// framework watches for its creation and paints it on the application's dialog colours too.
namespace {
// Kept per thread. hHook is the CBT hook active while a box is shown, pending stays true until the
// box window appears, and subclassed maps each coloured box to its original window procedure.
struct MessageBoxColours {
    HHOOK hHook = NULL;
    bool pending = false;
    std::unordered_map<HWND, WNDPROC> subclassed;
};
MessageBoxColours& BoxColours() {
    thread_local MessageBoxColours state;
    return state;
}

LRESULT CALLBACK ColouredBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MessageBoxColours& st = BoxColours();
    auto it = st.subclassed.find(hWnd);
    // A window missing from the map falls back to DefWindowProcA.
    WNDPROC old = it != st.subclassed.end() ? it->second : &::DefWindowProcA;
    CWinApp* pApp = AfxGetApp();
    // Returning the application's brush answers the control-colour request, so the box and its
    // static texts and buttons are painted on the dialog colours.
    if (pApp && pApp->m_hbrDlgBk &&
        (msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN ||
         msg == WM_CTLCOLORMSGBOX)) {
        ::SetBkColor((HDC)wParam, pApp->m_crDlgBk);
        ::SetTextColor((HDC)wParam, pApp->m_crDlgText);
        return (LRESULT)pApp->m_hbrDlgBk;
    }
    // The original procedure is restored and the entry dropped at WM_NCDESTROY. old was read
    // beforehand, so this last message still reaches it.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)old);
        st.subclassed.erase(hWnd);
    }
    return ::CallWindowProcA(old, hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK MessageBoxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    MessageBoxColours& st = BoxColours();
    // Only the first window of the dialog class created after the hook is installed gets
    // subclassed; clearing pending keeps later ones unchanged.
    if (code == HCBT_CREATEWND && st.pending) {
        HWND hWnd = (HWND)wParam;
        char cls[16] = "";
        ::GetClassNameA(hWnd, cls, sizeof(cls));
        if (std::strcmp(cls, "#32770") == 0) {
            st.pending = false;  // the box itself; its buttons and texts are its children
            WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&ColouredBoxProc);
            st.subclassed[hWnd] = old;
        }
    }
    // Every notification is passed on, so other CBT hooks of the thread still see it.
    return ::CallNextHookEx(st.hHook, code, wParam, lParam);
}
}  // namespace

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    (void)nIDPrompt;
    // Owner: the active window of the application, else its main window.
    HWND hWndOwner = ::GetActiveWindow();
    if (!hWndOwner && m_pMainWnd) hWndOwner = m_pMainWnd->m_hWnd;
    // A disabled owner, such as one disabled by CDialog::DoModal, is dropped and the box is shown
    // without an owner.
    if (hWndOwner && !::IsWindowEnabled(hWndOwner)) hWndOwner = NULL;
    // An icon is added only when none was given. MB_OK gets the exclamation icon and MB_YESNO the
    // question icon; the retry types get none.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL:
                nType |= MB_ICONEXCLAMATION;
                break;
            case MB_YESNO:
            case MB_YESNOCANCEL:
                nType |= MB_ICONQUESTION;
                break;
            case MB_ABORTRETRYIGNORE:
            case MB_RETRYCANCEL:
                break;
        }
    }
    MessageBoxColours& st = BoxColours();
    // The outer state is saved so a box shown from a handler while another box is open restores it
    // afterwards.
    HHOOK hOuterHook = st.hHook;
    bool outerPending = st.pending;
    if (m_hbrDlgBk) {
        st.hHook = ::SetWindowsHookExA(WH_CBT, &MessageBoxCbtHook, NULL, ::GetCurrentThreadId());
        st.pending = st.hHook != NULL;
    }
    int result = ::MessageBoxA(hWndOwner, lpszPrompt, AfxGetAppName(), nType);
    // Only a hook installed by this call is removed. Without a dialog brush, or when
    // SetWindowsHookExA failed, there is nothing to unhook.
    if (st.hHook && st.hHook != hOuterHook) ::UnhookWindowsHookEx(st.hHook);
    st.hHook = hOuterHook;
    st.pending = outerPending;
    return result;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* pApp = AfxGetApp()) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(::GetActiveWindow(), lpszText, "", nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // A help ID of (UINT)-1 means the prompt's own string ID is used.
    if (nIDHelp == (UINT)-1) nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}
