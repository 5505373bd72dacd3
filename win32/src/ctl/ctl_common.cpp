/*
 * Implements the helpers shared by the standard controls. Class registration reserves one
 * pointer-sized extra slot, which GetState and SetState use. The other helpers cover lazy class
 * cursors, WM_COMMAND and WM_NOTIFY messages to the parent, the parent's colour query with a
 * system-colour fallback, non-client border sizing and painting, and UTF-8 boundary stepping over
 * byte strings. NcCalcBorder and NcPaintBorder must agree: the first shrinks the client area by
 * BorderWidth and the second draws into that band.
 */
#include "ctl/ctl_common.h"
#include "base/ascii.h"

namespace w32::ctl {

void RegisterControlClass(const char* name, WNDPROC proc, UINT style) {
    WNDCLASSA wc = {};
    // CS_GLOBALCLASS together with a null hInstance lets CreateWindow find the class from any
    // module of the process.
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    // One pointer slot at offset 0, read and written by GetState and SetState.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = nullptr;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

void EnsureClassCursor(HWND hwnd, LPCSTR cursor) {
    // Only a class that still has no cursor gets one, so the first window of a class sets the
    // cursor for every later window of it.
    if (!GetClassLongPtrA(hwnd, GCLP_HCURSOR)) {
        HCURSOR c = LoadCursorA(nullptr, cursor);
        if (c) SetClassLongPtrA(hwnd, GCLP_HCURSOR, (LONG_PTR)c);
    }
}

DWORD Style(HWND hwnd) {
    return (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
}

bool IsClass(HWND hwnd, const char* name) {
    char cls[64] = {};
    // A failed or empty name reports false; class names longer than 63 characters are truncated
    // before the comparison.
    if (GetClassNameA(hwnd, cls, sizeof(cls)) <= 0) return false;
    return w32::AsciiEqualNoCase(cls, name);
}

void NotifyParent(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

LRESULT NotifyParentNM(HWND hwnd, NMHDR* hdr, UINT code) {
    hdr->hwndFrom = hwnd;
    hdr->idFrom = (UINT_PTR)GetDlgCtrlID(hwnd);
    hdr->code = code;
    HWND parent = GetParent(hwnd);
    if (!parent) return 0;
    return SendMessageA(parent, WM_NOTIFY, hdr->idFrom, (LPARAM)hdr);
}

HBRUSH CtlColor(HWND hwnd, HDC hdc, UINT msg, int defaultColor) {
    HWND parent = GetParent(hwnd);
    HBRUSH br = nullptr;
    // When the parent answers with a brush, the DC colours are left as the parent set them.
    if (parent) br = (HBRUSH)SendMessageA(parent, msg, (WPARAM)hdc, (LPARAM)hwnd);
    if (!br) {
        // What DefWindowProc answers: system text colours on the system background.
        SetTextColor(hdc, GetSysColor(msg == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(defaultColor));
        br = GetSysColorBrush(defaultColor);
    }
    return br;
}

HFONT FontOrDefault(HFONT font) {
    return font ? font : (HFONT)GetStockObject(SYSTEM_FONT);
}

int BorderWidth(HWND hwnd) {
    if (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return 2;
    return (Style(hwnd) & WS_BORDER) ? 1 : 0;
}

LRESULT NcCalcBorder(HWND hwnd, WPARAM wp, LPARAM lp, int extraRight) {
    // With wParam set, lParam is an NCCALCSIZE_PARAMS whose first rectangle is the new window
    // rectangle to shrink; otherwise lParam is a plain RECT.
    RECT* r = wp ? &((NCCALCSIZE_PARAMS*)lp)->rgrc[0] : (RECT*)lp;
    if (!r) return 0;
    int b = BorderWidth(hwnd);
    r->left += b;
    r->top += b;
    r->right -= b + extraRight;
    r->bottom -= b;
    // The clamp keeps a window narrower than its borders from getting a negative client size; e.g.
    // width 3 with a client edge gives left 2 and right 1, clamped to 2.
    if (r->right < r->left) r->right = r->left;
    if (r->bottom < r->top) r->bottom = r->top;
    return 0;
}

void NcPaintBorder(HWND hwnd) {
    int b = BorderWidth(hwnd);
    if (!b) return;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // A window DC has its origin at the window's top-left corner, so the frame spans the whole
    // window size from 0,0.
    RECT r = {0, 0, wr.right - wr.left, wr.bottom - wr.top};
    if (b == 2)
        DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT);
    else
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    ReleaseDC(hwnd, hdc);
}

void FillSolid(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH br = CreateSolidBrush(color);
    FillRect(hdc, &r, br);
    DeleteObject(br);
}

size_t NextChar(const std::string& s, size_t pos) {
    if (pos >= s.size()) return s.size();
    ++pos;
    while (pos < s.size() && ((unsigned char)s[pos] & 0xC0) == 0x80) ++pos;
    return pos;
}

size_t PrevChar(const std::string& s, size_t pos) {
    if (pos == 0) return 0;
    // An offset past the end clamps to the size instead of stepping back a character.
    if (pos > s.size()) return s.size();
    --pos;
    while (pos > 0 && ((unsigned char)s[pos] & 0xC0) == 0x80) --pos;
    return pos;
}

}  // namespace w32::ctl
