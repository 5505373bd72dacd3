// The ActiveX control container. Controls are windows of a class named after their class id
// (oleauto.h); the container creates them, hands them their saved state, and calls their
// dispatch interface through WM_W32_DISPATCH with the arguments converted to VARIANTs.
#include <afxdisp.h>

#include "afximpl.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

// Hosts ActiveX controls as child windows whose window class name is the upper-case text of a
// class id. AfxEnableControlContainer registers a factory for dialog items named by a class id.
// That factory and CWnd::CreateControl both create the window with a W32CONTROLINIT block carrying
// any saved state. InvokeHelper turns a byte descriptor and its variadic arguments into VARIANTs
// and sends them in W32DISPATCHPARAMS with WM_W32_DISPATCH. It then converts the result into the
// caller's variable, and a failing HRESULT is thrown as a COleException.
IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || !nMaxError) return FALSE;
    char base[256];
    if (AfxLoadString(AFX_IDS_OLE_EXCEPTION, base, sizeof(base)) <= 0) base[0] = '\0';
    // E.g. sc 0x80004005 gives the loaded text followed by " (0x80004005)"; snprintf cuts the
    // message to fit nMaxError including the terminator, and the text part is empty when no string
    // loads.
    std::snprintf(lpszError, nMaxError, "%s (0x%08X)", base, (unsigned)m_sc);
    return TRUE;
}

void AFXAPI AfxThrowOleException(SCODE sc) {
    throw new COleException(sc);
}

// ---------------------------------------------------------------------------------------------
// Class ids.

BOOL AFXAPI AfxClsidFromString(LPCTSTR lpsz, CLSID* pclsid) {
    if (!lpsz || !pclsid) return FALSE;
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    static const char kPattern[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    // The length must equal the 38-character pattern, which also keeps lpsz[i + 1] below inside
    // the string, since every run of X in the pattern has an even length.
    if (std::strlen(lpsz) != sizeof(kPattern) - 1) return FALSE;
    unsigned char bytes[16];
    int nb = 0;
    for (size_t i = 0; i < sizeof(kPattern) - 1;) {
        // Braces and hyphens must match the pattern exactly; each pair of X positions is read as
        // one hex byte, 16 bytes in all.
        if (kPattern[i] != 'X') {
            if (lpsz[i] != kPattern[i]) return FALSE;
            ++i;
            continue;
        }
        if (!std::isxdigit((unsigned char)lpsz[i]) || !std::isxdigit((unsigned char)lpsz[i + 1]))
            return FALSE;
        char hex[3] = {lpsz[i], lpsz[i + 1], 0};
        // isxdigit accepts either case, so lower-case class ids parse as well.
        bytes[nb++] = (unsigned char)std::strtoul(hex, nullptr, 16);
        i += 2;
    }
    // Bytes are taken big-endian in the order written; e.g. {12345678-9ABC-DEF0-1122-334455667788}
    // gives Data1 0x12345678, Data2 0x9ABC, Data3 0xDEF0 and Data4 11 22 33 44 55 66 77 88.
    pclsid->Data1 = ((DWORD)bytes[0] << 24) | ((DWORD)bytes[1] << 16) | ((DWORD)bytes[2] << 8) | bytes[3];
    pclsid->Data2 = (WORD)((bytes[4] << 8) | bytes[5]);
    pclsid->Data3 = (WORD)((bytes[6] << 8) | bytes[7]);
    std::memcpy(pclsid->Data4, bytes + 8, 8);
    return TRUE;
}

CString AFXAPI AfxStringFromClsid(REFCLSID clsid) {
    CString s;
    // Data4[0] and Data4[1] form the fourth group, so the output is the exact inverse of
    // AfxClsidFromString, always in upper case.
    s.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned)clsid.Data1, clsid.Data2,
             clsid.Data3, clsid.Data4[0], clsid.Data4[1], clsid.Data4[2], clsid.Data4[3], clsid.Data4[4],
             clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return s;
}

namespace {

// The window class name of a control: its class id text in upper case, or "" when the text is
// not a class id.
CString ControlClassName(LPCTSTR pszClass) {
    CLSID clsid;
    // Parsing and reprinting makes the name canonical, so a lower-case class id and its upper-case
    // form reach the same window class.
    if (!AfxClsidFromString(pszClass, &clsid)) return CString();
    return AfxStringFromClsid(clsid);
}

HWND CreateControlWindow(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, DWORD dwExStyle,
                         const RECT& rc, HWND hWndParent, UINT nID, const void* pInitData, DWORD cbInitData) {
    CString cls = ControlClassName(pszClass);
    if (cls.IsEmpty()) return NULL;
    // The block, with its size first, is the creation parameter through which the control receives
    // its saved state while its window is created.
    W32CONTROLINIT init = {sizeof(W32CONTROLINIT), pInitData, cbInitData};
    // WS_CHILD is always added, and nID becomes the child window id through the menu argument.
    return ::CreateWindowExA(dwExStyle, cls, pszWindowName, dwStyle | WS_CHILD, rc.left, rc.top,
                             rc.right - rc.left, rc.bottom - rc.top, hWndParent, (HMENU)(UINT_PTR)nID,
                             AfxGetInstanceHandle(), &init);
}

// The dialog manager's factory for items whose class is a class id.
HWND ActiveXFactory(HWND parent, LPCSTR classIdText, int id, const RECT* rc, DWORD style, DWORD exStyle,
                    const void* initData, DWORD initSize) {
    // An item without a rectangle gets no window.
    if (!rc) return NULL;
    return CreateControlWindow(classIdText, NULL, style, exStyle, *rc, parent, (UINT)id, initData, initSize);
}

}  // namespace

// pManager is not used; the call only registers ActiveXFactory with W32SetActiveXFactory.
void AFXAPI AfxEnableControlContainer(void* pManager) {
    (void)pManager;
    ::W32SetActiveXFactory(&ActiveXFactory);
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, void* pPersist, BOOL bStorage, BSTR bstrLicKey) {
    (void)pPersist;
    (void)bStorage;
    (void)bstrLicKey;
    // Fails when this wrapper already has a window or the text is not a class id; pPersist,
    // bStorage and the licence key are ignored, so the control starts with no saved state.
    if (m_hWnd) return FALSE;
    CString cls = ControlClassName(pszClass);
    if (cls.IsEmpty()) return FALSE;
    W32CONTROLINIT init = {sizeof(W32CONTROLINIT), NULL, 0};
    return CreateEx(0, cls, pszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxSafeHwnd(pParentWnd), (HMENU)(UINT_PTR)nID, &init);
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, void* pPersist, BOOL bStorage, BSTR bstrLicKey) {
    // The id is formatted to text and handed to the text overload, which parses it back.
    return CreateControl(AfxStringFromClsid(clsid), pszWindowName, dwStyle, rect, pParentWnd, nID, pPersist,
                         bStorage, bstrLicKey);
}

// ---------------------------------------------------------------------------------------------
// InvokeHelper.

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                  const BYTE* pbParamInfo, ...) {
    va_list args;
    va_start(args, pbParamInfo);
    try {
        // va_end has to run on every path, so an exception is caught only to end the list and is
        // then rethrown unchanged.
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                  const char* pszParamInfo, ...) {
    va_list args;
    va_start(args, pszParamInfo);
    try {
        // The text form of the descriptor holds the same byte codes written as a string.
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, reinterpret_cast<const BYTE*>(pszParamInfo), args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

namespace {
// Owns the VARIANTs built for one call (BSTRs made from narrow text are freed afterwards).
struct ArgList {
    std::vector<VARIANT> args;
    ~ArgList() {
        // Clearing each VARIANT frees the BSTRs made for the call, including when a bad type code
        // throws partway through building the list.
        for (VARIANT& v : args) VariantClear(&v);
    }
};
}  // namespace

void CWnd::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                         va_list argList) {
    ArgList list;
    if (pbParamInfo) {
        // The descriptor ends at a zero byte, and each code reads one variadic argument in order;
        // e.g. the codes VT_I4, 0x0E, 0 read a long and a narrow string and produce a VT_I4 and a
        // VT_BSTR.
        for (const BYTE* p = pbParamInfo; *p; ++p) {
            VARIANT v;
            VariantInit(&v);
            BYTE code = *p;
            // Bit 0x40 marks a by-reference argument whose pointer is stored as given; the
            // narrow-text code 0x0E then becomes VT_BYREF | VT_BSTR.
            bool byRef = (code & 0x40) != 0;
            VARTYPE vt = (VARTYPE)(code & ~0x40);
            if (byRef) {
                v.vt = (VARTYPE)(VT_BYREF | (vt == 0x0E ? (VARTYPE)VT_BSTR : vt));
                v.byref = va_arg(argList, void*);
            } else {
                switch (vt) {
                    case VT_I2:
                        v.vt = VT_I2;
                        // Shorts, bytes and floats arrive through the variable argument list
                        // promoted to int or double, so they are read at the promoted type and
                        // narrowed.
                        v.iVal = (SHORT)va_arg(argList, int);
                        break;
                    case VT_I4:
                    case VT_ERROR:
                        v.vt = vt;
                        v.lVal = (LONG)va_arg(argList, long);
                        break;
                    case VT_UI1:
                        v.vt = VT_UI1;
                        v.bVal = (BYTE)va_arg(argList, int);
                        break;
                    case VT_R4:
                        v.vt = VT_R4;
                        v.fltVal = (FLOAT)va_arg(argList, double);
                        break;
                    case VT_R8:
                    case VT_DATE:
                        v.vt = vt;
                        v.dblVal = va_arg(argList, double);
                        break;
                    case VT_BOOL:
                        v.vt = VT_BOOL;
                        v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
                        break;
                    case 0x0E: {  // narrow text, converted to a BSTR
                        LPCSTR psz = va_arg(argList, LPCSTR);
                        v.vt = VT_BSTR;
                        // A null string gives a null BSTR.
                        v.bstrVal = psz ? CString(psz).AllocSysString() : NULL;
                        break;
                    }
                    case VT_BSTR: {
                        const OLECHAR* psz = va_arg(argList, const OLECHAR*);
                        v.vt = VT_BSTR;
                        v.bstrVal = SysAllocString(psz);
                        break;
                    }
                    case VT_VARIANT: {
                        const VARIANT* pv = va_arg(argList, const VARIANT*);
                        // A null VARIANT pointer leaves the argument VT_EMPTY.
                        if (pv) VariantCopy(&v, pv);
                        break;
                    }
                    case VT_DISPATCH:
                    case VT_UNKNOWN:
                        v.vt = vt;
                        v.punkVal = va_arg(argList, void*);
                        break;
                    default:
                        // Any other code throws DISP_E_TYPEMISMATCH, and ArgList frees the
                        // arguments built so far.
                        AfxThrowOleException(DISP_E_TYPEMISMATCH);
                }
            }
            list.args.push_back(v);
        }
    }

    VARIANT result;
    VariantInit(&result);
    // A null result pointer tells the control that no value is wanted; hr starts as E_FAIL, so a
    // handled call that never sets it is reported as a failure.
    W32DISPATCHPARAMS params = {dwDispID,
                                wFlags,
                                list.args.empty() ? NULL : list.args.data(),
                                (UINT)list.args.size(),
                                vtRet == VT_EMPTY ? NULL : &result,
                                E_FAIL};
    // Without a window nothing is sent, and the call is treated as unhandled.
    LRESULT handled = m_hWnd ? ::SendMessageA(m_hWnd, WM_W32_DISPATCH, 0, (LPARAM)&params) : 0;
    if (handled != W32_DISPATCH_HANDLED) {
        // No control behind this window (the dialog kept an empty placeholder because no
        // implementation of the class id is registered): the call has nothing to reach.
        VariantClear(&result);
        // pvRet is left untouched, so the caller's variable keeps its earlier value.
        return;
    }
    if (FAILED(params.hr)) {
        VariantClear(&result);
        AfxThrowOleException(params.hr);
    }
    // VT_I2 and VT_I4 take either a 16-bit or a 32-bit result, and VT_BSTR yields text only from a
    // non-null BSTR; return types not listed leave pvRet untouched.
    if (vtRet != VT_EMPTY && pvRet) {
        switch (vtRet) {
            case VT_I2:
                *(short*)pvRet = result.vt == VT_I2 ? result.iVal : (short)result.lVal;
                break;
            case VT_I4:
                *(long*)pvRet = result.vt == VT_I2 ? result.iVal : result.lVal;
                break;
            case VT_BOOL:
                *(BOOL*)pvRet = result.boolVal != VARIANT_FALSE;
                break;
            case VT_R8:
                *(double*)pvRet = result.dblVal;
                break;
            case VT_BSTR:
                *(CString*)pvRet = result.vt == VT_BSTR && result.bstrVal
                                       ? CString((const WCHAR*)result.bstrVal)
                                       : CString();
                break;
            case VT_VARIANT:
                VariantCopy((VARIANT*)pvRet, &result);
                break;
            default:
                break;
        }
    }
    VariantClear(&result);
}

// The VT_BSTR is built from narrow text through CString.
COleVariant::COleVariant(LPCTSTR lpszSrc) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = CString(lpszSrc).AllocSysString();
}
