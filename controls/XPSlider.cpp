// Skinned slider. The trackbar asks its parent how to draw each part (NM_CUSTOMDRAW); the framework
// reflects that question back here, and the slider answers by drawing the channel and the thumb
// itself and skipping the trackbar's own drawing of them.
//
// The thumb polygon reaches a few pixels past the rectangle the trackbar reports for it, so every
// thumb drawing remembers the area it covered; when the next drawing lies elsewhere, that area is
// repainted so a moved thumb leaves no trace. Invalidating only when the area changes keeps the
// repaint it causes from asking for yet another one.
#include "controls/XPSlider.h"

#include <commctrl.h>

namespace {

const COLORREF kGripLight = RGB(255, 255, 255);
const COLORREF kGripDark = RGB(0, 0, 0);
const COLORREF kGripFocusLight = RGB(166, 202, 240);
const COLORREF kGripFocusDark = RGB(60, 60, 80);

// Grip dots, each a light pixel with a dark one diagonally below and right of it.
const POINT kGripDown[8] = {{2, 2}, {6, 2}, {10, 2}, {4, 4}, {8, 4}, {2, 6}, {6, 6}, {10, 6}};
const POINT kGripRight[8] = {{2, 2}, {2, 6}, {2, 10}, {4, 4}, {4, 8}, {6, 2}, {6, 6}, {6, 10}};

void Segment(CDC* pDC, int x1, int y1, int x2, int y2) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CXPSlider, CSliderCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()
// clang-format on

CXPSlider::CXPSlider() : m_rcThumb{0, 0, 0, 0}, m_ptThumb{}, m_bFocus(FALSE) {
    m_penShadow.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penFocusLight.CreatePen(PS_SOLID, 1, RGB(166, 202, 240));
    m_penLight.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_brThumb.CreateSolidBrush(RGB(192, 192, 192));
    m_brThumbFocus.CreateSolidBrush(RGB(160, 160, 192));
    m_brChannel.CreateSolidBrush(RGB(204, 204, 204));
}

CXPSlider::~CXPSlider() = default;

void CXPSlider::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    NMCUSTOMDRAW* pCD = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    switch (pCD->dwDrawStage) {
        case CDDS_PREPAINT:
            *pResult = CDRF_NOTIFYITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT: {
            CDC* pDC = CDC::FromHandle(pCD->hdc);
            const RECT rc = pCD->rc;
            switch (pCD->dwItemSpec) {
                case TBCD_TICS:
                    *pResult = CDRF_DODEFAULT;
                    break;
                case TBCD_THUMB:
                    *pResult = CDRF_SKIPDEFAULT;
                    // Only a rectangle strictly taller than wide gets the thumb that points down.
                    if (rc.bottom - rc.top > rc.right - rc.left)
                        DrawThumbDown(pDC, rc, m_bFocus);
                    else
                        DrawThumbRight(pDC, rc, m_bFocus);
                    break;
                case TBCD_CHANNEL:
                    *pResult = CDRF_SKIPDEFAULT;
                    DrawChannel(pDC, rc);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void CXPSlider::DrawThumbDown(CDC* pDC, RECT rc, BOOL bFocus) {
    const int L = rc.left, T = rc.top;
    const RECT area = {L, T, L + 20, rc.bottom};
    const POINT pts[5] = {{L, T}, {L, T + 7}, {L + 7, T + 14}, {L + 14, T + 7}, {L + 14, T}};
    const POINT highlight[3] = {{L + 1, T + 1}, {L + 1, T + 7}, {L + 13, T + 1}};
    DrawThumb(pDC, area, pts, highlight, kGripDown, bFocus);
}

void CXPSlider::DrawThumbRight(CDC* pDC, RECT rc, BOOL bFocus) {
    const int L = rc.left, T = rc.top;
    const RECT area = {L, T, rc.right, T + 20};
    const POINT pts[5] = {{L, T}, {L, T + 14}, {L + 7, T + 14}, {L + 14, T + 7}, {L + 7, T}};
    const POINT highlight[3] = {{L + 1, T + 1}, {L + 1, T + 13}, {L + 7, T + 1}};
    DrawThumb(pDC, area, pts, highlight, kGripRight, bFocus);
}

void CXPSlider::DrawThumb(CDC* pDC, const RECT& rcArea, const POINT (&pts)[5], const POINT (&highlight)[3],
                          const POINT (&grip)[8], BOOL bFocus) {
    // The first drawing has nothing to clear: the remembered area is still empty.
    if (!EqualRect(&m_rcThumb, &rcArea)) InvalidateRect(&m_rcThumb, TRUE);
    m_rcThumb = rcArea;
    for (int i = 0; i < 5; ++i) m_ptThumb[i] = pts[i];

    CBrush* pOldBrush = pDC->SelectObject(bFocus ? &m_brThumbFocus : &m_brThumb);
    CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);
    pDC->Polygon(m_ptThumb, 5);

    pDC->SelectObject(bFocus ? &m_penFocusLight : &m_penLight);
    Segment(pDC, highlight[0].x, highlight[0].y, highlight[1].x, highlight[1].y);
    Segment(pDC, highlight[0].x, highlight[0].y, highlight[2].x, highlight[2].y);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);

    const COLORREF light = bFocus ? kGripFocusLight : kGripLight;
    const COLORREF dark = bFocus ? kGripFocusDark : kGripDark;
    const int L = m_ptThumb[0].x, T = m_ptThumb[0].y;
    for (const POINT& d : grip) {
        pDC->SetPixelV(L + d.x, T + d.y, light);
        pDC->SetPixelV(L + d.x + 1, T + d.y + 1, dark);
    }
}

void CXPSlider::DrawChannel(CDC* pDC, RECT rc) {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    CBrush* pOldBrush = pDC->SelectObject(&m_brChannel);
    pDC->Rectangle(L, T, R, B);

    // A grey outline on the channel's own edge pixels, then white just below and right of it.
    pDC->SelectObject(&m_penShadow);
    Segment(pDC, L, T, R, T);
    Segment(pDC, L, T, L, B);
    Segment(pDC, L, B - 1, R, B - 1);
    Segment(pDC, R - 1, B - 1, R - 1, T);
    pDC->SelectStockObject(WHITE_PEN);
    Segment(pDC, L, B, R, B);
    Segment(pDC, R, B, R, T);

    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void CXPSlider::OnSetFocus(CWnd* pOldWnd) {
    CSliderCtrl::OnSetFocus(pOldWnd);
    m_bFocus = TRUE;
    InvalidateRect(NULL, TRUE);
}

void CXPSlider::OnKillFocus(CWnd* pNewWnd) {
    CSliderCtrl::OnKillFocus(pNewWnd);
    m_bFocus = FALSE;
    InvalidateRect(NULL, TRUE);
}
