// CPictureStatic: the About page's picture. It paints a bitmap resource stretched over its whole
// client area, with a grey outer border and a white line inside it along the left and top edges.
#pragma once

#include <afxwin.h>

class CPictureStatic : public CStatic {
public:
    CPictureStatic();
    ~CPictureStatic() override;

    // The bitmap resource to draw (0: none); shown from the next repaint on.
    void SetBitmapID(UINT nBitmapID) { m_nBitmapID = nBitmapID; }
    UINT GetBitmapID() const { return m_nBitmapID; }

    UINT m_nBitmapID;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
