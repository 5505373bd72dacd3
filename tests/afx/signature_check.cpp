// Compiled (not run) by a test: a message-map entry whose handler has another signature than the
// documented one must not compile. AFX_GOOD_SIGNATURE builds the same entry with the right one.
#include <afxwin.h>

class CSignatureProbe : public CWnd {
protected:
#ifdef AFX_GOOD_SIGNATURE
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        (void)nType;
        (void)cx;
        (void)cy;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        (void)nSBCode;
        (void)nPos;
        (void)pScrollBar;
    }
#else
    afx_msg void OnSize(int cx, int cy) {
        (void)cx;
        (void)cy;
    }
    afx_msg void OnHScroll(UINT nSBCode, int nPos, CWnd* pScrollBar) {
        (void)nSBCode;
        (void)nPos;
        (void)pScrollBar;
    }
#endif
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSignatureProbe, CWnd)
ON_WM_SIZE()
ON_WM_HSCROLL()
END_MESSAGE_MAP()
