// CXPEdit: the pages' edit boxes with a flat etched border drawn over the standard one in the
// non-client painting. Typing, selection and notifications stay the standard edit's, except that
// the edit keeps its own horizontal and vertical scroll notifications from the parent.
#pragma once

#include <afxwin.h>

class CXPEdit : public CEdit {
public:
    CXPEdit();
    ~CXPEdit() override;

protected:
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg void OnEditScroll();
    DECLARE_MESSAGE_MAP()

    CPen m_penShadow;
    CPen m_penLight;

private:
    // The etched frame over the whole window, through a window DC.
    void DrawFrame();
};
