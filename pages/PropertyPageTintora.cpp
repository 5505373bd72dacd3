// Colour chooser page.
#include "pages/PropertyPageTintora.h"

#include "color/ColorText.h"

IMPLEMENT_DYNCREATE(CPropertyPageTintora, CPropertyPage)

CPropertyPageTintora::CPropertyPageTintora() : CPropertyPage(IDD_PAGE_TINTORA) {}

CPropertyPageTintora::~CPropertyPageTintora() = default;

void CPropertyPageTintora::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_RGB, m_editRgb);
    DDX_Control(pDX, IDC_EDIT_HTML, m_editHtml);
    DDX_Control(pDX, IDC_MORE_COLORS, m_btnMore);
    DDX_Control(pDX, IDC_PALETTE, m_wndPalette);
    DDX_Control(pDX, IDC_GROUP_1011, m_grpValue);
    DDX_Control(pDX, IDC_GROUP_1010, m_grpChoose);
    DDX_Control(pDX, IDC_GROUP_HINT, m_grpHint);
}

// clang-format off
BEGIN_MESSAGE_MAP(CPropertyPageTintora, CPropertyPage)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_COLOR_PICKED, OnColorPicked)
    ON_BN_CLICKED(IDC_MORE_COLORS, OnMoreColors)
END_MESSAGE_MAP()
// clang-format on

BOOL CPropertyPageTintora::OnInitDialog() {
    // Both edit boxes stay empty until the first colour arrives.
    CPropertyPage::OnInitDialog();
    return TRUE;
}

void CPropertyPageTintora::OnSize(UINT nType, int cx, int cy) {
    CPropertyPage::OnSize(nType, cx, cy);
}

void CPropertyPageTintora::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPropertyPage::OnShowWindow(bShow, nStatus);
}

void CPropertyPageTintora::ShowColor(COLORREF color) {
    ShowColorTexts(::GetDlgItem(m_hWnd, IDC_EDIT_HTML), ::GetDlgItem(m_hWnd, IDC_EDIT_RGB), color);
}

LRESULT CPropertyPageTintora::OnColorPicked(WPARAM wParam, LPARAM) {
    // The palette has already stored and drawn the colour.
    ShowColor((COLORREF)wParam);
    return 0;
}

void CPropertyPageTintora::OnMoreColors() {
    // Opens small, on no preselected colour, owned by the main window; the custom colours are the
    // framework's table for the whole run.
    CColorDialog dlg(0, 0, GetParent());
    if (dlg.DoModal() != IDOK) return;
    COLORREF color = dlg.GetColor();
    m_wndPalette.SendMessage(WM_SET_PALETTE_COLOR, (WPARAM)color, 0);
    ShowColor(color);
}
