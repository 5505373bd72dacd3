// CPropertyPageRGB: the RGB mixer page (template 131). Three sliders give red, green and blue;
// every slider movement shows the colour in the swatch and its two text forms. The slider
// positions are the page's only state.
#pragma once

#include <afxdlgs.h>

#include "controls/ColorSwatch.h"
#include "controls/XPEdit.h"
#include "controls/XPGroupBox.h"
#include "controls/XPSlider.h"
#include "resource.h"

class CPropertyPageRGB : public CPropertyPage {
    DECLARE_DYNCREATE(CPropertyPageRGB)
public:
    CPropertyPageRGB();
    ~CPropertyPageRGB() override;
    enum { IDD = IDD_PAGE_RGB };

    CColorSwatch m_wndSwatch;
    CXPEdit m_editRgb;
    CXPEdit m_editHtml;
    CXPGroupBox m_grpValue;
    CXPGroupBox m_grpCurrent;
    CXPSlider m_sliderBlue;
    CXPSlider m_sliderGreen;
    CXPSlider m_sliderRed;
    CXPGroupBox m_grpRgb;
    CXPGroupBox m_grpHint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnReleasedCaptureRed(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void UpdateColor();
};
