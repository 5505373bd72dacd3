// The message queue of the UI thread.
//
// Retrieval order, as documented: messages sent from other threads, posted messages, WM_QUIT,
// input, then WM_PAINT and WM_TIMER, which are never queued but generated when nothing else is
// waiting. PostMessageA may be called from any thread: it appends under a lock and wakes the
// backend's wait, so a loop blocked in GetMessageA wakes at once without polling.
#include "user/user_internal.h"

#include "base/ascii.h"
#include "base/idle.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <future>

namespace w32::user {

// Input waiting for retrieval (input.cpp converts backend events into these).
std::deque<MSG>& ReadyInput();
// Called repeatedly by Retrieve until one message is ready or this returns false, so raw events
// are turned into messages one at a time.
bool ConvertNextInput();  // false when no raw input is left
uint64_t HoverDue();
void CheckHover();
void FlushRawInput();

namespace {

// A SendMessageA call made from a thread other than the UI thread. The sending thread waits on the
// promise's future while the UI thread runs the message in RunCrossSends and fulfils the promise.
// The shared_ptr keeps the record alive for whichever side finishes last.
struct CrossSend {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    std::promise<LRESULT> result;
};

// Queue state that any thread may touch, every field guarded by `mutex`: posted messages, pending
// cross-thread sends, and the quit request with its exit code. It lives outside State, so
// ResetState leaves it alone and only ClearQueues empties it.
struct Posted {
    std::mutex mutex;
    std::deque<MSG> queue;
    std::deque<std::shared_ptr<CrossSend>> sends;
    bool quit = false;
    int quitCode = 0;
};
Posted& P() {
    static Posted p;
    return p;
}

// State sits on the heap behind a pointer reference so ResetState can swap in a fresh one. The
// static pointer is never deleted at exit.
State*& StatePtr() {
    static State* s = new State;
    return s;
}

// An empty range (lo and hi both 0) matches every message. A filter of -1 matches only messages
// with a null hwnd. A null filter matches all. Any other filter matches its own window and its
// descendants, found by walking up the parent chain. Example: a button B whose parent is F, with
// filter F: w=B fails, then w=F matches. If either handle is not found, only an exact handle match
// succeeds.
bool InFilter(HWND h, HWND filter, UINT msg, UINT lo, UINT hi) {
    if (lo || hi) {
        if (msg < lo || msg > hi) return false;
    }
    if (filter == reinterpret_cast<HWND>(-1)) return h == nullptr;
    if (!filter) return true;
    if (h == filter) return true;
    Wnd* w = FindRaw(h);
    Wnd* f = FindRaw(filter);
    for (; w && f; w = w->parent)
        if (w == f) return true;
    return false;
}

// Each send is popped under the lock but run outside it, so a window procedure that posts (which
// takes the same mutex) does not deadlock. Sends queued during the run are picked up because the
// loop checks again. An exception is passed to the waiting thread through set_exception, and
// fut.get() rethrows it there.
void RunCrossSends() {
    for (;;) {
        std::shared_ptr<CrossSend> s;
        {
            std::lock_guard<std::mutex> lock(P().mutex);
            if (P().sends.empty()) return;
            s = P().sends.front();
            P().sends.pop_front();
        }
        try {
            s->result.set_value(SendH(s->hwnd, s->msg, s->wp, s->lp));
        } catch (...) {
            s->result.set_exception(std::current_exception());
        }
    }
}

// Timer messages are never queued: the timer matching the filter with the earliest passed due time
// yields one on demand. When removing, the timer is rescheduled from now, so missed periods
// collapse into one message. Example: period 100, due 1000, now 1350 gives one WM_TIMER and a next
// due of 1450. Without removal, `due` is unchanged and the same timer is found again.
bool TakeTimer(HWND filter, UINT lo, UINT hi, bool remove, MSG& out) {
    if ((lo || hi) && (WM_TIMER < lo || WM_TIMER > hi)) return false;
    uint64_t now = Now();
    Timer* best = nullptr;
    for (Timer& t : S().timers)
        if (t.due <= now && InFilter(t.hwnd, filter, WM_TIMER, 0, 0) && (!best || t.due < best->due))
            best = &t;
    if (!best) return false;
    out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), DWORD(now), S().msgPos};
    if (remove) best->due = now + best->period;
    return true;
}

// One retrieval attempt. True when `out` holds a message.
bool Retrieve(MSG& out, HWND filter, UINT lo, UINT hi, UINT flags) {
    bool remove = (flags & PM_REMOVE) != 0;
    // Cross-thread sends are served before anything else, and again after backend events and hover
    // checks in case more arrived during them.
    RunCrossSends();
    ProcessBackendEvents();
    CheckHover();
    RunCrossSends();
    // Returns the first posted message in FIFO order that passes the filter. WM_QUIT is returned
    // only when no posted message matches, and the quit check looks only at the range, not at the
    // window filter. Message time and position are recorded for GetMessageTime and GetMessagePos.
    // The quit flag is cleared only when removing.
    auto posted = [&]() {
        std::lock_guard<std::mutex> lock(P().mutex);
        auto& q = P().queue;
        for (auto it = q.begin(); it != q.end(); ++it)
            if (InFilter(it->hwnd, filter, it->message, lo, hi)) {
                out = *it;
                if (remove) q.erase(it);
                S().msgTime = out.time;
                S().msgPos = out.pt;
                return true;
            }
        if (P().quit && (!(lo || hi) || (WM_QUIT >= lo && WM_QUIT <= hi))) {
            out = MSG{nullptr, WM_QUIT, WPARAM(P().quitCode), 0, DWORD(Now()), S().msgPos};
            if (remove) P().quit = false;
            return true;
        }
        return false;
    };
    if (posted()) return true;
    // Input.
    auto& ready = ReadyInput();
    // An unfiltered retrieval converts raw input only until one message is ready. A filtered
    // retrieval calls FlushRawInput instead, because a single ready message might not pass the
    // filter.
    if (!filter && !(lo || hi)) {
        while (ready.empty() && ConvertNextInput()) {
        }
    } else {
        FlushRawInput();
    }
    for (auto it = ready.begin(); it != ready.end(); ++it)
        if (InFilter(it->hwnd, filter, it->message, lo, hi)) {
            out = *it;
            if (remove) ready.erase(it);
            S().msgTime = out.time;
            S().msgPos = out.pt;
            return true;
        }
    // Turning input into messages may have posted some (WM_MOUSELEAVE, WM_CHAR, hook results).
    if (posted()) return true;
    // Paint.
    if (!(lo || hi) || (WM_PAINT >= lo && WM_PAINT <= hi)) {
        // A filter of -1 never receives WM_PAINT, and neither does a filter handle that is no
        // longer found. A null filter searches all windows. WM_PAINT is never removed; it is
        // produced again for as long as FindPaintTarget finds a window.
        Wnd* f = (filter && filter != reinterpret_cast<HWND>(-1)) ? FindRaw(filter) : nullptr;
        HWND target;
        if (filter != reinterpret_cast<HWND>(-1) && (!filter || f) && FindPaintTarget(f, target)) {
            out = MSG{target, WM_PAINT, 0, 0, DWORD(Now()), S().msgPos};
            return true;
        }
    }
    // Timers come last, so they are returned only when no paint is due.
    if (TakeTimer(filter, lo, hi, remove, out)) return true;
    return false;
}

}  // namespace

// The reference is replaced by ResetState, so it must not be kept across that call.
State& S() {
    return *StatePtr();
}

static bool OnUiThread();

// Timer due times, message times and wait timeouts all use this millisecond clock.
uint64_t Now() {
    return HasBackend() ? GetBackend().NowMs() : GetTickCount();
}

// The first thread that peeks, gets, waits or sets a timer becomes the UI thread.
void NoteUiThread() {
    if (!S().uiThreadSet) {
        S().uiThread = std::this_thread::get_id();
        S().uiThreadSet = true;
    }
}

// Until a UI thread is noted, every thread counts as the UI thread, so early sends run directly.
static bool OnUiThread() {
    return !S().uiThreadSet || S().uiThread == std::this_thread::get_id();
}

// Returns 0 for a null or destroyed window. `keep` holds a strong reference for the length of the
// call, so the window object outlives a procedure that destroys it. The Depth guard restores
// sendDepth even when the procedure throws. A null proc falls back to DefWindowProcA.
LRESULT Send(Wnd* w, UINT msg, WPARAM wp, LPARAM lp) {
    if (!w || w->destroyed) return 0;
    WndPtr keep = Find(w->handle);
    if (!keep) return 0;
    WNDPROC proc = w->proc ? w->proc : DefWindowProcA;
    struct Depth {
        Depth() { S().sendDepth++; }
        ~Depth() { S().sendDepth--; }
    } depth;
    return proc(w->handle, msg, wp, lp);
}

LRESULT SendH(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Wnd* w = FindRaw(h);
    return w ? Send(w, msg, wp, lp) : 0;
}

// The cursor position is read from State only on the UI thread; posts from other threads carry a
// zero point. The backend is woken after the lock is released, so a blocked GetMessageA returns at
// once.
void PostInternal(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    MSG m{h, msg, wp, lp, DWORD(Now()), POINT{}};
    if (OnUiThread()) m.pt = S().msgPos;
    {
        std::lock_guard<std::mutex> lock(P().mutex);
        P().queue.push_back(m);
    }
    if (HasBackend()) GetBackend().Wake();
}

// The earliest of the hover deadline and every timer's due time, ignoring any filter. GetMessageA
// and WaitMessage treat UINT64_MAX as no deadline.
uint64_t NextTimerDue() {
    uint64_t best = HoverDue();
    for (const Timer& t : S().timers) best = std::min(best, t.due);
    return best;
}

// Dispatches at most one message. Returns false when nothing is waiting or on WM_QUIT.
bool PumpOne() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        // A test pump must not swallow the quit request of the loop above it.
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

// Pending cross-thread senders are released with result 0, so their threads do not stay blocked in
// fut.get().
void ClearQueues() {
    std::lock_guard<std::mutex> lock(P().mutex);
    P().queue.clear();
    P().quit = false;
    for (auto& s : P().sends) s->result.set_value(0);
    P().sends.clear();
}

// The fresh State is installed before the old one is deleted, so S() never returns freed memory in
// between.
void ResetState() {
    State* old = StatePtr();
    StatePtr() = new State;
    delete old;
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

// From another thread, the message is queued and the caller blocks until the UI thread runs it
// inside a Retrieve call (PeekMessageA, GetMessageA or WaitMessage). An exception thrown by the
// window procedure is rethrown here.
LRESULT WINAPI SendMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!OnUiThread()) {
        if (!HandleAlive(h)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        auto s = std::make_shared<CrossSend>();
        s->hwnd = h;
        s->msg = msg;
        s->wp = wp;
        s->lp = lp;
        auto fut = s->result.get_future();
        {
            std::lock_guard<std::mutex> lock(P().mutex);
            P().sends.push_back(s);
        }
        if (HasBackend()) GetBackend().Wake();
        return fut.get();
    }
    Wnd* w = FindRaw(h);
    if (!w) {
        if (h == HWND_BROADCAST) {
            // Iterates over a copy of the z-order, so procedures that create or destroy windows
            // during the broadcast cannot disturb the loop. Broadcast always returns 0.
            for (auto& t : std::vector<Wnd*>(S().zorder)) Send(t, msg, wp, lp);
            return 0;
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return Send(w, msg, wp, lp);
}

// From another thread this becomes a post and returns without waiting. On the UI thread the send
// is synchronous and its result is dropped.
BOOL WINAPI SendNotifyMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!OnUiThread()) return PostMessageA(h, msg, wp, lp);
    if (!FindRaw(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SendMessageA(h, msg, wp, lp);
    return TRUE;
}

// A null handle is allowed: it posts a message with no window, which filters of null or -1
// retrieve. A broadcast from another thread fails, since the z-order belongs to the UI thread.
BOOL WINAPI PostMessageA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (h && h != HWND_BROADCAST && !HandleAlive(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (h == HWND_BROADCAST) {
        if (!OnUiThread()) return FALSE;
        for (Wnd* t : S().zorder) PostInternal(t->handle, msg, wp, lp);
        return TRUE;
    }
    PostInternal(h, msg, wp, lp);
    return TRUE;
}

// Only sets a flag, so a second call before retrieval replaces the exit code. The quit is
// delivered after posted messages that pass the filter.
void WINAPI PostQuitMessage(int code) {
    {
        std::lock_guard<std::mutex> lock(P().mutex);
        P().quit = true;
        P().quitCode = code;
    }
    if (HasBackend()) GetBackend().Wake();
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND filter, UINT lo, UINT hi, UINT flags) {
    if (!msg) return FALSE;
    NoteUiThread();
    CatchQuitSignals();
    if (Retrieve(*msg, filter, lo, hi, flags)) return TRUE;
    FlushPresents();
    return FALSE;
}

// Returns -1 for a null msg or a filter handle that is not a window, FALSE for WM_QUIT, and TRUE
// otherwise. Timeout examples: due 1500 and now 1200 waits 300 ms. A due time already passed waits
// 0 and skips idle hooks. No deadline waits -1, until Wake. Long waits are clamped to INT_MAX.
BOOL WINAPI GetMessageA(LPMSG msg, HWND filter, UINT lo, UINT hi) {
    if (!msg) return -1;
    if (filter && filter != reinterpret_cast<HWND>(-1) && !FindRaw(filter)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    NoteUiThread();
    CatchQuitSignals();
    for (;;) {
        if (Retrieve(*msg, filter, lo, hi, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        FlushPresents();
        uint64_t due = NextTimerDue(), now = Now();
        int timeout = due == UINT64_MAX ? -1 : due <= now ? 0 : int(std::min<uint64_t>(due - now, INT_MAX));
        if (timeout != 0) RunIdleHooks();
        GetBackend().Wait(timeout);
    }
}

// One non-removing peek, then at most one backend wait. Returns TRUE even when the wait merely
// times out.
BOOL WINAPI WaitMessage() {
    NoteUiThread();
    MSG m;
    if (Retrieve(m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    FlushPresents();
    uint64_t due = NextTimerDue(), now = Now();
    int timeout = due == UINT64_MAX ? -1 : due <= now ? 0 : int(std::min<uint64_t>(due - now, INT_MAX));
    if (timeout != 0) RunIdleHooks();
    GetBackend().Wait(timeout);
    return TRUE;
}

// A WM_TIMER with a zero lParam goes to the window procedure like any message. Messages for
// unknown windows return 0.
LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a live timer's own callback is called: lParam of a posted message is not trusted.
        for (const Timer& t : S().timers)
            if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
                TIMERPROC proc = t.proc;
                proc(msg->hwnd, WM_TIMER, msg->wParam, DWORD(Now()));
                return 0;
            }
        return 0;
    }
    Wnd* w = FindRaw(msg->hwnd);
    if (!w) return 0;
    if (msg->message == WM_PAINT) {
        WndPtr keep = Find(msg->hwnd);
        // Records whether the window needed painting before the procedure ran; internalPaint is
        // cleared only in that case, and only if the window survived.
        bool before = !w->update.Empty() || w->ncDirty || w->internalPaint;
        LRESULT r = Send(w, WM_PAINT, msg->wParam, msg->lParam);
        if (!w->destroyed && before) {
            // A window procedure that ignores WM_PAINT would otherwise be asked again forever.
            w->internalPaint = false;
        }
        return r;
    }
    return Send(w, msg->message, msg->wParam, msg->lParam);
}

LONG WINAPI GetMessageTime() {
    return LONG(S().msgTime);
}

// MAKELONG keeps 16 bits of each coordinate, with x in the low word. Example: (-1, 5) gives
// 0x0005FFFF.
DWORD WINAPI GetMessagePos() {
    return DWORD(MAKELONG(S().msgPos.x, S().msgPos.y));
}

// Always FALSE, even while a cross-thread send is running.
BOOL WINAPI InSendMessage() {
    return FALSE;
}

// Both words carry the same current bits; nothing tracks what is new since the last call. The
// timer bit also reflects the hover deadline. Example: one posted message and flags QS_ALLINPUT
// gives 0x00080008.
DWORD WINAPI GetQueueStatus(UINT flags) {
    DWORD st = 0;
    {
        std::lock_guard<std::mutex> lock(P().mutex);
        if (!P().queue.empty()) st |= QS_POSTMESSAGE;
        if (!P().sends.empty()) st |= QS_SENDMESSAGE;
    }
    if (!ReadyInput().empty()) st |= QS_INPUT;
    HWND h;
    if (FindPaintTarget(nullptr, h)) st |= QS_PAINT;
    if (NextTimerDue() <= Now()) st |= QS_TIMER;
    st &= flags;
    return (st << 16) | st;
}

// Names compare case-insensitively and get ids from 0xC000 in registration order. Example: "Foo"
// gets 0xC000, "FOO" returns the same id, and "Bar" gets 0xC001. The static map survives
// ResetSession.
UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
    static std::map<std::string, UINT> names;
    if (!name || !*name) return 0;
    std::string key = AsciiLower(std::string(name));
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    UINT id = UINT(0xC000 + names.size());
    names[key] = id;
    return id;
}

// ---------------------------------------------------------------------------------------------
// Timers.

UINT_PTR WINAPI SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (h && !FindRaw(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    NoteUiThread();
    // Example: an elapse of 0 becomes 10 ms.
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    auto& v = S().timers;
    // A thread timer keeps its id only if an existing thread timer already has it; otherwise it
    // gets a new id from nextTimerId. A window timer with id 0 is stored as 0 but reported as 1.
    if (!h) {
        bool found = false;
        for (const Timer& t : v)
            if (!t.hwnd && t.id == id) found = true;
        if (!found || id == 0) id = ++S().nextTimerId;
    }
    // Setting an existing timer again replaces its period and proc and restarts it from now. Only
    // new timers wake the backend.
    for (Timer& t : v)
        if (t.hwnd == h && t.id == id) {
            t.period = elapse;
            t.proc = proc;
            t.due = Now() + elapse;
            return h ? (id ? id : 1) : id;
        }
    v.push_back(Timer{h, id, elapse, proc, Now() + elapse});
    if (HasBackend()) GetBackend().Wake();
    return h ? (id ? id : 1) : id;
}

// Removes only the first exact (window, id) match.
BOOL WINAPI KillTimer(HWND h, UINT_PTR id) {
    auto& v = S().timers;
    auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == h && t.id == id; });
    if (it == v.end()) {
        SetLastError(1402);  // ERROR_INVALID_TIMER_HANDLE
        return FALSE;
    }
    v.erase(it);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Hooks.

namespace w32::user {
namespace {
// Recursive, because hook procedures may install or remove hooks or call CallNextHookEx while
// CallHook holds the lock.
std::recursive_mutex& HookMutex() {
    static std::recursive_mutex m;
    return m;
}

// The hooks of one type after `after` (null: from the start), most recently installed first.
std::shared_ptr<Hook> NextHook(int type, HHOOK after) {
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    auto& v = S().hooks;
    bool passed = after == nullptr;
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        if (passed && (*it)->type == type && !(*it)->removed && (*it)->thread == std::this_thread::get_id())
            return *it;
        if ((*it)->handle == after) passed = true;
    }
    return nullptr;
}

// The hooks running on this thread, innermost last: CallNextHookEx goes on from the innermost one,
// whatever handle its caller passes.
thread_local std::vector<std::shared_ptr<Hook>> t_running;

// The hook mutex is held for the whole call, so hook procedures on different threads run one at a
// time. A removed hook yields 0. An exception from the procedure is logged and yields 0.
LRESULT CallHook(const std::shared_ptr<Hook>& h, int code, WPARAM wp, LPARAM lp) {
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    if (h->removed) return 0;
    t_running.push_back(h);
    struct Pop {
        ~Pop() { t_running.pop_back(); }
    } pop;
    try {
        return h->proc(code, wp, lp);
    } catch (...) {
        std::fprintf(stderr, "tintora: a hook procedure threw an exception; ignored\n");
        return 0;
    }
}
}  // namespace

// True when the newest CBT hook returns nonzero.
bool CallCbtHook(int code, WPARAM wp, LPARAM lp) {
    auto h = NextHook(WH_CBT, nullptr);
    if (!h) return false;
    return CallHook(h, code, wp, lp) != 0;
}

bool AnyLowLevelHook() {
    std::lock_guard<std::recursive_mutex> lock(HookMutex());
    for (auto& h : S().hooks)
        if (h->type == WH_KEYBOARD_LL && !h->removed) return true;
    return false;
}

// Alt state comes from the async key table. With Alt held, any other key is reported as a system
// key. Example: Alt held and F pressed gives WM_SYSKEYDOWN with LLKHF_ALTDOWN. The hook's result
// is ignored, and the struct lives only for the call.
void CallLowLevelKeyHooks(UINT vk, bool down, unsigned scan, uint64_t time) {
    auto h = NextHook(WH_KEYBOARD_LL, nullptr);
    if (!h) return;
    KBDLLHOOKSTRUCT k{};
    k.vkCode = vk;
    k.scanCode = scan;
    k.flags = down ? 0 : LLKHF_UP;
    if (S().asyncKeys[VK_MENU] & 0x80) k.flags |= LLKHF_ALTDOWN;
    k.time = DWORD(time);
    UINT msg = (S().asyncKeys[VK_MENU] & 0x80) && vk != VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                                : (down ? WM_KEYDOWN : WM_KEYUP);
    CallHook(h, HC_ACTION, msg, reinterpret_cast<LPARAM>(&k));
}

}  // namespace w32::user

// Handles come from a counter stepped by 4. firstLL is decided before the push, so only the first
// low-level keyboard hook asks the backend for global keys, and it does so outside the lock.
HHOOK WINAPI SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD) {
    if (!proc || (type != WH_KEYBOARD_LL && type != WH_CBT && type != WH_MSGFILTER && type != WH_GETMESSAGE &&
                  type != WH_CALLWNDPROC && type != WH_KEYBOARD && type != WH_MOUSE && type != WH_MOUSE_LL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto h = std::make_shared<Hook>();
    bool firstLL;
    {
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        firstLL = type == WH_KEYBOARD_LL && !AnyLowLevelHook();
        h->handle = reinterpret_cast<HHOOK>(S().nextHook += 4);
        h->type = type;
        h->proc = proc;
        h->thread = std::this_thread::get_id();
        S().hooks.push_back(h);
    }
    if (firstLL && !GetBackend().EnableGlobalKeys(true)) {
        // The keyboard cannot be watched: the hook would never be called.
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        h->removed = true;
        auto& v = S().hooks;
        v.erase(std::remove(v.begin(), v.end(), h), v.end());
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return h->handle;
}

// After the erase, the backend is told to stop watching global keys only if no low-level keyboard
// hook remains.
BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
    bool lastLL = false;
    {
        std::lock_guard<std::recursive_mutex> lock(HookMutex());
        auto& v = S().hooks;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& h) { return h->handle == hhk && !h->removed; });
        if (it == v.end()) {
            SetLastError(ERROR_HOOK_NOT_INSTALLED);
            return FALSE;
        }
        (*it)->removed = true;
        bool wasLL = (*it)->type == WH_KEYBOARD_LL;
        v.erase(it);
        lastLL = wasLL && !AnyLowLevelHook();
    }
    if (lastLL && HasBackend()) GetBackend().EnableGlobalKeys(false);
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK, int code, WPARAM wp, LPARAM lp) {
    // The handle is ignored: the chain goes on after the hook now running on this thread. Outside
    // a hook procedure there is no chain to go on with.
    if (t_running.empty()) return 0;
    // A copy, so the hook stays alive even if it is unhooked during the call.
    std::shared_ptr<Hook> current = t_running.back();
    auto next = NextHook(current->type, current->handle);
    return next ? CallHook(next, code, wp, lp) : 0;
}
