// CXPButton: the pages' owner-drawn push buttons. A flat grey face in an etched frame, a dark face
// without frame while pressed, the caption centred in the default GUI font and a thin blue-grey
// frame around the caption while the button has the focus. Clicks and BN_CLICKED are the standard
// button's; only the drawing changes.
#pragma once

#include <afxwin.h>

class CXPButton : public CButton {
public:
    CXPButton();
    ~CXPButton() override;

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_strText;
    CBrush m_brDown;
    CBrush m_brFace;
    CPen m_penShadow;
    CPen m_penLight;
    CPen m_penFocus;
};
