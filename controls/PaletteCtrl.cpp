// Palette control. The cells are painted straight into the paint DC on every repaint; the gaps
// between them are never painted, so they show whatever the page painted beneath. A pick reads
// the displayed pixel back through the control's own DC instead of computing it from the cell,
// so a click on a gap or a frame line yields the colour seen there.
#include "controls/PaletteCtrl.h"

#include "controls/EtchedFrame.h"

#include <cstring>
#include <new>

namespace {

// The pipette, 16 x 16 in the top-left corner of a cursor of the system size: AND and XOR bytes
// of each row, leftmost pixel in the high bit. Transparent where AND is 1 and XOR 0, black where
// both are 0, white where AND is 0 and XOR 1. The tip is the bottom-left pixel.
const BYTE kPipetteAnd[16][2] = {
    {0xFF, 0xF1}, {0xFF, 0xE0}, {0xFF, 0xC0}, {0xFF, 0x00}, {0xFF, 0x81}, {0xFF, 0x03},
    {0xFE, 0x07}, {0xFC, 0x17}, {0xF8, 0x3F}, {0xF0, 0x7F}, {0xE0, 0xFF}, {0xC1, 0xFF},
    {0x83, 0xFF}, {0x87, 0xFF}, {0x0F, 0xFF}, {0x3F, 0xFF},
};
const BYTE kPipetteXor[16][2] = {
    {0x00, 0x00}, {0x00, 0x0C}, {0x00, 0x08}, {0x00, 0x10}, {0x00, 0x00}, {0x00, 0x40},
    {0x00, 0xE0}, {0x01, 0xC0}, {0x03, 0x80}, {0x07, 0x00}, {0x0E, 0x00}, {0x1C, 0x00},
    {0x38, 0x00}, {0x30, 0x00}, {0x40, 0x00}, {0x00, 0x00},
};
const int kHotX = 0, kHotY = 15;

HCURSOR CreatePipetteCursor() {
    int width = ::GetSystemMetrics(SM_CXCURSOR);
    int height = ::GetSystemMetrics(SM_CYCURSOR);
    if (width < 16 || width > 99 || height < 16 || height > 99) return NULL;
    // CreateCursor reads mask rows padded to a multiple of 16 bits; with that stride the buffers
    // are large enough for any width, not only for multiples of 16.
    size_t stride = size_t((width + 15) / 16) * 2;
    size_t size = stride * size_t(height);
    BYTE* andMask = new (std::nothrow) BYTE[size];
    BYTE* xorMask = new (std::nothrow) BYTE[size];
    HCURSOR cursor = NULL;
    if (andMask && xorMask) {
        std::memset(andMask, 0xFF, size);
        std::memset(xorMask, 0x00, size);
        for (int r = 0; r < 16; ++r) {
            std::memcpy(andMask + r * stride, kPipetteAnd[r], 2);
            std::memcpy(xorMask + r * stride, kPipetteXor[r], 2);
        }
        cursor = ::CreateCursor(AfxGetInstanceHandle(), kHotX, kHotY, width, height, andMask, xorMask);
    }
    delete[] andMask;
    delete[] xorMask;
    return cursor;
}

// Grey level of cell i of the left column: 255 down in steps of 23, then 23 and pure black.
int GreyLevel(int i) {
    if (i == 10) return 23;
    if (i == 11) return 0;
    return 255 - 23 * i;
}

// Colour of the cube cell in column c (0-17) and row r (0-11): six 6 x 6 blocks, red 0 to 102
// across the upper band and 153 to 255 across the lower; green rises to the right inside a
// block, blue downwards.
COLORREF CubeColor(int c, int r) {
    return RGB(51 * (3 * (r / 6) + c / 6), 51 * (c % 6), 51 * (r % 6));
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPaletteCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SET_PALETTE_COLOR, OnSetPaletteColor)
END_MESSAGE_MAP()
// clang-format on

// Until the first pick the sample bar shows the page's own grey, so nothing looks chosen.
CPaletteCtrl::CPaletteCtrl() : m_clrCurrent(RGB(204, 204, 204)), m_hPipette(NULL) {
    m_hPipette = CreatePipetteCursor();
}

CPaletteCtrl::~CPaletteCtrl() {
    if (m_hPipette) ::DestroyCursor(m_hPipette);
}

void CPaletteCtrl::PreSubclassWindow() {
    // Also raises the control to the top of its siblings.
    SetWindowPos(NULL, 0, 0, kWidth, kHeight, SWP_NOMOVE);
    CWnd::PreSubclassWindow();
}

BOOL CPaletteCtrl::InPickArea(CPoint point) const {
    CRect rc;
    GetClientRect(&rc);
    rc.bottom = rc.top + kPickHeight;
    return rc.PtInRect(point);
}

void CPaletteCtrl::OnPaint() {
    CPaintDC dc(this);

    for (int i = 0; i < 12; ++i) {
        int g = GreyLevel(i);
        dc.FillSolidRect(CRect(0, 10 * i, 9, 10 * i + 9), RGB(g, g, g));
    }
    for (int c = 0; c < 18; ++c)
        for (int r = 0; r < 12; ++r)
            dc.FillSolidRect(CRect(10 + 10 * c, 10 * r, 19 + 10 * c, 10 * r + 9), CubeColor(c, r));

    CPen penGrey(PS_SOLID, 1, RGB(128, 128, 128));
    CPen penWhite(PS_SOLID, 1, RGB(255, 255, 255));

    // Outer frame. Only its grey bottom and right lines and the white line right of them fall
    // inside the client area; the rest lies outside and is clipped away.
    CPen* pOldPen = dc.SelectObject(&penGrey);
    dc.MoveTo(-2, -3);
    dc.LineTo(191, -3);
    dc.MoveTo(-3, -3);
    dc.LineTo(-3, 153);
    dc.MoveTo(-2, 152);
    dc.LineTo(190, 152);
    dc.MoveTo(190, -3);
    dc.LineTo(190, 153);
    dc.SelectObject(pOldPen);
    pOldPen = dc.SelectObject(&penWhite);
    dc.MoveTo(-1, -2);
    dc.LineTo(189, -2);
    dc.MoveTo(-2, -2);
    dc.LineTo(-2, 152);
    dc.MoveTo(-2, 153);
    dc.LineTo(190, 153);
    dc.MoveTo(191, 0);
    dc.LineTo(191, 153);
    dc.SelectObject(pOldPen);

    // Sample bar; its frame covers the bar's outermost rows and columns.
    const CRect rcSample(4, 125, 184, 146);
    dc.FillSolidRect(rcSample, m_clrCurrent);
    DrawSampleFrame(&dc, rcSample, &penGrey, &penWhite);
    // Both pens are deleted here, deselected.
}

void CPaletteCtrl::OnMouseMove(UINT, CPoint point) {
    // Without a pipette (none could be built) this hides the pointer over the cells.
    if (InPickArea(point))
        ::SetCursor(m_hPipette);
    else
        ::SetCursor(::LoadCursorA(NULL, IDC_ARROW));
    Default();
}

BOOL CPaletteCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    // The cursor is chosen on WM_MOUSEMOVE; the system must not put the class cursor back.
    return TRUE;
}

void CPaletteCtrl::OnLButtonDown(UINT, CPoint point) {
    if (InPickArea(point)) {
        CDC* pDC = GetDC();
        m_clrCurrent = pDC->GetPixel(point);
        Invalidate(TRUE);
        ReleaseDC(pDC);
        // Sent, so the parent has shown the colour before this click is done.
        GetParent()->SendMessage(WM_COLOR_PICKED, (WPARAM)m_clrCurrent, 0);
    }
    Default();
}

LRESULT CPaletteCtrl::OnSetPaletteColor(WPARAM wParam, LPARAM) {
    m_clrCurrent = (COLORREF)wParam;
    Invalidate(TRUE);
    return 0;
}
