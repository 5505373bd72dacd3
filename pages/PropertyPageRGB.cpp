// RGB mixer page.
#include "pages/PropertyPageRGB.h"

#include "color/ColorText.h"

IMPLEMENT_DYNCREATE(CPropertyPageRGB, CPropertyPage)

CPropertyPageRGB::CPropertyPageRGB() : CPropertyPage(IDD_PAGE_RGB) {}

CPropertyPageRGB::~CPropertyPageRGB() = default;

void CPropertyPageRGB::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SWATCH, m_wndSwatch);
    DDX_Control(pDX, IDC_EDIT_RGB, m_editRgb);
    DDX_Control(pDX, IDC_EDIT_HTML, m_editHtml);
    DDX_Control(pDX, IDC_GROUP_VALUE, m_grpValue);
    DDX_Control(pDX, IDC_GROUP_1011, m_grpCurrent);
    DDX_Control(pDX, IDC_SLIDER_BLUE, m_sliderBlue);
    DDX_Control(pDX, IDC_SLIDER_GREEN, m_sliderGreen);
    DDX_Control(pDX, IDC_SLIDER_RED, m_sliderRed);
    DDX_Control(pDX, IDC_GROUP_1010, m_grpRgb);
    DDX_Control(pDX, IDC_GROUP_HINT, m_grpHint);
}

// clang-format off
BEGIN_MESSAGE_MAP(CPropertyPageRGB, CPropertyPage)
    ON_WM_HSCROLL()
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SLIDER_RED, OnReleasedCaptureRed)
END_MESSAGE_MAP()
// clang-format on

BOOL CPropertyPageRGB::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Each slider spans 0-255, one byte of a channel, and starts at 0 with a redraw, so the page
    // opens on black.
    for (CSliderCtrl* slider :
         {(CSliderCtrl*)&m_sliderRed, (CSliderCtrl*)&m_sliderGreen, (CSliderCtrl*)&m_sliderBlue}) {
        slider->SetRangeMin(0, TRUE);
        slider->SetRangeMax(255, TRUE);
        slider->SendMessage(TBM_SETPOS, TRUE, 0);
    }
    // Shows that black in the swatch and both edit boxes before the user touches a slider.
    UpdateColor();
    return TRUE;
}

void CPropertyPageRGB::UpdateColor() {
    // All three positions are read whichever slider moved, so the colour always reflects every
    // current position.
    int red = m_sliderRed.GetPos();
    int green = m_sliderGreen.GetPos();
    int blue = m_sliderBlue.GetPos();
    COLORREF color = RGB(red, green, blue);
    ShowColorTexts(m_editHtml.GetSafeHwnd(), m_editRgb.GetSafeHwnd(), color);
    m_wndSwatch.SetColor(color);
}

// UpdateColor ignores the code and position passed in and reads the sliders itself. The base
// handler still gets the message.
void CPropertyPageRGB::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Every scroll code of every slider, dragging included, updates at once.
    UpdateColor();
    CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
}

// By the time the red slider releases capture, WM_HSCROLL has already updated the colour. This
// handler only reports 0.
void CPropertyPageRGB::OnReleasedCaptureRed(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}
