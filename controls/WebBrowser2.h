// CWebBrowser2: the thin wrapper through which the screen pick page talks to the platform's
// WebBrowser control (an ActiveX control reached by its class id). It holds no state of its own.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

class CWebBrowser2 : public CWnd {
    DECLARE_DYNCREATE(CWebBrowser2)
public:
    ~CWebBrowser2() override;

    // Creates the control from its class id; the class name and the creation context are unused.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = NULL) override;

    // Loads an address. Flags, target frame, post data and headers may be VT_EMPTY variants,
    // which leave the control's defaults.
    void Navigate(LPCTSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers);
};
