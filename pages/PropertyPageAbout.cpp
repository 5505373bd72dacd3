// About page.
#include "pages/PropertyPageAbout.h"

IMPLEMENT_DYNCREATE(CPropertyPageAbout, CPropertyPage)

CPropertyPageAbout::CPropertyPageAbout() : CPropertyPage(IDD_PAGE_ABOUT) {}

CPropertyPageAbout::~CPropertyPageAbout() = default;

void CPropertyPageAbout::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FORUM_HELP, m_btnForum);
    DDX_Control(pDX, IDC_PAGE_HELP, m_btnLocalHelp);
    DDX_Control(pDX, IDC_GROUP_1010, m_grpAbout);
    DDX_Control(pDX, IDC_GROUP_HINT, m_grpContact);
    DDX_Control(pDX, IDC_LINK_MAIL, m_lnkMail);
    DDX_Control(pDX, IDC_LINK_FORUM, m_lnkForum);
    DDX_Control(pDX, IDC_LINK_QQ, m_lnkQQ);
    DDX_Control(pDX, IDC_LINK_SITE, m_lnkSite);
    DDX_Control(pDX, IDC_LINK_TEAM, m_lnkTeam);
    DDX_Control(pDX, IDC_VERSIONS, m_lstVersions);
    DDX_Control(pDX, IDC_PICTURE, m_picture);
}

// clang-format off
BEGIN_MESSAGE_MAP(CPropertyPageAbout, CPropertyPage)
END_MESSAGE_MAP()
// clang-format on
