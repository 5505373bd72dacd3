// CWnd: the framework's window object, with message maps, subclassing, reflection of control
// notifications and the window operations; CWinThread/CWinApp; the global Afx functions.
#pragma once

#include <oleauto.h>

#include <cstdarg>

#include "afx/afxgdi.h"

// Declared ahead because CWnd's signatures only point to these classes, such as CScrollBar in the
// scroll handlers and CDataExchange in DoDataExchange.
class CWnd;
class CScrollBar;
class CDataExchange;
class CWinApp;

// Old-style colour type of WM_CTLCOLOR (nCtlColor of OnCtlColor and CtlColor).
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif
// The framework's single key for the seven WM_CTLCOLOR* messages in message maps.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Framework-private messages.
#define WM_KICKIDLE 0x036A

// Window object flags (m_nFlags).
#define WF_CONTINUEMODAL 0x0004
#define WF_MODALLOOP 0x0008
#define WF_TEMPORARY 0x0100

// Parameters of WM_CTLCOLOR entries (lParam of the thunk).
struct AFX_CTLCOLOR {
    HWND hWnd;  // the control (or the dialog itself for CTLCOLOR_DLG)
    // The device context the control or dialog paints with. The handlers receive it wrapped by
    // CDC::FromHandle.
    HDC hDC;
    // One of the CTLCOLOR_* values above, passed unchanged as nCtlColor to OnCtlColor and
    // CtlColor. The colour entries read all three fields through a pointer to this structure
    // carried in lParam, not from the raw message parameters.
    UINT nCtlType;
};

// Parameters of WM_NOTIFY command entries.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Declared before CWnd so that its inline members (MapWindowPoints, SetParent, IsChild) can call
// it. The body follows the class because it reads m_hWnd.
inline HWND AfxSafeHwnd(const CWnd* p);

// Holds one window handle in m_hWnd. Most inline members forward to the platform call of the same
// name with that handle. Calls that yield a window handle come back as a CWnd* through FromHandle,
// so such a pointer may be a temporary object rather than one the program created.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    explicit CWnd(HWND hWnd);  // a handle holder only (the z-order constants); never destroys it
    ~CWnd() override;

    // NULL until a window is created, attached or subclassed. The inline wrappers pass it to the
    // platform as it stands.
    HWND m_hWnd = NULL;
    operator HWND() const { return GetSafeHwnd(); }
    HWND GetSafeHwnd() const {
        // Returns NULL when afx_detail::Opaque yields a null pointer, and this object's handle
        // otherwise. operator HWND goes through here, so a CWnd can be given wherever an HWND is
        // expected.
        const CWnd* p = afx_detail::Opaque(this);
        return p ? p->m_hWnd : NULL;
    }
    // Compares handles, not objects. Two objects wrapping the same window are equal, and so are
    // two objects with no window, since both hold NULL.
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    // Z-order constants for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Handle maps. FromHandle returns the window's own object or a temporary one.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    virtual void PreSubclassWindow();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    virtual void PostNcDestroy() {}

    // ActiveX controls (see afxdisp.h): the class id as "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
    BOOL CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pPersist = NULL, BOOL bStorage = FALSE,
                       BSTR bstrLicKey = NULL);
    BOOL CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pPersist = NULL, BOOL bStorage = FALSE,
                       BSTR bstrLicKey = NULL);
    // Calls a method or property of the control's dispatch interface. pbParamInfo is a string of
    // VTS_* codes, one per argument that follows. Throws COleException when the call fails.
    void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                const BYTE* pbParamInfo, ...);
    void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                const char* pszParamInfo, ...);
    // Passing nullptr as the codes would be ambiguous between the BYTE and char overloads. This
    // overload catches it and forwards an empty string, that is, a call with no arguments.
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, decltype(nullptr)) {
        InvokeHelper(dwDispID, wFlags, vtRet, pvRet, "");
    }
    // Takes the arguments as a va_list, the form to which a variadic caller can forward its own
    // argument list.
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);

    // Message processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();  // the current message to DefWindowProc
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) override;
    // Reflection: a parent offers a control's notification to the control object first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
    // Does nothing unless overridden. The cast only keeps the unused parameter from drawing a
    // warning.
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Window state and geometry.
    DWORD GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
    // Style and extended style are read from the window on each call, so a change made by
    // ModifyStyle or by the platform shows at once. The object caches nothing.
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }
    // Forwards to the static form with this window's handle. The static forms let code change the
    // style of a window that has no CWnd object.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) {
        return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
    }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) {
        return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
    }
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    // Turns the rectangle's edges into a size: (10, 20, 110, 70) puts the window at (10, 20) with
    // width 100 and height 50.
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE) {
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   bRepaint);
    }
    // A NULL pWndInsertAfter sends a NULL handle, which the platform reads as HWND_TOP.
    // SWP_NOZORDER in nFlags makes the platform ignore this argument.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
        return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : NULL, x, y, cx, cy, nFlags);
    }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    // GetWindowRect gives the whole window, frame included, in screen coordinates. GetClientRect
    // gives the client area with its top-left at (0, 0).
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    // A NULL pwndTo becomes a NULL handle through AfxSafeHwnd, which makes the platform map into
    // screen coordinates.
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
        ::MapWindowPoints(m_hWnd, AfxSafeHwnd(pwndTo), lpPoint, nCount);
    }
    // Maps a RECT as two POINTs, left/top then right/bottom. This works because RECT has the same
    // field order as two POINTs.
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
        ::MapWindowPoints(m_hWnd, AfxSafeHwnd(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
    }
    // After a successful call the platform owns hRgn, so the caller must not use or delete it
    // again.
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
    // Copies the window's region into hRgn, which the caller must already have created.
    int GetWindowRgn(HRGN hRgn) const { return ::GetWindowRgn(m_hWnd, hRgn); }
    void CenterWindow(CWnd* pAlternateOwner = NULL);

    // Painting.
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    // A NULL lpRect invalidates the whole client area. bErase TRUE also marks the background to be
    // erased when the update is painted.
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE) {
        ::InvalidateRgn(m_hWnd, (HRGN)AfxSafeHandle(pRgn), bErase);
    }
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    // By default this invalidates, erases and repaints before returning. RDW_UPDATENOW makes the
    // window process WM_PAINT within the call instead of waiting for the message queue.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)AfxSafeHandle(prgnUpdate), flags);
    }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // Nonzero when the window has a non-empty update region; lpRect receives that region's
    // bounding rectangle.
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    CDC* GetDC();
    CDC* GetWindowDC();
    CDC* GetDCEx(CRgn* prgnClip, DWORD flags);
    // The platform requires each DC obtained from GetDC, GetWindowDC or GetDCEx to be given back,
    // and this is the call that returns it.
    int ReleaseDC(CDC* pDC);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    // Ends a BeginPaint. The two are paired inside WM_PAINT handling, and the same PAINTSTRUCT
    // goes to both.
    void EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

    // Text and fonts.
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    // Like SetWindowText above, these calls use the platform's ANSI forms, so LPTSTR must be a
    // char string for the code to compile. nMaxCount counts the terminating zero, and longer text
    // is cut off: 20 characters read into a buffer of 8 return 7.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
        return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    // Counts characters without the terminator, so a buffer for the whole text needs one more.
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    // The font handle travels in wParam and bRedraw in lParam. The window does not take ownership,
    // so the font must outlive the window's use of it.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE) {
        ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)AfxSafeHandle(pFont), bRedraw);
    }
    // WM_GETFONT yields NULL when the window uses the system font, and that NULL is handed to
    // CFont::FromHandle as is.
    CFont* GetFont() const { return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }
    // bBigIcon picks ICON_BIG or ICON_SMALL. The result is the icon previously set for that size.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon) {
        return (HICON)::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
    }
    HICON GetIcon(BOOL bBigIcon) const {
        return (HICON)::SendMessageA(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0);
    }

    // Relations.
    CWnd* GetParent() const { return CWnd::FromHandle(::GetParent(m_hWnd)); }
    // Returns the previous parent through FromHandle. A NULL pWndNewParent becomes a NULL handle,
    // which makes the desktop the parent.
    CWnd* SetParent(CWnd* pWndNewParent) {
        return CWnd::FromHandle(::SetParent(m_hWnd, AfxSafeHwnd(pWndNewParent)));
    }
    CWnd* GetOwner() const { return CWnd::FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const { return CWnd::FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetDlgItem(int nID) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, nID)); }
    // Gives the raw handle without going through FromHandle. phWnd must point to writable storage,
    // and an unknown nID stores NULL.
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    // Returns the previous id, because SetWindowLongPtr returns the old value of the field.
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID); }
    // True when pWnd's window is a child or a deeper descendant of this one.
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, AfxSafeHwnd(pWnd)); }
    // Goes through GetDlgItem, so an unknown nID leaves no window to set and no error is reported
    // here.
    void SetDlgItemText(int nID, LPCTSTR lpszString) {
        ::SetWindowTextA(::GetDlgItem(m_hWnd, nID), lpszString);
    }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const;
    // nCheck is BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    void CheckDlgButton(int nIDButton, UINT nCheck) {
        ::SendMessageA(::GetDlgItem(m_hWnd, nIDButton), BM_SETCHECK, nCheck, 0);
    }
    // Returns the button's BST_* state. A message sent to a missing item returns 0, which reads as
    // BST_UNCHECKED.
    UINT IsDlgButtonChecked(int nIDButton) const {
        return (UINT)::SendMessageA(::GetDlgItem(m_hWnd, nIDButton), BM_GETCHECK, 0, 0);
    }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageA(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
    }

    // Messages, input, timers.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // SendMessage runs the target's window procedure before returning its result. PostMessage only
    // queues the message and returns whether the queuing worked.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    // Returns the window that held the capture before, through FromHandle.
    CWnd* SetCapture() { return CWnd::FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* PASCAL GetCapture() { return CWnd::FromHandle(::GetCapture()); }
    // Returns the window that had the focus before the call, through FromHandle.
    CWnd* SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* PASCAL GetFocus() { return CWnd::FromHandle(::GetFocus()); }
    CWnd* SetActiveWindow() { return CWnd::FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* PASCAL GetActiveWindow() { return CWnd::FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static CWnd* PASCAL GetForegroundWindow() { return CWnd::FromHandle(::GetForegroundWindow()); }
    static CWnd* PASCAL GetDesktopWindow() { return CWnd::FromHandle(::GetDesktopWindow()); }
    static CWnd* PASCAL WindowFromPoint(POINT point) { return CWnd::FromHandle(::WindowFromPoint(point)); }
    // With lpfnTimer NULL, the platform posts WM_TIMER to this window, where ON_WM_TIMER delivers
    // nIDEvent to OnTimer. Calling again with an id the window already uses replaces that timer.
    // Returns zero on failure.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL) {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    // Takes the same id given to SetTimer. WM_TIMER messages already in the queue are not removed.
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    CMenu* GetSystemMenu(BOOL bRevert) const;
    BOOL DrawMenuBar() { return TRUE; }

    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);

    // Handlers that CWnd itself routes: reflection and default processing.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);

    // Default handlers of the ON_WM_* entries: each runs the default processing.
    afx_msg int OnCreate(LPCREATESTRUCT) { return (int)Default(); }
    // The ON_WM_* entries take &ThisClass::OnXxx, so a class that lists an entry without declaring
    // the handler binds the base version here, and the message still gets its default result. For
    // this message, a FALSE result makes the platform abandon creating the window.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
    afx_msg void OnDestroy() { Default(); }
    afx_msg void OnNcDestroy() { Default(); }
    afx_msg void OnClose() { Default(); }
    afx_msg void OnPaint() { Default(); }
    afx_msg void OnNcPaint() { Default(); }
    // Nonzero tells the platform that the background has been erased.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
    afx_msg void OnSize(UINT, int, int) { Default(); }
    afx_msg void OnMove(int, int) { Default(); }
    afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
    afx_msg void OnTimer(UINT_PTR) { Default(); }
    afx_msg void OnSysCommand(UINT, LPARAM) { Default(); }
    afx_msg HCURSOR OnQueryDragIcon() { return (HCURSOR)Default(); }
    afx_msg void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
    afx_msg BOOL OnNcActivate(BOOL) { return (BOOL)Default(); }
    // The returned HT* code decides how the platform treats the point. Default keeps the normal
    // frame behaviour.
    afx_msg LRESULT OnNcHitTest(CPoint) { return Default(); }
    afx_msg void OnNcMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnNcLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnNcRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnNcRButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnMButtonUp(UINT, CPoint) { Default(); }
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
    // TRUE stops further processing of the message, for example after the handler has set its own
    // cursor.
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
    // The result is one of the MA_* values, which decide whether the click activates the window
    // and whether the click itself is kept.
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
    afx_msg void OnSetFocus(CWnd*) { Default(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    afx_msg void OnEnable(BOOL) { Default(); }
    afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnSysKeyUp(UINT, UINT, UINT) { Default(); }
    // Answers with DLGC_* flags that tell the dialog manager which keys the control wants for
    // itself.
    afx_msg UINT OnGetDlgCode() { return (UINT)Default(); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
    afx_msg void OnWindowPosChanging(WINDOWPOS*) { Default(); }
    afx_msg void OnWindowPosChanged(WINDOWPOS*) { Default(); }
    afx_msg void OnCaptureChanged(CWnd*) { Default(); }
    afx_msg void OnContextMenu(CWnd*, CPoint) { Default(); }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnSysColorChange() { Default(); }

    // Framework internals.
    WNDPROC m_pfnSuper = NULL;  // the window procedure the object's window had before subclassing
    // Holds the WF_* bits defined above.
    UINT m_nFlags = 0;
    static LRESULT CALLBACK AfxWndProcBase(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    friend class CWinThread;
};

// Maps a missing object to a NULL handle, which lets optional CWnd* arguments go straight to
// platform calls that accept NULL.
inline HWND AfxSafeHwnd(const CWnd* p) {
    return p ? p->m_hWnd : NULL;
}

// ---------------------------------------------------------------------------------------------
// Message-map entries. Every macro binds its handler through a member pointer of the documented
// signature; an entry naming a handler of any other signature fails to compile.

#define AFX_MSG_THUNK(...)                                                                \
    [](CCmdTarget* pTarget, const AFX_MSGMAP_ENTRY* pEntry, WPARAM wParam, LPARAM lParam, \
       LRESULT* pResult) -> BOOL {                                                        \
        ThisClass* pThis = static_cast<ThisClass*>(pTarget);                              \
        (void)pThis;                                                                      \
        (void)pEntry;                                                                     \
        (void)wParam;                                                                     \
        (void)lParam;                                                                     \
        (void)pResult;                                                                    \
        __VA_ARGS__                                                                       \
    }

// Fills the notification-code and id-range fields with zero; the command and notify forms below
// put a code and ids there instead. Each thunk casts the target to ThisClass, which must name the
// class whose map is being built. It returns TRUE when it has handled the message and set
// *pResult. The void casts keep the parameters a given thunk ignores from drawing warnings.
#define AFX_WM_ENTRY(msg, ...) {msg, 0, 0, 0, AFX_MSG_THUNK(__VA_ARGS__)},

// For handlers with no arguments. The message result is 0.
#define AFX_WM_VOID(msg, fn) \
    AFX_WM_ENTRY(msg, void (ThisClass::*pfn)() = &ThisClass::fn; (pThis->*pfn)(); *pResult = 0; return TRUE;)
// wParam carries the key-state flags, and lParam carries the position as two signed 16-bit halves:
// 0xFFF0000A gives the point (10, -16). The result is 0.
#define AFX_WM_MOUSE(msg, fn)                                                                     \
    AFX_WM_ENTRY(msg, void (ThisClass::*pfn)(UINT, CPoint) = &ThisClass::fn;                      \
                 (pThis->*pfn)((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); \
                 *pResult = 0; return TRUE;)
// wParam is the key or character code. The low word of lParam is the repeat count and the high
// word holds the scan code and state flags: 0x001E0001 gives a repeat of 1 and flags 0x001E.
#define AFX_WM_KEY(msg, fn)                                                      \
    AFX_WM_ENTRY(msg, void (ThisClass::*pfn)(UINT, UINT, UINT) = &ThisClass::fn; \
                 (pThis->*pfn)((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); *pResult = 0; return TRUE;)

// The handler's int becomes the message result. -1 makes the platform destroy the window and fail
// the creation call; 0 lets creation go on.
#define ON_WM_CREATE()                                                                    \
    AFX_WM_ENTRY(WM_CREATE, int (ThisClass::*pfn)(LPCREATESTRUCT) = &ThisClass::OnCreate; \
                 *pResult = (LRESULT)(pThis->*pfn)((LPCREATESTRUCT)lParam); return TRUE;)
#define ON_WM_NCCREATE()                                                                       \
    AFX_WM_ENTRY(WM_NCCREATE, BOOL (ThisClass::*pfn)(LPCREATESTRUCT) = &ThisClass::OnNcCreate; \
                 *pResult = (LRESULT)(pThis->*pfn)((LPCREATESTRUCT)lParam); return TRUE;)
#define ON_WM_DESTROY() AFX_WM_VOID(WM_DESTROY, OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_VOID(WM_NCDESTROY, OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_VOID(WM_CLOSE, OnClose)
#define ON_WM_PAINT() AFX_WM_VOID(WM_PAINT, OnPaint)
#define ON_WM_NCPAINT() AFX_WM_VOID(WM_NCPAINT, OnNcPaint)
#define ON_WM_CANCELMODE() AFX_WM_VOID(WM_CANCELMODE, OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_VOID(WM_SYSCOLORCHANGE, OnSysColorChange)
// wParam is the device context, wrapped by CDC::FromHandle before the call.
#define ON_WM_ERASEBKGND()                                                               \
    AFX_WM_ENTRY(WM_ERASEBKGND, BOOL (ThisClass::*pfn)(CDC*) = &ThisClass::OnEraseBkgnd; \
                 *pResult = (pThis->*pfn)(CDC::FromHandle((HDC)wParam)); return TRUE;)
// wParam is the SIZE_* type. The (short) casts make values of 0x8000 and above read as negative.
// lParam 0x01E00280 gives a width of 640 and a height of 480.
#define ON_WM_SIZE()                                                                                  \
    AFX_WM_ENTRY(WM_SIZE, void (ThisClass::*pfn)(UINT, int, int) = &ThisClass::OnSize;                \
                 (pThis->*pfn)((UINT)wParam, (int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam)); \
                 *pResult = 0; return TRUE;)
// The new client-area origin can be negative on a secondary monitor, hence the signed halves:
// 0xFFF60014 gives x 20 and y -10.
#define ON_WM_MOVE()                                                                                  \
    AFX_WM_ENTRY(WM_MOVE, void (ThisClass::*pfn)(int, int) = &ThisClass::OnMove;                      \
                 (pThis->*pfn)((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam)); *pResult = 0; \
                 return TRUE;)
#define ON_WM_SHOWWINDOW()                                                                     \
    AFX_WM_ENTRY(WM_SHOWWINDOW, void (ThisClass::*pfn)(BOOL, UINT) = &ThisClass::OnShowWindow; \
                 (pThis->*pfn)((BOOL)wParam, (UINT)lParam); *pResult = 0; return TRUE;)
// wParam is the id given to SetTimer.
#define ON_WM_TIMER()                                                              \
    AFX_WM_ENTRY(WM_TIMER, void (ThisClass::*pfn)(UINT_PTR) = &ThisClass::OnTimer; \
                 (pThis->*pfn)((UINT_PTR)wParam); *pResult = 0; return TRUE;)
// The platform uses the low four bits of wParam internally, so compare nID & 0xFFF0 with the SC_*
// codes. lParam holds the cursor position when the command came from the mouse.
#define ON_WM_SYSCOMMAND()                                                                       \
    AFX_WM_ENTRY(WM_SYSCOMMAND, void (ThisClass::*pfn)(UINT, LPARAM) = &ThisClass::OnSysCommand; \
                 (pThis->*pfn)((UINT)wParam, lParam); *pResult = 0; return TRUE;)
#define ON_WM_QUERYDRAGICON()                                                                 \
    AFX_WM_ENTRY(WM_QUERYDRAGICON, HCURSOR (ThisClass::*pfn)() = &ThisClass::OnQueryDragIcon; \
                 *pResult = (LRESULT)(pThis->*pfn)(); return TRUE;)
#define ON_WM_NCCALCSIZE()                                                                                   \
    AFX_WM_ENTRY(WM_NCCALCSIZE, void (ThisClass::*pfn)(BOOL, NCCALCSIZE_PARAMS*) = &ThisClass::OnNcCalcSize; \
                 (pThis->*pfn)((BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam); *pResult = 0; return TRUE;)
#define ON_WM_NCACTIVATE()                                                               \
    AFX_WM_ENTRY(WM_NCACTIVATE, BOOL (ThisClass::*pfn)(BOOL) = &ThisClass::OnNcActivate; \
                 *pResult = (pThis->*pfn)((BOOL)wParam); return TRUE;)
// The point is in screen coordinates, not client coordinates.
#define ON_WM_NCHITTEST()                                                                   \
    AFX_WM_ENTRY(WM_NCHITTEST, LRESULT (ThisClass::*pfn)(CPoint) = &ThisClass::OnNcHitTest; \
                 *pResult = (pThis->*pfn)(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return TRUE;)
#define ON_WM_NCMOUSEMOVE() AFX_WM_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM_MOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// The low word of wParam holds the key flags and the high word the signed wheel delta, 120 per
// notch; -120 means one notch toward the user. The point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                              \
    AFX_WM_ENTRY(WM_MOUSEWHEEL, BOOL (ThisClass::*pfn)(UINT, short, CPoint) = &ThisClass::OnMouseWheel; \
                 *pResult = (pThis->*pfn)(LOWORD(wParam), (short)HIWORD(wParam),                        \
                                          CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));          \
                 return TRUE;)
// wParam is the window under the cursor. The low word of lParam is the hit-test code, and the high
// word is the mouse message that triggered this one.
#define ON_WM_SETCURSOR()                                                                                  \
    AFX_WM_ENTRY(WM_SETCURSOR, BOOL (ThisClass::*pfn)(CWnd*, UINT, UINT) = &ThisClass::OnSetCursor;        \
                 *pResult = (pThis->*pfn)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam)); \
                 return TRUE;)
// wParam is the top-level parent being activated. lParam splits into the hit-test code and the
// mouse message, as for WM_SETCURSOR.
#define ON_WM_MOUSEACTIVATE()                                                                              \
    AFX_WM_ENTRY(WM_MOUSEACTIVATE, int (ThisClass::*pfn)(CWnd*, UINT, UINT) = &ThisClass::OnMouseActivate; \
                 *pResult = (pThis->*pfn)(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam)); \
                 return TRUE;)
// wParam is the window that lost the focus, which may be NULL.
#define ON_WM_SETFOCUS()                                                              \
    AFX_WM_ENTRY(WM_SETFOCUS, void (ThisClass::*pfn)(CWnd*) = &ThisClass::OnSetFocus; \
                 (pThis->*pfn)(CWnd::FromHandle((HWND)wParam)); *pResult = 0; return TRUE;)
// wParam is the window getting the focus, which may be NULL.
#define ON_WM_KILLFOCUS()                                                               \
    AFX_WM_ENTRY(WM_KILLFOCUS, void (ThisClass::*pfn)(CWnd*) = &ThisClass::OnKillFocus; \
                 (pThis->*pfn)(CWnd::FromHandle((HWND)wParam)); *pResult = 0; return TRUE;)
// Unlike the focus messages, this one passes the window gaining the capture in lParam.
#define ON_WM_CAPTURECHANGED()                                                                    \
    AFX_WM_ENTRY(WM_CAPTURECHANGED, void (ThisClass::*pfn)(CWnd*) = &ThisClass::OnCaptureChanged; \
                 (pThis->*pfn)(CWnd::FromHandle((HWND)lParam)); *pResult = 0; return TRUE;)
// The low word of wParam is the WA_* state and the high word is nonzero when the window is
// minimized. lParam is the other window in the activation change.
#define ON_WM_ACTIVATE()                                                                              \
    AFX_WM_ENTRY(WM_ACTIVATE, void (ThisClass::*pfn)(UINT, CWnd*, BOOL) = &ThisClass::OnActivate;     \
                 (pThis->*pfn)(LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam)); \
                 *pResult = 0; return TRUE;)
#define ON_WM_ENABLE()                                                           \
    AFX_WM_ENTRY(WM_ENABLE, void (ThisClass::*pfn)(BOOL) = &ThisClass::OnEnable; \
                 (pThis->*pfn)((BOOL)wParam); *pResult = 0; return TRUE;)
// The point is in screen coordinates. A menu requested from the keyboard comes with 0xFFFF in both
// halves, which reads as (-1, -1).
#define ON_WM_CONTEXTMENU()                                                                                \
    AFX_WM_ENTRY(                                                                                          \
        WM_CONTEXTMENU, void (ThisClass::*pfn)(CWnd*, CPoint) = &ThisClass::OnContextMenu;                 \
        (pThis->*pfn)(CWnd::FromHandle((HWND)wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); \
        *pResult = 0; return TRUE;)
#define ON_WM_CHAR() AFX_WM_KEY(WM_CHAR, OnChar)
#define ON_WM_KEYDOWN() AFX_WM_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_WM_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_GETDLGCODE()                                                           \
    AFX_WM_ENTRY(WM_GETDLGCODE, UINT (ThisClass::*pfn)() = &ThisClass::OnGetDlgCode; \
                 *pResult = (LRESULT)(pThis->*pfn)(); return TRUE;)
// The handler edits the MINMAXINFO in place, and the platform reads it back after the call.
#define ON_WM_GETMINMAXINFO()                                                                         \
    AFX_WM_ENTRY(WM_GETMINMAXINFO, void (ThisClass::*pfn)(MINMAXINFO*) = &ThisClass::OnGetMinMaxInfo; \
                 (pThis->*pfn)((MINMAXINFO*)lParam); *pResult = 0; return TRUE;)
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, void (ThisClass::*pfn)(WINDOWPOS*) = &ThisClass::OnWindowPosChanging; \
                 (pThis->*pfn)((WINDOWPOS*)lParam); *pResult = 0; return TRUE;)
#define ON_WM_WINDOWPOSCHANGED()                                                                           \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, void (ThisClass::*pfn)(WINDOWPOS*) = &ThisClass::OnWindowPosChanged; \
                 (pThis->*pfn)((WINDOWPOS*)lParam); *pResult = 0; return TRUE;)
// The seven WM_CTLCOLOR* messages.
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM_ENTRY(WM_CTLCOLOR, HBRUSH (ThisClass::*pfn)(CDC*, CWnd*, UINT) = &ThisClass::OnCtlColor;          \
                 const AFX_CTLCOLOR* pCtl = (const AFX_CTLCOLOR*)lParam;                                     \
                 *pResult = (LRESULT)(pThis->*pfn)(CDC::FromHandle(pCtl->hDC), CWnd::FromHandle(pCtl->hWnd), \
                                                   pCtl->nCtlType);                                          \
                 return TRUE;)
// Sets the result to TRUE, which the platform expects once an owner-drawn item has been handled.
// WM_MEASUREITEM below does the same.
#define ON_WM_DRAWITEM()                                                                              \
    AFX_WM_ENTRY(WM_DRAWITEM, void (ThisClass::*pfn)(int, LPDRAWITEMSTRUCT) = &ThisClass::OnDrawItem; \
                 (pThis->*pfn)((int)wParam, (LPDRAWITEMSTRUCT)lParam); *pResult = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM()                                                                    \
    AFX_WM_ENTRY(WM_MEASUREITEM,                                                               \
                 void (ThisClass::*pfn)(int, LPMEASUREITEMSTRUCT) = &ThisClass::OnMeasureItem; \
                 (pThis->*pfn)((int)wParam, (LPMEASUREITEMSTRUCT)lParam); *pResult = TRUE; return TRUE;)
// The low word of wParam is the SB_* code. The high word is the position used with
// SB_THUMBPOSITION and SB_THUMBTRACK; it is sign-extended, so 0xFFFE arrives as 0xFFFFFFFE and
// reads as -2 as an int. lParam is the scroll-bar control, or NULL for the window's own scroll
// bar.
#define ON_WM_HSCROLL()                                                                               \
    AFX_WM_ENTRY(WM_HSCROLL, void (ThisClass::*pfn)(UINT, UINT, CScrollBar*) = &ThisClass::OnHScroll; \
                 (pThis->*pfn)(LOWORD(wParam), (UINT)(short)HIWORD(wParam),                           \
                               reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)lParam)));        \
                 *pResult = 0; return TRUE;)
#define ON_WM_VSCROLL()                                                                               \
    AFX_WM_ENTRY(WM_VSCROLL, void (ThisClass::*pfn)(UINT, UINT, CScrollBar*) = &ThisClass::OnVScroll; \
                 (pThis->*pfn)(LOWORD(wParam), (UINT)(short)HIWORD(wParam),                           \
                               reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)lParam)));        \
                 *pResult = 0; return TRUE;)
// wParam is passed whole. Its low word is the event; for child creation and destruction the high
// word is the child's id, and lParam is then the child window.
#define ON_WM_PARENTNOTIFY()                                                                         \
    AFX_WM_ENTRY(WM_PARENTNOTIFY, void (ThisClass::*pfn)(UINT, LPARAM) = &ThisClass::OnParentNotify; \
                 (pThis->*pfn)((UINT)wParam, lParam); *pResult = 0; return TRUE;)

// Any message: LRESULT OnXxx(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                       \
    AFX_WM_ENTRY(message, LRESULT (ThisClass::*pfn)(WPARAM, LPARAM) = &ThisClass::memberFxn; \
                 *pResult = (pThis->*pfn)(wParam, lParam); return TRUE;)

// Commands: void OnXxx(). Routed by id and notification code (0 for menus and accelerators).
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                             \
    {                                                                                                      \
        WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(id),                         \
            AFX_MSG_THUNK(void (ThisClass::*pfn)() = &ThisClass::memberFxn; (pThis->*pfn)(); return TRUE;) \
    }                                                                                                      \
    ,
// The (WORD) casts keep ids to the 16 bits a command carries, and both ends of the range are the
// single id.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
// The handler receives the whole wParam. With notification code 0 the high word is zero, so the
// value is the id itself, for example 1005 for a range of 1000 to 1010.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    {                                                                                                        \
        WM_COMMAND, 0, (UINT)(WORD)(id), (UINT)(WORD)(idLast),                                               \
            AFX_MSG_THUNK(void (ThisClass::*pfn)(UINT) = &ThisClass::memberFxn; (pThis->*pfn)((UINT)wParam); \
                          return TRUE;)                                                                      \
    }                                                                                                        \
    ,
// Each of these is ON_CONTROL with a control's notification code. The handler takes no arguments
// and reads any state it needs from the control.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// WM_NOTIFY from a child: void OnXxx(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                               \
    {                                                                                       \
        WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(id),           \
            AFX_MSG_THUNK(void (ThisClass::*pfn)(NMHDR*, LRESULT*) = &ThisClass::memberFxn; \
                          (pThis->*pfn)((NMHDR*)lParam, pResult); return TRUE;)             \
    }                                                                                       \
    ,

// Reflected notifications, handled by the control object itself before its parent sees them.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                         \
    {                                                                                                      \
        WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0,                                     \
            AFX_MSG_THUNK(void (ThisClass::*pfn)() = &ThisClass::memberFxn; (pThis->*pfn)(); return TRUE;) \
    }                                                                                                      \
    ,
// The handler returns TRUE to keep the notification from the parent, FALSE to pass it on.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                \
    {                                                                                                \
        WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0,                               \
            AFX_MSG_THUNK(BOOL (ThisClass::*pfn)() = &ThisClass::memberFxn; return (pThis->*pfn)();) \
    }                                                                                                \
    ,
// The id fields stay 0 because the control handles its own notification. Unlike the _EX form, this
// thunk returns TRUE whatever the handler does, and the handler sets the message result through
// the LRESULT pointer.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                           \
    {                                                                                       \
        WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(wNotifyCode), 0, 0,                       \
            AFX_MSG_THUNK(void (ThisClass::*pfn)(NMHDR*, LRESULT*) = &ThisClass::memberFxn; \
                          (pThis->*pfn)((NMHDR*)lParam, pResult); return TRUE;)             \
    }                                                                                       \
    ,
// The handler's BOOL is returned as the thunk's result, which decides whether the parent still
// sees the notification.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                        \
    {                                                                                       \
        WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(wNotifyCode), 0, 0,                       \
            AFX_MSG_THUNK(BOOL (ThisClass::*pfn)(NMHDR*, LRESULT*) = &ThisClass::memberFxn; \
                          return (pThis->*pfn)((NMHDR*)lParam, pResult);)                   \
    }                                                                                       \
    ,
// HBRUSH CtlColor(CDC*, UINT nCtlColor); a NULL brush lets the parent colour the control.
#define ON_WM_CTLCOLOR_REFLECT()                                                                            \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, HBRUSH(ThisClass::*pfn)(CDC*, UINT) = &ThisClass::CtlColor; \
                 const AFX_CTLCOLOR* pCtl = (const AFX_CTLCOLOR*)lParam;                                    \
                 HBRUSH hbr = (pThis->*pfn)(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType);                    \
                 if (!hbr) return FALSE; *pResult = (LRESULT)hbr; return TRUE;)
// No scroll-bar argument is passed, since the control receiving the reflected message is the
// scroll bar itself.
#define ON_WM_HSCROLL_REFLECT()                                                                         \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, void(ThisClass::*pfn)(UINT, UINT) = &ThisClass::HScroll; \
                 (pThis->*pfn)(LOWORD(wParam), (UINT)(short)HIWORD(wParam)); *pResult = 0; return TRUE;)
#define ON_WM_VSCROLL_REFLECT()                                                                         \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, void(ThisClass::*pfn)(UINT, UINT) = &ThisClass::VScroll; \
                 (pThis->*pfn)(LOWORD(wParam), (UINT)(short)HIWORD(wParam)); *pResult = 0; return TRUE;)

// ---------------------------------------------------------------------------------------------
// Threads and the application.

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    CWnd* m_pMainWnd = NULL;  // cleared when that window is destroyed
    // The message being processed, which ExitInstance reads.
    MSG m_msgCur{};
    BOOL m_bRunning = FALSE;  // Run() is looping

    // The base thread answers FALSE; CWinApp overrides it to answer TRUE.
    virtual BOOL InitInstance() { return FALSE; }
    virtual int Run();
    // Returns wParam of the message kept in m_msgCur. When that message is WM_QUIT, this is the
    // code given to PostQuitMessage: 3 for PostQuitMessage(3).
    virtual int ExitInstance() { return (int)m_msgCur.wParam; }
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PumpMessage();
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    // Virtual so that a thread can supply a window other than m_pMainWnd.
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

// The program's arguments as the entry point received them (argv[0] the program), for an
// application that reads its command line word by word; set before InitApplication runs.
extern int __argc;
extern char** __argv;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    ~CWinApp() override;

    HINSTANCE m_hInstance = NULL;
    LPTSTR m_lpCmdLine = NULL;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = NULL;  // caption of AfxMessageBox
    LPCTSTR m_pszExeName = NULL;
    LPCTSTR m_pszHelpFilePath = NULL;

    virtual BOOL InitApplication() { return TRUE; }
    BOOL InitInstance() override { return TRUE; }
    int ExitInstance() override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    void WinHelp(DWORD_PTR dwData, UINT nCmd = 0);

    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    // MAKEINTRESOURCEA carries the numeric id in the pointer value itself, so resource 128 is
    // looked up by number, not by name.
    HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

    // Every dialog of the application, and its static and button controls, is painted on these
    // colours (the framework answers their WM_CTLCOLOR messages), unless a control paints itself.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192), COLORREF clrCtlText = RGB(0, 0, 0));
    BOOL Enable3dControls() { return TRUE; }        // the platform's controls are 3-D already
    BOOL Enable3dControlsStatic() { return TRUE; }  // idem

    afx_msg void OnHelp();

    // Dialog colours set by SetDialogBkColor (m_hbrDlgBk NULL when not set).
    HBRUSH m_hbrDlgBk = NULL;
    // Both stay 0 (black) until SetDialogBkColor stores them; m_hbrDlgBk tells whether that has
    // happened.
    COLORREF m_crDlgText = 0;
    COLORREF m_crDlgBk = 0;

    // Internal: the start-up sequence run by the program entry point.
    int RunApplication(int argc, char** argv);

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName, m_strExeName, m_strHelpPath, m_strCmdLine;
};

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();
// Shows a message box owned by the application's active window, captioned with the
// application's title. Without an icon in nType the documented default icon is added.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The two overloads default nIDHelp differently: 0 for a text prompt, and (UINT)-1 for a prompt
// given by resource id.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Lets dialogs hold ActiveX controls: installs the dialog manager's factory for items whose
// class is a class id.
void AFXAPI AfxEnableControlContainer(void* pManager = NULL);
// The framework's window procedure and the idle-time cleanup of temporary objects.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
void AFXAPI AfxDeleteTempObjects();
// Registers a window class for the framework's own windows; returns its name.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL, HBRUSH hbrBackground = NULL,
                                   HICON hIcon = NULL);
