// DefWindowProcA and the default non-client area: a plain classic frame and caption drawn into
// the window DC (an application may paint over it afterwards), hit testing of frame, caption and
// caption buttons, and moving a window by its caption.
#include "user/user_internal.h"

#include "gdi/surface_dc.h"

#include <algorithm>

namespace w32::user {

LRESULT DefTextMessage(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefEraseBackground(Wnd* w, HDC hdc);
void DefWindowPosChanged(Wnd* w, const WINDOWPOS* wp);
void SetSystemKeyUp(UINT vk);

namespace {

// Returns the frame thickness in pixels, taking the first style that matches: a thick frame, then
// a dialog frame (from the style or the modal-frame extended style), then a thin border, else 0.
// Only the X metrics are read, so the same width serves all four sides.
int BorderOf(Wnd* w) {
    if (w->style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (w->style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Both bits of WS_CAPTION must be set, so WS_BORDER or WS_DLGFRAME alone gives a window no
// caption.
bool HasCaption(Wnd* w) {
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

// Caption rectangle and buttons in window coordinates.
struct CaptionGeometry {
    RECT caption{};
    RECT close{}, max{}, min{}, icon{};
    bool hasClose = false, hasMax = false, hasMin = false, hasIcon = false;
};

// All rectangles are relative to the window's top-left corner. Buttons are laid out from right to
// left, starting at W-b-2: close, a 2-pixel gap, maximise, then minimise flush against maximise.
// For example, with W=200, b=4, ch=18 and both size metrics 18, bw=16, bh=14 and top=5. Close is
// {178,5,194,19}, right becomes 176, maximise is {160,5,176,19} and minimise is {144,5,160,19}.
CaptionGeometry Geometry(Wnd* w) {
    CaptionGeometry g;
    int W = w->window.right - w->window.left;
    int b = BorderOf(w);
    int ch =
        (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    // The caption is one pixel shorter than the caption metric. DrawNonClient fills the row left
    // below it as a separator, and NcHitTestDefault counts that row as caption.
    g.caption = RECT{b, b, W - b, b + ch - 1};
    // Buttons are 2 pixels narrower and 4 pixels shorter than the size metrics. The top edge
    // centres them within the caption's ch-1 height.
    int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = GetSystemMetrics(SM_CYSIZE) - 4;
    int top = b + (ch - 1 - bh) / 2;
    int right = W - b - 2;
    if (w->style & WS_SYSMENU) {
        g.hasClose = true;
        g.close = RECT{right - bw, top, right, top + bh};
        right -= bw + 2;
        // Either box style alone creates both the maximise and minimise buttons. DrawNonClient
        // greys out the one whose own style bit is missing.
        if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
            g.hasMax = true;
            g.max = RECT{right - bw, top, right, top + bh};
            g.hasMin = true;
            g.min = RECT{right - 2 * bw, top, right - bw, top + bh};
        }
        // The icon is chosen in this order: the window's small icon, its big icon, the class small
        // icon, then the class icon. DrawNonClient repeats this order when it draws, so the two
        // choices must stay the same.
        HICON icon = w->iconSmall ? w->iconSmall
                     : w->iconBig ? w->iconBig
                     : w->cls     ? (w->cls->iconSm ? w->cls->iconSm : w->cls->icon)
                                  : nullptr;
        // Tool windows and modal-frame dialogs get no caption icon even when one is set. Like the
        // buttons, the icon exists only with WS_SYSMENU.
        if (icon && !(w->exStyle & WS_EX_TOOLWINDOW) && !(w->exStyle & WS_EX_DLGMODALFRAME)) {
            g.hasIcon = true;
            int s = GetSystemMetrics(SM_CXSMICON);
            // The icon is an SM_CXSMICON square, 2 pixels inside the border, centred vertically in
            // the caption.
            g.icon = RECT{b + 2, b + (ch - 1 - s) / 2, b + 2 + s, b + (ch - 1 - s) / 2 + s};
        }
    }
    return g;
}

// kind 0 draws the close glyph, 1 the maximise glyph and any other value the minimise glyph. A
// pressed button gets a sunken edge and its glyph shifts one pixel down and right. A disabled
// button draws its glyph in the grey-text colour.
void DrawCaptionButton(HDC dc, const RECT& r, int kind, bool pressed, bool disabled) {
    // The button rectangle is copied because FillRect and DrawEdge take a non-const pointer.
    RECT e = r;
    FillRect(dc, &e, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &e, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int off = pressed ? 1 : 0;
    int cx = (r.left + r.right) / 2 + off, cy = (r.top + r.bottom) / 2 + off;
    COLORREF c = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    if (kind == 0) {  // close: an X
        // Each step fills one 2x1-pixel rectangle on each diagonal. Seven steps from -3 to 3 give
        // the two strokes of the X: p1 runs from top-left to bottom-right, and p2 from bottom-left
        // to top-right.
        for (int i = -3; i <= 3; ++i) {
            RECT p1{cx + i - 1, cy + i - 1, cx + i + 1, cy + i};
            RECT p2{cx + i - 1, cy - i - 1, cx + i + 1, cy - i};
            HBRUSH b = CreateSolidBrush(c);
            FillRect(dc, &p1, b);
            FillRect(dc, &p2, b);
            DeleteObject(b);
        }
    } else if (kind == 1) {  // maximise: a box
        // A 9x8 frame plus one extra filled row under its top edge gives the box a two-pixel title
        // bar.
        RECT box{cx - 4, cy - 4, cx + 5, cy + 4};
        HBRUSH b = CreateSolidBrush(c);
        FrameRect(dc, &box, b);
        RECT bar{box.left, box.top + 1, box.right, box.top + 2};
        FillRect(dc, &bar, b);
        DeleteObject(b);
    } else {  // minimise: a bar
        // A 6x2 bar sits below the centre of the button.
        RECT bar{cx - 4, cy + 2, cx + 2, cy + 4};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &bar, b);
        DeleteObject(b);
    }
}

// Tracks a pressed caption button until the button is released; true when released over it.
bool TrackButton(Wnd* w, int hit) {
    // This is a modal loop. The window takes the capture, and every message on the thread is
    // pulled. Mouse moves and releases aimed at this window only re-run the hit test; all other
    // messages are translated and dispatched, so the rest of the program keeps running while the
    // button is held.
    HWND h = w->handle;
    SetCapture(h);
    bool inside = true;
    for (;;) {
        MSG m;
        // WM_QUIT is posted again so that the enclosing message loop still sees it and can end.
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            PostQuitMessage(int(m.wParam));
            break;
        }
        // Tracking stops if the window was destroyed, or if another window took the capture during
        // dispatch.
        if (!IsWindow(h) || GetCapture() != h) break;
        if (m.hwnd == h && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
            POINT p = m.pt;
            // m.pt is in screen coordinates, which is what NcHitTestDefault expects. The pointer
            // counts as inside only while the hit code equals the button that was pressed.
            inside = NcHitTestDefault(w, p) == hit;
            if (m.message == WM_LBUTTONUP) break;
            continue;
        }
        // Esc cancels tracking, so the result is false wherever the pointer is.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            inside = false;
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // The capture is released only if this window still holds it, so a capture another window took
    // meanwhile is left alone.
    if (GetCapture() == h) ReleaseCapture();
    return inside && IsWindow(h);
}

}  // namespace

// Paints in window coordinates. The rectangle r shrinks inward as each frame ring is drawn, so the
// caption separator and the client edge land inside the frame. `active` chooses between the active
// and inactive caption and text colours.
void DrawNonClient(Wnd* w, HDC dc, bool active) {
    int W = w->window.right - w->window.left, H = w->window.bottom - w->window.top;
    RECT r{0, 0, W, H};
    int b = BorderOf(w);
    // A thick or dialog frame is a 2-pixel raised edge, followed by face-coloured rings for the
    // rest of the border. For example, with b=4 the loop runs for i=2 and i=3 and adds two
    // one-pixel rings.
    if (w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);  // moves r in by two pixels
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        for (int i = 2; i < b; ++i) {
            FrameRect(dc, &r, face);
            InflateRect(&r, -1, -1);
        }
    } else if (w->style & WS_BORDER) {
        // A plain border is one ring in the window-frame colour.
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (HasCaption(w)) {
        CaptionGeometry g = Geometry(w);
        RECT cap = g.caption;
        // A horizontal gradient between the two caption colours.
        COLORREF c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        COLORREF c2 = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        // The width is at least 1, so the division below cannot divide by zero when the caption
        // has no width.
        int cw = std::max<int>(1, cap.right - cap.left);
        for (int x = cap.left; x < cap.right; ++x) {
            int t = x - cap.left;
            // Each channel is interpolated linearly by t/cw. The first column is exactly c1, and
            // the last is c1 plus (cw-1)/cw of the difference. The int cast keeps the difference
            // signed when c2's channel is smaller. For example, red 0 to 200 over cw=100 gives 100
            // at t=50.
            COLORREF c = RGB(GetRValue(c1) + (int(GetRValue(c2)) - GetRValue(c1)) * t / cw,
                             GetGValue(c1) + (int(GetGValue(c2)) - GetGValue(c1)) * t / cw,
                             GetBValue(c1) + (int(GetBValue(c2)) - GetBValue(c1)) * t / cw);
            RECT col{x, cap.top, x + 1, cap.bottom};
            HBRUSH br = CreateSolidBrush(c);
            FillRect(dc, &col, br);
            DeleteObject(br);
        }
        // This fills the row left free below the caption, which serves as a separator.
        RECT sep{cap.left, cap.bottom, cap.right, cap.bottom + 1};
        FillRect(dc, &sep, GetSysColorBrush(COLOR_BTNFACE));
        // Text starts 3 pixels into the caption, or 2 pixels right of the icon when there is one.
        int textLeft = cap.left + 3;
        if (g.hasIcon) {
            // This is the same choice as in Geometry. When hasIcon is set and the window has
            // neither icon, Geometry must have found a non-null class, so w->cls is only read here
            // when it exists.
            HICON icon = w->iconSmall ? w->iconSmall
                         : w->iconBig ? w->iconBig
                                      : (w->cls->iconSm ? w->cls->iconSm : w->cls->icon);
            DrawIconEx(dc, g.icon.left, g.icon.top, icon, g.icon.right - g.icon.left,
                       g.icon.bottom - g.icon.top, 0, nullptr, DI_NORMAL);
            textLeft = g.icon.right + 2;
        }
        // The text stops 2 pixels before the leftmost button. The minimise test comes last, so it
        // wins when that button exists.
        int textRight = cap.right - 2;
        if (g.hasClose) textRight = g.close.left - 2;
        if (g.hasMin) textRight = g.min.left - 2;
        if (!w->text.empty()) {
            // Creates a bold font with a negative height, which asks for a 12-pixel character
            // height. It is made and deleted on every paint. The DC's font, background mode and
            // text colour are restored afterwards, in reverse order.
            HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
            HGDIOBJ oldFont = SelectObject(dc, font);
            int oldMode = SetBkMode(dc, TRANSPARENT);
            COLORREF oldColor =
                SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            RECT tr{textLeft, cap.top, textRight, cap.bottom};
            DrawTextA(dc, w->text.c_str(), int(w->text.size()), &tr,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            SetTextColor(dc, oldColor);
            SetBkMode(dc, oldMode);
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        // Close is greyed out when the class has CS_NOCLOSE. Maximise and minimise are each greyed
        // out when their own box style is absent, since Geometry creates both when either one is
        // present.
        if (g.hasClose) DrawCaptionButton(dc, g.close, 0, false, w->cls && (w->cls->style & CS_NOCLOSE));
        if (g.hasMax) DrawCaptionButton(dc, g.max, 1, false, !(w->style & WS_MAXIMIZEBOX));
        if (g.hasMin) DrawCaptionButton(dc, g.min, 2, false, !(w->style & WS_MINIMIZEBOX));
        // The client edge starts below the separator row.
        r.top = cap.bottom + 1;
    }
    // The client edge is drawn around whatever r still covers after the frame and caption have
    // been taken off.
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        RECT e{r.left, r.top, r.right, r.bottom};
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    } else if (w->exStyle & WS_EX_STATICEDGE) {
        RECT e{r.left, r.top, r.right, r.bottom};
        DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    // Scroll bar areas are left as plain faces.
    POINT co{w->client.left - w->window.left, w->client.top - w->window.top};
    // Scroll-bar areas are placed from the client rectangle in window coordinates: the vertical
    // bar to the right of the client area, the horizontal bar below it. NcHitTestDefault uses the
    // same arithmetic.
    int cw = w->client.right - w->client.left, chh = w->client.bottom - w->client.top;
    if (w->style & WS_VSCROLL) {
        RECT s{co.x + cw, co.y, co.x + cw + GetSystemMetrics(SM_CXVSCROLL), co.y + chh};
        FillRect(dc, &s, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    if (w->style & WS_HSCROLL) {
        RECT s{co.x, co.y + chh, co.x + cw, co.y + chh + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &s, GetSysColorBrush(COLOR_SCROLLBAR));
    }
    (void)H;
}

// pt is in screen coordinates. The tests run in this order: outside the window gives HTNOWHERE,
// and the client area gives HTCLIENT. Then come the sizing edges, the caption buttons, the system
// menu, the caption and the scroll bars; any other point is HTBORDER.
LRESULT NcHitTestDefault(Wnd* w, POINT pt) {
    RECT wr = WindowRectScreen(w);
    if (!PtInRect(&wr, pt)) return HTNOWHERE;
    RECT cr = ClientRectScreen(w);
    if (PtInRect(&cr, pt)) return HTCLIENT;
    POINT p{pt.x - wr.left, pt.y - wr.top};
    int W = wr.right - wr.left, H = wr.bottom - wr.top;
    int b = BorderOf(w);
    // Sizing codes exist only with WS_THICKFRAME. Corner codes reach SM_CYCAPTION pixels along
    // each edge. For example, with W=300, b=4 and c=18, the point (10,2) is HTTOPLEFT and (150,2)
    // is HTTOP.
    if (w->style & WS_THICKFRAME) {
        int c = GetSystemMetrics(SM_CYCAPTION);
        bool l = p.x < b, r = p.x >= W - b, t = p.y < b, bt = p.y >= H - b;
        if (t) return p.x < c ? HTTOPLEFT : p.x >= W - c ? HTTOPRIGHT : HTTOP;
        if (bt) return p.x < c ? HTBOTTOMLEFT : p.x >= W - c ? HTBOTTOMRIGHT : HTBOTTOM;
        if (l) return p.y < c ? HTTOPLEFT : p.y >= H - c ? HTBOTTOMLEFT : HTLEFT;
        if (r) return p.y < c ? HTTOPRIGHT : p.y >= H - c ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if (HasCaption(w)) {
        CaptionGeometry g = Geometry(w);
        if (g.hasClose && PtInRect(&g.close, p)) return HTCLOSE;
        if (g.hasMax && PtInRect(&g.max, p)) return HTMAXBUTTON;
        if (g.hasMin && PtInRect(&g.min, p)) return HTMINBUTTON;
        // The system-menu zone is the leftmost SM_CXSIZE pixels of the caption, whether or not an
        // icon is drawn there.
        RECT sys{g.caption.left, g.caption.top, g.caption.left + GetSystemMetrics(SM_CXSIZE),
                 g.caption.bottom};
        if ((w->style & WS_SYSMENU) && PtInRect(&sys, p)) return HTSYSMENU;
        RECT cap = g.caption;
        // The caption is extended by one row so that the separator row also counts as caption.
        cap.bottom += 1;
        if (PtInRect(&cap, p)) return HTCAPTION;
    }
    POINT co{w->client.left - w->window.left, w->client.top - w->window.top};
    int cw = w->client.right - w->client.left, chh = w->client.bottom - w->client.top;
    if (w->style & WS_VSCROLL) {
        RECT s{co.x + cw, co.y, co.x + cw + GetSystemMetrics(SM_CXVSCROLL), co.y + chh};
        if (PtInRect(&s, p)) return HTVSCROLL;
    }
    if (w->style & WS_HSCROLL) {
        RECT s{co.x, co.y + chh, co.x + cw, co.y + chh + GetSystemMetrics(SM_CYHSCROLL)};
        if (PtInRect(&s, p)) return HTHSCROLL;
    }
    // Everything else outside the client area ends here, including the client edge and the frame
    // of a window that cannot be resized.
    return HTBORDER;
}

// Moves a top-level with the mouse (and the arrow keys) until the button goes up, Enter is
// pressed or, with Esc, the move is cancelled.
void MoveLoop(Wnd* w, POINT start) {
    // The top-level window is moved even when a child started the move. Its original rectangle is
    // kept so that Esc can restore it. WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE enclose the whole
    // loop.
    w = TopLevelOf(w);
    HWND h = w->handle;
    RECT orig = w->window;
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(h);
    POINT last = start;
    for (;;) {
        MSG m;
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            PostQuitMessage(int(m.wParam));
            break;
        }
        // The window is looked up again for every message, because dispatch may destroy it.
        Wnd* cur = FindRaw(h);
        if (!cur || GetCapture() != h) break;
        // Each mouse message moves the window by the pointer's change since the last position
        // applied, not since the start. For example, going from last=(100,50) to (110,45) moves it
        // by +10 and -5, and last becomes (110,45).
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP || m.message == WM_LBUTTONDOWN) {
            POINT p = m.pt;
            int dx = p.x - last.x, dy = p.y - last.y;
            if (dx || dy) {
                SetWindowPos(h, nullptr, cur->window.left + dx, cur->window.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                last = p;
            }
            // A button release, or another press, applies the final change and ends the move.
            if (m.message != WM_MOUSEMOVE) break;
            continue;
        }
        // Arrow keys move the window 8 pixels without updating last, so the next mouse change is
        // still measured from the pointer.
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            int dx = 0, dy = 0;
            switch (m.wParam) {
                case VK_LEFT:
                    dx = -8;
                    break;
                case VK_RIGHT:
                    dx = 8;
                    break;
                case VK_UP:
                    dy = -8;
                    break;
                case VK_DOWN:
                    dy = 8;
                    break;
                case VK_RETURN:
                    goto done;
                // Esc puts the top-left corner back where it was; the size was never changed.
                case VK_ESCAPE:
                    SetWindowPos(h, nullptr, orig.left, orig.top, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                    goto done;
                default:
                    break;
            }
            if (dx || dy)
                SetWindowPos(h, nullptr, cur->window.left + dx, cur->window.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
done:
    if (GetCapture() == h) ReleaseCapture();
    // WM_EXITSIZEMOVE is sent only if the window still exists.
    if (Wnd* cur = FindRaw(h)) Send(cur, WM_EXITSIZEMOVE, 0, 0);
}

// A caption press moves the window only when the window is itself a top-level, so a press on a
// child's caption does nothing. A native window is first offered to the backend's drag. Buttons
// act only when the press is released over the same button. lParam carries the screen point.
void NcLButtonDown(Wnd* w, WPARAM hit, POINT pt) {
    HWND h = w->handle;
    switch (hit) {
        case HTCAPTION: {
            Wnd* top = TopLevelOf(w);
            if (top != w) return;
            // When the backend runs the drag, the left-button release never arrives here. The
            // button is therefore marked up at once, so the key state does not keep it held.
            if (top->native && GetBackend().BeginMoveDrag(reinterpret_cast<uintptr_t>(h), pt.x, pt.y)) {
                // The window manager moves it; no button release will reach us.
                SetSystemKeyUp(VK_LBUTTON);
                return;
            }
            MoveLoop(w, pt);
            return;
        }
        case HTCLOSE:
            if (TrackButton(w, HTCLOSE)) SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(pt.x, pt.y));
            return;
        case HTMINBUTTON:
            if (TrackButton(w, HTMINBUTTON))
                SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(pt.x, pt.y));
            return;
        case HTMAXBUTTON:
            if (TrackButton(w, HTMAXBUTTON))
                SendMessageA(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                             MAKELPARAM(pt.x, pt.y));
            return;
        case HTSYSMENU:
            // The hit code is added to the command. The WM_SYSCOMMAND handler below masks the low
            // four bits, so this still reaches its SC_MOUSEMENU case.
            SendMessageA(h, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, MAKELPARAM(pt.x, pt.y));
            return;
        default:
            return;
    }
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // A null procedure yields 0. Otherwise the call goes straight through with the arguments
    // unchanged.
    if (!proc) return 0;
    return proc(h, msg, wp, lp);
}

LRESULT WINAPI DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // keep holds the window object alive while the handlers below send messages whose handlers
    // might destroy the window.
    WndPtr keep = Find(h);
    Wnd* w = keep.get();
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_SETTEXT:
            return DefTextMessage(w, msg, wp, lp);

        case WM_NCCALCSIZE: {
            RECT* r = reinterpret_cast<RECT*>(lp);  // rgrc[0] leads NCCALCSIZE_PARAMS too
            // The client rectangle is computed in place from the window rectangle in the first
            // RECT; the result is 0 either way.
            if (r) CalcNcDefault(w, w->style, w->exStyle, *r);
            return 0;
        }
        case WM_NCHITTEST:
            return NcHitTestDefault(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        case WM_NCPAINT:
            // Nothing is drawn when the window has no non-client area, or when it or an ancestor
            // is hidden.
            if (!EqualRect(&w->window, &w->client) && IsVisibleDeep(w)) {
                HDC dc = GetWindowDC(h);
                if (dc) {
                    DrawNonClient(w, dc, w->ncActive);
                    ReleaseDC(h, dc);
                }
            }
            return 0;
        case WM_NCACTIVATE:
            // The state is saved before drawing so that later WM_NCPAINT messages draw the same
            // caption colours. The TRUE result lets the change go ahead.
            w->ncActive = wp != 0;
            if (HasCaption(w) && IsVisibleDeep(w)) {
                HDC dc = GetWindowDC(h);
                if (dc) {
                    DrawNonClient(w, dc, w->ncActive);
                    ReleaseDC(h, dc);
                }
            }
            return TRUE;
        case WM_NCLBUTTONDOWN:
            NcLButtonDown(w, wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        case WM_NCLBUTTONDBLCLK:
            // A double click on the system menu closes the window. A double click on the caption
            // toggles maximise, but only when there is a maximise box.
            if (wp == HTSYSMENU)
                SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, lp);
            else if (wp == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
                SendMessageA(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
            return 0;
        case WM_NCRBUTTONUP:
            // Only top-levels turn a right-button release on the caption or system menu into
            // WM_CONTEXTMENU. The message's screen point is passed on.
            if (!w->parent && (wp == HTCAPTION || wp == HTSYSMENU))
                SendMessageA(h, WM_CONTEXTMENU, WPARAM(h), lp);
            return 0;
        case WM_RBUTTONUP: {
            // The point arrives in client coordinates and is converted to the screen coordinates
            // WM_CONTEXTMENU carries.
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ClientToScreen(h, &p);
            SendMessageA(h, WM_CONTEXTMENU, WPARAM(h), MAKELPARAM(p.x, p.y));
            return 0;
        }
        case WM_CONTEXTMENU:
            // A child passes the request to its parent. A top-level opens its system menu only
            // when the point hits its caption or system-menu area.
            if (w->parent) return SendMessageA(w->parent->handle, WM_CONTEXTMENU, wp, lp);
            {
                POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                LRESULT hit = NcHitTestDefault(w, p);
                if ((hit == HTCAPTION || hit == HTSYSMENU) && (w->style & WS_SYSMENU || HasCaption(w)))
                    SendMessageA(h, WM_SYSCOMMAND, SC_MOUSEMENU, lp);
            }
            return 0;

        case WM_SETFONT:
            // The handle is stored as given. A nonzero LOWORD of lParam also invalidates the whole
            // client area with erasing.
            w->font = reinterpret_cast<HFONT>(wp);
            if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case WM_SETICON: {
            HICON old;
            // Any wParam other than ICON_BIG replaces the small icon. The previous handle of that
            // slot is returned.
            if (wp == ICON_BIG) {
                old = w->iconBig;
                w->iconBig = reinterpret_cast<HICON>(lp);
            } else {
                old = w->iconSmall;
                w->iconSmall = reinterpret_cast<HICON>(lp);
            }
            // For a native top-level, both current icons are converted and handed to the backend.
            // Null icons and failed conversions are left out, so the list may be empty.
            if (!w->parent && w->native) {
                std::vector<IconImage> icons;
                for (HICON i : {w->iconBig, w->iconSmall}) {
                    IconImage img;
                    if (i && gdi::GetIconImage(i, img)) icons.push_back(std::move(img));
                }
                GetBackend().SetIcons(reinterpret_cast<uintptr_t>(h), icons);
            }
            // The frame is repainted only when a caption could show the icon.
            if (HasCaption(w)) RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            if (wp == ICON_BIG) return reinterpret_cast<LRESULT>(w->iconBig);
            if (wp == ICON_SMALL) return reinterpret_cast<LRESULT>(w->iconSmall);
            // Other wParam values fall back to the small icon, then the big icon, then the class
            // small icon.
            return reinterpret_cast<LRESULT>(w->iconSmall ? w->iconSmall
                                             : w->iconBig ? w->iconBig
                                             : w->cls     ? w->cls->iconSm
                                                          : nullptr);
        case WM_QUERYDRAGICON:
            return reinterpret_cast<LRESULT>(w->cls ? w->cls->icon : nullptr);

        case WM_CLOSE:
            DestroyWindow(h);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before matching.
            switch (wp & 0xFFF0) {
                case SC_CLOSE:
                    // CS_NOCLOSE blocks closing through the system command only; a WM_CLOSE sent
                    // directly still destroys the window.
                    if (w->cls && (w->cls->style & CS_NOCLOSE)) return 0;
                    SendMessageA(h, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    ShowWindow(h, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(h, SW_SHOWMAXIMIZED);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(h, SW_RESTORE);
                    return 0;
                case SC_MOVE: {
                    POINT p;
                    // The move starts from the cursor position, or from the window's top-left
                    // corner when the cursor cannot be read.
                    if (!GetCursorPos(&p)) p = POINT{w->window.left, w->window.top};
                    MoveLoop(w, p);
                    return 0;
                }
                case SC_KEYMENU:
                    // Only a space or a zero key opens the system menu, just below the caption and
                    // inside the border. Other mnemonics are ignored.
                    if (lp == ' ' || lp == 0) {
                        Wnd* top = TopLevelOf(w);
                        RECT wr = WindowRectScreen(top);
                        int b = BorderOf(top);
                        TrackSystemMenu(top, POINT{wr.left + b, wr.top + b + GetSystemMetrics(SM_CYCAPTION)},
                                        true);
                    }
                    return 0;
                case SC_MOUSEMENU: {
                    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                    TrackSystemMenu(TopLevelOf(w), p, false);
                    return 0;
                }
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level through SC_CLOSE, so CS_NOCLOSE is respected.
            if ((HIWORD(lp) & KF_ALTDOWN) && wp == VK_F4) {
                Wnd* top = TopLevelOf(w);
                SendMessageA(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSCHAR:
            // Alt+Space climbs to the top-level, which opens its system menu through SC_KEYMENU.
            if (wp == ' ' && (HIWORD(lp) & KF_ALTDOWN)) {
                if (w->parent) return SendMessageA(w->parent->handle, msg, wp, lp);
                SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            }
            return 0;

        case WM_ERASEBKGND:
            return DefEraseBackground(w, reinterpret_cast<HDC>(wp));
        case WM_ICONERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wp);
            // The whole client area of a minimised window's icon is filled with the desktop
            // colour, and 1 reports it as erased.
            RECT rc{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
            if (dc) FillRect(dc, &rc, GetSysColorBrush(COLOR_DESKTOP));
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The update region is validated without drawing, so WM_PAINT is not generated again
            // for it.
            if (BeginPaint(h, &ps)) EndPaint(h, &ps);
            return 0;
        }
        case WM_SETCURSOR:
            // The parent answers first, and a TRUE from it ends the search.
            if (w->parent) {
                if (SendMessageA(w->parent->handle, WM_SETCURSOR, wp, lp)) return TRUE;
            }
            // In this window's own client area, the class cursor is used. Without one the result
            // is FALSE and the cursor is left unchanged.
            if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == h) {
                if (w->cls && w->cls->cursor) {
                    SetCursor(w->cls->cursor);
                    return TRUE;
                }
                return FALSE;
            }
            // HTERROR is negative, so LOWORD is read as short. A disabled hit leaves the cursor
            // unchanged.
            if (short(LOWORD(lp)) == HTERROR) {
                return FALSE;
            }
            // The arrow cursor is created once and cached. It is set for top-levels and for this
            // window's own messages, but TRUE is returned only when wParam names this window.
            if (!w->parent || reinterpret_cast<HWND>(wp) == h) {
                static HCURSOR arrow = nullptr;
                if (!arrow) arrow = gdi::CreateStdCursor(StdCursor::Arrow);
                SetCursor(arrow);
                return reinterpret_cast<HWND>(wp) == h;
            }
            return FALSE;
        case WM_MOUSEACTIVATE:
            // A nonzero answer from the parent is used as it is.
            if (w->parent) {
                LRESULT r = SendMessageA(w->parent->handle, WM_MOUSEACTIVATE, wp, lp);
                if (r) return r;
            }
            return (LOWORD(lp) == HTCAPTION || LOWORD(lp) == HTCLIENT) ? MA_ACTIVATE : MA_ACTIVATE;
        case WM_ACTIVATE:
            // Activation gives the window the focus unless it is minimised.
            if (LOWORD(wp) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(h);
            return 0;
        case WM_WINDOWPOSCHANGED:
            DefWindowPosChanged(w, reinterpret_cast<const WINDOWPOS*>(lp));
            return 0;
        case WM_MOUSEWHEEL:
            if (w->parent) return SendMessageA(w->parent->handle, msg, wp, lp);
            return 0;
        case WM_CANCELMODE:
            // Modes end with the capture, whether the window or one of its children holds it.
            if (IsSelfOrDescendant(S().capture, w)) ReleaseCapture();
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            // Edit and list controls get the window colour, scroll bars their own colour, and all
            // others the 3D face colour. The text is always the window-text colour. The brush
            // returned is a system brush.
            bool white = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
            int back = white ? COLOR_WINDOW : msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_3DFACE;
            if (dc) {
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(back));
            }
            return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
        }
        case WM_SETREDRAW:
            // As documented, redrawing off simply makes the window invisible to painting.
            if (wp) {
                w->style |= WS_VISIBLE;
            } else {
                w->style &= ~WS_VISIBLE;
            }
            return 0;
        case WM_PRINTCLIENT:
        case WM_PRINT:
            return 0;
        default:
            return 0;
    }
}
