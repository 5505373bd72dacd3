// The "tooltips_class32" class.
//
// The owner relays its mouse messages (TTM_RELAYEVENT). When the pointer rests on a tool, a timer
// of the initial delay starts; when it fires the tip window, a topmost popup that never takes the
// mouse or the activation, appears below the pointer with the tool's text. A button press hides
// it until the pointer leaves the tool. While a tool is being hovered, a short polling timer
// notices when the pointer has left it, even if the tool's window no longer sees the mouse.
// Tools added with TTF_SUBCLASS need no relaying: the tip subclasses the tool's window and relays
// its mouse messages itself.
#include <commctrl.h>

#include "ctl/ctl_common.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace w32::ctl {
namespace {

// These are timer ids on the tip window: one shows the tip after the delay, one hides it after
// autopop, and one polls for the pointer leaving the tool.
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2, kPollTimer = 3;
constexpr UINT kPollMs = 100;
// The initial delay in milliseconds; autopop defaults to ten times it and reshow to a fifth of it,
// so 500 gives 5000 and 100.
constexpr int kDefaultInitial = 500;
// Inner padding in pixels on each side; a one-pixel frame is added outside it.
constexpr int kMargin = 3;

// A tool is identified by its (hwnd, id) pair. With TTF_IDISHWND, id is itself a window handle and
// that window's whole rect is the tool, so rect is not used.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    // Given in client coordinates of hwnd.
    RECT rect = {};
    std::string text;
    bool callback = false;  // LPSTR_TEXTCALLBACK: ask the owner each time
    LPARAM lParam = 0;
};

struct TipState {
    std::vector<Tool> tools;
    HFONT font = nullptr;
    bool active = true;
    // These start with the same ratios that TTDT_AUTOMATIC sets.
    int initial = kDefaultInitial, autopop = kDefaultInitial * 10, reshow = kDefaultInitial / 5;
    // Zero or less means single-line text; a positive value wraps the text at that width.
    int maxWidth = -1;
    // CLR_INVALID means the system info colors are used.
    COLORREF bk = CLR_INVALID, fg = CLR_INVALID;
    // An index into tools; TTM_DELTOOLA shifts it when an earlier tool is erased.
    int current = -1;  // tool under the pointer
    bool shown = false;
    bool suppressed = false;  // a click hid the tip; nothing more until the pointer leaves
    // Captured by Show. Paint draws this copy, so a callback owner is asked once per show rather
    // than on every paint.
    std::string shownText;
};

// Windows subclassed for TTF_SUBCLASS tools: their previous procedure and the tips to relay to.
struct Subclass {
    WNDPROC orig = nullptr;
    std::vector<HWND> tips;
};

// A function-local static shared by every tip window in the process, keyed by the subclassed
// window.
std::map<HWND, Subclass>& Subclasses() {
    static std::map<HWND, Subclass> map;
    return map;
}

LRESULT CALLBACK RelayingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Subclasses().find(hwnd);
    if (it == Subclasses().end()) return DefWindowProcA(hwnd, msg, wp, lp);
    WNDPROC orig = it->second.orig;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        MSG m = {};
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        // The list is copied because a relayed message may run code that detaches relays and
        // erases this entry, which would leave `it` dangling.
        std::vector<HWND> tips = it->second.tips;
        for (HWND tip : tips)
            if (IsWindow(tip)) SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
    } else if (msg == WM_NCDESTROY) {
        // The original procedure is restored only while this procedure is still at the top of the
        // chain. `orig` was saved before the erase, so WM_NCDESTROY still reaches it.
        if ((WNDPROC)GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == RelayingProc)
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)orig);
        Subclasses().erase(it);
    }
    // Every message, mouse messages included, continues to the original procedure after relaying.
    return CallWindowProcA(orig, hwnd, msg, wp, lp);
}

// A window is subclassed once and shared by any number of tips; each tip is listed at most once.
void AttachRelay(HWND target, HWND tip) {
    if (!IsWindow(target)) return;
    auto it = Subclasses().find(target);
    if (it == Subclasses().end()) {
        Subclass sc;
        sc.orig = (WNDPROC)SetWindowLongPtrA(target, GWLP_WNDPROC, (LONG_PTR)RelayingProc);
        // A zero return is treated as failure, and then nothing is recorded.
        if (!sc.orig) return;
        it = Subclasses().emplace(target, sc).first;
    }
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
        it->second.tips.push_back(tip);
}

void DetachRelay(HWND target, HWND tip) {
    auto it = Subclasses().find(target);
    if (it == Subclasses().end()) return;
    auto& tips = it->second.tips;
    tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
    // Unhook only when nobody subclassed the window after us; otherwise keep forwarding.
    if (tips.empty() && IsWindow(target) &&
        (WNDPROC)GetWindowLongPtrA(target, GWLP_WNDPROC) == RelayingProc) {
        SetWindowLongPtrA(target, GWLP_WNDPROC, (LONG_PTR)it->second.orig);
        Subclasses().erase(it);
    }
}

// A TTF_IDISHWND tool relays from the window named by its id; any other tool relays from its owner
// window.
HWND RelayTarget(const Tool& t) {
    return (t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd;
}

// A linear search. Pairs are unique because TTM_ADDTOOLA replaces a duplicate rather than adding
// it.
int FindTool(TipState* st, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < st->tools.size(); ++i)
        if (st->tools[i].hwnd == hwnd && st->tools[i].id == id) return (int)i;
    return -1;
}

// The tool under screen point `pt` whose window is `target` (or any window when null).
int HitTool(TipState* st, HWND target, POINT screenPt) {
    // The first match wins, so when tools overlap the one added earliest is chosen. Window tools
    // test the window rect, borders included; rect tools convert the point to client coordinates.
    for (size_t i = 0; i < st->tools.size(); ++i) {
        const Tool& t = st->tools[i];
        if (t.flags & TTF_IDISHWND) {
            HWND w = (HWND)t.id;
            if (target && target != w) continue;
            RECT wr;
            if (IsWindow(w) && GetWindowRect(w, &wr) && PtInRect(&wr, screenPt)) return (int)i;
        } else {
            if (target && target != t.hwnd) continue;
            if (!IsWindow(t.hwnd)) continue;
            POINT pt = screenPt;
            ScreenToClient(t.hwnd, &pt);
            if (PtInRect(&t.rect, pt)) return (int)i;
        }
    }
    return -1;
}

std::string ToolText(HWND tip, TipState* st, int index) {
    Tool& t = st->tools[index];
    // Callback tools ask the owner on every call. The owner may return a string, a resource id
    // (loaded from hinst, up to 255 characters), or fill szText.
    if (!t.callback) return t.text;
    NMTTDISPINFOA di = {};
    di.hdr.hwndFrom = tip;
    di.hdr.idFrom = t.id;
    di.hdr.code = TTN_GETDISPINFOA;
    di.uFlags = t.flags;
    di.lParam = t.lParam;
    SendMessageA(t.hwnd, WM_NOTIFY, t.id, (LPARAM)&di);
    if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKA) {
        if (IS_INTRESOURCE(di.lpszText)) {
            char buf[256] = {};
            LoadStringA(di.hinst, (UINT)(UINT_PTR)di.lpszText, buf, sizeof(buf));
            return buf;
        }
        return di.lpszText;
    }
    // When lpszText is left null or as the callback marker, szText is used. It is
    // zero-initialized, so an owner that sets nothing yields "", and Show then displays nothing.
    return di.szText;
}

UINT TextFormat(HWND tip, TipState* st) {
    UINT fmt = DT_EXPANDTABS | DT_LEFT | DT_TOP;
    if (Style(tip) & TTS_NOPREFIX) fmt |= DT_NOPREFIX;
    // Wrapping is chosen the same way as in Show's measuring, so the measured and the painted
    // layout agree.
    fmt |= st->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    return fmt;
}

void Hide(HWND tip, TipState* st) {
    // The pop timer is killed even when no tip is shown, so a stale timer cannot fire later.
    KillTimer(tip, kPopTimer);
    if (!st->shown) return;
    st->shown = false;
    ShowWindow(tip, SW_HIDE);
}

void Show(HWND tip, TipState* st) {
    KillTimer(tip, kShowTimer);
    if (st->current < 0 || !st->active) return;
    st->shownText = ToolText(tip, st, st->current);
    // With empty text nothing appears, but current is kept and the poll timer keeps running.
    if (st->shownText.empty()) return;
    // DT_CALCRECT measures the text in a memory DC compatible with the screen. Wrapping happens at
    // maxWidth when it is set; otherwise the 10000-pixel width keeps the text on one line.
    RECT r = {0, 0, st->maxWidth > 0 ? st->maxWidth : 10000, 0};
    if (HDC hdc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = SelectObject(hdc, FontOrDefault(st->font));
        DrawTextA(hdc, st->shownText.c_str(), (int)st->shownText.size(), &r,
                  TextFormat(tip, st) | DT_CALCRECT);
        SelectObject(hdc, old);
        DeleteDC(hdc);
    }
    // The size is the text plus padding on both sides plus the one-pixel frame. For example, 60x13
    // text gives a 68x21 tip.
    int w = (r.right - r.left) + 2 * kMargin + 2;
    int h = (r.bottom - r.top) + 2 * kMargin + 2;
    POINT pt;
    GetCursorPos(&pt);
    // The tip is placed 20 pixels below the pointer.
    int x = pt.x, y = pt.y + 20;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The tip is kept on the primary screen. Past the right edge it shifts left: with sw 1024, x
    // 1000 and w 68, x becomes 956. Past the bottom it flips above the pointer.
    if (sw > 0 && x + w > sw) x = std::max(0, sw - w);
    if (sh > 0 && y + h > sh) y = std::max(0, pt.y - h - 2);
    SetWindowPos(tip, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    st->shown = true;
    InvalidateRect(tip, nullptr, TRUE);
    // An autopop of zero or less leaves the tip up until the pointer leaves the tool or TTM_POP
    // arrives.
    if (st->autopop > 0) SetTimer(tip, kPopTimer, (UINT)st->autopop, nullptr);
}

// The pointer is over tool `hit` (-1: none).
void Hover(HWND tip, TipState* st, int hit) {
    if (hit == st->current) return;  // still on the same tool (or none): the timers run on
    bool wasShown = st->shown;
    Hide(tip, st);
    KillTimer(tip, kShowTimer);
    st->current = hit;
    st->suppressed = false;
    if (hit < 0) {
        KillTimer(tip, kPollTimer);
        return;
    }
    if (st->active) {
        // Moving from one shown tip straight to another tool uses the shorter reshow delay. Both
        // delays are raised to at least 1 ms.
        SetTimer(tip, kShowTimer, (UINT)std::max(1, wasShown ? st->reshow : st->initial), nullptr);
        // The poll catches the pointer leaving even when the tool's window no longer receives
        // mouse moves.
        SetTimer(tip, kPollTimer, kPollMs, nullptr);
    }
}

void Relay(HWND tip, TipState* st, const MSG* m) {
    if (!m) return;
    switch (m->message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_LBUTTONDBLCLK:
            break;
        default:
            return;
    }
    // lParam holds client coordinates of m->hwnd; they become screen coordinates, and HitTool only
    // considers tools of that window.
    POINT pt = {GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
    ClientToScreen(m->hwnd, &pt);
    int hit = HitTool(st, m->hwnd, pt);
    if (m->message == WM_MOUSEMOVE) {
        Hover(tip, st, hit);
        return;
    }
    // A click hides the tip and keeps it away until the pointer leaves the tool.
    Hover(tip, st, hit);
    KillTimer(tip, kShowTimer);
    Hide(tip, st);
    st->suppressed = hit >= 0;
}

void Paint(HWND tip, TipState* st, HDC hdc) {
    RECT rc;
    GetClientRect(tip, &rc);
    COLORREF bk = st->bk != CLR_INVALID ? st->bk : GetSysColor(COLOR_INFOBK);
    COLORREF fg = st->fg != CLR_INVALID ? st->fg : GetSysColor(COLOR_INFOTEXT);
    FillSolid(hdc, rc, bk);
    // The frame brush is created and deleted on each paint.
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &rc, frame);
    DeleteObject(frame);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(st->font));
    SetTextColor(hdc, fg);
    SetBkMode(hdc, TRANSPARENT);
    RECT tr = rc;
    // The text is inset by the padding and the frame, which matches the size Show computed.
    InflateRect(&tr, -(kMargin + 1), -(kMargin + 1));
    DrawTextA(hdc, st->shownText.c_str(), (int)st->shownText.size(), &tr, TextFormat(tip, st));
    SelectObject(hdc, old);
}

void SetText(const TOOLINFOA* ti, Tool& t) {
    // There are three forms: the callback marker, a resource id loaded from hinst (at most 255
    // characters), or a string that is copied. A null pointer leaves the text empty.
    t.callback = ti->lpszText == LPSTR_TEXTCALLBACKA;
    t.text.clear();
    if (!t.callback && ti->lpszText) {
        if (IS_INTRESOURCE(ti->lpszText)) {
            char buf[256] = {};
            LoadStringA(ti->hinst, (UINT)(UINT_PTR)ti->lpszText, buf, sizeof(buf));
            t.text = buf;
        } else {
            t.text = ti->lpszText;
        }
    }
}

// Fills the caller's TOOLINFOA from a tool; the text goes into the caller's buffer (80
// characters, as documented) when it gave one.
void WriteToolInfo(const Tool& t, TOOLINFOA* ti) {
    ti->uFlags = t.flags;
    ti->hwnd = t.hwnd;
    ti->uId = t.id;
    ti->rect = t.rect;
    // hinst is always null because the text is stored already resolved. The copy is cut at 79
    // characters plus a NUL.
    ti->hinst = nullptr;
    // lParam is written only for callers whose struct is large enough to hold it.
    if (ti->cbSize >= TTTOOLINFOA_V2_SIZE) ti->lParam = t.lParam;
    // Text is written only into a real buffer. A null pointer, the callback marker or a resource
    // id in lpszText is left as it is.
    if (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(ti->lpszText)) {
        if (t.callback) {
            ti->lpszText = LPSTR_TEXTCALLBACKA;
        } else {
            size_t n = std::min<size_t>(t.text.size(), 79);
            std::copy(t.text.begin(), t.text.begin() + n, ti->lpszText);
            ti->lpszText[n] = '\0';
        }
    }
}

bool ReadToolInfo(const TOOLINFOA* ti, Tool& t) {
    // A struct smaller than the V1 size is rejected; lParam is read only from V2-sized structs.
    if (!ti || ti->cbSize < TTTOOLINFOA_V1_SIZE) return false;
    t.flags = ti->uFlags;
    t.hwnd = ti->hwnd;
    t.id = ti->uId;
    t.rect = ti->rect;
    t.lParam = ti->cbSize >= TTTOOLINFOA_V2_SIZE ? ti->lParam : 0;
    SetText(ti, t);
    return true;
}

LRESULT TooltipMessage(HWND hwnd, TipState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE: {
            // Whatever the creator asked for, a tip is a topmost popup without a frame of its own.
            DWORD style = Style(hwnd);
            // Child and frame bits are stripped and WS_POPUP forced during WM_NCCREATE, before the
            // frame is computed.
            SetWindowLongA(hwnd, GWL_STYLE,
                           (LONG)((style & ~(WS_CHILD | WS_CAPTION | WS_BORDER | WS_THICKFRAME)) | WS_POPUP));
            SetWindowLongA(hwnd, GWL_EXSTYLE,
                           (LONG)(GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
            return DefWindowProcA(hwnd, msg, wp, lp);
        }
        case WM_NCDESTROY:
            // Every subclassing tool is detached. A window listed twice is harmless, because the
            // second DetachRelay finds the tip already removed.
            for (const Tool& t : st->tools)
                if (t.flags & TTF_SUBCLASS) DetachRelay(RelayTarget(t), hwnd);
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_NCHITTEST:
            // The mouse passes through to the windows beneath, so the tip never takes the mouse
            // away from the tool.
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintWith(hwnd, st, Paint);
        case WM_SETFONT:
            // The new font is not redrawn at once; it takes effect at the next Show or paint.
            st->font = (HFONT)wp;
            return 0;
        case WM_GETFONT:
            return (LRESULT)st->font;
        case WM_TIMER:
            switch (wp) {
                case kShowTimer:
                    Show(hwnd, st);
                    return 0;
                case kPopTimer:
                    Hide(hwnd, st);
                    return 0;
                case kPollTimer: {
                    if (st->current < 0) {
                        KillTimer(hwnd, kPollTimer);
                        return 0;
                    }
                    POINT pt;
                    GetCursorPos(&pt);
                    // The point is in screen coordinates and tools of any window are checked. A
                    // different hit, even another tool, hides the tip and stops polling through
                    // Hover(-1); the next relayed move then picks up the new tool.
                    if (HitTool(st, nullptr, pt) != st->current) Hover(hwnd, st, -1);
                    return 0;
                }
                default:
                    return DefWindowProcA(hwnd, msg, wp, lp);
            }
        case TTM_ACTIVATE:
            // An inactive tip keeps tracking current, but Hover starts no timers while active is
            // false.
            st->active = wp != 0;
            if (!st->active) {
                KillTimer(hwnd, kShowTimer);
                Hide(hwnd, st);
            }
            return 0;
        case TTM_ADDTOOLA: {
            Tool t;
            if (!ReadToolInfo((const TOOLINFOA*)lp, t)) return FALSE;
            // A duplicate (hwnd, id) pair replaces the existing tool in place.
            int existing = FindTool(st, t.hwnd, t.id);
            if (existing >= 0)
                st->tools[existing] = t;
            else
                st->tools.push_back(t);
            if (t.flags & TTF_SUBCLASS) AttachRelay(RelayTarget(t), hwnd);
            return TRUE;
        }
        case TTM_DELTOOLA: {
            auto* ti = (const TOOLINFOA*)lp;
            if (!ti) return 0;
            int i = FindTool(st, ti->hwnd, ti->uId);
            if (i < 0) return 0;
            // Deleting the hovered tool stops its timers and hides the tip. Deleting an earlier
            // tool shifts current down with the vector.
            if (i == st->current) {
                KillTimer(hwnd, kShowTimer);
                KillTimer(hwnd, kPollTimer);
                Hide(hwnd, st);
                st->current = -1;
            } else if (i < st->current) {
                --st->current;
            }
            Tool gone = st->tools[i];
            st->tools.erase(st->tools.begin() + i);
            if (gone.flags & TTF_SUBCLASS) {
                // The subclass stays while another tool of this tip still relays from the same
                // window.
                bool stillUsed = false;
                for (const Tool& t : st->tools)
                    stillUsed |= (t.flags & TTF_SUBCLASS) && RelayTarget(t) == RelayTarget(gone);
                if (!stillUsed) DetachRelay(RelayTarget(gone), hwnd);
            }
            return 0;
        }
        case TTM_UPDATETIPTEXTA: {
            auto* ti = (const TOOLINFOA*)lp;
            if (!ti) return 0;
            int i = FindTool(st, ti->hwnd, ti->uId);
            if (i < 0) return 0;
            SetText(ti, st->tools[i]);
            // A visible tip for this tool is shown again at once, re-measured with the new text.
            if (st->shown && i == st->current) Show(hwnd, st);
            return 0;
        }
        case TTM_NEWTOOLRECTA: {
            auto* ti = (const TOOLINFOA*)lp;
            if (!ti) return 0;
            int i = FindTool(st, ti->hwnd, ti->uId);
            // Only the rect changes; an unknown tool is ignored.
            if (i >= 0) st->tools[i].rect = ti->rect;
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return (LRESULT)st->tools.size();
        case TTM_GETTOOLINFOA: {
            auto* ti = (TOOLINFOA*)lp;
            if (!ti || ti->cbSize < TTTOOLINFOA_V1_SIZE) return FALSE;
            int i = FindTool(st, ti->hwnd, ti->uId);
            if (i < 0) return FALSE;
            WriteToolInfo(st->tools[i], ti);
            return TRUE;
        }
        case TTM_SETTOOLINFOA: {
            Tool t;
            if (!ReadToolInfo((const TOOLINFOA*)lp, t)) return 0;
            int i = FindTool(st, t.hwnd, t.id);
            if (i < 0) return 0;
            bool wasSubclass = st->tools[i].flags & TTF_SUBCLASS;
            st->tools[i] = t;
            // A relay is attached only when TTF_SUBCLASS is newly set.
            if ((t.flags & TTF_SUBCLASS) && !wasSubclass) AttachRelay(RelayTarget(t), hwnd);
            return 0;
        }
        case TTM_ENUMTOOLSA: {
            auto* ti = (TOOLINFOA*)lp;
            // wp is a zero-based index; out of range returns FALSE.
            if (!ti || wp >= st->tools.size()) return FALSE;
            WriteToolInfo(st->tools[wp], ti);
            return TRUE;
        }
        case TTM_GETCURRENTTOOLA: {
            // This needs a tip that is currently shown; a null lp still returns TRUE.
            if (st->current < 0 || !st->shown) return FALSE;
            if (auto* ti = (TOOLINFOA*)lp) WriteToolInfo(st->tools[st->current], ti);
            return TRUE;
        }
        case TTM_GETTEXTA: {
            auto* ti = (TOOLINFOA*)lp;
            if (!ti || !ti->lpszText) return 0;
            int i = FindTool(st, ti->hwnd, ti->uId);
            std::string s = i >= 0 ? ToolText(hwnd, st, i) : std::string();
            // The caller's buffer holds 80 characters unless it says otherwise (wParam).
            size_t cap = wp ? (size_t)wp : 80;
            size_t n = std::min(s.size(), cap - 1);
            std::copy(s.begin(), s.begin() + n, ti->lpszText);
            ti->lpszText[n] = '\0';
            // Returns the count copied: 100-character text in the default buffer gives 79.
            return (LRESULT)n;
        }
        case TTM_RELAYEVENT:
            Relay(hwnd, st, (const MSG*)lp);
            return 0;
        case TTM_SETDELAYTIME: {
            // The low word is sign-extended, so 0xFFFF becomes -1 and restores the default.
            int ms = (short)LOWORD(lp);
            switch (wp) {
                case TTDT_AUTOMATIC:
                    // TTDT_AUTOMATIC derives all three delays from one value: 400 gives autopop
                    // 4000 and reshow 80.
                    st->initial = ms < 0 ? kDefaultInitial : ms;
                    st->autopop = st->initial * 10;
                    st->reshow = st->initial / 5;
                    break;
                case TTDT_INITIAL:
                    st->initial = ms < 0 ? kDefaultInitial : ms;
                    break;
                case TTDT_AUTOPOP:
                    // -1 derives the delay from the current initial delay, not from the constant.
                    st->autopop = ms < 0 ? st->initial * 10 : ms;
                    break;
                case TTDT_RESHOW:
                    st->reshow = ms < 0 ? st->initial / 5 : ms;
                    break;
                default:
                    break;
            }
            return 0;
        }
        case TTM_GETDELAYTIME:
            switch (wp) {
                case TTDT_INITIAL:
                    return st->initial;
                case TTDT_AUTOPOP:
                    return st->autopop;
                case TTDT_RESHOW:
                    return st->reshow;
                default:
                    // An unknown wp returns the initial delay.
                    return st->initial;
            }
        case TTM_SETMAXTIPWIDTH: {
            int old = st->maxWidth;
            // Returns the previous width; the new one applies at the next Show.
            st->maxWidth = (int)lp;
            return old;
        }
        case TTM_GETMAXTIPWIDTH:
            return st->maxWidth;
        case TTM_SETTIPBKCOLOR:
            st->bk = (COLORREF)wp;
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            st->fg = (COLORREF)wp;
            return 0;
        case TTM_GETTIPBKCOLOR:
            // Returns the color in effect, substituting the system color for CLR_INVALID.
            return st->bk != CLR_INVALID ? st->bk : GetSysColor(COLOR_INFOBK);
        case TTM_GETTIPTEXTCOLOR:
            return st->fg != CLR_INVALID ? st->fg : GetSysColor(COLOR_INFOTEXT);
        case TTM_POP:
            KillTimer(hwnd, kShowTimer);
            Hide(hwnd, st);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return RunWithState<TipState>(hwnd, msg, wp, lp, IDC_ARROW, TooltipMessage);
}

struct Registrar {
    // CS_SAVEBITS has the system save the screen under the popup, so hiding the tip restores it
    // without repainting the windows beneath.
    Registrar() { RegisterControlClass(TOOLTIPS_CLASSA, TooltipProc, CS_SAVEBITS); }
} registrar;

}  // namespace
}  // namespace w32::ctl
