// CPropertyPageTintora: the colour chooser page (template 104). A colour comes from a click on the
// palette (WM_COLOR_PICKED) or from the colour dialog behind "更多颜色"; either way the page writes
// its two text forms into the edit boxes. The page keeps no colour: the palette holds the current
// one, the edit boxes its texts.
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

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnColorPicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMoreColors();
    DECLARE_MESSAGE_MAP()

private:
    void ShowColor(COLORREF color);
};
