// Skinned push button. Only ODS_SELECTED and ODS_FOCUS change the look; a disabled button is drawn
// like an enabled one. The caption is placed by halving the rectangle and the text extent
// separately, so an odd extent puts it one pixel right of (or below) the exact centre.
#include "controls/XPButton.h"

#include "controls/EtchedFrame.h"

// clang-format off
BEGIN_MESSAGE_MAP(CXPButton, CButton)
END_MESSAGE_MAP()
// clang-format on

CXPButton::CXPButton() {
    m_brDown.CreateSolidBrush(RGB(110, 110, 110));
    m_brFace.CreateSolidBrush(RGB(204, 204, 204));
    m_penShadow.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penLight.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_penFocus.CreatePen(PS_SOLID, 1, RGB(153, 153, 204));
}

CXPButton::~CXPButton() = default;

void CXPButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // BS_PUSHBUTTON | BS_OWNERDRAW is BS_OWNERDRAW: from now on the button draws through DrawItem.
    ModifyStyle(0, BS_OWNERDRAW, 0);
}

void CXPButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const RECT rc = lpDIS->rcItem;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;

    // Face; the null pen leaves the last row and column to the frame (or, pressed, untouched).
    if (lpDIS->itemState & ODS_SELECTED) {
        CBrush* pOldBrush = pDC->SelectObject(&m_brDown);
        CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
        pDC->Rectangle(L, T, R, B);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    } else {
        CBrush* pOldBrush = pDC->SelectObject(&m_brFace);
        CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
        pDC->Rectangle(L, T, R, B);
        pDC->SelectObject(pOldPen);
        DrawEtchedFrame(pDC, rc, &m_penShadow, &m_penLight);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    }

    // Caption, in the DC's text colour. The font stays selected afterwards.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectStockObject(DEFAULT_GUI_FONT);
    GetWindowText(m_strText);
    const CSize size = pDC->GetTextExtent(m_strText);
    const int x = (L + R) / 2 - size.cx / 2;
    const int y = (T + B) / 2 - size.cy / 2;
    pDC->TextOut(x, y, m_strText);

    if (lpDIS->itemState & ODS_FOCUS) {
        CPen* pOldPen = pDC->SelectObject(&m_penFocus);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(x - 1, y - 1, (L + R) / 2 + size.cx / 2 + 3, (T + B) / 2 + size.cy / 2 + 3);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    }
}
