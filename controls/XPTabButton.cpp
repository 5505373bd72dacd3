// Page tab button. The look depends on the shared selected id alone: focus, pressing and
// disabling do not change it, and keyboard activation (space) clicks without selecting.
#include "controls/XPTabButton.h"

#include "controls/EtchedFrame.h"

int CXPTabButton::s_nSelectedID = 0;

// clang-format off
BEGIN_MESSAGE_MAP(CXPTabButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()
// clang-format on

CXPTabButton::CXPTabButton() {
    m_brDown.CreateSolidBrush(RGB(110, 110, 110));
    m_brFace.CreateSolidBrush(RGB(204, 204, 204));
    m_penShadow.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penLight.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
}

CXPTabButton::~CXPTabButton() = default;

void CXPTabButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // BS_PUSHBUTTON | BS_OWNERDRAW is BS_OWNERDRAW: from now on the tab draws through DrawItem.
    ModifyStyle(0, BS_OWNERDRAW, 0);
}

void CXPTabButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const RECT rc = lpDIS->rcItem;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const BOOL bSelected = GetDlgCtrlID() == s_nSelectedID;

    CBrush* pOldBrush = pDC->SelectObject(bSelected ? &m_brDown : &m_brFace);
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->Rectangle(L, T, R, B);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    // The selected tab's frame has no inner highlight along the top and left.
    pOldPen = pDC->GetCurrentPen();
    DrawEtchedFrame(pDC, rc, &m_penShadow, &m_penLight, !bSelected);
    pDC->SelectObject(pOldPen);

    // Caption, in the DC's text colour.
    pDC->SetBkMode(TRANSPARENT);
    CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    CString strText;
    GetWindowText(strText);
    const CSize size = pDC->GetTextExtent(strText);
    pDC->TextOut((L + R) / 2 - size.cx / 2, (T + B) / 2 - size.cy / 2, strText);
    pDC->SelectObject(pOldFont);
}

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
    // Focus, capture and BN_CLICKED on release come from the button itself.
    Default();
}

void CXPTabButton::OnLButtonUp(UINT, CPoint) {
    Default();
}
