// The "ListBox" class, single selection.
//
// Items are strings with an item data value each, kept sorted when the list box has LBS_SORT.
// With WS_VSCROLL the control shows a classic vertical scroll bar in its non-client area, but only
// while the items do not all fit: the bar appears and disappears by recalculating the frame
// (SWP_FRAMECHANGED), so the client area always excludes it. The bar is the control's own: arrows
// repeat on a timer, the page area pages, the thumb drags and the wheel scrolls.
#include "base/ascii.h"
#include "ctl/ctl_common.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace w32::ctl {
namespace {

// Timer for auto-repeat of a pressed arrow or page area.
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat comes after kRepeatDelay ms. WM_TIMER then resets the timer to kRepeatRate ms.
constexpr UINT kRepeatDelay = 400, kRepeatRate = 60;

// Parts of the bar in top-to-bottom order.
enum class Part { None, UpArrow, PageUp, Thumb, PageDown, DownArrow };

struct Item {
    std::string text;
    ULONG_PTR data = 0;
};

struct ListState {
    std::vector<Item> items;
    // Index of the selected item, or -1 for none. top is the index of the first visible row.
    int cur = -1;
    int top = 0;
    int itemHeight = 0;  // 0 until known from the font
    HFONT font = nullptr;
    bool focus = false;
    bool tracking = false;  // mouse selection in progress
    bool barVisible = false;
    Part barPart = Part::None;  // part of the bar being pressed
    int dragOffset = 0;         // pointer offset inside the thumb
};

// Caches the height of a row. It is measured with the font on a memory DC and falls back to 12
// when the DC or the metrics fail. WM_SETFONT resets the cache to 0 so the next call measures
// again. LB_SETITEMHEIGHT overrides it.
int ItemHeight(ListState* st) {
    if (st->itemHeight > 0) return st->itemHeight;
    int h = 12;
    if (HDC hdc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = SelectObject(hdc, FontOrDefault(st->font));
        TEXTMETRICA tm = {};
        if (GetTextMetricsA(hdc, &tm) && tm.tmHeight > 0) h = tm.tmHeight;
        SelectObject(hdc, old);
        DeleteDC(hdc);
    }
    st->itemHeight = h;
    return h;
}

int Count(ListState* st) {
    return (int)st->items.size();
}

int VisibleRows(HWND hwnd, ListState* st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Only whole rows count, and at least one: a client height of 50 with 16-pixel rows gives 3.
    return std::max(1, (int)(rc.bottom / ItemHeight(st)));
}

int MaxTop(HWND hwnd, ListState* st) {
    // The highest top that still fills the view: 10 items with 3 visible give 7.
    return std::max(0, Count(st) - VisibleRows(hwnd, st));
}

int BarWidth() {
    int w = GetSystemMetrics(SM_CXVSCROLL);
    // Falls back to 16 when the system metric is 0.
    return w > 0 ? w : 16;
}

// The scroll bar and its parts in window coordinates.
struct BarGeometry {
    RECT bar, up, down, track, thumb;
};

// Coordinates are relative to the window rectangle's top-left, inside the border. Arrows are
// square unless the bar is shorter than two widths. The thumb length is trackLen * vis / count, at
// least 8: a track of 100 with 3 of 10 rows visible gives 30. Its offset is (100 - 30) * top /
// maxTop, so top 7 of maxTop 7 puts it at 70, flush with the track's end.
BarGeometry Geometry(HWND hwnd, ListState* st) {
    BarGeometry g = {};
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    int b = BorderWidth(hwnd);
    int sbw = BarWidth();
    g.bar = {w - b - sbw, b, w - b, h - b};
    int barH = g.bar.bottom - g.bar.top;
    int arrow = std::min(sbw, barH / 2);
    g.up = {g.bar.left, g.bar.top, g.bar.right, g.bar.top + arrow};
    g.down = {g.bar.left, g.bar.bottom - arrow, g.bar.right, g.bar.bottom};
    g.track = {g.bar.left, g.up.bottom, g.bar.right, g.down.top};
    int trackLen = g.track.bottom - g.track.top;
    int count = Count(st), vis = VisibleRows(hwnd, st), maxTop = MaxTop(hwnd, st);
    if (trackLen <= 0 || count <= vis) {
        // Everything fits, so the thumb has zero length and is not drawn.
        g.thumb = {g.track.left, g.track.top, g.track.right, g.track.top};
        return g;
    }
    int thumbLen = std::max(8, trackLen * vis / count);
    thumbLen = std::min(thumbLen, trackLen);
    int pos = maxTop > 0 ? (trackLen - thumbLen) * st->top / maxTop : 0;
    g.thumb = {g.track.left, g.track.top + pos, g.track.right, g.track.top + pos + thumbLen};
    return g;
}

void UpdateBar(HWND hwnd, ListState* st) {
    // barVisible must change before SetWindowPos, because SWP_FRAMECHANGED sends WM_NCCALCSIZE,
    // which reserves the bar's width from this flag.
    bool want = (Style(hwnd) & WS_VSCROLL) && Count(st) > VisibleRows(hwnd, st);
    if (want != st->barVisible) {
        st->barVisible = want;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (want) {
        // The bar stays, but the count may have changed, so the frame is redrawn for the new
        // thumb.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
}

void SetTop(HWND hwnd, ListState* st, int top) {
    top = std::clamp(top, 0, MaxTop(hwnd, st));
    // An unchanged top repaints nothing.
    if (top == st->top) return;
    st->top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
    // The thumb moves with top, so the non-client bar is redrawn too.
    if (st->barVisible) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void EnsureVisible(HWND hwnd, ListState* st, int index) {
    if (index < 0) return;
    int vis = VisibleRows(hwnd, st);
    // Scrolls only as far as needed: with top 0, 3 visible and index 5, top becomes 3, which makes
    // item 5 the last row.
    if (index < st->top)
        SetTop(hwnd, st, index);
    else if (index >= st->top + vis)
        SetTop(hwnd, st, index - vis + 1);
}

void ItemsChanged(HWND hwnd, ListState* st) {
    // Items were removed or the row height changed, so the old top may now leave empty rows. It is
    // clamped before the bar is re-evaluated.
    st->top = std::clamp(st->top, 0, MaxTop(hwnd, st));
    UpdateBar(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Selects `index` (-1 for none); with `notify`, a change is reported as LBN_SELCHANGE.
void Select(HWND hwnd, ListState* st, int index, bool notify) {
    // EnsureVisible runs even when index is already selected, so reselecting scrolls it into view.
    // With -1 it does nothing.
    if (index < -1 || index >= Count(st)) return;
    EnsureVisible(hwnd, st, index);
    if (index == st->cur) return;
    st->cur = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (notify && (Style(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, LBN_SELCHANGE);
}

int ItemFromPoint(HWND hwnd, ListState* st, int y) {
    // Floor division, so rows above the client area are negative: with 16-pixel rows, y of -1
    // gives -1, and y of -17 gives -2.
    int row = y >= 0 ? y / ItemHeight(st) : -1 - (-y - 1) / ItemHeight(st);
    (void)hwnd;
    return st->top + row;
}

// LB_FINDSTRING(EXACT): searches from the item after `start` round to `start` itself.
int Find(ListState* st, int start, const char* text, bool exact) {
    int n = Count(st);
    if (n == 0 || !text) return LB_ERR;
    // An out-of-range start searches from item 0. With 5 items and start 3, the order is 4, 0, 1,
    // 2, 3.
    if (start < -1 || start >= n) start = -1;
    for (int i = 1; i <= n; ++i) {
        int idx = (start + i) % n;
        const std::string& s = st->items[idx].text;
        if (exact ? w32::AsciiEqualNoCase(s, text) : w32::AsciiStartsWithNoCase(s, text)) return idx;
    }
    return LB_ERR;
}

int SortedPosition(ListState* st, const char* text) {
    // upper_bound puts a new item after equal strings (case-insensitive), so equal strings keep
    // their insertion order.
    auto it = std::upper_bound(st->items.begin(), st->items.end(), text, [](const char* t, const Item& item) {
        return w32::AsciiCompareNoCase(t, item.text) < 0;
    });
    return (int)(it - st->items.begin());
}

int Insert(HWND hwnd, ListState* st, int index, const char* text) {
    Item item;
    item.text = text ? text : "";
    // index must lie in 0..Count. The callers check this.
    st->items.insert(st->items.begin() + index, std::move(item));
    // The selection follows its item: inserting at or before cur moves that item down one slot.
    if (st->cur >= index) ++st->cur;
    ItemsChanged(hwnd, st);
    return index;
}

void DrawArrow(HDC hdc, const RECT& r, bool up, bool enabled) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int i = 0; i < 4; ++i) {
        // Four rows of widths 1, 3, 5 and 7 form a triangle. The up arrow's narrow row is on top,
        // the down arrow's at the bottom.
        int y = up ? cy - 2 + i : cy + 1 - i;
        RECT line = {cx - i, y, cx + i + 1, y + 1};
        FillSolid(hdc, line, color);
    }
}

void PaintBar(HWND hwnd, ListState* st, HDC hdc) {
    BarGeometry g = Geometry(hwnd, st);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    FillSolid(hdc, g.track, GetSysColor(COLOR_3DLIGHT));
    // The pressed page area is darkened between the track end and the thumb.
    if (st->barPart == Part::PageUp) {
        RECT r = {g.track.left, g.track.top, g.track.right, g.thumb.top};
        FillSolid(hdc, r, GetSysColor(COLOR_3DDKSHADOW));
    } else if (st->barPart == Part::PageDown) {
        RECT r = {g.track.left, g.thumb.bottom, g.track.right, g.track.bottom};
        FillSolid(hdc, r, GetSysColor(COLOR_3DDKSHADOW));
    }
    for (int i = 0; i < 2; ++i) {
        RECT r = i == 0 ? g.up : g.down;
        bool pressed = st->barPart == (i == 0 ? Part::UpArrow : Part::DownArrow);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (pressed) {
            FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            // A pressed arrow is drawn flat, with its glyph shifted by 1,1.
            OffsetRect(&r, 1, 1);
        } else {
            DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
        }
        DrawArrow(hdc, r, i == 0, enabled);
    }
    // A zero-length thumb is not drawn.
    if (g.thumb.bottom > g.thumb.top) {
        RECT t = g.thumb;
        FillRect(hdc, &t, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(hdc, &t, EDGE_RAISED, BF_RECT);
    }
}

void NcPaint(HWND hwnd, ListState* st) {
    NcPaintBorder(hwnd);
    if (!st->barVisible) return;
    // The bar lies outside the client area, so it is drawn on the window DC.
    if (HDC hdc = GetWindowDC(hwnd)) {
        PaintBar(hwnd, st, hdc);
        ReleaseDC(hwnd, hdc);
    }
}

void Paint(HWND hwnd, ListState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The background brush comes from CtlColor with WM_CTLCOLORLISTBOX. The text colour is then
    // read back from the DC unless the control is disabled.
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    FillRect(hdc, &rc, br);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
    int h = ItemHeight(st);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    COLORREF text = enabled ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    for (int i = st->top; i < Count(st); ++i) {
        RECT r = {0, (i - st->top) * h, rc.right, (i - st->top + 1) * h};
        // Stops at the first row below the client area.
        if (r.top >= rc.bottom) break;
        bool sel = i == st->cur;
        if (sel) FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        const std::string& s = st->items[i].text;
        RECT tr = r;
        tr.left += 2;
        DrawTextA(hdc, s.c_str(), (int)s.size(), &tr, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
    }
    if (st->focus) {
        // With focus but no selection, the focus rectangle goes on the first item.
        int row = st->cur >= 0 ? st->cur : 0;
        RECT r = {0, (row - st->top) * h, rc.right, (row - st->top + 1) * h};
        if (row >= st->top && r.top < rc.bottom) DrawFocusRect(hdc, &r);
    }
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

// Without LBS_NOINTEGRALHEIGHT the control is shortened to a whole number of items.
void FitIntegralHeight(HWND hwnd, ListState* st) {
    if (Style(hwnd) & LBS_NOINTEGRALHEIGHT) return;
    RECT rc, wr;
    GetClientRect(hwnd, &rc);
    int h = ItemHeight(st);
    // A client height of 50 with 16-pixel rows leaves 2, so the window is made 2 pixels shorter.
    // No change is made when the client is smaller than one row.
    int extra = rc.bottom % h;
    if (extra == 0 || rc.bottom < h) return;
    GetWindowRect(hwnd, &wr);
    SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Part HitBar(HWND hwnd, ListState* st, POINT windowPt) {
    BarGeometry g = Geometry(hwnd, st);
    // The arrows are tested before the track. What lies between the thumb's edges is the thumb.
    if (!PtInRect(&g.bar, windowPt)) return Part::None;
    if (PtInRect(&g.up, windowPt)) return Part::UpArrow;
    if (PtInRect(&g.down, windowPt)) return Part::DownArrow;
    if (windowPt.y < g.thumb.top) return Part::PageUp;
    if (windowPt.y >= g.thumb.bottom) return Part::PageDown;
    return Part::Thumb;
}

POINT ScreenToWindow(HWND hwnd, POINT pt) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // Window coordinates, as Geometry uses them.
    return {pt.x - wr.left, pt.y - wr.top};
}

POINT ClientToWindowPt(HWND hwnd, POINT pt) {
    ClientToScreen(hwnd, &pt);
    return ScreenToWindow(hwnd, pt);
}

// One step of the pressed arrow or page area.
void StepBar(HWND hwnd, ListState* st) {
    // A page step moves a full view, while Page Up and Page Down on the keyboard keep one row of
    // overlap.
    int vis = VisibleRows(hwnd, st);
    switch (st->barPart) {
        case Part::UpArrow:
            SetTop(hwnd, st, st->top - 1);
            break;
        case Part::DownArrow:
            SetTop(hwnd, st, st->top + 1);
            break;
        case Part::PageUp:
            SetTop(hwnd, st, st->top - vis);
            break;
        case Part::PageDown:
            SetTop(hwnd, st, st->top + vis);
            break;
        default:
            break;
    }
}

void DragThumb(HWND hwnd, ListState* st, POINT windowPt) {
    BarGeometry g = Geometry(hwnd, st);
    int trackLen = g.track.bottom - g.track.top;
    int thumbLen = g.thumb.bottom - g.thumb.top;
    int span = trackLen - thumbLen;
    int maxTop = MaxTop(hwnd, st);
    // Nothing to drag when the thumb fills the track or all items fit.
    if (span <= 0 || maxTop <= 0) return;
    int pos = windowPt.y - st->dragOffset - g.track.top;
    // The inverse of Geometry's thumb offset, rounded to the nearest row: with span 70 and maxTop
    // 7, pos 35 gives (245 + 35) / 70 = 4. dragOffset keeps the pointer on the same spot of the
    // thumb, and SetTop clamps positions beyond the track.
    SetTop(hwnd, st, (pos * maxTop + span / 2) / span);
}

void EndBar(HWND hwnd, ListState* st) {
    // Returns early when nothing is pressed, so both button-up and lost capture can call it.
    if (st->barPart == Part::None) return;
    st->barPart = Part::None;
    KillTimer(hwnd, kRepeatTimer);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void KeyDown(HWND hwnd, ListState* st, UINT vk) {
    int n = Count(st);
    if (n == 0) return;
    int vis = VisibleRows(hwnd, st);
    int cur = st->cur;
    int next = cur;
    switch (vk) {
        case VK_UP:
            // With no selection, the first movement key selects item 0, except End.
            next = cur < 0 ? 0 : cur - 1;
            break;
        case VK_DOWN:
            next = cur < 0 ? 0 : cur + 1;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = n - 1;
            break;
        case VK_PRIOR:
            // Page keys move vis - 1 rows: with 5 visible rows, from 2 Page Down goes to 6.
            next = cur < 0 ? 0 : cur - (vis > 1 ? vis - 1 : 1);
            break;
        case VK_NEXT:
            next = cur < 0 ? 0 : cur + (vis > 1 ? vis - 1 : 1);
            break;
        default:
            return;
    }
    // Clamping turns moves past either end into the first or last item.
    next = std::clamp(next, 0, n - 1);
    Select(hwnd, st, next, true);
}

LRESULT ListBoxMessage(HWND hwnd, ListState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            FitIntegralHeight(hwnd, st);
            return 0;
        case WM_NCCALCSIZE:
            // Reserves the bar's width only while it is visible.
            return NcCalcBorder(hwnd, wp, lp, st->barVisible ? BarWidth() : 0);
        case WM_NCPAINT:
            NcPaint(hwnd, st);
            return 0;
        case WM_NCHITTEST: {
            if (st->barVisible) {
                // lp holds screen coordinates.
                POINT pt = ScreenToWindow(hwnd, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
                if (HitBar(hwnd, st, pt) != Part::None) return HTVSCROLL;
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: {
            // Only presses the hit test reported as HTVSCROLL belong to the bar.
            if (wp != HTVSCROLL || !st->barVisible) return DefWindowProcA(hwnd, msg, wp, lp);
            POINT pt = ScreenToWindow(hwnd, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            Part part = HitBar(hwnd, st, pt);
            if (part == Part::None) return 0;
            st->barPart = part;
            if (part == Part::Thumb) {
                st->dragOffset = pt.y - Geometry(hwnd, st).thumb.top;
            } else {
                // One step happens at once. Repeats start after kRepeatDelay.
                StepBar(hwnd, st);
                SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            }
            // Capture routes the following moves and the button-up to this window as client-area
            // messages.
            SetCapture(hwnd);
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return 0;
        }
        case WM_TIMER:
            if (wp == kRepeatTimer) {
                if (st->barPart == Part::None) {
                    KillTimer(hwnd, kRepeatTimer);
                    return 0;
                }
                // Page repeats only while the pointer is still over the page area.
                POINT cur;
                GetCursorPos(&cur);
                Part under = HitBar(hwnd, st, ScreenToWindow(hwnd, cur));
                if (under == st->barPart) StepBar(hwnd, st);
                // After the first tick the interval switches to kRepeatRate. A pointer outside the
                // pressed part pauses the steps without ending the press.
                SetTimer(hwnd, kRepeatTimer, kRepeatRate, nullptr);
                return 0;
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_GETDLGCODE:
            // Arrow keys and characters are kept from dialog navigation, so KeyDown and the prefix
            // search get them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND:
            // Paint fills the whole client area itself.
            return 1;
        case WM_PAINT:
            return PaintWith(hwnd, st, Paint);
        case WM_SIZE:
            st->top = std::clamp(st->top, 0, MaxTop(hwnd, st));
            UpdateBar(hwnd, st);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFONT:
            st->font = (HFONT)wp;
            // The cached height is dropped so the new font is measured. The window may then be
            // shortened to whole rows.
            st->itemHeight = 0;
            FitIntegralHeight(hwnd, st);
            ItemsChanged(hwnd, st);
            // The low word of lp asks for a redraw.
            if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return (LRESULT)st->font;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            // Both the client and the frame are redrawn, since the item text and the arrows turn
            // gray.
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return 0;
        case WM_SETFOCUS:
            st->focus = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParent(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            st->focus = false;
            // Losing focus ends a mouse selection in progress.
            if (st->tracking && GetCapture() == hwnd) ReleaseCapture();
            st->tracking = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            NotifyParent(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;  // destroyed by the parent on the focus notification
            int idx = ItemFromPoint(hwnd, st, GET_Y_LPARAM(lp));
            if (idx >= 0 && idx < Count(st)) Select(hwnd, st, idx, true);
            if (!IsWindow(hwnd)) return 0;  // the parent destroyed us on LBN_SELCHANGE
            // While tracking, moves with the button down change the selection.
            st->tracking = true;
            SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE: {
            // Moves matter only during a press that took capture.
            if (GetCapture() != hwnd) return 0;
            if (st->barPart == Part::Thumb) {
                DragThumb(hwnd, st, ClientToWindowPt(hwnd, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
                return 0;
            }
            if (st->tracking && Count(st) > 0) {
                // Clamping makes a drag above or below the list select the first or last item, and
                // Select scrolls it into view.
                int idx = std::clamp(ItemFromPoint(hwnd, st, GET_Y_LPARAM(lp)), 0, Count(st) - 1);
                Select(hwnd, st, idx, true);
            }
            return 0;
        }
        case WM_LBUTTONUP:
            if (st->barPart != Part::None) {
                EndBar(hwnd, st);
                if (GetCapture() == hwnd) ReleaseCapture();
                return 0;
            }
            if (st->tracking) {
                st->tracking = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // lp is the window that takes capture. Losing it to another window cancels the press.
            if ((HWND)lp != hwnd) {
                st->tracking = false;
                EndBar(hwnd, st);
            }
            return 0;
        case WM_LBUTTONDBLCLK: {
            int idx = ItemFromPoint(hwnd, st, GET_Y_LPARAM(lp));
            if (idx >= 0 && idx < Count(st)) {
                Select(hwnd, st, idx, true);
                if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_DBLCLK);
            }
            return 0;
        }
        case WM_MOUSEWHEEL: {
            int delta = (short)HIWORD(wp);
            // Three rows per notch: a delta of 120 gives -3, scrolling up. A delta of 20 computes
            // to 0 and is raised to one row.
            int lines = -delta * 3 / WHEEL_DELTA;
            if (lines == 0 && delta != 0) lines = delta > 0 ? -1 : 1;
            SetTop(hwnd, st, st->top + lines);
            return 0;
        }
        case WM_KEYDOWN:
            KeyDown(hwnd, st, (UINT)wp);
            return 0;
        case WM_CHAR: {
            // Only printable ASCII. The search starts after the current item, so repeating a
            // letter cycles through the items that begin with it.
            if (wp < 0x20 || wp >= 0x80 || Count(st) == 0) return 0;
            char prefix[2] = {(char)wp, 0};
            int idx = Find(st, st->cur, prefix, false);
            if (idx != LB_ERR) Select(hwnd, st, idx, true);
            return 0;
        }
        case LB_ADDSTRING: {
            const char* text = (const char*)lp;
            // Only LB_ADDSTRING sorts. LB_INSERTSTRING keeps the given index.
            int pos = (Style(hwnd) & LBS_SORT) ? SortedPosition(st, text ? text : "") : Count(st);
            return Insert(hwnd, st, pos, text);
        }
        case LB_INSERTSTRING: {
            int index = (int)wp;
            // -1 appends.
            if (index == -1) index = Count(st);
            if (index < 0 || index > Count(st)) return LB_ERR;
            return Insert(hwnd, st, index, (const char*)lp);
        }
        case LB_DELETESTRING: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st)) return LB_ERR;
            st->items.erase(st->items.begin() + index);
            // Deleting the selected item clears the selection. Deleting an earlier one shifts it
            // up.
            if (st->cur == index)
                st->cur = -1;
            else if (st->cur > index)
                --st->cur;
            ItemsChanged(hwnd, st);
            // Returns the number of items left.
            return Count(st);
        }
        case LB_RESETCONTENT:
            st->items.clear();
            st->cur = -1;
            st->top = 0;
            ItemsChanged(hwnd, st);
            return 0;
        case LB_GETCOUNT:
            return Count(st);
        case LB_GETTEXT: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st) || !lp) return LB_ERR;
            const std::string& s = st->items[index].text;
            std::copy(s.begin(), s.end(), (char*)lp);
            ((char*)lp)[s.size()] = '\0';
            // Returns the length without the terminator.
            return (LRESULT)s.size();
        }
        case LB_GETTEXTLEN: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st)) return LB_ERR;
            return (LRESULT)st->items[index].text.size();
        }
        case LB_SETCURSEL: {
            int index = (int)wp;
            if (index < -1 || index >= Count(st)) return LB_ERR;
            Select(hwnd, st, index, false);
            // -1 clears the selection and still returns LB_ERR.
            return index == -1 ? LB_ERR : index;
        }
        case LB_GETCURSEL:
            return st->cur;
        case LB_GETSEL: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st)) return LB_ERR;
            // Single selection: only cur counts as selected.
            return index == st->cur ? 1 : 0;
        }
        case LB_GETITEMDATA: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st)) return LB_ERR;
            return (LRESULT)st->items[index].data;
        }
        case LB_SETITEMDATA: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st)) return LB_ERR;
            st->items[index].data = (ULONG_PTR)lp;
            return TRUE;
        }
        case LB_FINDSTRING:
            return Find(st, (int)wp, (const char*)lp, false);
        case LB_FINDSTRINGEXACT:
            return Find(st, (int)wp, (const char*)lp, true);
        case LB_SELECTSTRING: {
            int idx = Find(st, (int)wp, (const char*)lp, false);
            if (idx != LB_ERR) Select(hwnd, st, idx, false);
            return idx;
        }
        case LB_GETTOPINDEX:
            return st->top;
        case LB_SETTOPINDEX: {
            int index = (int)wp;
            // 0 is accepted on an empty list.
            if (index < 0 || (index >= Count(st) && index != 0)) return LB_ERR;
            SetTop(hwnd, st, index);
            return 0;
        }
        case LB_GETITEMHEIGHT:
            return ItemHeight(st);
        case LB_SETITEMHEIGHT: {
            int h = LOWORD(lp);
            // The height comes from the low word of lp and must be 1 to 255.
            if (h <= 0 || h > 255) return LB_ERR;
            st->itemHeight = h;
            ItemsChanged(hwnd, st);
            return 0;
        }
        case LB_GETITEMRECT: {
            int index = (int)wp;
            if (index < 0 || index >= Count(st) || !lp) return LB_ERR;
            RECT rc;
            GetClientRect(hwnd, &rc);
            int h = ItemHeight(st);
            RECT* out = (RECT*)lp;
            *out = {0, (index - st->top) * h, rc.right, (index - st->top + 1) * h};
            return 1;
        }
        case LB_ITEMFROMPOINT: {
            RECT rc;
            GetClientRect(hwnd, &rc);
            POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            int idx = ItemFromPoint(hwnd, st, pt.y);
            // The high word is 1 when the point is outside the client or past the items. The low
            // word is clamped to the nearest item.
            bool outside = !PtInRect(&rc, pt) || idx < 0 || idx >= Count(st);
            idx = Count(st) ? std::clamp(idx, 0, Count(st) - 1) : 0;
            return MAKELRESULT(idx, outside ? 1 : 0);
        }
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return RunWithState<ListState>(hwnd, msg, wp, lp, IDC_ARROW, ListBoxMessage);
}

struct Registrar {
    // A static object registers the class at startup. Without CS_DBLCLKS, Windows sends no
    // WM_LBUTTONDBLCLK.
    Registrar() { RegisterControlClass("ListBox", ListBoxProc, CS_DBLCLKS); }
} registrar;

}  // namespace
}  // namespace w32::ctl
