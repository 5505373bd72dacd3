// Flat list box: the etched frame over the whole window is all of its non-client painting; the
// standard border is not drawn first.
//
// As with the flat edit box, the frame's inner lines lie on the outermost pixels of the client
// area, which the list box fills whole when it paints, so the frame is drawn again after every
// client paint.
#include "controls/XPListBox.h"

#include "controls/EtchedFrame.h"

// clang-format off
BEGIN_MESSAGE_MAP(CXPListBox, CListBox)
    ON_WM_NCPAINT()
    ON_WM_PAINT()
END_MESSAGE_MAP()
// clang-format on

CXPListBox::CXPListBox() {
    m_penShadow.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penLight.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
}

CXPListBox::~CXPListBox() = default;

void CXPListBox::OnNcPaint() {
    DrawFrame();
}

void CXPListBox::OnPaint() {
    Default();
    DrawFrame();
}

void CXPListBox::DrawFrame() {
    DrawWindowEtchedFrame(this, &m_penShadow, &m_penLight);
}
