// CXPTabButton: the page tabs along the top of the main window. One tab at a time is the selected
// one; which one is a single value shared by every tab of the process. A tab selects itself as
// soon as the left mouse button goes down on it; the page switch follows the ordinary click.
// Until its own drawing is built the tab looks like the template's standard push button.
#pragma once

#include <afxwin.h>

class CXPTabButton : public CButton {
public:
    // Makes this tab the selected one and has it and the previously selected tab repainted.
    void Select();
    // The control id of the selected tab, 0 before any was selected.
    static int GetSelectedID() { return s_nSelectedID; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    static int s_nSelectedID;
};
