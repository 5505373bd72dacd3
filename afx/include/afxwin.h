// The framework's core: strings, geometry, run-time classes, exceptions, GDI wrappers, windows
// with message maps, dialogs with data exchange, the standard control wrappers and the
// application object. Built on the platform's Win32-style headers only.
#pragma once

#include <commctrl.h>
#include <oleauto.h>
#include <windows.h>

#include "afx/afxgdi.h"
#include "afx/afxobj.h"
#include "afx/afxstr.h"
#include "afx/afxtypes.h"

// Declared ahead of its definition below so that the headers included in between can name CMenu.
class CMenu;

#include "afx/afxwnd.h"
#include "afxres.h"

// ---------------------------------------------------------------------------------------------
// Menus (the system menu of a window).

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    // NULL while no menu is attached; the conversion operator below hands this handle to any API
    // that expects an HMENU.
    HMENU m_hMenu = NULL;
    operator HMENU() const { return m_hMenu; }
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
};

// ---------------------------------------------------------------------------------------------
// Dialogs.

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;  // TRUE: from the controls to the members
    CWnd* m_pDlgWnd;
    // The control Fail moves the focus to; NULL until a control has been prepared.
    HWND m_hWndLastControl = NULL;
    BOOL m_bEditLastControl = FALSE;

    // The dialog item nIDC; throws CNotSupportedException when the dialog has no such item.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Ends the exchange: moves the focus to the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
};

// Binds dialog item nIDC to rControl by subclassing it, once: later exchanges leave it bound.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Each overload copies between the control and value: into value when pDX->m_bSaveAndValidate is
// TRUE, into the control otherwise.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    ~CDialog() override;

    // Modeless: creates the dialog from its template as a child or popup of pParentWnd.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    // Routes the numeric id through MAKEINTRESOURCEA to the virtual string overload, so a class
    // that overrides only that overload also handles ids; id 100 becomes the pointer value 100.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) {
        return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
    }
    BOOL CreateIndirect(LPCVOID lpDialogTemplate, CWnd* pParentWnd = NULL);
    // Modal: runs the framework's modal loop (which offers each message to PreTranslateMessage
    // of its window and of that window's ancestors) until EndDialog; returns the result, or -1
    // when the dialog could not be created.
    virtual INT_PTR DoModal();

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // WM_NEXTDLGCTL with lParam 0 treats wParam as a direction: 0 moves the focus to the next
    // tab-stop control, 1 to the previous one.
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    // lParam 1 tells WM_NEXTDLGCTL that wParam is the window to focus, not a direction.
    void GotoDlgCtrl(CWnd* pWndCtrl) {
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)AfxSafeHwnd(pWndCtrl), 1);
    }
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
    // When a default button exists, the high word holds DC_HASDEFID and the low word holds its id.
    DWORD GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
    // Converts dialog template units to pixels using the dialog's font.
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) override;

    LPCTSTR m_lpszTemplateName = NULL;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = NULL;
    // Starts at -1, the same value DoModal reports when the dialog could not be created.
    int m_nModalResult = -1;

    // Static because the system calls the dialog procedure as a plain CALLBACK function with no
    // object pointer.
    static INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    BOOL CreateFromTemplate(LPCTSTR lpszTemplateName, HWND hWndParent);
    HWND m_hWndOwnerDisabled = NULL;

    DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------------------------
// Standard controls.

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    // The default id 0xffff is the low word of IDC_STATIC (-1), the id given to static items that
    // need no id of their own.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
    // Each image setter returns the handle it replaces; the control shows an icon or bitmap only
    // with the matching SS_ICON or SS_BITMAP style.
    HICON SetIcon(HICON hIcon) { return (HICON)::SendMessageA(m_hWnd, STM_SETICON, (WPARAM)hIcon, 0); }
    HICON GetIcon() const { return (HICON)::SendMessageA(m_hWnd, STM_GETICON, 0, 0); }
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return (HBITMAP)::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
    }
    HBITMAP GetBitmap() const { return (HBITMAP)::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0); }
    HCURSOR SetCursor(HCURSOR hCursor) {
        return (HCURSOR)::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor);
    }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    UINT GetState() const { return (UINT)::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0); }
    void SetState(BOOL bHighlight) { ::SendMessageA(m_hWnd, BM_SETSTATE, bHighlight, 0); }
    int GetCheck() const { return (int)::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0); }
    // nCheck is BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2), the last for
    // three-state buttons.
    void SetCheck(int nCheck) { ::SendMessageA(m_hWnd, BM_SETCHECK, nCheck, 0); }
    // Keeps the low word of the window style, where the BS_ bits lie: WS_CHILD | WS_VISIBLE |
    // BS_AUTOCHECKBOX, 0x50000003, gives 0x0003.
    UINT GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
    // lParam asks the button to repaint at once when bRedraw is TRUE.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
        ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
    }
    HICON SetIcon(HICON hIcon) {
        return (HICON)::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon);
    }
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return (HBITMAP)::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
    }
    // Owner-drawn buttons draw themselves here (WM_DRAWITEM reflected from the parent).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // Splits dwSelection into start (low word) and end (high word) through short so that 0xFFFF
    // becomes -1: 0xFFFF0000 gives start 0 and end -1, which selects all the text.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
        SetSel((int)(short)LOWORD(dwSelection), (int)(short)HIWORD(dwSelection), bNoScroll);
    }
    // The returned DWORD carries the start in its low word and the end in its high word, each cut
    // to 16 bits; the overload below returns full positions.
    DWORD GetSel() const { return (DWORD)::SendMessageA(m_hWnd, EM_GETSEL, 0, 0); }
    void GetSel(int& nStartChar, int& nEndChar) const {
        // EM_GETSEL writes the untruncated start and end through these two pointers.
        DWORD s = 0, e = 0;
        ::SendMessageA(m_hWnd, EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
        nStartChar = (int)s;
        nEndChar = (int)e;
    }
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
        ::SendMessageA(m_hWnd, EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
    }
    // An nChars of 0 makes EM_LIMITTEXT set its largest default limit, not a limit of zero.
    void LimitText(int nChars = 0) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, nChars, 0); }
    void SetLimitText(UINT nMax) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, nMax, 0); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
        return (BOOL)::SendMessageA(m_hWnd, EM_SETREADONLY, bReadOnly, 0);
    }
    BOOL GetModify() const { return (BOOL)::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0); }
    void SetModify(BOOL bModified = TRUE) { ::SendMessageA(m_hWnd, EM_SETMODIFY, bModified, 0); }
    int GetLineCount() const { return (int)::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0); }
    void Clear() { ::SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }
    void Copy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const { return (int)::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0); }
    // Returns the zero-based index of the new item, which in a sorted list box follows the sort
    // order, or a negative LB_ERR or LB_ERRSPACE.
    int AddString(LPCTSTR lpszItem) { return (int)::SendMessageA(m_hWnd, LB_ADDSTRING, 0, (LPARAM)lpszItem); }
    int InsertString(int nIndex, LPCTSTR lpszItem) {
        return (int)::SendMessageA(m_hWnd, LB_INSERTSTRING, nIndex, (LPARAM)lpszItem);
    }
    // Returns the count of items left, or LB_ERR for an index out of range.
    int DeleteString(UINT nIndex) { return (int)::SendMessageA(m_hWnd, LB_DELETESTRING, nIndex, 0); }
    void ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
    // lpszBuffer must hold GetTextLen(nIndex) characters plus the terminating zero; the result is
    // the length copied, without that zero.
    int GetText(int nIndex, LPTSTR lpszBuffer) const {
        return (int)::SendMessageA(m_hWnd, LB_GETTEXT, nIndex, (LPARAM)lpszBuffer);
    }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETTEXTLEN, nIndex, 0); }
    int GetCurSel() const { return (int)::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0); }
    // An nSelect of -1 clears the selection.
    int SetCurSel(int nSelect) { return (int)::SendMessageA(m_hWnd, LB_SETCURSEL, nSelect, 0); }
    // Matches a prefix without regard to case, starting after nStartAfter and wrapping to the top;
    // -1 searches the whole list from the start.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const {
        return (int)::SendMessageA(m_hWnd, LB_FINDSTRING, nStartAfter, (LPARAM)lpszItem);
    }
    // Searches like FindString, then selects the match and scrolls it into view; returns its index
    // or LB_ERR.
    int SelectString(int nStartAfter, LPCTSTR lpszItem) {
        return (int)::SendMessageA(m_hWnd, LB_SELECTSTRING, nStartAfter, (LPARAM)lpszItem);
    }
    DWORD_PTR GetItemData(int nIndex) const {
        return (DWORD_PTR)::SendMessageA(m_hWnd, LB_GETITEMDATA, nIndex, 0);
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return (int)::SendMessageA(m_hWnd, LB_SETITEMDATA, nIndex, (LPARAM)dwItemData);
    }
    int GetTopIndex() const { return (int)::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0); }
    int SetTopIndex(int nIndex) { return (int)::SendMessageA(m_hWnd, LB_SETTOPINDEX, nIndex, 0); }
    int GetItemHeight(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETITEMHEIGHT, nIndex, 0); }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
};
