// Paint order and update regions of overlapping sibling windows, with and without
// WS_CLIPSIBLINGS and WS_CLIPCHILDREN: which window paints which rectangle in what order, the
// update rectangles after invalidating the parent, and an ASCII picture of the result (one letter
// a window's colour, sampled every 4 pixels).
#include "trace.h"

using namespace conf;

// The fill colour for each window gets compared against these exact values when pictured, so grey
// here must match the grey that Picture prints as '.'.
static const COLORREF kGrey = RGB(128, 128, 128);

// Picks a window's fill colour by its traced name; any other name, such as "parent" or "top",
// falls back to grey.
static COLORREF ColorOf(HWND h) {
    std::string n = N(h);
    if (n == "red") return RGB(255, 0, 0);
    if (n == "green") return RGB(0, 255, 0);
    if (n == "blue") return RGB(0, 0, 255);
    return kGrey;
}

// Returning 1 for WM_ERASEBKGND without drawing tells the system the background is erased, so the
// class's white brush never shows; only the WM_PAINT fill below reaches the screen.
static LRESULT Handle(HWND h, UINT msg, WPARAM, LPARAM, bool* handled) {
    if (msg == WM_ERASEBKGND) {
        *handled = true;
        return 1;
    }
    if (msg != WM_PAINT) return 0;
    *handled = true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // rcPaint is the bounding box of the update region that BeginPaint clips to, so the trace
    // shows which part of each window actually gets repainted.
    Out("    %s paints (%ld,%ld)-(%ld,%ld) erase=%d", N(h).c_str(), (long)ps.rcPaint.left,
        (long)ps.rcPaint.top, (long)ps.rcPaint.right, (long)ps.rcPaint.bottom, ps.fErase ? 1 : 0);
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH br = CreateSolidBrush(ColorOf(h));
    // The whole client area is filled, but only the clipped update region changes on screen.
    FillRect(dc, &rc, br);
    DeleteObject(br);
    EndPaint(h, &ps);
    return 0;
}

// Rows carry the picture's number and their own, so that every line of the trace is unique.
static void Picture(HWND parent) {
    // Counts pictures across all four scenarios, so the labels run from p1 upward without
    // restarting.
    static int number = 0;
    ++number;
    HDC dc = GetDC(parent);
    // Samples the parent's 120x60 client area every 4 pixels: rows y=2..58 (15 rows) and columns
    // x=2..118 (30 letters); for example, (2,2) lies inside red at (0,0)-(60,40).
    for (int y = 2; y < 60; y += 4) {
        char head[32];
        snprintf(head, sizeof head, "    p%d y%02d |", number, y);
        std::string row = head;
        for (int x = 2; x < 120; x += 4) {
            COLORREF c = GetPixel(dc, x, y);
            // A sample matching none of the four colours, such as white, prints as '?'.
            row += c == RGB(255, 0, 0)   ? 'R'
                   : c == RGB(0, 255, 0) ? 'G'
                   : c == RGB(0, 0, 255) ? 'B'
                   : c == kGrey          ? '.'
                                         : '?';
        }
        Out("%s|", row.c_str());
    }
    ReleaseDC(parent, dc);
}

static void UpdateRects(HWND parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        // bErase is FALSE, so reading the update rectangle sends no WM_ERASEBKGND and leaves the
        // region for the next UpdateWindow.
        BOOL any = GetUpdateRect(c, &r, FALSE);
        if (any)
            Out("    update %s (%ld,%ld)-(%ld,%ld)", N(c).c_str(), (long)r.left, (long)r.top, (long)r.right,
                (long)r.bottom);
        else
            Out("    update %s none", N(c).c_str());
    }
}

// parentClip goes on the parent and childClip on all three children; red (0,0)-(60,40), green
// (30,15)-(90,55) and blue (50,5)-(90,55) all overlap in x 50-60, y 15-40.
static void Scenario(const char* title, DWORD parentClip, DWORD childClip) {
    Out("== %s", title);
    HWND top = Create("top", WS_POPUP | WS_VISIBLE, 40, 40, 160, 100);
    HWND parent = Create("parent", WS_CHILD | WS_VISIBLE | parentClip, 10, 10, 120, 60, top, 1);
    Create("red", WS_CHILD | WS_VISIBLE | childClip, 0, 0, 60, 40, parent, 11);
    HWND green = Create("green", WS_CHILD | WS_VISIBLE | childClip, 30, 15, 60, 40, parent, 12);
    Create("blue", WS_CHILD | WS_VISIBLE | childClip, 50, 5, 40, 50, parent, 13);
    std::string z = "z-order:";
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) z += " " + N(c);
    Out("%s", z.c_str());

    Out("  UpdateWindow(top)");
    UpdateWindow(top);
    Picture(parent);

    Out("  InvalidateRect(green), UpdateWindow(green)");
    // Only green is invalidated; UpdateRects then shows whether its siblings share any of that
    // update.
    InvalidateRect(green, nullptr, TRUE);
    UpdateRects(parent);
    UpdateWindow(green);
    Picture(parent);

    Out("  RedrawWindow(parent, (20,10)-(80,50), RDW_INVALIDATE | RDW_ALLCHILDREN)");
    // Given in the parent's client coordinates; each child's update rectangle is then printed in
    // its own coordinates.
    RECT r = {20, 10, 80, 50};
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    UpdateRects(parent);
    Out("  UpdateWindow(parent)");
    UpdateWindow(parent);
    Picture(parent);

    Out("  RedrawWindow(parent, RDW_INVALIDATE) without its children");
    // Neither RDW_ALLCHILDREN nor RDW_NOCHILDREN is given, so the update rectangles printed next
    // show whether the children are included under each clipping style.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE);
    UpdateRects(parent);
    UpdateWindow(parent);
    Picture(parent);

    Out("  SetWindowPos(green, HWND_TOP)");
    // Raises green to the top of its siblings without moving or resizing it, so any repaint comes
    // from the change in z-order alone.
    SetWindowPos(green, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateRects(parent);
    UpdateWindow(top);
    Picture(parent);
    // Destroying top also destroys parent and its children, so each scenario starts from a fresh
    // set of windows.
    DestroyWindow(top);
}

int main() {
    Watchdog();
    RegisterTracedClass();
    TheHandler() = Handle;
    // An empty filter traces no messages, so the output is just this program's own lines.
    SetFilter({});
    Scenario("no clipping styles", 0, 0);
    Scenario("children with WS_CLIPSIBLINGS", 0, WS_CLIPSIBLINGS);
    Scenario("parent with WS_CLIPCHILDREN, children with WS_CLIPSIBLINGS", WS_CLIPCHILDREN, WS_CLIPSIBLINGS);
    Scenario("parent with WS_CLIPCHILDREN", WS_CLIPCHILDREN, 0);
    return 0;
}
