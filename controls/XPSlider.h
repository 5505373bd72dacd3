// CXPSlider: the RGB mixer's sliders. The trackbar keeps its own painting and hands two parts over
// through its custom-draw notification: the channel, drawn as a sunken grey groove, and the thumb,
// a small pentagon with a grip of eight raised dots whose colours change while the slider has the
// keyboard focus. Tics stay the trackbar's. Range, position and scroll notifications are untouched.
#pragma once

#include <afxcmn.h>

class CXPSlider : public CSliderCtrl {
public:
    CXPSlider();
    ~CXPSlider() override;

protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    // Each is given the DC and the part's rectangle from the notification.
    void DrawThumbDown(CDC* pDC, RECT rc, BOOL bFocus);
    void DrawThumbRight(CDC* pDC, RECT rc, BOOL bFocus);
    void DrawChannel(CDC* pDC, RECT rc);

    RECT m_rcThumb;  // area covered by the previous thumb drawing
    CPen m_penShadow;
    CPen m_penFocusLight;
    CPen m_penLight;
    CBrush m_brThumb;
    CBrush m_brThumbFocus;
    CBrush m_brChannel;
    POINT m_ptThumb[5];  // outline of the last thumb polygon
    BOOL m_bFocus;

private:
    // The common steps of both thumb forms: forget the previous drawing's area, then the polygon,
    // the two highlight lines and the grip.
    void DrawThumb(CDC* pDC, const RECT& rcArea, const POINT (&pts)[5], const POINT (&highlight)[3],
                   const POINT (&grip)[8], BOOL bFocus);
};
