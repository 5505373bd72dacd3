// Etched and sample frames.
#include "controls/EtchedFrame.h"

namespace {
void Segment(CDC* pDC, int x1, int y1, int x2, int y2) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}
}  // namespace

void DrawEtchedFrame(CDC* pDC, const RECT& rc, CPen* pShadow, CPen* pLight, BOOL bFull) {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    pDC->SelectObject(pShadow);
    Segment(pDC, L, T, R - 1, T);
    Segment(pDC, L, T, L, B - 1);
    // With rc {0,0,10,10}, this grey line paints row 8 from x 0 to 8, and the light line below
    // paints row 9 over the same span.
    Segment(pDC, L, B - 2, R - 1, B - 2);
    Segment(pDC, R - 2, B - 1, R - 2, T);
    pDC->SelectObject(pLight);
    Segment(pDC, L, B - 1, R - 1, B - 1);
    // This paints column 9 from y 9 up to y 1; y 0 is the end point and stays unpainted.
    Segment(pDC, R - 1, B - 1, R - 1, T);
    if (bFull) {
        Segment(pDC, L + 1, T + 1, R - 2, T + 1);
        Segment(pDC, L + 1, T + 1, L + 1, B - 2);
    }
}

void DrawSampleFrame(CDC* pDC, const RECT& rc, CPen* pShadow, CPen* pLight) {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    CPen* pOld = pDC->SelectObject(pShadow);
    Segment(pDC, L - 1, T - 1, R, T - 1);
    Segment(pDC, L - 1, T - 1, L - 1, B);
    Segment(pDC, L - 1, B - 1, R, B - 1);
    Segment(pDC, R - 1, T - 1, R - 1, B - 1);
    pDC->SelectObject(pOld);
    pOld = pDC->SelectObject(pLight);
    Segment(pDC, L, T, R - 1, T);
    Segment(pDC, L, T, L, B - 1);
    Segment(pDC, L, B, R, B);
    Segment(pDC, R, T - 1, R, B - 1);
    pDC->SelectObject(pOld);
}

void DrawWindowEtchedFrame(CWnd* pWnd, CPen* pShadow, CPen* pLight) {
    // GetWindowDC covers the non-client area too; when it fails, nothing is drawn.
    CDC* pDC = pWnd->GetWindowDC();
    if (!pDC) return;
    CRect rcWindow;
    pWnd->GetWindowRect(&rcWindow);
    // A window DC's origin is the window's top-left corner, while GetWindowRect is in screen
    // coordinates, so only its width and height are kept.
    const RECT rc = {0, 0, rcWindow.Width(), rcWindow.Height()};
    // DrawEtchedFrame does not put the pen back, so the DC's current pen is taken first and
    // selected again before the DC is released.
    CPen* pOldPen = pDC->GetCurrentPen();
    DrawEtchedFrame(pDC, rc, pShadow, pLight);
    pDC->SelectObject(pOldPen);
    pWnd->ReleaseDC(pDC);
}
