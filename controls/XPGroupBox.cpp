// XP group box. Painting measures the title in the title font, draws the box in its style, which
// yields the title rectangle, and draws the title there opaque on the face grey. In the etched
// style the clip is narrowed to the title rectangle before it is filled, so a box without a title
// (the main window's frame) draws nothing after its frame.
#include "controls/XPGroupBox.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CXPGroupBox, CButton)

// clang-format off
BEGIN_MESSAGE_MAP(CXPGroupBox, CButton)
    ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

CXPGroupBox::CXPGroupBox()
    : m_clrBorder(::GetSysColor(COLOR_BTNSHADOW)),
      m_clrTitleBackground(::GetSysColor(COLOR_BTNFACE)),
      m_clrClientBackground(::GetSysColor(COLOR_BTNFACE)),
      m_clrTitleText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_nBoxStyle(XPGB_FRAME),
      m_nAlignment(XPGB_ALIGN_LEFT) {
    std::memset(&m_lfTitle, 0, sizeof(m_lfTitle));
}

CXPGroupBox::~CXPGroupBox() {
    m_fntTitle.DeleteObject();
}

BOOL CXPGroupBox::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CButton::Create(lpszCaption, dwStyle | BS_ICON, rect, pParentWnd, nID);
}

BOOL CXPGroupBox::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= BS_ICON;
    return CButton::PreCreateWindow(cs);
}

void CXPGroupBox::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_ICON, 0);
    // A dialog item has the dialog's font; a box without one takes the system font.
    HFONT hFont = (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
    if (!hFont || ::GetObjectA(hFont, sizeof(m_lfTitle), &m_lfTitle) != (int)sizeof(m_lfTitle))
        ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof(m_lfTitle), &m_lfTitle);
    RecreateTitleFont();
}

void CXPGroupBox::RecreateTitleFont() {
    m_fntTitle.DeleteObject();
    m_fntTitle.CreateFontIndirect(&m_lfTitle);
}

void CXPGroupBox::Repaint() {
    // Before the box has a window there is nothing to repaint; the settings show at its first paint.
    if (!::IsWindow(m_hWnd)) return;
    CRect rc;
    GetWindowRect(&rc);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CWnd* pParent = GetParent();
    if (pParent) {
        pParent->ScreenToClient(&rc);
        pParent->InvalidateRect(&rc, TRUE);
        pParent->UpdateWindow();
    }
}

// ---- Setters -----------------------------------------------------------------------------------

CXPGroupBox& CXPGroupBox::SetBorderColor(COLORREF clrBorder) {
    m_clrBorder = clrBorder;
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleTextColor(COLORREF clrText) {
    m_clrTitleText = clrText;
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetBackgroundColors(COLORREF clrTitle, COLORREF clrClient) {
    m_clrTitleBackground = clrTitle;
    m_clrClientBackground = clrClient;
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetBackgroundColor(COLORREF clrBackground) {
    m_clrTitleBackground = clrBackground;
    m_clrClientBackground = clrBackground;
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetBoxStyle(int nStyle) {
    m_nBoxStyle = nStyle;
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitle(LPCTSTR lpszTitle) {
    if (::IsWindow(m_hWnd)) {
        m_strTitle = " ";
        m_strTitle += lpszTitle ? lpszTitle : "";
        m_strTitle += " ";
    }
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleBold(BOOL bBold) {
    m_lfTitle.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    RecreateTitleFont();
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleFontName(LPCTSTR lpszFaceName, BYTE nCharSet) {
    m_lfTitle.lfCharSet = nCharSet;
    // A longer name is cut; the field always keeps its terminator.
    std::memset(m_lfTitle.lfFaceName, 0, sizeof(m_lfTitle.lfFaceName));
    if (lpszFaceName) std::strncpy(m_lfTitle.lfFaceName, lpszFaceName, sizeof(m_lfTitle.lfFaceName) - 1);
    RecreateTitleFont();
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleUnderline(BYTE bUnderline) {
    m_lfTitle.lfUnderline = bUnderline;
    RecreateTitleFont();
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleItalic(BYTE bItalic) {
    m_lfTitle.lfItalic = bItalic;
    RecreateTitleFont();
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleFontSize(int nPointSize) {
    CFont font;
    if (font.CreatePointFont(nPointSize * 10, m_lfTitle.lfFaceName, NULL)) {
        LOGFONT lf;
        if (font.GetLogFont(&lf) == (int)sizeof(lf)) {
            m_lfTitle.lfHeight = lf.lfHeight;
            m_lfTitle.lfWidth = lf.lfWidth;
        }
        font.DeleteObject();
    }
    RecreateTitleFont();
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleFont(LOGFONT lf) {
    m_lfTitle = lf;
    RecreateTitleFont();
    Repaint();
    return *this;
}

CXPGroupBox& CXPGroupBox::SetTitleAlignment(int nAlignment) {
    m_nAlignment =
        (nAlignment == XPGB_ALIGN_CENTER || nAlignment == XPGB_ALIGN_RIGHT) ? nAlignment : XPGB_ALIGN_LEFT;
    Repaint();
    return *this;
}

// ---- Painting ----------------------------------------------------------------------------------

void CXPGroupBox::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(1, 1);

    CFont* pOldFont = m_fntTitle.GetSafeHandle() ? dc.SelectObject(&m_fntTitle) : NULL;

    // A template's text becomes the title at the first paint; an empty text is read again each time.
    if (m_strTitle.IsEmpty()) {
        CString strText;
        GetWindowText(strText);
        if (!strText.IsEmpty()) m_strTitle = " " + strText + " ";
    }
    CSize sizeTitle(0, 0);
    if (!m_strTitle.IsEmpty()) sizeTitle = dc.GetTextExtent(m_strTitle);

    CRect rcTitle =
        m_nBoxStyle == XPGB_FRAME ? DrawEtched(dc, rc, sizeTitle) : DrawRounded(dc, rc, sizeTitle);

    COLORREF clrOldText = dc.SetTextColor(m_clrTitleText);
    COLORREF clrOldBk = dc.SetBkColor(RGB(204, 204, 204));
    dc.DrawText(m_strTitle, &rcTitle, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    dc.SetBkColor(clrOldBk);
    dc.SetTextColor(clrOldText);
    if (pOldFont) dc.SelectObject(pOldFont);
}

int CXPGroupBox::TitleLeft(const CRect& rc, int cxTitle, int nInset) const {
    switch (m_nAlignment) {
        case XPGB_ALIGN_CENTER:
            return rc.left + (rc.Width() - cxTitle) / 2;
        case XPGB_ALIGN_RIGHT:
            return rc.right - nInset - cxTitle;
        default:
            return rc.left + nInset;
    }
}

CRect CXPGroupBox::DrawEtched(CDC& dc, const CRect& rc, CSize sizeTitle) {
    const int x = TitleLeft(rc, sizeTitle.cx, 10);
    CRect rcTitle(x, rc.top, x + sizeTitle.cx, rc.top + sizeTitle.cy);

    // Two one-pixel frames, the outer one a pixel up and left: grey outside, white inside, with
    // the top edge through the middle of the title.
    CRect rcFrame(rc.left, rc.top + sizeTitle.cy / 2, rc.right, rc.bottom);
    CRect rcOuter = rcFrame;
    rcOuter.OffsetRect(-1, -1);
    dc.Draw3dRect(&rcOuter, RGB(128, 128, 128), RGB(255, 255, 255));
    dc.Draw3dRect(&rcFrame, RGB(255, 255, 255), RGB(128, 128, 128));

    // From here on only the title rectangle is painted: its background hides the frame behind it.
    dc.IntersectClipRect(&rcTitle);
    dc.FillSolidRect(&rcTitle, m_clrTitleBackground);
    return rcTitle;
}

CRect CXPGroupBox::DrawRounded(CDC& dc, const CRect& rc, CSize sizeTitle) {
    CPen penBorder(PS_SOLID, 1, m_clrBorder);
    CBrush brTitle(m_clrTitleBackground);
    CBrush brClient(m_clrClientBackground);

    // A band of the title colour with rounded top corners over a body of the client colour.
    CPen* pOldPen = dc.SelectObject(&penBorder);
    CBrush* pOldBrush = dc.SelectObject(&brTitle);
    dc.RoundRect(&rc, CPoint(10, 10));
    dc.SelectObject(pOldBrush);
    pOldBrush = dc.SelectObject(&brClient);
    dc.Rectangle(rc.left, rc.top + sizeTitle.cy + 4, rc.right, rc.bottom);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    const int x = TitleLeft(rc, sizeTitle.cx, 2);
    return CRect(x, rc.top + 2, x + sizeTitle.cx, rc.top + 2 + sizeTitle.cy);
}
