// CXPListBox: the About page's list box with a flat etched border. Its non-client painting is the
// etched frame alone; items, selection and notifications stay the standard list box's.
#pragma once

#include <afxwin.h>

class CXPListBox : public CListBox {
public:
    CXPListBox();
    ~CXPListBox() override;

protected:
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CPen m_penShadow;
    CPen m_penLight;

private:
    // The etched frame over the whole window, through a window DC.
    void DrawFrame();
};
