// About page. It has no state of its own: it fills its items once when created, and its two
// buttons hand the help file or the forum to the shell without looking at the outcome.
#include "pages/PropertyPageAbout.h"

#include <shellapi.h>

#include "app/IniFile.h"

IMPLEMENT_DYNCREATE(CPropertyPageAbout, CPropertyPage)

const char CPropertyPageAbout::kSiteUrl[] = "http://www.tintora.example";
const char CPropertyPageAbout::kForumUrl[] = "http://www.tintora.example/bbs";
const char CPropertyPageAbout::kQQLink[] =
    "tencent://message/?uin=12345678&Site=www.tintora.example&Menu=yes";
const char CPropertyPageAbout::kMailLink[] = "mailto:team@tintora.example";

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
    ON_BN_CLICKED(IDC_FORUM_HELP, OnForumHelp)
    ON_BN_CLICKED(IDC_PAGE_HELP, OnLocalHelp)
END_MESSAGE_MAP()
// clang-format on

BOOL CPropertyPageAbout::OnInitDialog() {
    // Binding gives each link its template text as its first target; the real targets follow.
    CPropertyPage::OnInitDialog();

    m_picture.SetBitmapID(IDB_ABOUT);

    m_lnkTeam.SetTarget(kSiteUrl);
    m_lnkSite.SetTarget(kSiteUrl);
    m_lnkQQ.SetTarget(kQQLink);
    m_lnkForum.SetTarget(kForumUrl);
    m_lnkMail.SetTarget(kMailLink);

    // The list box sorts, so the hook library's line shows first.
    m_lstVersions.SendMessage(LB_ADDSTRING, 0, (LPARAM) "Tintora.exe版本:1.00Beta版");
    m_lstVersions.SendMessage(LB_ADDSTRING, 0, (LPARAM) "Grabhook.dll版本:1.00Beta版");
    return TRUE;
}

void CPropertyPageAbout::OnForumHelp() {
    ::ShellExecuteA(NULL, "open", kForumUrl, NULL, NULL, SW_SHOWMAXIMIZED);
}

void CPropertyPageAbout::OnLocalHelp() {
    CString path = GetPathBesideExecutable("help.chm");
    ::ShellExecuteA(NULL, "open", path, NULL, NULL, SW_SHOWMAXIMIZED);
}
