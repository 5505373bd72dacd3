// Page tab button: the shared selection.
#include "controls/XPTabButton.h"

int CXPTabButton::s_nSelectedID = 0;

// clang-format off
BEGIN_MESSAGE_MAP(CXPTabButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()
// clang-format on

void CXPTabButton::Select() {
    int prev = s_nSelectedID;
    s_nSelectedID = GetDlgCtrlID();
    CWnd* pParent = GetParent();
    CWnd* pPrev = pParent ? pParent->GetDlgItem(prev) : NULL;
    if (pPrev && ::IsWindow(pPrev->m_hWnd)) pPrev->InvalidateRect(NULL, TRUE);
    InvalidateRect(NULL, TRUE);
}

void CXPTabButton::OnLButtonDown(UINT, CPoint) {
    Select();
    Default();
}

void CXPTabButton::OnLButtonUp(UINT, CPoint) {
    Default();
}
