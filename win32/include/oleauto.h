// OLE automation subset of the platform: BSTR, VARIANT and the Sys* string functions.
//
// A BSTR points at the first UTF-16 code unit of a string whose byte length (without the
// terminating zero) is stored in the 32-bit word just before it, as the documented layout has it.
// The string is always zero terminated, so it can be read as an LPCWSTR too.
#pragma once

#include "win32/base.h"

#include <cstdlib>
#include <cstring>

typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef LONG HRESULT;
typedef LONG DISPID;
typedef DWORD LCID;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef double DATE;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Class ids. The text form is "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits).
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID CLSID;
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const CLSID& REFCLSID;
typedef const IID& REFIID;
inline bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}

// Variant types.
enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct VARIANT;
typedef VARIANT VARIANTARG;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        DATE date;
        BSTR bstrVal;
        void* punkVal;
        void* pdispVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        VARIANT* pvarVal;
        void* byref;
    };
};
typedef VARIANT* LPVARIANT;
typedef VARIANT* LPVARIANTARG;

#define V_VT(v) ((v)->vt)
#define V_BSTR(v) ((v)->bstrVal)
#define V_I4(v) ((v)->lVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_VARIANTREF(v) ((v)->pvarVal)

// IDispatch::Invoke flags.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)

// Strings and variants, defined here (inline) so that the platform and every module that links
// against it share one allocator for BSTRs: the C heap. SysAllocString* return NULL when out of
// memory; SysFreeString(NULL) does nothing. VariantClear frees what the variant owns (a BSTR) and
// leaves it VT_EMPTY; VariantCopy makes an independent copy (BSTRs are duplicated).
inline BSTR WINAPI SysAllocStringByteLen(LPCSTR psz, UINT len) {
    // Header word, the bytes, and two zero bytes so the result is also a terminated LPCWSTR.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(sizeof(DWORD) + (size_t)len + 2));
    if (!block) return NULL;
    DWORD bytes = len;
    std::memcpy(block, &bytes, sizeof(DWORD));
    if (psz)
        std::memcpy(block + sizeof(DWORD), psz, len);
    else
        std::memset(block + sizeof(DWORD), 0, len);
    block[sizeof(DWORD) + len] = 0;
    block[sizeof(DWORD) + len + 1] = 0;
    return reinterpret_cast<BSTR>(block + sizeof(DWORD));
}
inline BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT cch) {
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pch), cch * (UINT)sizeof(OLECHAR));
}
inline BSTR WINAPI SysAllocString(const OLECHAR* psz) {
    if (!psz) return NULL;
    UINT n = 0;
    while (psz[n]) ++n;
    return SysAllocStringLen(psz, n);
}
inline void WINAPI SysFreeString(BSTR bstr) {
    if (bstr) std::free(reinterpret_cast<unsigned char*>(bstr) - sizeof(DWORD));
}
inline UINT WINAPI SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    DWORD bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(bstr) - sizeof(DWORD), sizeof(DWORD));
    return bytes;
}
inline UINT WINAPI SysStringLen(BSTR bstr) {
    return SysStringByteLen(bstr) / (UINT)sizeof(OLECHAR);
}
inline int WINAPI SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    BSTR fresh = SysAllocString(psz);
    if (psz && !fresh) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

inline void WINAPI VariantInit(VARIANTARG* pvarg) {
    std::memset(pvarg, 0, sizeof(VARIANTARG));
    pvarg->vt = VT_EMPTY;
}
inline HRESULT WINAPI VariantClear(VARIANTARG* pvarg) {
    if (!pvarg) return E_INVALIDARG;
    if (pvarg->vt == VT_BSTR) SysFreeString(pvarg->bstrVal);
    VariantInit(pvarg);
    return S_OK;
}
inline HRESULT WINAPI VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    VARIANT copy = *pvargSrc;
    if (pvargSrc->vt == VT_BSTR && pvargSrc->bstrVal) {
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    }
    VariantClear(pvargDest);
    *pvargDest = copy;
    return S_OK;
}

// ActiveX controls of this platform are windows. A control implementation registers a window
// class named after its class id in upper-case text form, "{8856F961-340A-11D0-A96B-00C04FD705A2}";
// a container creates it with CreateWindowExA under that name, passing a W32CONTROLINIT as
// lpCreateParams (the control's saved state from a dialog template, or none). The control's
// dispatch interface is reached by sending WM_W32_DISPATCH with lParam a W32DISPATCHPARAMS*: the
// control sets hr (and *pvarResult) and returns W32_DISPATCH_HANDLED; any other result means the
// window is not a control.
struct W32CONTROLINIT {
    DWORD cbSize;           // sizeof(W32CONTROLINIT)
    const void* pInitData;  // saved properties (a stream), or NULL
    DWORD cbInitData;
};

struct W32DISPATCHPARAMS {
    DISPID dispid;
    WORD wFlags;      // DISPATCH_METHOD, DISPATCH_PROPERTYGET, ...
    VARIANT* rgvarg;  // the arguments in call order (first argument first)
    UINT cArgs;
    VARIANT* pvarResult;  // NULL when the caller wants no result
    HRESULT hr;           // set by the control
};

#define WM_W32_DISPATCH 0x03B0
#define W32_DISPATCH_HANDLED 0x44495350  // 'DISP'
