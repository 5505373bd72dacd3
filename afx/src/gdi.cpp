// GDI wrappers over the platform's GDI: ownership of handles, temporary wrappers, and the
// composite drawing calls (FillSolidRect, Draw3dRect).
#include "afximpl.h"

#include <cstdlib>
#include <cstring>

using afx_impl::State;
using afx_impl::TempGdi;

// Wraps GDI object and device-context handles in C++ objects and tracks, in the shared State()
// maps, which wrapper owns each handle. Attach registers a wrapper as the owner, and Detach
// unregisters it. DeleteObject and DeleteDC free the handle only for that registered owner, so
// temporary wrappers made by FromHandle, and stock objects, are let go without being destroyed.
// SelectObject turns the handle GDI hands back into a wrapper through FromHandle. FillSolidRect
// paints with an opaque ExtTextOut that draws no text, and Draw3dRect builds a bevelled frame from
// four such fills, while the paint, client and window DC classes get a DC in their constructor and
// give it back in their destructor.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// ---------------------------------------------------------------------------------------------
// CGdiObject.

CGdiObject::~CGdiObject() {
    // A wrapper destroyed while still registered in permanentGdi would leave a dangling pointer in
    // that map; going through DeleteObject removes the entry via Detach.
    DeleteObject();
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    if (!hObject) return NULL;
    // A handle attached to a wrapper maps back to that same object, so an owned handle has a
    // single wrapper; any other handle gets one from TempGdi.
    auto& perm = State().permanentGdi;
    auto it = perm.find(hObject);
    if (it != perm.end()) return it->second;
    return TempGdi<CGdiObject>(hObject);
}

// Unlike CGdiObject::FromHandle, these typed versions do not consult permanentGdi and go straight
// to TempGdi.
CPen* PASCAL CPen::FromHandle(HPEN hPen) {
    return TempGdi<CPen>(hPen);
}
CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) {
    return TempGdi<CBrush>(hBrush);
}
CFont* PASCAL CFont::FromHandle(HFONT hFont) {
    return TempGdi<CFont>(hFont);
}
CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) {
    return TempGdi<CBitmap>(hBitmap);
}
CRgn* PASCAL CRgn::FromHandle(HRGN hRgn) {
    return TempGdi<CRgn>(hRgn);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    if (m_hObject) DeleteObject();  // a wrapper holds one object; a second Create replaces the first
    m_hObject = hObject;
    // Registering makes this wrapper the owner that DeleteObject destroys the handle for; if
    // another wrapper later attaches the same handle, the entry is overwritten and ownership moves
    // to it.
    State().permanentGdi[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
        auto& perm = State().permanentGdi;
        auto it = perm.find(h);
        // The entry is erased only when it names this wrapper, so detaching a wrapper that merely
        // shares the handle leaves the owner's registration intact.
        if (it != perm.end() && it->second == this) perm.erase(it);
    }
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Only a wrapper registered as the owner deletes the handle; a temporary one just lets go.
    auto& perm = State().permanentGdi;
    auto it = perm.find(m_hObject);
    // Ownership must be read before Detach, which erases the very entry checked here.
    bool owner = it != perm.end() && it->second == this;
    HGDIOBJ h = Detach();
    // A non-owner still drops its handle but reports FALSE.
    return owner ? ::DeleteObject(h) : FALSE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const {
    return (UINT)::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    // Stock objects are never deleted: hold the handle without owning it.
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h) return FALSE;
    // Any object held before is released first; the stock handle is then stored with no entry in
    // permanentGdi, so a later DeleteObject on this wrapper only lets go of it.
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    return Attach(::CreatePatternBrush((HBITMAP)AfxSafeHandle(pBitmap)));
}

BOOL CBrush::CreateSysColorBrush(int nIndex) {
    // A brush of the system colour that this object owns (the system's own brush is shared).
    return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = DEFAULT_CHARSET;
    // lfHeight carries the size in tenths of a point, e.g. 120 for 12 pt, for
    // CreatePointFontIndirect to convert.
    lf.lfHeight = nPointSize;
    // Copies at most one byte less than the face-name buffer, so the memset above leaves a
    // terminating zero even when the name is longer.
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, sizeof(lf.lfFaceName) - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    // lfHeight is in tenths of a point: convert it to a character height in logical units.
    HDC hDC = pDC ? pDC->m_hAttribDC : NULL;
    // The DC used for the conversion is tried in turn: the attribute DC of pDC, then the screen
    // DC, then a new memory DC; screen and own record which of the last two must be given back.
    bool own = false;
    bool screen = false;
    if (!hDC) {
        hDC = ::GetDC(NULL);
        screen = hDC != NULL;
    }
    if (!hDC) {
        hDC = ::CreateCompatibleDC(NULL);
        own = hDC != NULL;
    }
    LOGFONT lf = *lpLogFont;
    // With no DC at all, or a device reporting no vertical resolution, 96 pixels per inch is
    // assumed.
    int dpi = hDC ? ::GetDeviceCaps(hDC, LOGPIXELSY) : 96;
    if (dpi <= 0) dpi = 96;
    // Device pixels = dpi × tenths / 720; e.g. 96 dpi and lfHeight 120 give MulDiv(96, 120, 720) =
    // 16.
    POINT pt = {0, ::MulDiv(dpi, lf.lfHeight, 720)};
    // The origin is converted too and subtracted, so the result is a length and any origin offset
    // in the DC's mapping cancels out.
    POINT org = {0, 0};
    if (hDC) {
        ::DPtoLP(hDC, &pt, 1);
        ::DPtoLP(hDC, &org, 1);
    }
    // A negative height asks GDI for a character height rather than a cell height, and abs covers
    // mapping modes whose y axis points up; in MM_TEXT the example's 16 stays 16 and lfHeight
    // becomes -16.
    lf.lfHeight = -std::abs((int)(pt.y - org.y));
    if (screen) ::ReleaseDC(NULL, hDC);
    if (own) ::DeleteDC(hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(AfxSafeHdc(pDC), nWidth, nHeight));
}

CSize CBitmap::GetBitmapDimension() const {
    BITMAP bm;
    // Width and height are the pixel size read from the BITMAP structure; when GetObjectA fails an
    // empty size is returned.
    if (!::GetObjectA(m_hObject, sizeof(bm), &bm)) return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

// ---------------------------------------------------------------------------------------------
// CDC.

CDC::~CDC() {
    // Goes through DeleteDC, so a registered DC is deleted and unregistered while a borrowed one
    // is only dropped.
    if (m_hDC) DeleteDC();
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    if (!hDC) return NULL;
    auto& st = State();
    // Lookup order is the registered owner, then a temporary already made for this handle, so
    // repeated calls return the same pointer; only after both miss is a new temporary created.
    auto it = st.permanentDC.find(hDC);
    if (it != st.permanentDC.end()) return it->second;
    auto t = st.tempDC.find(hDC);
    if (t != st.tempDC.end()) return t->second.get();
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = hDC;
    CDC* raw = dc.get();
    // tempDC keeps ownership through the unique_ptr; the returned raw pointer is valid as long as
    // that entry remains.
    st.tempDC.emplace(hDC, std::move(dc));
    return raw;
}

BOOL CDC::Attach(HDC hDC) {
    if (!hDC) return FALSE;
    // Unlike CGdiObject::Attach, a DC already held is neither deleted nor unregistered; the
    // drawing and attribute handles are set to the same DC.
    m_hDC = m_hAttribDC = hDC;
    State().permanentDC[hDC] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        auto& perm = State().permanentDC;
        auto it = perm.find(h);
        if (it != perm.end() && it->second == this) perm.erase(it);
    }
    m_hDC = m_hAttribDC = NULL;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    auto& perm = State().permanentDC;
    auto it = perm.find(m_hDC);
    bool owner = it != perm.end() && it->second == this;
    HDC h = Detach();
    return owner ? ::DeleteDC(h) : FALSE;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
                   const void* lpInitData) {
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    return Attach(::CreateCompatibleDC(AfxSafeHdc(pDC)));
}

CWnd* CDC::GetWindow() const {
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CPen* CDC::SelectObject(CPen* pPen) {
    // Each overload selects the new object and wraps the previously selected handle, so the caller
    // can select it back afterwards.
    return CPen::FromHandle((HPEN)::SelectObject(m_hDC, AfxSafeHandle(pPen)));
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, AfxSafeHandle(pBrush)));
}
CFont* CDC::SelectObject(CFont* pFont) {
    return CFont::FromHandle((HFONT)::SelectObject(m_hDC, AfxSafeHandle(pFont)));
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, AfxSafeHandle(pBitmap)));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, AfxSafeHandle(pObject)));
}
int CDC::SelectObject(CRgn* pRgn) {
    // A region is made the clipping region rather than selected; the result is the region type
    // SelectClipRgn reports, not a previous object.
    return ::SelectClipRgn(m_hDC, (HRGN)AfxSafeHandle(pRgn));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h) return NULL;
    // The stock object is selected without a wrapper, and the object it replaces comes back
    // through FromHandle.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, h));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    CRect r(lpRect);
    // Normalizing swaps reversed edges so such a rectangle is still filled; ExtTextOut with
    // ETO_OPAQUE and no characters fills it with the background colour, which stays set to clr
    // afterwards.
    r.NormalizeRect();
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &r, NULL, 0, NULL);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Width and height become the right and bottom edges; e.g. (10, 20, 5, 3) gives left 10, top
    // 20, right 15, bottom 23.
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // With x 0, y 0, cx 10, cy 5: the top row covers x 0 to 8 and the left column y 0 to 3 in
    // clrTopLeft; the right column at x 9 covers y 0 to 4 and the bottom row at y 4 covers x 0 to
    // 9, so the top-right and bottom-left corner pixels take clrBottomRight.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(AfxSafeHwnd(pWnd)) {
    std::memset(&m_ps, 0, sizeof(m_ps));
    // Attach registers the DC from BeginPaint, so CDC::FromHandle maps it back to this object
    // while painting.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    if (m_hDC) {
        // Detach clears m_hDC and the registration first, so the CDC destructor that runs
        // afterwards finds no handle and does not delete the DC that EndPaint gives back.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(AfxSafeHwnd(pWnd)) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    // Detach returns the handle while clearing m_hDC, so ReleaseDC receives it and ~CDC has
    // nothing left to delete.
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(AfxSafeHwnd(pWnd)) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
