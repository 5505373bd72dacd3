// GDI wrappers: CGdiObject and its pens, brushes, fonts, bitmaps and regions, and CDC with the
// paint, client and window DCs.
//
// A wrapper that created or attached a handle owns it and deletes it when destroyed. FromHandle
// returns the wrapper that owns the handle, or else a temporary wrapper that never deletes it;
// temporary wrappers live until the framework's next idle time (or the end of the thread).
#pragma once

#include "afx/afxobj.h"
#include "afx/afxstr.h"
#include "afx/afxtypes.h"

class CWnd;
class CBitmap;

namespace afx_detail {
// The documented framework lets GetSafeHandle/GetSafeHwnd/GetSafeHdc be called through a NULL
// pointer. The compiler may assume `this` is never NULL, so the test goes through an opaque copy.
template <class T>
inline T* Opaque(T* p) {
    // The empty asm emits no instruction, but its "+r" constraint tells the compiler that p is
    // read and may be rewritten, so it can no longer prove the returned pointer non-null. Without
    // it the optimizer may drop the later `p ?` test and read a member through NULL.
    asm("" : "+r"(p));
    return p;
}
}  // namespace afx_detail

// Holds a single GDI handle in m_hObject. The Create* helpers of every subclass hand their new
// handle to Attach. CObject forbids copying, so a handle has only the wrappers that Attach or
// FromHandle give it.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    // Stays public and is NULL while the wrapper is empty. The typed conversion operators read it
    // through GetSafeHandle, while the CRgn members cast it directly.
    HGDIOBJ m_hObject = NULL;
    operator HGDIOBJ() const { return m_hObject; }
    // Returns NULL both for a NULL wrapper pointer and for an empty wrapper, so a caller cannot
    // tell these two cases apart.
    HGDIOBJ GetSafeHandle() const {
        const CGdiObject* p = afx_detail::Opaque(this);
        return p ? p->m_hObject : NULL;
    }

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    // Each subclass Create* returns Attach(::CreateX(...)) as it is, so what a failed creation
    // with a NULL handle reports is decided here.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();  // deletes the handle the wrapper holds (if any)
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
    // Compares handles only. Two empty wrappers are equal, and so are an owning wrapper and a
    // temporary one that FromHandle made for the same handle.
    BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

// NULL-tolerant handle access for the framework's own code.
inline HGDIOBJ AfxSafeHandle(const CGdiObject* p) {
    // No opaque copy is needed here, because p is an ordinary parameter and the compiler cannot
    // assume it is non-null.
    return p ? p->m_hObject : NULL;
}

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // Discards the BOOL that CreatePen returns, so a caller learns the outcome only by examining
    // the handle afterwards.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    static CPen* PASCAL FromHandle(HPEN hPen);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
        return Attach(::CreatePen(nPenStyle, nWidth, crColor));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    // Goes through GetSafeHandle, so it is NULL-tolerant. The cast does not check that the handle
    // really is a pen.
    operator HPEN() const { return (HPEN)GetSafeHandle(); }
    // Passes sizeof(LOGPEN) as the buffer size to the wrapper's GetObject, so the buffer is read
    // as exactly one LOGPEN.
    int GetLogPen(LOGPEN* pLogPen) { return GetObject(sizeof(LOGPEN), pLogPen); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit because COLORREF is an integer type. Without it, any integer argument could
    // silently become a temporary brush.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    static CBrush* PASCAL FromHandle(HBRUSH hBrush);
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateSysColorBrush(int nIndex);
    operator HBRUSH() const { return (HBRUSH)GetSafeHandle(); }
    int GetLogBrush(LOGBRUSH* pLogBrush) { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont* PASCAL FromHandle(HFONT hFont);
    // Calls the A function directly, to match the narrow LPCTSTR text used throughout. It compiles
    // only where LOGFONT is the LOGFONTA layout.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // nPointSize in tenths of a point; the height is converted with the DC's (or the screen's)
    // vertical resolution.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);
    operator HFONT() const { return (HFONT)GetSafeHandle(); }
    int GetLogFont(LOGFONT* pLogFont) { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    // MAKEINTRESOURCEA turns the numeric id into the pointer-form resource name, so both overloads
    // share one loader.
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEA(nIDResource)); }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return (HBITMAP)GetSafeHandle(); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    static CRgn* PASCAL FromHandle(HRGN hRgn);
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) {
        return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
    }
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
        return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
    }
    // This region is the destination and must already hold a region, because GDI does not create
    // one. To form a union, first call r.CreateRectRgn(0,0,0,0), then r.CombineRgn(&a,&b,RGN_OR).
    // A NULL source pointer is passed as a NULL handle. The result is the region type, or ERROR.
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode) {
        return ::CombineRgn((HRGN)m_hObject, (HRGN)AfxSafeHandle(pRgn1), (HRGN)AfxSafeHandle(pRgn2),
                            nCombineMode);
    }
    int CopyRgn(CRgn* pRgnSrc) {
        // RGN_COPY ignores the second source, so NULL is passed for it.
        return ::CombineRgn((HRGN)m_hObject, (HRGN)AfxSafeHandle(pRgnSrc), NULL, RGN_COPY);
    }
    // The BOOL from ::SetRectRgn is discarded. This call reuses the existing region rather than
    // creating a new one.
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    // These queries cast m_hObject directly, so the CRgn pointer itself must be non-null.
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
    BOOL EqualRgn(CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)AfxSafeHandle(pRgn)); }
    operator HRGN() const { return (HRGN)GetSafeHandle(); }
};

class CDC;
// Declared before CDC so that the blit members can call it. Its body needs CDC's members, so it is
// defined after the class.
inline HDC AfxSafeHdc(const CDC* p);

// Keeps two handles. Drawing and the Set* members write to m_hDC. Most Get* members, the
// coordinate conversions and the text measurements read m_hAttribDC. The exceptions are the clip
// queries, GetPixel and SaveDC/RestoreDC, which use m_hDC.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;  // deletes a DC it created or attached (DeleteDC)

    HDC m_hDC = NULL;
    // The DC that attribute queries read. SetHandles makes it the same as m_hDC.
    HDC m_hAttribDC = NULL;
    operator HDC() const { return GetSafeHdc(); }
    // Returns only the output handle, never m_hAttribDC.
    HDC GetSafeHdc() const {
        const CDC* p = afx_detail::Opaque(this);
        return p ? p->m_hDC : NULL;
    }
    CWnd* GetWindow() const;

    static CDC* PASCAL FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    BOOL CreateCompatibleDC(CDC* pDC);
    // Saves and restores state on m_hDC only. Pass the value SaveDC returned to RestoreDC to go
    // back to that state, or pass -1 to restore the most recent save.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

    // Selection: each returns the wrapper of the previously selected object (temporary unless the
    // object has a wrapper of its own).
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    int SelectObject(CRgn* pRgn);  // the clip region; returns the region type
    // Bypasses the wrappers. It returns the raw previous handle and creates no temporary wrapper.
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    CGdiObject* SelectStockObject(int nIndex);
    // The pointer can be a temporary wrapper. If the value must outlast the idle-time cleanup,
    // keep the handle instead of the pointer.
    CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() const {
        return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH));
    }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CBitmap* GetCurrentBitmap() const {
        return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP));
    }

    // Attributes.
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    // Returns the previous origin through the out parameter of SetViewportOrgEx. In MM_TEXT, after
    // SetViewportOrg(10,20), drawing at logical point (0,0) lands at device point (10,20).
    CPoint SetViewportOrg(int x, int y) {
        CPoint pt;
        ::SetViewportOrgEx(m_hDC, x, y, &pt);
        return pt;
    }
    CPoint GetViewportOrg() const {
        CPoint pt;
        ::GetViewportOrgEx(m_hAttribDC, &pt);
        return pt;
    }
    CPoint SetWindowOrg(int x, int y) {
        CPoint pt;
        ::SetWindowOrgEx(m_hDC, x, y, &pt);
        return pt;
    }
    // Adds to the current origin. With the origin at (10,20), an offset of (5,-5) gives (15,15),
    // and the call returns (10,20).
    CPoint OffsetViewportOrg(int nWidth, int nHeight) {
        CPoint pt;
        ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
        return pt;
    }
    CPoint SetBrushOrg(int x, int y) {
        CPoint pt;
        ::SetBrushOrgEx(m_hDC, x, y, &pt);
        return pt;
    }
    // Converts the points in place, using the mapping of the attribute DC. nCount defaults to a
    // single point.
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }

    // Clipping.
    int IntersectClipRect(int x1, int y1, int x2, int y2) {
        return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    }
    int IntersectClipRect(LPCRECT lpRect) {
        // Dereferences lpRect, so it must not be NULL. The same holds for the other LPCRECT
        // overloads that split a rectangle into corners.
        return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT lpRect) {
        return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    // A NULL pRgn becomes a NULL handle, which removes the clip region. GDI uses a copy of the
    // region, so the CRgn may be deleted after selecting it.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)AfxSafeHandle(pRgn)); }
    // With this mode form, a NULL region is accepted only together with RGN_COPY.
    int SelectClipRgn(CRgn* pRgn, int nMode) {
        return ::ExtSelectClipRgn(m_hDC, (HRGN)AfxSafeHandle(pRgn), nMode);
    }
    int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

    // Lines and shapes.
    CPoint MoveTo(int x, int y) {
        CPoint pt;
        ::MoveToEx(m_hDC, x, y, &pt);
        return pt;
    }
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const {
        CPoint pt;
        ::GetCurrentPositionEx(m_hAttribDC, &pt);
        return pt;
    }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT lpRect) {
        return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
        return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
    }
    BOOL RoundRect(LPCRECT lpRect, POINT point) {
        return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // A NULL brush pointer is passed on as a NULL handle.
    void FillRect(LPCRECT lpRect, CBrush* pBrush) {
        ::FillRect(m_hDC, lpRect, (HBRUSH)AfxSafeHandle(pBrush));
    }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) {
        ::FrameRect(m_hDC, lpRect, (HBRUSH)AfxSafeHandle(pBrush));
    }
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    // lpRect is not const because, with BF_ADJUST, GDI shrinks the rectangle to the area inside
    // the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) {
        return ::FillRgn(m_hDC, (HRGN)AfxSafeHandle(pRgn), (HBRUSH)AfxSafeHandle(pBrush));
    }
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)AfxSafeHandle(pRgn)); }
    // Fills with a colour through ExtTextOut(ETO_OPAQUE); leaves the background colour set to it.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    // Takes a width and height rather than corners. For example, (10,10,5,5) covers x and y from
    // 10 through 14.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    // A one-pixel frame: top and left in clrTopLeft, bottom and right in clrBottomRight.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // Takes a width and height in the same way as FillSolidRect, unlike Rectangle, which takes two
    // corners.
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);

    // Pixels and blits.
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    // Returns only success or failure, not the colour actually set as SetPixel does.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    BOOL SetPixelV(POINT point, COLORREF crColor) { return SetPixelV(point.x, point.y, crColor); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
        // A NULL pSrcDC becomes a NULL source DC, which is valid only with raster operations that
        // take no source, such as PATCOPY.
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, AfxSafeHdc(pSrcDC), xSrc, ySrc, dwRop);
    }
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop) {
        // When the source and destination sizes differ, GDI scales using the mode set by
        // SetStretchBltMode. For example, a 50x50 source drawn into 100x100 is doubled in each
        // direction.
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, AfxSafeHdc(pSrcDC), xSrc, ySrc, nSrcWidth,
                            nSrcHeight, dwRop);
    }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

    // Text.
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
        // nCount counts bytes, the same unit as CString::GetLength, so a UTF-8 string is passed
        // whole.
        return ::TextOutA(m_hDC, x, y, lpszString, nCount);
    }
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) {
        return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
    }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
        return ExtTextOut(x, y, nOptions, lpRect, str, (UINT)str.GetLength(), lpDxWidths);
    }
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
        // An nCount of -1 lets DrawText measure up to the terminating zero. With DT_CALCRECT,
        // DrawText only writes the needed size back into lpRect.
        return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
        return DrawText(str, str.GetLength(), lpRect, nFormat);
    }
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const {
        CSize size;
        ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
        return size;
    }
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsA(m_hAttribDC, lpMetrics); }
    int GetTextFace(int nCount, LPTSTR lpszFacename) const {
        return ::GetTextFaceA(m_hAttribDC, nCount, lpszFacename);
    }

protected:
    // Points both the output and attribute handles at one DC. Neither previous handle is released
    // here.
    void SetHandles(HDC hDC) {
        m_hDC = hDC;
        m_hAttribDC = hDC;
    }
};

// Yields the output handle only, or NULL for a NULL pointer.
inline HDC AfxSafeHdc(const CDC* p) {
    return p ? p->m_hDC : NULL;
}

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
