// Flat edit box: the standard non-client area first, then the etched frame over the whole window,
// whatever region the system asked to repaint.
//
// The one-pixel border leaves the frame's inner lines on the outermost pixels of the client area,
// which the edit fills whole whenever it paints. So the frame is drawn again after every client
// paint too; otherwise its grey inner lines along the bottom and the right would be gone after the
// first paint.
#include "controls/XPEdit.h"

#include "controls/EtchedFrame.h"

// clang-format off
BEGIN_MESSAGE_MAP(CXPEdit, CEdit)
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_CONTROL_REFLECT(EN_HSCROLL, OnEditScroll)
    ON_CONTROL_REFLECT(EN_VSCROLL, OnEditScroll)
END_MESSAGE_MAP()
// clang-format on

CXPEdit::CXPEdit() {
    m_penShadow.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    m_penLight.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
}

CXPEdit::~CXPEdit() = default;

void CXPEdit::OnNcPaint() {
    Default();
    DrawFrame();
}

void CXPEdit::OnPaint() {
    Default();
    DrawFrame();
}

// Handling the scroll notifications here keeps them from the parent; the edit scrolls itself.
void CXPEdit::OnEditScroll() {}

void CXPEdit::DrawFrame() {
    DrawWindowEtchedFrame(this, &m_penShadow, &m_penLight);
}
