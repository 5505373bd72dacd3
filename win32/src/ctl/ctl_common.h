// Helpers shared by the standard controls: per-window state, parent notifications, the parent's
// colour query, classic 3-D drawing and UTF-8 stepping.
#pragma once

#include <windows.h>

#include <string>

namespace w32::ctl {

// Every control keeps a pointer to its state in the first extra window bytes (cbWndExtra).
// Gives the window's class its standard cursor the first time a window of it is created (cursors
// cannot be loaded while the library is still being initialised).
void EnsureClassCursor(HWND hwnd, LPCSTR cursor);

template <class T>
T* GetState(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}
template <class T>
void SetState(HWND hwnd, T* state) {
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}

// Runs a control's message handler with its state: the state is made at WM_NCCREATE (messages
// before it go to DefWindowProc), handed to every message, and deleted after WM_NCDESTROY.
template <class T>
LRESULT RunWithState(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LPCSTR cursor,
                     LRESULT (*handle)(HWND, T*, UINT, WPARAM, LPARAM)) {
    T* st = GetState<T>(hwnd);
    if (!st) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        st = new T;
        SetState(hwnd, st);
        EnsureClassCursor(hwnd, cursor);
    }
    if (msg != WM_NCDESTROY) return handle(hwnd, st, msg, wp, lp);
    LRESULT r = handle(hwnd, st, msg, wp, lp);
    SetState<T>(hwnd, nullptr);
    delete st;
    return r;
}

// Registers a system class (hInstance NULL, CS_GLOBALCLASS added) with room for the state pointer.
// Runs from static constructors, so it touches nothing but RegisterClassA.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style);

DWORD Style(HWND hwnd);
// True when the window belongs to the class `name` (compared without case).
bool IsClass(HWND hwnd, const char* name);
// WM_COMMAND with the control's id and `code` to the parent.
void NotifyParent(HWND hwnd, UINT code);
// WM_NOTIFY to the parent with hdr filled in; returns the parent's answer.
LRESULT NotifyParentNM(HWND hwnd, NMHDR* hdr, UINT code);

// Sends WM_CTLCOLORxxx to the parent (the owner for a top-level) and returns the brush to fill the
// background with. When nobody answers with a brush, the DC gets the system colours and the
// system brush of `defaultColor`.
HBRUSH CtlColor(HWND hwnd, HDC hdc, UINT msg, int defaultColor);

// Answers WM_PAINT: `paint` draws between BeginPaint and EndPaint (not at all when BeginPaint gives
// no DC).
template <class T>
LRESULT PaintWith(HWND hwnd, T* st, void (*paint)(HWND, T*, HDC)) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) paint(hwnd, st, hdc);
    EndPaint(hwnd, &ps);
    return 0;
}

// Answers WM_SETFONT for a control that only draws with its font: keeps the font and, when the
// low word of lParam asks for it, repaints the whole control.
inline LRESULT SetFontAndRedraw(HWND hwnd, HFONT& font, WPARAM wp, LPARAM lp) {
    font = reinterpret_cast<HFONT>(wp);
    if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// The control's font or, without one, the stock system font.
HFONT FontOrDefault(HFONT font);

// The border of a control in its non-client area: 2 pixels sunken for WS_EX_CLIENTEDGE, a 1-pixel
// line for WS_BORDER. NcCalcBorder answers WM_NCCALCSIZE, keeping `extraRight` pixels more at the
// right (a scroll bar); NcPaintBorder draws the border.
int BorderWidth(HWND hwnd);
LRESULT NcCalcBorder(HWND hwnd, WPARAM wp, LPARAM lp, int extraRight);
void NcPaintBorder(HWND hwnd);

void FillSolid(HDC hdc, const RECT& r, COLORREF color);

// UTF-8: byte offset of the next and of the previous character start.
size_t NextChar(const std::string& s, size_t pos);
size_t PrevChar(const std::string& s, size_t pos);

}  // namespace w32::ctl
