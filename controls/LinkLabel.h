// CLinkLabel: a static text that opens a web address, mail address or messenger link when clicked.
// It shows its text underlined in link colours, a hand cursor over it and a tooltip with the target.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CLinkLabel : public CStatic {
public:
    CLinkLabel();
    ~CLinkLabel() override;

    // What a click opens. The label's text stays; the tooltip shows the new target.
    void SetTarget(CString strTarget);
    CString GetTarget() const { return m_strTarget; }
    // Shows the label in the visited colour (or not) from its next repaint on.
    void MarkOpened(BOOL bOpened);

    // Opens strTarget through the shell or, failing that, through the web browser registered for
    // ".htm"; returns the result code of the last call made (above 32 when it was opened).
    static int OpenTarget(CString strTarget, int nShowCmd);
    // The command line that hands strTarget to a registered handler command: the command cut at
    // its "%1" placeholder, a blank and the target as one argument. FALSE when the command names no
    // program before the placeholder (the target itself would be run), when the placeholder sits
    // inside a quoted argument (the target would become part of that argument's text), or when
    // the target begins with '-' (the handler would read it as an option).
    static BOOL MakeHandlerCommand(CString strCommand, CString strTarget, CString& strLine);
    // "Unable to open hyperlink:" with the text of the result code, as shown to the user.
    static CString OpenErrorText(int nCode);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    COLORREF m_clrNormal;
    COLORREF m_clrVisited;
    COLORREF m_clrHover;
    BOOL m_bHover;
    BOOL m_bOpened;
    BOOL m_bUseUnderline;
    BOOL m_bFitToText;
    CString m_strTarget;
    CFont m_fontLink;
    HCURSOR m_hHandCursor;
    CToolTipCtrl m_tip;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnClick();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void FitToText();
    void LoadHandCursor();
    static LONG ReadRegDefault(HKEY hKeyRoot, CString strSubKey, CString& strOut);
    static void ShowOpenError(int nCode);
};
