// Colour swatch: no GDI object is created while painting.
#include "controls/ColorSwatch.h"

#include "controls/EtchedFrame.h"

// clang-format off
BEGIN_MESSAGE_MAP(CColorSwatch, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

CColorSwatch::CColorSwatch() : m_clrColor(0) {
    m_penGrey.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penWhite.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
}

CColorSwatch::~CColorSwatch() = default;

void CColorSwatch::SetColor(COLORREF color) {
    m_clrColor = color;
    InvalidateRect(NULL, TRUE);
}

void CColorSwatch::OnPaint() {
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);

    // A grey outline filled with the DC's default (white) brush, the colour one pixel inside it.
    CRect rc = rcClient;
    rc.DeflateRect(5, 5);
    CPen* pOldPen = dc.SelectObject(&m_penGrey);
    dc.Rectangle(&rc);
    rc.DeflateRect(1, 1);
    dc.FillSolidRect(&rc, m_clrColor);

    DrawSampleFrame(&dc, rcClient, &m_penGrey, &m_penWhite);
    dc.SelectObject(pOldPen);
}
