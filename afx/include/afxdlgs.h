// Standard dialog classes: CPropertyPage. (The colour dialog class comes with the platform's
// colour dialog.)
#pragma once

#include "afxwin.h"

// A property page used on its own as a modeless child dialog: OnOK and OnCancel do nothing and
// PreTranslateMessage lets every message pass on, so the keys pressed inside the page travel on
// to the PreTranslateMessage of the window that holds it.
class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage() = default;
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL) override;
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL) override {
        return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
    }
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override {
        (void)pMsg;
        return FALSE;
    }
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    void SetModified(BOOL bChanged = TRUE) { m_bModified = bChanged; }

    CString m_strCaption;

protected:
    BOOL m_bModified = FALSE;
    DECLARE_MESSAGE_MAP()
};

#include <commdlg.h>

// Base of the framework's wrappers of the system's common dialogs.
class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd) {}
};

// The system's colour dialog. m_cc is filled by the constructor: the initial colour (with
// CC_RGBINIT when it is not 0), the flags, the owner (pParentWnd, else the main window when
// DoModal runs) and the process-wide table of 16 custom colours (GetSavedCustomColors, all
// white at start), which the dialog updates when the user presses OK.
class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);
    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr);
    static COLORREF* PASCAL GetSavedCustomColors();

    CHOOSECOLOR m_cc;
};
