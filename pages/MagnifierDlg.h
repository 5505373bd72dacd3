// CMagnifierDlg: the magnifier shown while a screen pick is under way (template 133). A 130 x 130
// topmost popup in a top corner of the screen that shows the 13 x 13 pixels around the cursor
// enlarged ten times, with the cursor's own pixel outlined. A 200 ms timer, running for the
// window's whole life, moves it to the other corner when the cursor comes near and repaints it
// when the cursor has moved.
#pragma once

#include <afxwin.h>

#include "resource.h"

class CMagnifierDlg : public CDialog {
public:
    CMagnifierDlg();
    enum { IDD = IDD_MAGNIFIER };

    BOOL IsInRightCorner() const { return m_bRightCorner != 0; }

protected:
    BYTE m_bRightCorner;
    CPoint m_ptLast;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()
};
