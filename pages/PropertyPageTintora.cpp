// Colour chooser page.
#include "pages/PropertyPageTintora.h"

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
END_MESSAGE_MAP()
// clang-format on

BOOL CPropertyPageTintora::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    return TRUE;
}
