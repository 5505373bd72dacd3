// The ActiveX control container: parameter type strings for InvokeHelper, the OLE exception,
// class id text conversion, and registration of control implementations.
//
// Controls are windows whose window class is named after their class id (see oleauto.h). A
// dialog item whose class is a class id is created through the container once
// AfxEnableControlContainer has run; CWnd::CreateControl creates one directly; InvokeHelper
// reaches the control's dispatch interface.
#pragma once

#include "afxwin.h"

// Parameter types of InvokeHelper, as the framework encodes them for a narrow-text build:
// concatenate one per argument, e.g. VTS_BSTR VTS_PVARIANT.
#define VTS_NONE ""
#define VTS_I2 "\x02"        // short
#define VTS_I4 "\x03"        // long
#define VTS_R4 "\x04"        // float (passed as double)
#define VTS_R8 "\x05"        // double
#define VTS_DATE "\x07"      // DATE
#define VTS_WBSTR "\x08"     // LPCOLESTR (UTF-16)
#define VTS_DISPATCH "\x09"  // IDispatch*
#define VTS_SCODE "\x0A"     // SCODE
#define VTS_BOOL "\x0B"      // BOOL
#define VTS_VARIANT "\x0C"   // const VARIANT*
#define VTS_UNKNOWN "\x0D"   // IUnknown*
#define VTS_BSTR "\x0E"      // LPCSTR: narrow (UTF-8) text, passed to the control as a BSTR
#define VTS_UI1 "\x11"       // BYTE
#define VTS_PI2 "\x42"       // short*
#define VTS_PI4 "\x43"       // long*
#define VTS_PR4 "\x44"       // float*
#define VTS_PR8 "\x45"       // double*
#define VTS_PBSTR "\x48"     // BSTR*
#define VTS_PBOOL "\x4B"     // VARIANT_BOOL*
#define VTS_PVARIANT "\x4C"  // VARIANT*
#define VTS_PUI1 "\x51"      // BYTE*

typedef LONG SCODE;

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
    SCODE m_sc;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;
};
[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);

// Class id text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" <-> CLSID. The text is upper-cased.
BOOL AFXAPI AfxClsidFromString(LPCTSTR lpsz, CLSID* pclsid);
CString AFXAPI AfxStringFromClsid(REFCLSID clsid);

// A simple VARIANT owner: cleared on destruction.
class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(LPCTSTR lpszSrc);
    COleVariant(long lSrc) {
        VariantInit(this);
        vt = VT_I4;
        lVal = lSrc;
    }
    COleVariant(const VARIANT& src) {
        VariantInit(this);
        VariantCopy(this, &src);
    }
    COleVariant(const COleVariant& src) : COleVariant(static_cast<const VARIANT&>(src)) {}
    COleVariant& operator=(const COleVariant& src) {
        VariantCopy(this, &src);
        return *this;
    }
    ~COleVariant() { VariantClear(this); }
    void Clear() { VariantClear(this); }
    operator LPVARIANT() { return this; }
};
