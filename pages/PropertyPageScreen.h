// CPropertyPageScreen: the screen pick page (template 132). "开始取色" hides the main window,
// installs the keyboard hook and shows the magnifier; the hook's WM_PICK_KEY takes the colour
// under the cursor and brings the main window back topmost and in front. The page also holds the
// always-on-top setting, shown by the check box and stored in the settings file, and the web
// pane, which loads the maker's advertisement page every time the page is shown.
#pragma once

#include <afxdlgs.h>

#include "controls/WebBrowser2.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPEdit.h"
#include "controls/XPGroupBox.h"
#include "pages/MagnifierDlg.h"
#include "resource.h"

class CPropertyPageScreen : public CPropertyPage {
    DECLARE_DYNCREATE(CPropertyPageScreen)
public:
    CPropertyPageScreen();
    ~CPropertyPageScreen() override;
    enum { IDD = IDD_PAGE_SCREEN };

    CXPEdit m_editRgb;
    CXPEdit m_editHtml;
    CXPButton m_btnHelp;
    CXPCheckBox m_chkTopMost;
    CXPButton m_btnPick;
    CXPGroupBox m_grpSettings;
    CXPGroupBox m_grpPick;
    CXPGroupBox m_grpHint;
    CWebBrowser2 m_wndBrowser;
    CMagnifierDlg m_dlgMagnifier;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnStartPick();
    afx_msg LRESULT OnPickKey(WPARAM wParam, LPARAM lParam);
    afx_msg void OnAlwaysOnTop();
    afx_msg void OnPageHelp();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()
};
