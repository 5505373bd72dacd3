// CPropertyPageTintora: the colour chooser page (template 104), created from its template with its
// items bound; the palette and the colour dialog come with their own work.
#pragma once

#include <afxdlgs.h>

#include "controls/PaletteCtrl.h"
#include "controls/XPButton.h"
#include "controls/XPEdit.h"
#include "controls/XPGroupBox.h"
#include "resource.h"

class CPropertyPageTintora : public CPropertyPage {
    DECLARE_DYNCREATE(CPropertyPageTintora)
public:
    CPropertyPageTintora();
    ~CPropertyPageTintora() override;
    enum { IDD = IDD_PAGE_TINTORA };

    CXPEdit m_editRgb;
    CXPEdit m_editHtml;
    CXPButton m_btnMore;
    CPaletteCtrl m_wndPalette;
    CXPGroupBox m_grpValue;
    CXPGroupBox m_grpChoose;
    CXPGroupBox m_grpHint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
