// Picture static: the bitmap is loaded at each paint and released before the paint ends, so the
// control holds no GDI object between paints.
#include "controls/PictureStatic.h"

// clang-format off
BEGIN_MESSAGE_MAP(CPictureStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

CPictureStatic::CPictureStatic() : m_nBitmapID(0) {}

CPictureStatic::~CPictureStatic() = default;

void CPictureStatic::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);

    if (m_nBitmapID != 0) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap((UINT)(WORD)m_nBitmapID)) {
            BITMAP bm = {};
            bitmap.GetBitmap(&bm);
            CDC memDC;
            memDC.CreateCompatibleDC(&dc);
            CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
            // The DC's default mode (BLACKONWHITE) ANDs together the source pixels that fall on one
            // destination pixel when shrinking, which speckles a colour picture; take one of them.
            int oldMode = dc.SetStretchBltMode(COLORONCOLOR);
            dc.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, bm.bmWidth, bm.bmHeight,
                          SRCCOPY);
            dc.SetStretchBltMode(oldMode);
            memDC.SelectObject(pOldBitmap);
            memDC.DeleteDC();
            bitmap.DeleteObject();
        }
    }

    CPen penGrey(PS_SOLID, 1, RGB(128, 128, 128));
    CPen penWhite(PS_SOLID, 1, RGB(255, 255, 255));
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    CPen* pOldPen = dc.SelectObject(&penGrey);
    dc.Rectangle(&rc);
    dc.SelectObject(&penWhite);
    dc.MoveTo(rc.left + 1, rc.top + 1);
    dc.LineTo(rc.left + 1, rc.bottom - 1);
    dc.MoveTo(rc.left + 1, rc.top + 1);
    dc.LineTo(rc.right - 1, rc.top + 1);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}
