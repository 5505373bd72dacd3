// Popup menus and the system menu.
//
// A menu is a list of items behind an HMENU. TrackPopupMenuEx shows it as a topmost "#32768"
// popup that never takes the activation, and runs its own modal loop with the pointer captured:
// the arrows move the highlight, Enter or a '&' mnemonic chooses, Esc or a click outside
// cancels. The system menu is each window's own copy of the platform's Chinese menu.
#include "base/ascii.h"
#include "user/user_internal.h"

#include <algorithm>
#include <cctype>

namespace w32::user {
namespace {

// One menu entry. MakeItem keeps only the gray, disabled, checked, separator, popup and default
// bits in flags; for a popup item, sub and id both hold the child menu's handle value.
struct Item {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU sub = nullptr;
};
// The items in display order, as laid out and painted top to bottom. popup records whether
// CreatePopupMenu or CreateMenu made the menu; nothing here reads it afterwards.
struct Menu {
    std::vector<Item> items;
    bool popup = true;
};

// Registry of every live menu, keyed by its handle value and owning the Menu through unique_ptr.
// It is a function-local static, so it exists on first use.
std::map<uintptr_t, std::unique_ptr<Menu>>& Menus() {
    static std::map<uintptr_t, std::unique_ptr<Menu>> menus;
    return menus;
}
// Handle counter, bumped by 4 before each use: the first menu is 0x20004, the next 0x20008. Values
// are never handed out twice, even after DestroyMenu.
uintptr_t g_nextMenu = 0x20000;

// Turns a handle into its Menu, or sets ERROR_INVALID_MENU_HANDLE and returns null. The pointer
// stays valid only until DestroyMenu erases that entry.
Menu* M(HMENU h) {
    auto it = Menus().find(reinterpret_cast<uintptr_t>(h));
    if (it == Menus().end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

// Registers a new, empty menu and hands out the counter value as its HMENU.
HMENU NewMenu(bool popup) {
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    uintptr_t id = g_nextMenu += 4;
    Menus()[id] = std::move(m);
    return reinterpret_cast<HMENU>(id);
}

// The position of an item by command (searching submenus) or by position.
Item* Locate(HMENU h, UINT which, UINT flags, Menu** owner = nullptr, size_t* index = nullptr) {
    // With MF_BYPOSITION only this menu's own list is indexed. By command the search is
    // depth-first and descends into each submenu before the later siblings. The first match wins,
    // and owner and index name the menu that directly holds the item, so callers can insert or
    // erase there. Separators and popup items themselves never match a command.
    Menu* m = M(h);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (which >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        if (index) *index = which;
        return &m->items[which];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& it = m->items[i];
        if (it.sub) {
            if (Item* r = Locate(it.sub, which, flags, owner, index)) return r;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == which) {
            if (owner) *owner = m;
            if (index) *index = i;
            return &it;
        }
    }
    return nullptr;
}

// MF_STRING and MF_ENABLED are zero, so they survive as "no bits"; MF_BYPOSITION and any other bit
// are dropped. Text is copied only from a real string pointer: separators and IS_INTRESOURCE
// values leave it empty.
Item MakeItem(UINT flags, UINT_PTR id, LPCSTR text) {
    Item it;
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_DEFAULT);
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(id);
        it.id = id;
    } else {
        it.id = id;
    }
    if (!(flags & MF_SEPARATOR) && text && !IS_INTRESOURCE(text)) it.text = text;
    return it;
}

// --- Tracking.

struct Track {
    // State of one open popup level. It lives on RunMenu's stack, and the popup window's
    // GWLP_USERDATA points at it while the loop runs.
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND wnd = nullptr;
    // Index of the highlighted item; -1 means none.
    int hot = -1;
    bool done = false;
    // Meaningful only when choseAny is true, because 0 is a possible command id.
    UINT_PTR chosen = 0;
    bool choseAny = false;
    std::vector<RECT> rects;  // item rectangles in client coordinates
    int width = 0, height = 0;
    UINT flags = 0;
    bool cancelAll = false;  // a submenu closed the whole chain
};

// Declared ahead because OpenSub runs a nested RunMenu for each submenu level.
UINT_PTR RunMenu(HMENU menu, UINT flags, int x, int y, HWND owner, bool keyboard, bool& chose,
                 bool system = false, bool* cancelAll = nullptr, bool nested = false);

// Pixel sizes: an item row is 18 high, a separator 8, and the frame padding 3.
const int kItemH = 18, kSepH = 8, kPad = 3;

HFONT MenuFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures every label with the GUI font in a memory DC. Text before '\t' is the label and text
// after it is the accelerator column. Example: with no label wider than the 60 minimum and no
// accelerators, the width is 6+20+60+16 = 102; a 40-pixel accelerator adds 60, giving 162. Rows
// stack from y=3: an item takes 3..21, and a following separator 21..29.
void Layout(Track& t) {
    Menu* m = M(t.menu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int maxText = 60, maxAccel = 0;
    for (const Item& it : m->items) {
        if (it.flags & MF_SEPARATOR) continue;
        std::string label = it.text, accel;
        size_t tab = label.find('\t');
        if (tab != std::string::npos) {
            accel = label.substr(tab + 1);
            label.resize(tab);
        }
        std::string shown;
        for (size_t i = 0; i < label.size(); ++i)
            if (label[i] != '&' || (i + 1 < label.size() && label[i + 1] == '&' && ++i)) shown += label[i];
        SIZE s{};
        GetTextExtentPoint32A(dc, shown.c_str(), int(shown.size()), &s);
        maxText = std::max<int>(maxText, s.cx);
        if (!accel.empty()) {
            GetTextExtentPoint32A(dc, accel.c_str(), int(accel.size()), &s);
            maxAccel = std::max<int>(maxAccel, s.cx);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    t.width = kPad * 2 + 20 + maxText + (maxAccel ? maxAccel + 20 : 0) + 16;
    int y = kPad;
    t.rects.clear();
    for (const Item& it : m->items) {
        int h = (it.flags & MF_SEPARATOR) ? kSepH : kItemH;
        t.rects.push_back(RECT{kPad, y, t.width - kPad, y + h});
        y += h;
    }
    t.height = y + kPad;
}

// Only separators are unselectable, so disabled items can still be highlighted; Enabled is what
// gates choosing.
bool Selectable(const Item& it) {
    return !(it.flags & MF_SEPARATOR);
}
bool Enabled(const Item& it) {
    return !(it.flags & (MF_GRAYED | MF_DISABLED));
}

// Indexes t.rects by item index, so Layout must have run for the current item list. A disabled
// item that is not hot is drawn embossed: highlight colour offset by one pixel, then gray text on
// top.
void Paint(HWND h, Track& t) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc) return;
    RECT all{0, 0, t.width, t.height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    Menu* m = M(t.menu);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        RECT r = t.rects[i];
        if (it.flags & MF_SEPARATOR) {
            // Two one-pixel lines at the row's middle, shadow above highlight, give the etched
            // look.
            RECT a{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2};
            RECT b{a.left, a.bottom, a.right, a.bottom + 1};
            FillRect(dc, &a, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &b, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool hot = int(i) == t.hot;
        if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        std::string label = it.text, accel;
        size_t tab = label.find('\t');
        if (tab != std::string::npos) {
            accel = label.substr(tab + 1);
            label.resize(tab);
        }
        // Leaves 20 pixels on the left for the check mark and 16 on the right. DrawTextA runs
        // without DT_NOPREFIX, so '&' is drawn as an underline here rather than stripped as in
        // Layout.
        RECT tr{r.left + 20, r.top, r.right - 16, r.bottom};
        auto text = [&](COLORREF c, int dx) {
            SetTextColor(dc, c);
            RECT x = tr;
            OffsetRect(&x, dx, dx);
            DrawTextA(dc, label.c_str(), int(label.size()), &x, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (!accel.empty())
                DrawTextA(dc, accel.c_str(), int(accel.size()), &x, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        };
        if (!Enabled(it)) {
            if (!hot) text(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
            text(GetSysColor(COLOR_GRAYTEXT), 0);
        } else {
            text(GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
        }
        if (it.flags & MF_CHECKED) {
            // A check mark: two short strokes.
            HBRUSH b = CreateSolidBrush(GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            // A 3-step falling stroke, then a 4-step rising one, each step a 1×3 pixel block.
            int cx = r.left + 6, cy = (r.top + r.bottom) / 2;
            for (int k = 0; k < 3; ++k) {
                RECT p{cx + k, cy - 1 + k, cx + k + 1, cy + 2 + k};
                FillRect(dc, &p, b);
            }
            for (int k = 0; k < 4; ++k) {
                RECT p{cx + 3 + k, cy + 1 - k, cx + 4 + k, cy + 4 - k};
                FillRect(dc, &p, b);
            }
            DeleteObject(b);
        }
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    EndPaint(h, &ps);
}

// The Track pointer is null before RunMenu stores it and after RunMenu clears it; painting then
// falls through to DefWindowProcA. Background erasing is skipped because Paint fills the whole
// window. MA_NOACTIVATE keeps the owner active when the popup is clicked, and HTCLIENT makes the
// border count as client area for the mouse.
LRESULT CALLBACK MenuProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* t = reinterpret_cast<Track*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    switch (msg) {
        case WM_PAINT:
            if (t) {
                Paint(h, *t);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_NCHITTEST:
            return HTCLIENT;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// A static object registers the "#32768" class during static initialization, before any menu can
// be tracked.
struct MenuClassRegistrar {
    MenuClassRegistrar() {
        WNDCLASSA wc{};
        wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
        wc.lpfnWndProc = MenuProc;
        wc.lpszClassName = "#32768";
        RegisterClassA(&wc);
    }
} g_menuClass;

// Does nothing when the index is unchanged. Otherwise it repaints the whole popup and tells the
// owner by WM_MENUSELECT: item id in the low word, item flags in the high word, menu handle in
// lParam. No message is sent for -1.
void SetHot(Track& t, int i) {
    if (i == t.hot) return;
    t.hot = i;
    InvalidateRect(t.wnd, nullptr, FALSE);
    Menu* m = M(t.menu);
    if (m && i >= 0 && size_t(i) < m->items.size() && IsWindow(t.owner))
        SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(m->items[size_t(i)].id, m->items[size_t(i)].flags),
                     reinterpret_cast<LPARAM>(t.menu));
}

// Takes client coordinates and returns the first row containing the point, separators included; -1
// when the point is in the padding or outside.
int ItemAt(const Track& t, POINT client) {
    for (size_t i = 0; i < t.rects.size(); ++i)
        if (PtInRect(&t.rects[i], client)) return int(i);
    return -1;
}

// Moves the highlight with wrap-around, skipping separators only. From -1 it starts at the first
// item going down, or the last going up. Example: with 4 items, hot=3 and dir=+1 gives (3+1+4)%4 =
// 0, and hot=0 with dir=-1 gives 3. At most n tries are made, so a menu of only separators leaves
// the highlight alone.
void Step(Track& t, int dir) {
    Menu* m = M(t.menu);
    int n = int(m->items.size());
    if (!n) return;
    int i = t.hot;
    for (int k = 0; k < n; ++k) {
        i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (Selectable(m->items[size_t(i)])) {
            SetHot(t, i);
            return;
        }
    }
}

// Opens the submenu of item i beside it; a choice there ends this menu too.
void OpenSub(Track& t, int i, bool keyboard) {
    // The submenu opens at the item's right edge in screen coordinates, raised by kPad so its
    // first row lines up with this row. Alignment flags are stripped so it always starts at that
    // point. The nested RunMenu holds the capture until it returns. If it closed with Esc or Left,
    // capture must come back here, or this loop would end at its GetCapture check.
    Menu* m = M(t.menu);
    const Item& it = m->items[size_t(i)];
    if (!it.sub || !Enabled(it)) return;
    RECT wr;
    GetWindowRect(t.wnd, &wr);
    bool chose = false, all = false;
    UINT_PTR id =
        RunMenu(it.sub, t.flags & ~(TPM_RIGHTALIGN | TPM_CENTERALIGN | TPM_BOTTOMALIGN | TPM_VCENTERALIGN),
                wr.left + t.rects[size_t(i)].right, wr.top + t.rects[size_t(i)].top - kPad, t.owner, keyboard,
                chose, false, &all, true);
    if (chose) {
        t.chosen = id;
        t.choseAny = true;
        t.done = true;
    } else if (all) {
        t.cancelAll = true;
        t.done = true;
    } else if (IsWindow(t.wnd)) {
        SetCapture(t.wnd);
    }
}

// An item with a submenu opens it instead of being chosen. Separators, disabled items and
// out-of-range indexes (such as Enter with nothing hot, i = -1) do nothing.
void Choose(Track& t, int i, bool keyboard = false) {
    Menu* m = M(t.menu);
    if (!m || i < 0 || size_t(i) >= m->items.size()) return;
    const Item& it = m->items[size_t(i)];
    if (it.sub) {
        OpenSub(t, i, keyboard);
        return;
    }
    if (!Selectable(it) || !Enabled(it)) return;
    t.chosen = it.id;
    t.choseAny = true;
    t.done = true;
}

// chose is cleared first so every early return reports no choice. Only the outermost level sends
// WM_ENTERMENULOOP. WM_INITMENUPOPUP lets the owner change the items before Layout measures them,
// and the menu is looked up again because the owner may have destroyed it.
UINT_PTR RunMenu(HMENU menu, UINT flags, int x, int y, HWND owner, bool keyboard, bool& chose, bool system,
                 bool* cancelAll, bool nested) {
    chose = false;
    if (!M(menu) || !IsWindow(owner)) return 0;
    Track t;
    t.menu = menu;
    t.owner = owner;
    t.flags = flags;
    if (!nested) SendMessageA(owner, WM_ENTERMENULOOP, 0, 0);
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, system ? 1 : 0));
    if (!M(menu)) return 0;
    Layout(t);
    if (flags & TPM_RIGHTALIGN)
        x -= t.width;
    else if (flags & TPM_CENTERALIGN)
        x -= t.width / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= t.height;
    else if (flags & TPM_VCENTERALIGN)
        y -= t.height / 2;
    // Alignment shifts the anchor, then clamping keeps the popup on the primary screen. Example:
    // width 102 with TPM_RIGHTALIGN at x=1000 gives 898; a left-aligned x=990 on a 1024-wide
    // screen is clamped to 922.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    x = std::clamp(x, 0, std::max(0, sw - t.width));
    y = std::clamp(y, 0, std::max(0, sh - t.height));
    t.wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP, x, y,
                            t.width, t.height, owner, nullptr, nullptr, nullptr);
    if (!t.wnd) return 0;
    // Points the window at this stack Track. It is cleared before DestroyWindow, so MenuProc never
    // reads it after RunMenu returns.
    SetWindowLongPtrA(t.wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&t));
    ShowWindow(t.wnd, SW_SHOWNA);
    // A menu opened from the keyboard starts with its first selectable item highlighted.
    if (keyboard) Step(t, 1);
    SetCapture(t.wnd);
    // A button-up chooses only after a button-down in this popup, or after the pointer has left
    // the spot where the menu opened. This keeps the release of the click that opened the menu
    // from choosing whatever lies under it.
    bool sawDown = false, moved = false;
    POINT start;
    GetCursorPos(&start);
    while (!t.done) {
        MSG m;
        // On WM_QUIT the menu closes and the quit is posted again, so the caller's own loop still
        // sees it.
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            PostQuitMessage(int(m.wParam));
            break;
        }
        // Dispatching inside the loop can destroy the popup, the owner or the menu; any of those
        // ends tracking.
        if (!IsWindow(t.wnd) || !IsWindow(owner) || !M(menu)) break;
        if (GetCapture() != t.wnd) break;  // someone took the mouse: the menu closes
        switch (m.message) {
            // Capture routes every move here, in popup client coordinates. Over a separator the
            // highlight stays as it is. Outside the rows it is cleared only for menus opened by
            // mouse; keyboard-opened menus keep it.
            case WM_MOUSEMOVE: {
                POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                if (m.pt.x != start.x || m.pt.y != start.y) moved = true;
                int i = ItemAt(t, p);
                if (i >= 0 && Selectable(M(menu)->items[size_t(i)]))
                    SetHot(t, i);
                else if (i < 0 && !keyboard)
                    SetHot(t, -1);
                continue;
            }
            // A press inside only records sawDown; the choice waits for the release.
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK: {
                POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                RECT r{0, 0, t.width, t.height};
                if (!PtInRect(&r, p)) {
                    t.done = true;  // a click outside closes the menu (and the menus it came from)
                    t.cancelAll = true;
                }
                sawDown = true;
                continue;
            }
            case WM_LBUTTONUP:
            case WM_RBUTTONUP: {
                POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                int i = ItemAt(t, p);
                if (i >= 0 && (sawDown || moved)) Choose(t, i);
                continue;
            }
            // Navigation keys are consumed, never dispatched. Esc and Left close just this level
            // (Left only when nested), returning to the parent's loop. Alt and F10 close the whole
            // chain. Other keys are translated so their WM_CHAR reaches the mnemonic search.
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                switch (m.wParam) {
                    case VK_UP:
                        Step(t, -1);
                        continue;
                    case VK_DOWN:
                        Step(t, 1);
                        continue;
                    case VK_RETURN:
                        Choose(t, t.hot, true);
                        continue;
                    case VK_RIGHT:
                        if (t.hot >= 0 && M(menu)->items[size_t(t.hot)].sub) Choose(t, t.hot, true);
                        continue;
                    case VK_LEFT:
                        if (nested) t.done = true;
                        continue;
                    case VK_ESCAPE:
                        t.done = true;
                        continue;
                    case VK_MENU:
                    case VK_F10:
                        t.done = true;
                        t.cancelAll = true;
                        continue;
                    default:
                        TranslateMessage(&m);
                        continue;
                }
            case WM_KEYUP:
            case WM_SYSKEYUP:
                continue;
            case WM_CHAR:
            case WM_SYSCHAR: {
                // The mnemonic is the character after the first '&' that is not part of "&&",
                // compared through AsciiLower on both sides, so "E&xit" answers to 'x' or 'X'. The
                // first matching item wins and is highlighted. Choosing it opens its submenu if it
                // has one; a disabled match stays highlighted but is not chosen.
                Menu* mm = M(menu);
                char c = AsciiLower(char(m.wParam & 0xFF));
                for (size_t i = 0; i < mm->items.size(); ++i) {
                    const std::string& s = mm->items[i].text;
                    size_t amp = s.find('&');
                    while (amp != std::string::npos && amp + 1 < s.size() && s[amp + 1] == '&')
                        amp = s.find('&', amp + 2);
                    if (amp != std::string::npos && amp + 1 < s.size() && AsciiLower(s[amp + 1]) == c) {
                        SetHot(t, int(i));
                        Choose(t, int(i), true);
                        break;
                    }
                }
                continue;
            }
            // All other messages, such as timers and painting of other windows, are dispatched
            // normally.
            default:
                break;
        }
        DispatchMessageA(&m);
    }
    if (GetCapture() == t.wnd) ReleaseCapture();
    if (IsWindow(t.wnd)) {
        SetWindowLongPtrA(t.wnd, GWLP_USERDATA, 0);
        DestroyWindow(t.wnd);
    }
    // Lets the parent level's OpenSub know whether to close as well.
    if (cancelAll) *cancelAll = t.cancelAll;
    if (IsWindow(owner)) {
        // Each level sends its own WM_UNINITMENUPOPUP; only the outermost sends WM_EXITMENULOOP.
        SendMessageA(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     MAKELPARAM(0, system ? 0x2000 : 0));
        if (!nested) SendMessageA(owner, WM_EXITMENULOOP, 0, 0);
    }
    // choseAny, not chosen, says whether a command was picked, since a command id may be zero.
    chose = t.choseAny;
    return t.chosen;
}

}  // namespace

// Frees the window's system menu; GetSystemMenu builds a fresh one on next use.
void DestroySystemMenuOf(Wnd* w) {
    if (w->sysMenu) {
        DestroyMenu(w->sysMenu);
        w->sysMenu = nullptr;
    }
}

// Refreshes item states from the window style before showing. Restore is enabled only when
// minimized or maximized, Move only when neither, Minimize when the window has WS_MINIMIZEBOX and
// is not already minimized, and Close is grayed for a CS_NOCLOSE class. The WM_INITMENU handler
// may destroy the window, hence the check. A choice is delivered synchronously as WM_SYSCOMMAND
// carrying pt.
void TrackSystemMenu(Wnd* w, POINT pt, bool byKeyboard) {
    HWND h = w->handle;
    HMENU menu = GetSystemMenu(h, FALSE);
    if (!menu) return;
    bool minimized = (w->style & WS_MINIMIZE) != 0, maximized = (w->style & WS_MAXIMIZE) != 0;
    EnableMenuItem(menu, SC_RESTORE, (minimized || maximized) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MOVE, (minimized || maximized) ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, SC_MINIMIZE, ((w->style & WS_MINIMIZEBOX) && !minimized) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_CLOSE, (w->cls && (w->cls->style & CS_NOCLOSE)) ? MF_GRAYED : MF_ENABLED);
    SendMessageA(h, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    if (!IsWindow(h)) return;
    bool chose;
    UINT_PTR cmd = RunMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, pt.x, pt.y, h, byKeyboard, chose, true);
    if (chose && IsWindow(h)) SendMessageA(h, WM_SYSCOMMAND, cmd, MAKELPARAM(pt.x, pt.y));
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

HMENU WINAPI CreateMenu() {
    return NewMenu(false);
}
HMENU WINAPI CreatePopupMenu() {
    return NewMenu(true);
}

// Reports only whether the handle is registered; it does not set the last error.
BOOL WINAPI IsMenu(HMENU h) {
    return Menus().count(reinterpret_cast<uintptr_t>(h)) != 0;
}

// Takes ownership out of the map before erasing, so the Menu outlives the walk over its items.
// Submenus are destroyed recursively; one already gone just fails and sets the last error.
BOOL WINAPI DestroyMenu(HMENU h) {
    auto it = Menus().find(reinterpret_cast<uintptr_t>(h));
    if (it == Menus().end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    std::unique_ptr<Menu> m = std::move(it->second);
    Menus().erase(it);
    for (const Item& i : m->items)
        if (i.sub) DestroyMenu(i.sub);
    return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
    Menu* m = M(h);
    if (!m) return FALSE;
    m->items.push_back(MakeItem(flags, id, text));
    return TRUE;
}

// By command, a pos of -1 appends. By position, the index is clamped, so pos 10 in a 3-item menu
// appends at 3. Otherwise the new item goes before the found one, inside whichever submenu holds
// it.
BOOL WINAPI InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
    Menu* m = M(h);
    if (!m) return FALSE;
    if (!(flags & MF_BYPOSITION) && pos == UINT(-1)) return AppendMenuA(h, flags, id, text);
    Menu* owner = m;
    size_t index = m->items.size();
    if (flags & MF_BYPOSITION) {
        index = std::min<size_t>(pos, m->items.size());
    } else if (!Locate(h, pos, flags, &owner, &index)) {
        return FALSE;
    }
    owner->items.insert(owner->items.begin() + long(index), MakeItem(flags & ~MF_BYPOSITION, id, text));
    return TRUE;
}

// The item is rebuilt from the new arguments alone; none of the old item is kept.
BOOL WINAPI ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
    Item* it = Locate(h, pos, flags);
    if (!it) return FALSE;
    *it = MakeItem(flags & ~MF_BYPOSITION, id, text);
    return TRUE;
}

// Detaches the item only; a submenu it pointed to stays registered and alive.
BOOL WINAPI RemoveMenu(HMENU h, UINT pos, UINT flags) {
    Menu* owner = nullptr;
    size_t index = 0;
    if (!Locate(h, pos, flags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + long(index));
    return TRUE;
}

// sub is copied before erase because erase invalidates it.
BOOL WINAPI DeleteMenu(HMENU h, UINT pos, UINT flags) {
    Menu* owner = nullptr;
    size_t index = 0;
    Item* it = Locate(h, pos, flags, &owner, &index);
    if (!it) return FALSE;
    HMENU sub = it->sub;
    owner->items.erase(owner->items.begin() + long(index));
    if (sub) DestroyMenu(sub);
    return TRUE;
}

// MF_BYPOSITION in enable picks the lookup mode. The return value is the previous gray and
// disabled bits, or -1 when no item is found; MF_ENABLED clears both bits.
BOOL WINAPI EnableMenuItem(HMENU h, UINT which, UINT enable) {
    Item* it = Locate(h, which, enable);
    if (!it) return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return BOOL(old);
}

// Returns the previous MF_CHECKED bit, or -1 when no item is found.
DWORD WINAPI CheckMenuItem(HMENU h, UINT which, UINT check) {
    Item* it = Locate(h, which, check);
    if (!it) return DWORD(-1);
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

int WINAPI GetMenuItemCount(HMENU h) {
    Menu* m = M(h);
    return m ? int(m->items.size()) : -1;
}

// Returns -1 for a popup item or a bad position, and 0 for a separator.
UINT WINAPI GetMenuItemID(HMENU h, int pos) {
    Menu* m = M(h);
    if (!m || pos < 0 || size_t(pos) >= m->items.size()) return UINT(-1);
    const Item& it = m->items[size_t(pos)];
    if (it.sub) return UINT(-1);
    return (it.flags & MF_SEPARATOR) ? 0 : UINT(it.id);
}

HMENU WINAPI GetSubMenu(HMENU h, int pos) {
    Menu* m = M(h);
    if (!m || pos < 0 || size_t(pos) >= m->items.size()) return nullptr;
    return m->items[size_t(pos)].sub;
}

// With no buffer, returns the full length. Otherwise it copies at most max-1 characters and
// terminates: "Open" with max 3 gives "Op" and returns 2.
int WINAPI GetMenuStringA(HMENU h, UINT which, LPSTR buf, int max, UINT flags) {
    Item* it = Locate(h, which, flags);
    if (!it) return 0;
    if (!buf || max <= 0) return int(it->text.size());
    size_t n = std::min(it->text.size(), size_t(max - 1));
    std::copy_n(it->text.data(), n, buf);
    buf[n] = 0;
    return int(n);
}

// For a popup item, the submenu's item count goes in bits 8 and up: 5 items gives 0x500, plus the
// low flag byte and MF_POPUP.
UINT WINAPI GetMenuState(HMENU h, UINT which, UINT flags) {
    Item* it = Locate(h, which, flags);
    if (!it) return UINT(-1);
    if (it->sub) {
        Menu* s = M(it->sub);
        return (UINT(s ? s->items.size() : 0) << 8) | (it->flags & 0xFF) | MF_POPUP;
    }
    return it->flags;
}

// With TPM_RETURNCMD the command id (or 0) is returned and nothing is posted. Otherwise the choice
// is posted as WM_COMMAND unless TPM_NONOTIFY is set, and TRUE means something was chosen.
BOOL WINAPI TrackPopupMenuEx(HMENU h, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!M(h) || !IsWindow(owner)) {
        SetLastError(!M(h) ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool chose;
    UINT_PTR cmd = RunMenu(h, flags, x, y, owner, false, chose);
    if (flags & TPM_RETURNCMD) return chose ? BOOL(cmd) : 0;
    if (chose && !(flags & TPM_NONOTIFY) && IsWindow(owner))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
    return chose ? TRUE : FALSE;
}

// The reserved argument and the rectangle are dropped.
BOOL WINAPI TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(h, flags, x, y, owner, nullptr);
}

// Acts on the top-level ancestor, so child windows share its menu. Revert destroys the menu and
// returns null, and the next call rebuilds it lazily with Restore, Move, Minimize, a separator and
// Close, each carrying a '&' mnemonic.
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
    Wnd* w = FindRaw(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    w = TopLevelOf(w);
    if (revert) {
        DestroySystemMenuOf(w);
        return nullptr;
    }
    if (!w->sysMenu) {
        HMENU m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, SC_RESTORE, "还原(&R)");
        AppendMenuA(m, MF_STRING, SC_MOVE, "移动(&M)");
        AppendMenuA(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING, SC_CLOSE, "关闭(&C)");
        w->sysMenu = m;
    }
    return w->sysMenu;
}
