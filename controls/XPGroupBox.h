// CXPGroupBox: a group box that paints its frame and title itself, in one of two styles: an
// etched frame with the title set into its top edge (the default, and the look every group box
// of the application has), or a box with a rounded title band. Setters change the colours, the
// title, its font and its alignment; each repaints the box at once and returns the box, so that
// calls can be chained.
//
// The title is taken from the window text once, at the first paint, with a space added on each
// side; later changes of the window text do not reach it, SetTitle does.
#pragma once

#include <afxwin.h>

class CXPGroupBox : public CButton {
    DECLARE_DYNAMIC(CXPGroupBox)
public:
    // Box styles (SetBoxStyle): any value other than the etched frame gives the rounded band.
    enum { XPGB_FRAME = 0, XPGB_WINDOW = 1 };
    // Title alignments (SetTitleAlignment).
    enum { XPGB_ALIGN_LEFT = 0, XPGB_ALIGN_CENTER = 1, XPGB_ALIGN_RIGHT = 2 };

    CXPGroupBox();
    ~CXPGroupBox() override;

    // The button's Create and PreCreateWindow with BS_ICON added to the style.
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Used by the rounded style only.
    virtual CXPGroupBox& SetBorderColor(COLORREF clrBorder);
    virtual CXPGroupBox& SetTitleTextColor(COLORREF clrText);
    virtual CXPGroupBox& SetBackgroundColors(COLORREF clrTitle, COLORREF clrClient);
    virtual CXPGroupBox& SetBackgroundColor(COLORREF clrBackground);
    virtual CXPGroupBox& SetBoxStyle(int nStyle);
    // Stored only once the box has a window; the window text itself is left alone.
    virtual CXPGroupBox& SetTitle(LPCTSTR lpszTitle);
    virtual CXPGroupBox& SetTitleBold(BOOL bBold);
    // The face name is cut to the 31 characters a LOGFONT holds.
    virtual CXPGroupBox& SetTitleFontName(LPCTSTR lpszFaceName, BYTE nCharSet = ANSI_CHARSET);
    virtual CXPGroupBox& SetTitleUnderline(BYTE bUnderline);
    virtual CXPGroupBox& SetTitleItalic(BYTE bItalic);
    virtual CXPGroupBox& SetTitleFontSize(int nPointSize);
    virtual CXPGroupBox& SetTitleFont(LOGFONT lf);
    // 1 centre, 2 right, anything else left.
    virtual CXPGroupBox& SetTitleAlignment(int nAlignment);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void RecreateTitleFont();
    // Redraws the box at once, then the part of the parent that it covers.
    void Repaint();

private:
    // Both draw the box in their style and return the rectangle the title goes into.
    CRect DrawEtched(CDC& dc, const CRect& rc, CSize sizeTitle);
    CRect DrawRounded(CDC& dc, const CRect& rc, CSize sizeTitle);
    int TitleLeft(const CRect& rc, int cxTitle, int nInset) const;

    CString m_strTitle;
    COLORREF m_clrBorder;
    COLORREF m_clrTitleBackground;
    COLORREF m_clrClientBackground;
    COLORREF m_clrTitleText;
    int m_nBoxStyle;
    int m_nAlignment;
    LOGFONT m_lfTitle;
    CFont m_fntTitle;
};
