// Dialogs: modeless creation from a template, the framework's modal loop, data exchange, and the
// property page used as a plain child dialog.
//
// A dialog's window is created by the platform's dialog manager with AfxDlgProc as its dialog
// procedure; the creation hook attaches the CDialog object and subclasses the window, so every
// message passes through the object's message map first and then, as default processing, through
// the dialog manager's window procedure, which calls AfxDlgProc (it only answers WM_INITDIALOG by
// calling OnInitDialog). DoModal creates the dialog modeless, disables its owner and runs the
// framework's own loop, which offers each message to PreTranslateMessage of the window it is for
// and of that window's ancestors before dispatching it.
#include <afxdlgs.h>

#include "afximpl.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    if (message == WM_INITDIALOG) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
            return static_cast<CDialog*>(pWnd)->OnInitDialog();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::CreateFromTemplate(LPCTSTR lpszTemplateName, HWND hWndParent) {
    if (m_hWnd) return FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    afx_impl::HookWindowCreate(this);
    HWND hWnd = NULL;
    try {
        hWnd = ::CreateDialogParamA(hInst, lpszTemplateName, hWndParent, &CDialog::AfxDlgProc, 0);
    } catch (...) {
        afx_impl::UnhookWindowCreate();
        throw;
    }
    afx_impl::UnhookWindowCreate();
    if (!hWnd) {
        if (m_hWnd) Detach();
        m_pfnSuper = NULL;
        return FALSE;
    }
    if (m_hWnd != hWnd && !m_hWnd) SubclassWindow(hWnd);  // the platform ran no creation hook
    return m_hWnd == hWnd;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    if (!lpszTemplateName) lpszTemplateName = m_lpszTemplateName;
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = (UINT)(ULONG_PTR)lpszTemplateName;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HWND hWndParent = pParentWnd ? pParentWnd->m_hWnd : NULL;
    return CreateFromTemplate(lpszTemplateName, hWndParent);
}

BOOL CDialog::CreateIndirect(LPCVOID lpDialogTemplate, CWnd* pParentWnd) {
    if (m_hWnd || !lpDialogTemplate) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    afx_impl::HookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), (LPCDLGTEMPLATEA)lpDialogTemplate,
                                             AfxSafeHwnd(pParentWnd), &CDialog::AfxDlgProc, 0);
    afx_impl::UnhookWindowCreate();
    if (!hWnd) {
        if (m_hWnd) Detach();
        return FALSE;
    }
    if (!m_hWnd) SubclassWindow(hWnd);
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    // The owner: the given parent's top-level window, else the application's main window.
    HWND hWndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : NULL;
    if (!hWndOwner) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain != this) hWndOwner = pMain->m_hWnd;
    }
    while (hWndOwner && (::GetWindowLongA(hWndOwner, GWL_STYLE) & WS_CHILD))
        hWndOwner = ::GetParent(hWndOwner);

    BOOL bOwnerEnabled = FALSE;
    if (hWndOwner && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bOwnerEnabled = TRUE;
    }
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    BOOL created = FALSE;
    try {
        created = CreateFromTemplate(m_lpszTemplateName, hWndOwner);
        if (created && (m_nFlags & WF_CONTINUEMODAL)) {
            // Shown like a dialog box: after WM_INITDIALOG, whatever the template's visibility.
            if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
            m_nFlags |= WF_MODALLOOP;
            MSG msg;
            while ((m_nFlags & WF_CONTINUEMODAL) && m_hWnd && ::IsWindow(m_hWnd)) {
                if (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
                    if (AfxGetThread())
                        AfxGetThread()->OnIdle(0);
                    else
                        AfxDeleteTempObjects();
                }
                if (!::GetMessageA(&msg, NULL, 0, 0)) {
                    // WM_QUIT ends the modal loop; it is put back for the outer loop.
                    ::PostQuitMessage((int)msg.wParam);
                    break;
                }
                if (!AfxPreTranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            m_nFlags &= ~WF_MODALLOOP;
        }
    } catch (...) {
        m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
        if (bOwnerEnabled) ::EnableWindow(hWndOwner, TRUE);
        throw;
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    // Hide first and give the activation back to the owner before the dialog is destroyed.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (bOwnerEnabled) ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner && ::IsWindow(hWndOwner)) ::SetActiveWindow(hWndOwner);
    if (m_hWnd) DestroyWindow();
    return created ? m_nModalResult : -1;
}

BOOL CDialog::OnInitDialog() {
    // Binds the controls (DDX_Control) and fills them from the members.
    if (!UpdateData(FALSE)) return TRUE;
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_CONTINUEMODAL | WF_MODALLOOP)) {
        m_nModalResult = nResult;
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wake the loop in case nothing else is queued.
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
        return;
    }
    // A modeless dialog: the dialog manager hides it.
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Keyboard and mouse messages go through the dialog manager's navigation.
    if ((pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) &&
        (pMsg->message < WM_MOUSEFIRST || pMsg->message > WM_MOUSELAST))
        return FALSE;
    if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
    // Plain commands not handled here go on to the application (the help command, ...).
    if (HIWORD((DWORD)nCode) != 0 || LOWORD((DWORD)nCode) != 0 || nID < 0x8000 || nID >= 0xF000) return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pResult);
}

// ---------------------------------------------------------------------------------------------
// Data exchange.

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!hWndCtrl) AfxThrowNotSupportedException();
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) AfxThrowUserException();
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;  // bound by an earlier exchange
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl))
        AfxThrowNotSupportedException();  // already bound to another object
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int n = ::GetWindowTextLengthA(h);
        LPTSTR buf = value.GetBufferSetLength(n + 1);
        int got = ::GetWindowTextA(h, buf, n + 1);
        value.ReleaseBuffer(got < 0 ? 0 : got);
    } else {
        ::SetWindowTextA(h, value);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        char buf[64];
        ::GetWindowTextA(h, buf, sizeof(buf));
        char* end = nullptr;
        long v = std::strtol(buf, &end, 10);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        if (end == buf || !end || *end) {
            AfxMessageBox("请输入一个整数。", MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (int)v;
    } else {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%d", value);
        ::SetWindowTextA(h, buf);
    }
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(h, BM_GETCHECK, 0, 0);
    else
        ::SendMessageA(h, BM_SETCHECK, (WPARAM)value, 0);
}

// ---------------------------------------------------------------------------------------------
// CPropertyPage.

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate, NULL) {
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName, NULL) {
    if (nIDCaption) m_strCaption.LoadString(nIDCaption);
}

BOOL CPropertyPage::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    return CDialog::Create(lpszTemplateName, pParentWnd);
}
