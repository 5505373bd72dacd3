// gdi declarations of the Win32-style platform: device contexts, pens, brushes, bitmaps,
// regions, clipping, drawing primitives, blits, icons and cursors. Text and fonts are in gdi_text.h.
#pragma once

#include "win32/base.h"

// Stock objects (GetStockObject).
#define WHITE_BRUSH 0
// Each value is an index for GetStockObject; 9 is skipped between NULL_PEN and OEM_FIXED_FONT.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// An alias, so HOLLOW_BRUSH and NULL_BRUSH give the same stock object.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// The colour of these two stock objects is set per device context with SetDCBrushColor and
// SetDCPenColor.
#define DC_BRUSH 18
#define DC_PEN 19

// Object types (GetObjectType, GetCurrentObject).
#define OBJ_PEN 1
// GetObjectType and GetCurrentObject return these values; W32_OBJ_ICON (100) is outside this
// range, so it is never confused with one of them.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// The low four bits of a pen style hold one of the values above; style & PS_STYLE_MASK drops any
// other bits before comparing.
#define PS_STYLE_MASK 0x0000000F

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
// Value 4 is not defined here; BS_DIBPATTERN is 5.
#define BS_DIBPATTERN 5

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment (SetTextAlign).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
// The horizontal values share bits: TA_CENTER (6) contains TA_RIGHT (2), so test (align &
// TA_CENTER) == TA_CENTER before (align & TA_RIGHT). Likewise TA_BASELINE (24) contains TA_BOTTOM
// (8).
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
// Sums to 287, every bit of the alignment values defined above.
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
// Written as a long, so it equals a UINT or DWORD result of all ones, such as a failed
// GetTextAlign.
#define GDI_ERROR 0xFFFFFFFFL

// Binary raster operations (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (BitBlt, StretchBlt, PatBlt).
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
// PatBlt takes only the codes that use no source: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and
// WHITENESS.
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Stretch modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// The STRETCH_ names are aliases and give the same four modes.
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Region kinds and CombineRgn modes.
#define ERROR 0
// The region kinds and the CombineRgn modes reuse the same numbers, so a returned 2 means
// SIMPLEREGION and never RGN_OR.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// GetDeviceCaps indexes.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DESKTOPHORZRES 118
// DESKTOPVERTRES has the lower value although it is listed second.
#define DESKTOPVERTRES 117
// DT_RASDISPLAY is a TECHNOLOGY result; the RC_ bits are or-ed together in the RASTERCAPS result.
#define DT_RASDISPLAY 1
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// Bitmaps.
#define BI_RGB 0L
// With BI_BITFIELDS, three DWORD colour masks take the place of the colour table after the header.
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
// With DIB_PAL_COLORS, the colour table holds WORD indexes into the selected palette instead of
// RGBQUADs.
#define DIB_PAL_COLORS 1

// DrawEdge.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
// Each EDGE_ value is one outer and one inner border; etched is a sunken outer with a raised
// inner, bump the opposite.
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
// With BF_ADJUST, DrawEdge shrinks *rc by the width of the border drawn, which is why its
// rectangle is not const.
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

// DrawIconEx.
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// DI_NORMAL is DI_MASK | DI_IMAGE, so both parts of the icon are drawn.
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

struct LOGPEN {
    UINT lopnStyle;
    // The pen width is in lopnWidth.x; lopnWidth.y is not part of the width.
    POINT lopnWidth;
    COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Pointer sized so that it can hold a handle as well as a number; how it is read depends on
    // lbStyle.
    ULONG_PTR lbHatch;
};
typedef LOGBRUSH* LPLOGBRUSH;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes per row, which can be more than bmWidth * bmBitsPixel / 8 because rows are padded.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

// Blue comes first, the opposite of a COLORREF, whose low byte is red (see RGB).
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // DIB rows are padded to 4 bytes: ((biWidth * biBitCount + 31) / 32) * 4, e.g. width 10 at 24
    // bits gives (240 + 31) / 32 = 8, so 32 bytes per row.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one entry; a table of n colours needs sizeof(BITMAPINFOHEADER) + n *
    // sizeof(RGBQUAD) bytes, e.g. 40 + 256 * 4 = 1064 for 8 bits per pixel.
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

struct ICONINFO {
    // TRUE for an icon; FALSE for a cursor, whose hotspot is then given by xHotspot and yHotspot.
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

// Device contexts.
HDC WINAPI CreateCompatibleDC(HDC hdc);
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
#define CreateDC CreateDCA
BOOL WINAPI DeleteDC(HDC hdc);
// The returned level is what RestoreDC takes; passing a negative number restores relative to the
// latest save.
int WINAPI SaveDC(HDC hdc);
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
int WINAPI GetDeviceCaps(HDC hdc, int index);
// Returns the object it replaces; select that object back in before deleting the one you selected.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
BOOL WINAPI DeleteObject(HGDIOBJ h);
HGDIOBJ WINAPI GetStockObject(int i);
int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv);
#define GetObject GetObjectA
DWORD WINAPI GetObjectType(HGDIOBJ h);

// Attributes.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
int WINAPI SetROP2(HDC hdc, int rop2);
int WINAPI GetROP2(HDC hdc);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);

// Coordinates.
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT pt);
// The Offset functions add dx and dy to the current origin; old receives the origin before the
// change.
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT pt);
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT pts, int c);
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT pts, int c);

// Pens and brushes.
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* lp);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);

// Bitmaps.
HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void* bits);
// A new memory DC holds a 1x1 monochrome bitmap, so pass the screen DC here to get a colour
// bitmap.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// *bits receives the pixel memory; call GdiFlush before reading it after GDI has drawn into the
// bitmap.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
// Returns the number of rows copied; with bits NULL only the header in bmi is filled in.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage);
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                             UINT startScan, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
LONG WINAPI GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID bits);

// Regions.
HRGN WINAPI CreateRectRgn(int l, int t, int r, int b);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rc);
HRGN WINAPI CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
HRGN WINAPI CreateEllipticRgn(int l, int t, int r, int b);
// dst must already be a region; the result is one of the region kinds above.
int WINAPI CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
BOOL WINAPI SetRectRgn(HRGN h, int l, int t, int r, int b);
BOOL WINAPI PtInRegion(HRGN h, int x, int y);
BOOL WINAPI RectInRegion(HRGN h, const RECT* rc);
int WINAPI GetRgnBox(HRGN h, LPRECT rc);
int WINAPI OffsetRgn(HRGN h, int dx, int dy);
BOOL WINAPI EqualRgn(HRGN a, HRGN b);
BOOL WINAPI FillRgn(HDC hdc, HRGN h, HBRUSH hbr);
BOOL WINAPI PaintRgn(HDC hdc, HRGN h);

// Clipping.
int WINAPI SelectClipRgn(HDC hdc, HRGN h);
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN h, int mode);
int WINAPI IntersectClipRect(HDC hdc, int l, int t, int r, int b);
int WINAPI ExcludeClipRect(HDC hdc, int l, int t, int r, int b);
int WINAPI OffsetClipRgn(HDC hdc, int dx, int dy);
int WINAPI GetClipBox(HDC hdc, LPRECT rc);
int WINAPI GetClipRgn(HDC hdc, HRGN h);
BOOL WINAPI PtVisible(HDC hdc, int x, int y);
BOOL WINAPI RectVisible(HDC hdc, const RECT* rc);

// Drawing.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old);
// Like every right and bottom edge here, the end point itself is not drawn; the current position
// moves to it.
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT pt);
BOOL WINAPI Polyline(HDC hdc, const POINT* pts, int c);
BOOL WINAPI Polygon(HDC hdc, const POINT* pts, int c);
BOOL WINAPI Rectangle(HDC hdc, int l, int t, int r, int b);
BOOL WINAPI RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h);
BOOL WINAPI Ellipse(HDC hdc, int l, int t, int r, int b);
// Uses the given brush, not the one selected into hdc, and draws no outline.
int WINAPI FillRect(HDC hdc, const RECT* rc, HBRUSH hbr);  // hbr may be (HBRUSH)(COLOR_xxx + 1)
int WINAPI FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr);
BOOL WINAPI InvertRect(HDC hdc, const RECT* rc);
// Drawn with XOR, so a second call with the same rectangle removes it.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rc);
BOOL WINAPI DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
BOOL WINAPI BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
BOOL WINAPI StretchBlt(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc, int ySrc, int wSrc,
                       int hSrc, DWORD rop);
BOOL WINAPI GdiFlush();

// Icons and cursors.
HICON WINAPI CreateIconIndirect(PICONINFO info);
HICON WINAPI CreateIcon(HINSTANCE inst, int w, int h, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                        const BYTE* xorBits);
HCURSOR WINAPI CreateCursor(HINSTANCE inst, int xHot, int yHot, int w, int h, const void* andPlane,
                            const void* xorPlane);
// Icons and cursors are counted under W32_OBJ_ICON until these are called.
BOOL WINAPI DestroyIcon(HICON h);
BOOL WINAPI DestroyCursor(HCURSOR h);
HICON WINAPI CopyIcon(HICON h);
BOOL WINAPI GetIconInfo(HICON h, PICONINFO info);
BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON h);
BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);

// Platform extensions for tests and screenshots.
// Live GDI objects of one kind: OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, or
// W32_OBJ_ICON for icons and cursors; 0 (or any other value) counts every kind. Stock objects
// (made once on first use, never freed) are not counted.
#define W32_OBJ_ICON 100
// Comparing the count before and after some code shows objects that code has left undeleted.
DWORD WINAPI W32GetGdiObjectCount(int objType);
// Writes the pixels of the bitmap selected into hdc to a PNG file at path.
BOOL WINAPI W32SaveDCPng(HDC hdc, LPCSTR path);
BOOL WINAPI W32SaveBitmapPng(HBITMAP hbm, LPCSTR path);
