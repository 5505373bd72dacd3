// CWebBrowser2: calls into the WebBrowser control through its dispatch interface.
#include "controls/WebBrowser2.h"

IMPLEMENT_DYNCREATE(CWebBrowser2, CWnd)

namespace {
// {8856F961-340A-11D0-A96B-00C04FD705A2}, the platform's WebBrowser control.
const CLSID kWebBrowserClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
}  // namespace

CWebBrowser2::~CWebBrowser2() = default;

BOOL CWebBrowser2::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID, void*) {
    // Hosts the ActiveX control through the framework's control container, keyed only by the class
    // id.
    return CreateControl(kWebBrowserClsid, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CWebBrowser2::Navigate(LPCTSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                            VARIANT* Headers) {
    // This type list must match the arguments passed below in order and count: the address as a
    // BSTR, then the four variants by pointer.
    static BYTE parms[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
    // VT_EMPTY with a NULL result pointer discards any value the dispatched method returns.
    InvokeHelper(0x68, DISPATCH_METHOD, VT_EMPTY, NULL, parms, URL, Flags, TargetFrameName, PostData,
                 Headers);
}
