// Skinned check box: a 13 x 13 etched box at the top-left corner, a two-pixel tick, the caption
// at x = 16 and a focus frame around the caption, all at fixed client coordinates.
#include "controls/XPCheckBox.h"

#include "controls/EtchedFrame.h"

// clang-format off
BEGIN_MESSAGE_MAP(CXPCheckBox, CButton)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()
// clang-format on

CXPCheckBox::CXPCheckBox() : m_bChecked(FALSE) {
    m_brFace.CreateSolidBrush(RGB(204, 204, 204));
    m_penShadow.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penLight.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_penFocus.CreatePen(PS_SOLID, 1, RGB(153, 153, 204));
    m_penCheck.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
}

CXPCheckBox::~CXPCheckBox() = default;

void CXPCheckBox::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // BS_AUTOCHECKBOX | BS_OWNERDRAW is BS_OWNERDRAW: the button now draws through DrawItem.
    ModifyStyle(0, BS_OWNERDRAW, 0);
}

void CXPCheckBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const RECT rc = lpDIS->rcItem;
    GetWindowText(m_strText);

    // Face.
    CBrush* pOldBrush = pDC->SelectObject(&m_brFace);
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOldPen);

    // Box.
    RECT box = {rc.left, rc.top, rc.left + 13, rc.top + 13};
    CPen* pPrevPen = pDC->GetCurrentPen();
    DrawEtchedFrame(pDC, box, &m_penShadow, &m_penLight);
    pDC->SelectObject(pPrevPen);
    pDC->SelectObject(pOldBrush);

    // Caption, in the DC's current background mode and colours.
    CGdiObject* pOldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->TextOut(16, 0, m_strText);
    pDC->SelectObject(pOldFont);

    if (m_bChecked) {
        CPen* pOld = pDC->SelectObject(&m_penCheck);
        pDC->MoveTo(2, 3);
        pDC->LineTo(3, 8);
        pDC->MoveTo(3, 9);
        pDC->LineTo(9, 3);
        pDC->SelectObject(pOld);
    }

    if (lpDIS->itemState & ODS_FOCUS) {
        CPen* pOld = pDC->SelectObject(&m_penFocus);
        CGdiObject* pOldB = pDC->SelectStockObject(NULL_BRUSH);
        CGdiObject* pOldF = pDC->SelectStockObject(DEFAULT_GUI_FONT);
        CSize size = pDC->GetTextExtent(m_strText);
        pDC->SelectObject(pOldF);
        pDC->Rectangle(15, 0, size.cx + 16, 12);
        pDC->SelectObject(pOldB);
        pDC->SelectObject(pOld);
    }
}

void CXPCheckBox::OnLButtonDown(UINT, CPoint) {
    m_bChecked = !m_bChecked;
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Focus, capture and BN_CLICKED on release come from the button itself.
    Default();
}
