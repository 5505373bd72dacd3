// Magnifier window. Placement and dodging use fixed numbers: a 3-pixel gap to the screen edges,
// and a dodge zone of the window's rectangle plus that gap.
#include "pages/MagnifierDlg.h"

namespace {
const UINT_PTR kTimerId = 200;
const UINT kTimerPeriod = 200;
// Ten times kSource, so with a client area of this size each captured pixel becomes a 10 x 10
// block.
const int kSize = 130;
const int kGap = 3;
// Integer division gives 13 / 2 = 6, so the square runs from 6 pixels before the cursor to 6 after
// it.
const int kSource = 13;  // source square, centred on the cursor's pixel
}  // namespace

CMagnifierDlg::CMagnifierDlg() : CDialog(IDD_MAGNIFIER), m_bRightCorner(1), m_ptLast(-1, -1) {}

void CMagnifierDlg::DoDataExchange(CDataExchange*) {}

// clang-format off
BEGIN_MESSAGE_MAP(CMagnifierDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()
// clang-format on

BOOL CMagnifierDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The timer is set once and never killed here, so ticks keep arriving while the window is
    // hidden.
    SetTimer(kTimerId, kTimerPeriod, NULL);
    return TRUE;
}

void CMagnifierDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    int cx = GetSystemMetrics(SM_CXSCREEN);
    // Each showing starts in the right corner. On a 1920-pixel-wide screen x = 1920 - 130 - 3 =
    // 1787 and y = 3.
    SetWindowPos(&CWnd::wndTopMost, cx - kSize - kGap, kGap, kSize, kSize, 0);
    m_bRightCorner = 1;
}

void CMagnifierDlg::OnTimer(UINT_PTR nIDEvent) {
    int cx = GetSystemMetrics(SM_CXSCREEN);
    CPoint pt;
    GetCursorPos(&pt);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();

    if (m_bRightCorner) {
        // With cx = 1920 and a 130 x 130 client, the zone is (1787, 0)-(1923, 133). That is the
        // window plus the gap, reaching up to the screen's top edge.
        CRect zone(cx - w - kGap, 0, cx + kGap, h + kGap);
        if (zone.PtInRect(pt)) {
            SetWindowPos(&CWnd::wndTopMost, kGap, kGap, 0, 0, SWP_NOSIZE);
            m_bRightCorner = 0;
        }
    } else {
        // This is the mirror zone (0, 0)-(133, 133) for the left corner at (3, 3).
        CRect zone(0, 0, w + kGap, h + kGap);
        if (zone.PtInRect(pt)) {
            SetWindowPos(&CWnd::wndTopMost, cx - w - kGap, kGap, 0, 0, SWP_NOSIZE);
            m_bRightCorner = 1;
        }
    }

    // Repaints only when the cursor moves, so a screen that changes under a still cursor is not
    // shown until it moves.
    if (pt != m_ptLast) {
        InvalidateRect(NULL, TRUE);
        m_ptLast = pt;
    }
    CDialog::OnTimer(nIDEvent);
}

void CMagnifierDlg::OnPaint() {
    CPaintDC dc(this);
    CPoint pt;
    GetCursorPos(&pt);
    CRect rc;
    GetClientRect(&rc);

    HDC hdcScreen = CreateDCA("DISPLAY", NULL, NULL, NULL);
    // The cursor's pixel is source index 6, which lands on destination 60-70 when the client is
    // 130 wide.
    StretchBlt(dc.GetSafeHdc(), 0, 0, rc.Width(), rc.Height(), hdcScreen, pt.x - kSource / 2,
               pt.y - kSource / 2, kSource, kSource, SRCCOPY);
    DeleteDC(hdcScreen);

    CPen penShadow(PS_SOLID, 2, RGB(128, 128, 128));
    CPen penLight(PS_SOLID, 1, RGB(255, 255, 255));
    CPen penCursor(PS_SOLID, 2, RGB(100, 100, 100));

    CPen* pOldPen = dc.SelectObject(&penShadow);
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(rc.left + 1, rc.top + 1, rc.right, rc.bottom);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    pOldPen = dc.SelectObject(&penLight);
    pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(rc.left + 2, rc.top + 2, rc.right - 1, rc.bottom - 1);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    // The cursor's pixel: an outline that inverts what lies under it.
    pOldPen = dc.SelectObject(&penCursor);
    pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    // R2_NOT inverts what the pen covers, so the outline shows on any colour. The fixed 60-70
    // square matches the cursor's block only at the 130 size.
    int oldRop = dc.SetROP2(R2_NOT);
    dc.Rectangle(60, 60, 70, 70);
    dc.SetROP2(oldRop);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}
