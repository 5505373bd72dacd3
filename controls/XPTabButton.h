// CXPTabButton: the page tabs along the top of the main window. Every tab is a flat grey face in
// an etched frame; the selected one is dark and lacks the frame's inner highlight, so it looks
// pressed in. Which tab is selected is a single value shared by every tab of the process. A tab
// selects itself as soon as the left mouse button goes down on it; the page switch follows the
// ordinary click (BN_CLICKED to the main window).
#pragma once

#include <afxwin.h>

class CXPTabButton : public CButton {
public:
    CXPTabButton();
    ~CXPTabButton() override;

    // Makes this tab the selected one and has it and the previously selected tab repainted.
    void Select();
    // The control id of the selected tab, 0 before any was selected.
    static int GetSelectedID() { return s_nSelectedID; }

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brDown;
    CBrush m_brFace;
    CPen m_penShadow;
    CPen m_penLight;

    static int s_nSelectedID;
};
