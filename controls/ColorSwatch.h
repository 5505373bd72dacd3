// CColorSwatch: the RGB mixer's colour sample. It paints the colour inside a grey outline, framed
// by the sample frame, and owns its two pens for its whole life.
#pragma once

#include <afxwin.h>

class CColorSwatch : public CStatic {
public:
    CColorSwatch();
    ~CColorSwatch() override;

    // Shows another colour (repainted through WM_PAINT).
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_clrColor; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_clrColor;
    CPen m_penGrey;
    CPen m_penWhite;  // declared last, so destroyed first
};
