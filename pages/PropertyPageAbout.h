// CPropertyPageAbout: the About page (template 134), created from its template with its items
// bound; the links, the version list and the help buttons come with their own work.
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

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
