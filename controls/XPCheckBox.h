// CXPCheckBox: the owner-drawn check box of the screen pick page. An owner-drawn button keeps no
// check state, so the class keeps it in m_bChecked, flips it when the left button goes down on
// the control, and leaves it to the owner to read and set.
#pragma once

#include <afxwin.h>

class CXPCheckBox : public CButton {
public:
    CXPCheckBox();
    ~CXPCheckBox() override;

    BOOL m_bChecked;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CString m_strText;
    CBrush m_brFace;
    CPen m_penShadow;
    CPen m_penLight;
    CPen m_penFocus;
    CPen m_penCheck;
};
