// Input: backend events become window messages. Non-input events (configure, focus, close,
// expose) are handled as they are polled; mouse and key events wait in the input queue and are
// turned into messages when the loop retrieves them, so hit testing, WM_MOUSEACTIVATE and
// WM_SETCURSOR happen in the documented order relative to posted messages.
//
// Mouse routing: the capture window gets everything; otherwise the deepest visible, enabled
// window under the pointer whose WM_NCHITTEST does not answer HTTRANSPARENT.
#include "user/lifecycle.h"
#include "user/user_internal.h"

#include "base/ascii.h"
#include "gdi/surface_dc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace w32::user {
namespace {

// Backend input events waiting to be turned into messages. The deque is a function-local static,
// so it is created on first use.
std::deque<Event>& Raw() {
    static std::deque<Event> raw;
    return raw;
}

// One TrackMouseEvent request. Only one window is tracked at a time, and assigning Tracking{} ends
// all tracking.
struct Tracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;  // TME_LEAVE and/or TME_HOVER still to report
    UINT hoverTime = 0;
    uint64_t hoverAt = 0;  // when WM_MOUSEHOVER is due if the pointer rests
};
Tracking g_track;

// Bit 0x80 of a key-state byte means pressed. The key code is cut to one byte.
bool Down(int vk) {
    return (S().keyState[vk & 0xFF] & 0x80) != 0;
}

// MK_ flags are built from the key state as of the retrieved messages, not from the asynchronous
// state.
WPARAM MouseKeys() {
    WPARAM k = 0;
    if (Down(VK_LBUTTON)) k |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) k |= MK_RBUTTON;
    if (Down(VK_MBUTTON)) k |= MK_MBUTTON;
    if (Down(VK_SHIFT)) k |= MK_SHIFT;
    if (Down(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// Bit 0x80 is pressed, and bit 0x01 flips on every change from up to down; repeats while held do
// not flip it. Caps Lock, for example, goes 0x00, then 0x81 on press, 0x01 on release, and 0x80 on
// the next press.
void SetKey(BYTE* table, UINT vk, bool down) {
    vk &= 0xFF;
    if (down) {
        if (!(table[vk] & 0x80)) table[vk] ^= 0x01;  // toggle on each press
        table[vk] |= 0x80;
    } else {
        table[vk] &= ~0x80;
    }
    // Keep the generic and the left/right codes of the modifiers together.
    auto pair = [&](UINT generic, UINT left, UINT right) {
        if (vk == left || vk == right) {
            bool any = (table[left] & 0x80) || (table[right] & 0x80);
            table[generic] = BYTE((table[generic] & 0x01) | (any ? 0x80 : 0));
        } else if (vk == generic) {
            table[left] = BYTE((table[left] & 0x01) | (down ? 0x80 : 0));
            if (!down) table[right] &= ~0x80;
        }
    };
    pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    pair(VK_MENU, VK_LMENU, VK_RMENU);
}

// The keyboard as the display reports it now replaces what `table` remembers: keys released while
// another program had the keyboard come up, keys pressed meanwhile are down, the lock keys take
// their lights' state. No message is made for any of it: nothing was typed into this program.
void SyncKeys(BYTE* table, const KeyboardSnapshot& k) {
    // Key 0 is skipped. Pressed bits are taken from the snapshot and toggle bits are kept, except
    // for the three lock keys, which are overwritten below.
    for (int vk = 1; vk < 256; ++vk)
        table[vk] = BYTE((table[vk] & 0x01) | (k.down.test(size_t(vk)) ? 0x80 : 0));
    auto lock = [&](int vk, unsigned bit) {
        table[vk] = BYTE((table[vk] & 0x80) | ((k.locks & bit) ? 0x01 : 0));
    };
    lock(VK_CAPITAL, kLockCaps);
    lock(VK_NUMLOCK, kLockNum);
    lock(VK_SCROLL, kLockScroll);
}

// The deepest window under `pt` (screen) inside `w`, which contains it. Null when everything
// there is transparent.
Wnd* Descend(Wnd* w, POINT pt, int& hit) {
    // Children are searched only when the point is inside this window's client area. They are
    // tried in list order, and the first one that returns a window wins. Handles are copied first
    // and looked up again because WM_NCHITTEST handlers can destroy windows. Region shapes are
    // tested relative to the window's origin. When no child claims the point, this window's own
    // hit test decides.
    RECT cr = ClientRectScreen(w);
    if (PtInRect(&cr, pt)) {
        std::vector<HWND> kids;
        for (Wnd* c : w->children) kids.push_back(c->handle);
        for (HWND k : kids) {
            Wnd* c = FindRaw(k);
            if (!c || !c->Visible() || (c->style & WS_DISABLED)) continue;
            RECT wr = WindowRectScreen(c);
            if (!PtInRect(&wr, pt)) continue;
            if (c->windowRgn) {
                POINT o = WindowOriginScreen(c);
                if (!c->shape.Contains(pt.x - o.x, pt.y - o.y)) continue;
            }
            if (Wnd* r = Descend(c, pt, hit)) return r;
        }
    }
    LRESULT code = Send(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    // The window's own hit-test handler may have destroyed it.
    if (w->destroyed) return nullptr;
    if (code == HTTRANSPARENT) return nullptr;
    hit = int(code);
    return w;
}

// Returns the first visible, non-minimised top-level in z-order whose rectangle and region contain
// the point. It sends no message and ignores the disabled state.
Wnd* TopLevelAt(POINT pt) {
    for (Wnd* t : S().zorder) {
        if (!t->Visible() || (t->style & WS_MINIMIZE)) continue;
        RECT wr = WindowRectScreen(t);
        if (!PtInRect(&wr, pt)) continue;
        if (t->windowRgn && !t->shape.Contains(pt.x - wr.left, pt.y - wr.top)) continue;
        return t;
    }
    return nullptr;
}

Wnd* HitWindow(POINT pt, int& hit) {
    hit = HTNOWHERE;
    // While any window holds the capture, it gets every mouse event as a client hit, without a
    // search.
    if (S().capture) {
        hit = HTCLIENT;
        return S().capture;
    }
    // Top-levels in z-order; a transparent one lets the search go on below it.
    std::vector<HWND> tops;
    for (Wnd* t : S().zorder) tops.push_back(t->handle);
    for (HWND th : tops) {
        Wnd* t = FindRaw(th);
        if (!t || !t->Visible() || (t->style & WS_MINIMIZE)) continue;
        RECT wr = WindowRectScreen(t);
        if (!PtInRect(&wr, pt)) continue;
        if (t->windowRgn && !t->shape.Contains(pt.x - wr.left, pt.y - wr.top)) continue;
        // A disabled top-level stops the search with HTERROR and no descent into children, so
        // ConvertMouse can beep and bring its popup forward.
        if (t->style & WS_DISABLED) {
            hit = HTERROR;
            return t;
        }
        // A null result means everything under the point was transparent, and the search goes on
        // with the top-levels below.
        if (Wnd* r = Descend(t, pt, hit)) return r;
    }
    return nullptr;
}

// A client hit, or any event for the capture window, queues the client message with client
// coordinates and MK_ flags. Otherwise the non-client message is found by the fixed offset between
// the two message ranges: WM_LBUTTONDOWN (0x201) minus 0x200 plus 0xA0 gives WM_NCLBUTTONDOWN
// (0xA1). Its wParam is the hit code and its lParam the screen point.
void PushMouse(Wnd* w, UINT clientMsg, int hit, POINT pt, uint64_t time, WPARAM extra = 0) {
    MSG m{};
    m.hwnd = w->handle;
    m.time = DWORD(time);
    m.pt = pt;
    if (hit == HTCLIENT || S().capture == w) {
        POINT c = ClientOriginScreen(w);
        m.message = clientMsg;
        m.wParam = MouseKeys() | extra;
        m.lParam = MAKELPARAM(pt.x - c.x, pt.y - c.y);
    } else {
        m.message = clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = WPARAM(hit);
        m.lParam = MAKELPARAM(pt.x, pt.y);
    }
    ReadyInput().push_back(m);
}

void TrackLeave(Wnd* now) {
    // When the pointer is over another window or none, tracking is cleared before posting, and
    // WM_MOUSELEAVE goes out only if it was asked for and the window still exists.
    if (g_track.hwnd && (!now || now->handle != g_track.hwnd)) {
        HWND h = g_track.hwnd;
        DWORD flags = g_track.flags;
        g_track = Tracking{};
        if (FindRaw(h) && (flags & TME_LEAVE)) PostInternal(h, WM_MOUSELEAVE, 0, 0);
    } else if (g_track.hwnd && (g_track.flags & TME_HOVER)) {
        g_track.hoverAt = Now() + g_track.hoverTime;  // the pointer moved: the rest starts again
    }
}

// Input never reaches a disabled window or its children: a capture that one of them still holds
// (the window procedure kept WM_CANCELMODE to itself, or took the capture back since) ends before
// the mouse event is routed by position.
void EndCaptureOfDisabled() {
    if (S().capture && !IsEnabledDeep(S().capture)) ReleaseCapture();
}

// The window keyboard input goes to: the focus, else the active window; none while either is
// disabled or inside a disabled window.
Wnd* KeyTarget() {
    Wnd* target = S().focus ? S().focus : S().active;
    return target && IsEnabledDeep(target) ? target : nullptr;
}

// msgPos is updated first, so key messages queued later carry the latest pointer position. keep
// holds the target alive across the messages sent below.
void ConvertMouse(const Event& e) {
    POINT pt{e.x, e.y};
    S().msgPos = pt;
    EndCaptureOfDisabled();
    int hit;
    Wnd* w = HitWindow(pt, hit);
    TrackLeave(w);
    if (!w) return;
    WndPtr keep = Find(w->handle);
    bool captured = S().capture == w;
    if (e.type == EventType::PointerMove) {
        // No WM_SETCURSOR is sent while the window holds the capture, so the capture keeps
        // whatever cursor it set.
        if (!captured) Send(w, WM_SETCURSOR, WPARAM(w->handle), MAKELPARAM(hit, WM_MOUSEMOVE));
        if (hit == HTERROR || w->destroyed) return;
        PushMouse(w, WM_MOUSEMOVE, hit, pt, e.timeMs);
        return;
    }
    if (e.type == EventType::Wheel) {
        // The wheel goes to the focus window if there is one, else to the window under the
        // pointer. The delta sits in the high word and the point stays in screen coordinates.
        Wnd* target = S().focus ? S().focus : w;
        ReadyInput().push_back(MSG{target->handle, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), e.delta),
                                   MAKELPARAM(pt.x, pt.y), DWORD(e.timeMs), pt});
        return;
    }
    bool down = e.type == EventType::ButtonDown;
    // Button 3 is right and 2 is middle; anything else is left. The release message is the press
    // plus 1, and the double click the press plus 2.
    UINT base = e.button == 3 ? WM_RBUTTONDOWN : e.button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    UINT msg = down ? base : base + 1;
    // A disabled window gets only WM_SETCURSOR. On a press, the first visible, enabled window in
    // z-order owned by its top-level is activated, and a beep sounds. No mouse message is queued.
    if (hit == HTERROR) {
        Send(w, WM_SETCURSOR, WPARAM(w->handle), MAKELPARAM(HTERROR, msg));
        if (down) {
            // A click on a window disabled by a modal popup brings the popup forward.
            Wnd* top = TopLevelOf(w);
            for (Wnd* o : S().zorder)
                if (o->owner == top && o->Visible() && !(o->style & WS_DISABLED)) {
                    ActivateWindow(o, WA_CLICKACTIVE, false);
                    break;
                }
            MessageBeep(0);
        }
        return;
    }
    // A press on an inactive top-level asks the window first. A result of 0 is treated like
    // MA_ACTIVATE, and the two "eat" results drop the click after any activation.
    if (down && !captured) {
        Wnd* top = TopLevelOf(w);
        if (top != S().active && !(top->exStyle & WS_EX_NOACTIVATE)) {
            LRESULT r = Send(w, WM_MOUSEACTIVATE, WPARAM(top->handle), MAKELPARAM(hit, msg));
            if (w->destroyed) return;
            if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0)
                ActivateWindow(top, WA_CLICKACTIVE, false);
            if (w->destroyed) return;
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return;
        }
    }
    if (!captured) Send(w, WM_SETCURSOR, WPARAM(w->handle), MAKELPARAM(hit, msg));
    if (w->destroyed) return;
    if (down) {
        // Double clicks: the same button on the same window, soon and close enough.
        bool client = hit == HTCLIENT || captured;
        // Non-client presses always qualify for double clicks; client presses qualify only with
        // CS_DBLCLKS. The tolerance is half the metric on each side. After a match, lastClickWnd
        // is cleared so a third click starts a new pair. dt is unsigned, so a time earlier than
        // the last click gives a huge value and no match.
        bool wants = !client || (w->cls && (w->cls->style & CS_DBLCLKS));
        uint64_t dt = e.timeMs - S().lastClickTime;
        if (wants && S().lastClickWnd == w->handle && S().lastClickMsg == msg && dt <= GetDoubleClickTime() &&
            std::abs(pt.x - S().lastClickPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(pt.y - S().lastClickPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
            msg = base + 2;
            S().lastClickWnd = nullptr;
        } else {
            S().lastClickWnd = w->handle;
            S().lastClickMsg = msg;
            S().lastClickTime = e.timeMs;
            S().lastClickPt = pt;
        }
    }
    PushMouse(w, msg, hit, pt, e.timeMs);
}

void ConvertKey(const Event& e) {
    bool down = e.type == EventType::KeyDown;
    UINT vk = e.vk & 0xFF;
    // The previous state is read before SetKey changes it; it supplies bit 30 of lParam.
    bool wasDown = Down(int(vk));
    SetKey(S().keyState, vk, down);
    Wnd* target = KeyTarget();
    if (!target) return;
    bool alt = Down(VK_MENU);
    // A key is a system key when no window has the focus, when Alt is held without Ctrl, and
    // always for F10 and Alt itself.
    bool sys = !S().focus || (alt && !Down(VK_CONTROL)) || vk == VK_F10 || vk == VK_MENU;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    bool extended = vk == VK_RCONTROL || vk == VK_RMENU || (vk >= VK_PRIOR && vk <= VK_DOWN) ||
                    vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE || vk == VK_NUMLOCK;
    // lParam holds a repeat count of 1, the scan code in bits 16-23, the extended flag in bit 24
    // and Alt in bit 29. Bit 30 is set for a repeat and for every release, and bit 31 marks a
    // release.
    LPARAM lp = 1 | (LPARAM(e.scan & 0xFF) << 16) | (extended ? (1 << 24) : 0) | (alt ? (1 << 29) : 0);
    if (down ? (wasDown || e.repeat) : true) lp |= 1 << 30;
    if (!down) lp |= LPARAM(1u << 31);
    if (down) {
        // The backend's text for the key is remembered so that TranslateMessage can produce
        // exactly those characters for this key.
        S().lastKeyText = e.text;
        S().lastKeyVk = vk;
    }
    ReadyInput().push_back(MSG{target->handle, msg, vk, LPARAM(DWORD(lp)), DWORD(e.timeMs), S().msgPos});
}

void ConvertChar(const Event& e) {
    Wnd* target = KeyTarget();
    if (!target) return;
    // Alt without Ctrl gives WM_SYSCHAR. Each byte of the text is queued as its own message with a
    // repeat count of 1.
    UINT msg = (Down(VK_MENU) && !Down(VK_CONTROL)) ? WM_SYSCHAR : WM_CHAR;
    // The narrow API delivers a multibyte character as a run of WM_CHAR bytes.
    for (unsigned char c : e.text)
        ReadyInput().push_back(MSG{target->handle, msg, WPARAM(c), 1, DWORD(e.timeMs), S().msgPos});
}

void ConvertEvent(const Event& e) {
    switch (e.type) {
        case EventType::PointerMove:
        case EventType::ButtonDown:
        case EventType::ButtonUp:
        case EventType::Wheel:
            // Button state is updated before ConvertMouse, so the MK_ flags of a press already
            // include that button.
            if (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp) {
                UINT vk = e.button == 3 ? VK_RBUTTON : e.button == 2 ? VK_MBUTTON : VK_LBUTTON;
                SetKey(S().keyState, vk, e.type == EventType::ButtonDown);
            }
            ConvertMouse(e);
            break;
        case EventType::KeyDown:
        case EventType::KeyUp:
            ConvertKey(e);
            break;
        case EventType::Char:
            ConvertChar(e);
            break;
        case EventType::KeyboardState:
            SyncKeys(S().keyState, e.keyboard);
            break;
        default:
            break;
    }
}

// A backend window id is the HWND of a top-level. Unknown handles and children give null.
Wnd* TopOfId(uintptr_t id) {
    Wnd* w = FindRaw(reinterpret_cast<HWND>(id));
    return w && !w->parent ? w : nullptr;
}

// Runs as each event is polled. Input updates the asynchronous key state at once and waits in
// Raw() to be converted when messages are retrieved. Every other kind of event takes effect
// immediately.
void HandleEvent(Event& e) {
    switch (e.type) {
        case EventType::PointerMove:
        case EventType::ButtonDown:
        case EventType::ButtonUp:
        case EventType::Wheel:
        case EventType::KeyDown:
        case EventType::KeyUp:
        case EventType::Char:
            if (e.type == EventType::KeyDown || e.type == EventType::KeyUp)
                SetKey(S().asyncKeys, e.vk, e.type == EventType::KeyDown);
            if (e.type == EventType::ButtonDown || e.type == EventType::ButtonUp)
                SetKey(S().asyncKeys,
                       e.button == 3   ? VK_RBUTTON
                       : e.button == 2 ? VK_MBUTTON
                                       : VK_LBUTTON,
                       e.type == EventType::ButtonDown);
            Raw().push_back(e);
            break;
        case EventType::KeyboardState:
            // The asynchronous state is the keyboard's now; the one of retrieved messages changes in
            // turn with the key messages queued before.
            SyncKeys(S().asyncKeys, e.keyboard);
            Raw().push_back(e);
            break;
        case EventType::GlobalKeyDown:
        case EventType::GlobalKeyUp:
            SetKey(S().asyncKeys, e.vk, e.type == EventType::GlobalKeyDown);
            // Keys pressed outside the program change only the asynchronous state and run the
            // low-level hooks; no message is queued.
            CallLowLevelKeyHooks(e.vk, e.type == EventType::GlobalKeyDown, e.scan, e.timeMs);
            break;
        case EventType::Expose:
            if (Wnd* w = TopOfId(e.window))
                MarkPresent(w, RECT{e.rect.left, e.rect.top, e.rect.right, e.rect.bottom});
            break;
        case EventType::Configure:
            if (Wnd* w = TopOfId(e.window)) {
                RECT r{e.rect.left, e.rect.top, e.rect.right, e.rect.bottom};
                // The backend's geometry is applied only when it differs from what the window
                // already has.
                if (!EqualRect(&r, &w->window))
                    SetWindowPosInternal(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                         SWP_NOZORDER | SWP_NOACTIVATE, true);
            }
            break;
        case EventType::CloseRequest:
            // A close request is posted as SC_CLOSE, so it goes through WM_SYSCOMMAND handling and
            // CS_NOCLOSE applies.
            if (Wnd* w = TopOfId(e.window)) PostInternal(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case EventType::FocusIn:
            if (Wnd* w = TopOfId(e.window))
                if (S().active != w && !(w->style & WS_DISABLED)) ActivateWindow(w, WA_ACTIVE, true);
            break;
        case EventType::FocusOut:
            if (Wnd* w = TopOfId(e.window))
                if (S().active == w) DeactivateApp();
            break;
        case EventType::Leave:
            if (Wnd* w = TopOfId(e.window)) {
                Wnd* t = g_track.hwnd ? FindRaw(g_track.hwnd) : nullptr;
                // Leaving a native window ends tracking only if the tracked window lies inside
                // that top-level.
                if (t && TopLevelOf(t) == w) TrackLeave(nullptr);
            }
            break;
        case EventType::Iconified:
            if (Wnd* w = TopOfId(e.window))
                if (!(w->style & WS_MINIMIZE)) {
                    w->style |= WS_MINIMIZE;
                    Send(w, WM_SIZE, SIZE_MINIMIZED, 0);
                }
            break;
        case EventType::Restored:
            if (Wnd* w = TopOfId(e.window))
                if (w->style & WS_MINIMIZE) ShowWindow(w->handle, SW_RESTORE);
            break;
        case EventType::DisplayLost:
            // The message is written and every stream flushed before the immediate exit with
            // status 1.
            std::fprintf(stderr, "tintora: the connection to the display was lost\n");
            std::fflush(nullptr);
            NotifyAbruptExit();  // _Exit runs no exit handler
            std::_Exit(1);
        default:
            break;
    }
}

}  // namespace

// Converted messages waiting to be retrieved. TranslateMessage pushes characters to the front so
// they come out next.
std::deque<MSG>& ReadyInput() {
    static std::deque<MSG> ready;
    return ready;
}

// Converts one raw event per call and returns false when none is left. Consecutive pointer moves
// collapse into the last one: Move1, Move2, Down, Move3 become Move2, Down, Move3.
bool ConvertNextInput() {
    auto& raw = Raw();
    if (raw.empty()) return false;
    Event e = std::move(raw.front());
    raw.pop_front();
    // Pointer moves coalesce, as they do on every windowing system.
    while (e.type == EventType::PointerMove && !raw.empty() && raw.front().type == EventType::PointerMove) {
        e = std::move(raw.front());
        raw.pop_front();
    }
    ConvertEvent(e);
    return true;
}

void FlushRawInput() {
    while (ConvertNextInput()) {
    }
}

// Drains the backend's events; input is only queued here, not converted.
void ProcessBackendEvents() {
    if (!HasBackend()) return;
    Event e;
    while (GetBackend().PollEvent(e)) HandleEvent(e);
}

// Returns the time when hover is due, or UINT64_MAX when no hover is pending.
uint64_t HoverDue() {
    return (g_track.hwnd && (g_track.flags & TME_HOVER)) ? g_track.hoverAt : UINT64_MAX;
}

// Posts WM_MOUSEHOVER once the pointer has rested long enough over the tracked window.
void CheckHover() {
    // Hover fires only once per request. TME_HOVER is cleared, but tracking stays if TME_LEAVE is
    // still wanted.
    if (!g_track.hwnd || !(g_track.flags & TME_HOVER) || Now() < g_track.hoverAt) return;
    g_track.flags &= ~TME_HOVER;
    Wnd* w = FindRaw(g_track.hwnd);
    if (!w) {
        g_track = Tracking{};
        return;
    }
    POINT p = S().msgPos, o = ClientOriginScreen(w);
    // The hover point is the last message position, in client coordinates.
    PostInternal(w->handle, WM_MOUSEHOVER, MouseKeys(), MAKELPARAM(p.x - o.x, p.y - o.y));
    if (!g_track.flags) g_track = Tracking{};
}

void ClearInput() {
    Raw().clear();
    ReadyInput().clear();
    g_track = Tracking{};
}

// ---------------------------------------------------------------------------------------------
// Activation.

namespace {

// The window SetFocus is about to focus while it activates that window's top-level.
Wnd* g_focusArriving = nullptr;

// Takes the focus away (WM_KILLFOCUS naming no window) when it lies outside the top-level `top`,
// unless SetFocus is moving it into `top` anyway.
void DropForeignFocus(Wnd* top) {
    // Nothing is done when the focus is already inside top, or when SetFocus is moving it into
    // top. Otherwise the focus is cleared before WM_KILLFOCUS is sent, so the handler sees no
    // focus.
    Wnd* f = S().focus;
    if (!f || (top && TopLevelOf(f) == top)) return;
    if (top && g_focusArriving && TopLevelOf(g_focusArriving) == top) return;
    S().focus = nullptr;
    if (!f->destroyed) Send(f, WM_KILLFOCUS, 0, 0);
}

}  // namespace

// The window is resolved to its top-level, and a veto from the CBT hook stops everything before
// any state changes. The new window is stored before any message is sent, and it is checked again
// after each send, because handlers may activate another window or destroy this one.
void ActivateWindow(Wnd* w, int how, bool fromBackend) {
    if (w) w = TopLevelOf(w);
    Wnd* old = S().active;
    if (old == w) return;
    // Strong references keep both windows alive through the messages sent below.
    WndPtr keepOld = old ? Find(old->handle) : nullptr;
    WndPtr keepNew = w ? Find(w->handle) : nullptr;
    HWND newH = w ? w->handle : nullptr;
    HWND oldH = old ? old->handle : nullptr;
    if (w && CallCbtHook(HCBT_ACTIVATE, WPARAM(newH), 0)) return;
    S().active = w;
    if (old && !old->destroyed) {
        Send(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(newH));
        if (!old->destroyed)
            Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) ? 1 : 0),
                 reinterpret_cast<LPARAM>(newH));
    }
    // With nothing activated the focus leaves now. Otherwise it stays where it is until the new
    // active window takes it while handling WM_ACTIVATE, so that WM_KILLFOCUS names the window
    // receiving it and WM_SETFOCUS the one that lost it.
    if (!w) DropForeignFocus(nullptr);
    if (S().active != w) return;  // a handler activated something else meanwhile
    if (!w) {
        // Deactivating the whole program sends WM_ACTIVATEAPP FALSE to each top-level, over a copy
        // of the z-order.
        if (S().appActive) {
            S().appActive = false;
            for (Wnd* t : std::vector<Wnd*>(S().zorder)) Send(t, WM_ACTIVATEAPP, FALSE, 0);
        }
        return;
    }
    if (!S().appActive) {
        S().appActive = true;
        std::vector<HWND> tops;
        // Handles are copied because handlers may change the z-order during the sends.
        for (Wnd* t : S().zorder) tops.push_back(t->handle);
        for (HWND t : tops) SendH(t, WM_ACTIVATEAPP, TRUE, 0);
        if (w->destroyed || S().active != w) return;
    }
    if (w->Visible()) {
        // Raised to the top of its band, unless it is there already.
        bool atTop = true;
        for (Wnd* t : S().zorder) {
            if (t == w) break;
            bool owned = false;
            for (Wnd* o = t->owner; o; o = o->owner) owned |= o == w;
            if (!owned && t->Visible() && ((t->exStyle ^ w->exStyle) & WS_EX_TOPMOST) == 0) atTop = false;
        }
        if (!atTop)
            SetWindowPosInternal(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false);
    }
    Send(w, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(oldH));
    if (w->destroyed || S().active != w) return;
    Send(w, WM_ACTIVATE, MAKEWPARAM(how, (w->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(oldH));
    // A focus the activated window did not take does not stay in an inactive window.
    if (S().active == w && !w->destroyed) DropForeignFocus(w);
    // The backend is told only when the activation did not come from the backend.
    if (!fromBackend && !w->destroyed && w->native && w->Visible())
        GetBackend().Activate(reinterpret_cast<uintptr_t>(w->handle));
}

void DeactivateApp() {
    ActivateWindow(nullptr, WA_INACTIVE, true);
}

void OnWindowGone(Wnd* w) {
    // Every global reference to the window is cleared: focus, capture (with the pointer grab on
    // its top-level), activation, click memory and tracking. Its timers are removed too.
    State& s = S();
    if (s.focus == w) s.focus = nullptr;
    if (s.capture == w) {
        s.capture = nullptr;
        if (HasBackend()) GetBackend().GrabPointer(reinterpret_cast<uintptr_t>(TopLevelOf(w)->handle), false);
    }
    if (s.active == w) s.active = nullptr;
    if (s.lastClickWnd == w->handle) s.lastClickWnd = nullptr;
    if (g_track.hwnd == w->handle) g_track = Tracking{};
    auto& t = s.timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == w->handle; }), t.end());
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

HWND WINAPI SetCapture(HWND h) {
    // An unknown handle, or the window already holding the capture, leaves the capture as it is
    // and returns the current holder.
    Wnd* w = FindRaw(h);
    Wnd* old = S().capture;
    HWND oldH = old ? old->handle : nullptr;
    if (!w) return oldH;
    if (old == w) return oldH;
    S().capture = w;
    if (old) {
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
        // The old grab is released only when the capture moves to another top-level. The new grab
        // is made only if no handler took the capture away meanwhile.
        if (HasBackend() && TopLevelOf(old) != TopLevelOf(w))
            GetBackend().GrabPointer(reinterpret_cast<uintptr_t>(TopLevelOf(old)->handle), false);
    }
    if (S().capture == w && HasBackend())
        GetBackend().GrabPointer(reinterpret_cast<uintptr_t>(TopLevelOf(w)->handle), true);
    return oldH;
}

BOOL WINAPI ReleaseCapture() {
    Wnd* old = S().capture;
    if (!old) return TRUE;
    // The capture is cleared and the grab released before WM_CAPTURECHANGED, so GetCapture returns
    // null inside that handler.
    S().capture = nullptr;
    if (HasBackend()) GetBackend().GrabPointer(reinterpret_cast<uintptr_t>(TopLevelOf(old)->handle), false);
    Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture() {
    return S().capture ? S().capture->handle : nullptr;
}

HWND WINAPI SetFocus(HWND h) {
    Wnd* old = S().focus;
    HWND oldH = old ? old->handle : nullptr;
    // A null handle only removes the focus and returns the window that had it.
    if (!h) {
        if (old) {
            S().focus = nullptr;
            Send(old, WM_KILLFOCUS, 0, 0);
        }
        return oldH;
    }
    WndPtr w = Find(h);
    if (!w || w.get() == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->style & WS_DISABLED) return nullptr;
    // A disabled ancestor blocks the focus unless that ancestor is itself a top-level.
    for (Wnd* p = w->parent; p; p = p->parent)
        if ((p->style & WS_DISABLED) && p->parent) return nullptr;
    if (CallCbtHook(HCBT_SETFOCUS, WPARAM(h), LPARAM(oldH))) return nullptr;
    Wnd* top = TopLevelOf(w.get());
    if (S().active != top) {
        // g_focusArriving tells DropForeignFocus that this focus move is coming, so the old focus
        // is not dropped without a window to name. The outer value is restored so that nested
        // calls work.
        Wnd* outer = std::exchange(g_focusArriving, w.get());
        ActivateWindow(top, WA_ACTIVE, false);
        g_focusArriving = outer;
        if (w->destroyed) return nullptr;
        // The old focus is read again, because activation handlers may have moved it.
        old = S().focus;
        oldH = old ? old->handle : nullptr;
    }
    if (S().focus == w.get()) return oldH;
    S().focus = w.get();
    // WM_KILLFOCUS names the window receiving the focus, and WM_SETFOCUS the one that lost it.
    // WM_SETFOCUS is skipped if the kill handler moved the focus again.
    if (old && !old->destroyed) Send(old, WM_KILLFOCUS, WPARAM(h), 0);
    if (S().focus == w.get() && !w->destroyed) Send(w.get(), WM_SETFOCUS, WPARAM(oldH), 0);
    return oldH;
}

HWND WINAPI GetFocus() {
    return S().focus ? S().focus->handle : nullptr;
}

HWND WINAPI SetActiveWindow(HWND h) {
    HWND old = S().active ? S().active->handle : nullptr;
    Wnd* w = FindRaw(h);
    if (!w) {
        // A null handle deactivates the program; any other unknown handle is an error.
        if (!h) {
            DeactivateApp();
            return old;
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    w = TopLevelOf(w);
    if (w->style & WS_DISABLED) return nullptr;
    ActivateWindow(w, WA_ACTIVE, false);
    return old;
}

HWND WINAPI GetActiveWindow() {
    return S().active ? S().active->handle : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND h) {
    Wnd* w = FindRaw(h);
    if (!w) return FALSE;
    w = TopLevelOf(w);
    // The window is raised and handed to the backend even when it was already active. The result
    // reports whether it ended up active.
    ActivateWindow(w, WA_ACTIVE, false);
    if (w->Visible()) {
        SetWindowPosInternal(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false);
        if (w->native) GetBackend().Activate(reinterpret_cast<uintptr_t>(w->handle));
    }
    return S().active == w;
}

HWND WINAPI GetForegroundWindow() {
    // There is a foreground window only while the program itself is active.
    return S().appActive && S().active ? S().active->handle : nullptr;
}

SHORT WINAPI GetKeyState(int vk) {
    BYTE b = S().keyState[vk & 0xFF];
    // Pressed becomes 0x8000, so the SHORT is negative, and the toggle is bit 0.
    return SHORT(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

// The key as it is at this moment, wherever the keyboard focus is.
SHORT WINAPI GetAsyncKeyState(int vk) {
    KeyboardSnapshot k;
    // The backend's live keyboard is used when it can be queried; otherwise the state comes from
    // the events. The toggle bit is never reported.
    if (HasBackend() && GetBackend().QueryKeyboard(k))
        return SHORT(k.down.test(size_t(vk & 0xFF)) ? 0x8000 : 0);
    return SHORT((S().asyncKeys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(BYTE* out) {
    if (!out) return FALSE;
    // Copies all 256 bytes, so out must have room for them.
    std::copy(S().keyState, S().keyState + 256, out);
    return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR c) {
    // The cursor is always recorded. The backend cursor is set on the capture's top-level, or else
    // on the top-level under the pointer. With no such window, a non-native one, or an image that
    // cannot be converted, the backend cursor stays as it was.
    HCURSOR old = S().cursor;
    S().cursor = c;
    if (old == c || !HasBackend()) return old;
    Wnd* top = nullptr;
    if (S().capture) top = TopLevelOf(S().capture);
    if (!top) {
        POINT p;
        if (GetCursorPos(&p)) top = TopLevelAt(p);
    }
    if (!top || !top->native) return old;
    uintptr_t id = reinterpret_cast<uintptr_t>(top->handle);
    CursorImage img;
    if (c && gdi::GetCursorImage(c, img))
        GetBackend().SetCursor(id, &img);
    else if (!c)
        GetBackend().SetCursor(id, nullptr);
    return old;
}

HCURSOR WINAPI GetCursor() {
    return S().cursor;
}

BOOL WINAPI GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    int x = 0, y = 0;
    if (!GetBackend().GetCursorPos(x, y)) return FALSE;
    p->x = x;
    p->y = y;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    GetBackend().SetCursorPos(x, y);
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    // Only a counter is kept; the new value is returned.
    return show ? ++S().cursorShow : --S().cursorShow;
}

UINT WINAPI GetDoubleClickTime() {
    // A fixed 500 ms.
    return 500;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT t) {
    if (!t || t->cbSize < sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cancelling clears tracking only for the window being tracked, but succeeds either way.
    if (t->dwFlags & TME_CANCEL) {
        if (g_track.hwnd == t->hwndTrack) g_track = Tracking{};
        return TRUE;
    }
    Wnd* w = FindRaw(t->hwndTrack);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Leaving is reported at once when the pointer is already elsewhere.
    POINT p;
    int hit;
    if (GetCursorPos(&p) && HitWindow(p, hit) != w) {
        if (t->dwFlags & TME_LEAVE) PostInternal(w->handle, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // A new window starts fresh, while repeated calls for the same window add their flags
    // together.
    if (g_track.hwnd != w->handle) g_track = Tracking{};
    g_track.hwnd = w->handle;
    g_track.flags |= t->dwFlags & (TME_LEAVE | TME_HOVER);
    if (t->dwFlags & TME_HOVER) {
        // HOVER_DEFAULT means 400 ms.
        g_track.hoverTime = t->dwHoverTime == HOVER_DEFAULT ? 400 : t->dwHoverTime;
        g_track.hoverAt = Now() + g_track.hoverTime;
    }
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT pt) {
    int hit;
    Wnd* saved = S().capture;
    // The capture is hidden for the search so that it looks up the window really under the point.
    // The search still sends WM_NCHITTEST.
    S().capture = nullptr;
    Wnd* w = HitWindow(pt, hit);
    S().capture = saved;
    return w ? w->handle : nullptr;
}

BOOL WINAPI TranslateMessage(const MSG* m) {
    // Characters are pushed to the front of the ready queue so they are retrieved before any other
    // input. The backend's own text is used when it belongs to this key and Ctrl is up; otherwise
    // a fixed table decides.
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
    UINT vk = UINT(m->wParam);
    UINT charMsg = m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    auto post = [&](unsigned char c) {
        ReadyInput().push_front(MSG{m->hwnd, charMsg, WPARAM(c), m->lParam, m->time, m->pt});
    };
    bool ctrl = (S().keyState[VK_CONTROL] & 0x80) != 0;
    bool shift = (S().keyState[VK_SHIFT] & 0x80) != 0;
    bool caps = (S().keyState[VK_CAPITAL] & 0x01) != 0;
    if (S().lastKeyVk == vk && !S().lastKeyText.empty() && !ctrl) {
        // The display's own text for the key, in order (pushed to the front in reverse).
        std::string t = S().lastKeyText;
        for (auto it = t.rbegin(); it != t.rend(); ++it) post(static_cast<unsigned char>(*it));
        return TRUE;
    }
    int c = -1;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives control codes 1 to 26 (Ctrl+A is 1). Without Ctrl, the letter
        // is upper case when exactly one of Shift and Caps Lock is active, so Shift with Caps Lock
        // on gives lower case.
        if (ctrl)
            c = int(vk - 'A' + 1);
        else
            c = (shift != caps) ? int(vk) : AsciiLower(int(vk));
    } else if (ctrl) {
        // With Ctrl, only these keys produce a character; every other Ctrl combination yields
        // none.
        if (vk == VK_OEM_4)
            c = 27;
        else if (vk == VK_OEM_6)
            c = 29;
        else if (vk == VK_OEM_5)
            c = 28;
        else if (vk == VK_RETURN)
            c = 10;
        else if (vk == VK_BACK)
            c = 127;
    } else if (vk >= '0' && vk <= '9') {
        // Shift with a digit takes the symbol at that digit's index, e.g. Shift+1 gives '!'.
        static const char shifted[] = ")!@#$%^&*(";
        c = shift ? shifted[vk - '0'] : int(vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        c = int('0' + vk - VK_NUMPAD0);
    } else {
        struct Map {
            UINT vk;
            char plain, shifted;
        };
        static const Map map[] = {
            {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},  {VK_ESCAPE, 27, 27},
            {VK_BACK, 8, 8},           {VK_TAB, '\t', '\t'},     {VK_OEM_1, ';', ':'},
            {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
            {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},
            {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},
            {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},
            {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
        };
        for (const Map& x : map)
            if (x.vk == vk) c = shift ? x.shifted : x.plain;
    }
    // A key without a mapping posts nothing and returns FALSE.
    if (c < 0) return FALSE;
    post(static_cast<unsigned char>(c));
    return TRUE;
}
