// CPropertyPageAbout: the About page (template 134): a picture, the versions of the program and of
// the hook library, the maker's contact links, and buttons for the local help file and the forum.
#pragma once

#include <afxdlgs.h>

#include "controls/LinkLabel.h"
#include "controls/PictureStatic.h"
#include "controls/XPButton.h"
#include "controls/XPGroupBox.h"
#include "controls/XPListBox.h"
#include "resource.h"

class CPropertyPageAbout : public CPropertyPage {
    DECLARE_DYNCREATE(CPropertyPageAbout)
public:
    CPropertyPageAbout();
    ~CPropertyPageAbout() override;
    enum { IDD = IDD_PAGE_ABOUT };

    CXPButton m_btnForum;
    CXPButton m_btnLocalHelp;
    CXPGroupBox m_grpAbout;
    CXPGroupBox m_grpContact;
    CLinkLabel m_lnkMail;
    CLinkLabel m_lnkForum;
    CLinkLabel m_lnkQQ;
    CLinkLabel m_lnkSite;
    CLinkLabel m_lnkTeam;
    CXPListBox m_lstVersions;
    CPictureStatic m_picture;

    BOOL OnInitDialog() override;

    // The link targets, built into the program.
    static const char kSiteUrl[];
    static const char kForumUrl[];
    static const char kQQLink[];
    static const char kMailLink[];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnForumHelp();
    afx_msg void OnLocalHelp();
    DECLARE_MESSAGE_MAP()
};
