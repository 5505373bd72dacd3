// CPaletteCtrl: the colour chooser's palette of 12 greys and 216 colours with a sample bar below.
// It takes over the page's static frame item, makes it 193 x 153 pixels, and shows a pipette over
// the cells; a left click reads the pixel under the pointer back from the screen and sends it to
// the parent as WM_COLOR_PICKED. The parent sets the colour shown with WM_SET_PALETTE_COLOR.
#pragma once

#include <afxwin.h>

// Palette to its parent, sent: wParam the picked COLORREF, lParam 0.
#define WM_COLOR_PICKED (WM_USER + 20)
// To the palette: wParam the COLORREF for the sample bar, lParam not read; returns 0.
#define WM_SET_PALETTE_COLOR (WM_USER + 21)

class CPaletteCtrl : public CWnd {
public:
    CPaletteCtrl();
    ~CPaletteCtrl() override;

    // Client size the control gives itself, and the part of it that picks (from the top).
    enum { kWidth = 193, kHeight = 153, kPickHeight = 120 };

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetPaletteColor(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL InPickArea(CPoint point) const;

    COLORREF m_clrCurrent;
    HCURSOR m_hPipette;  // NULL when the system cursor size does not fit the pattern
};
