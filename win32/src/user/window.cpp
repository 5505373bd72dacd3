// Windows and window classes: the class table, the handle table, creation and destruction with
// the documented message order, window words, text and the window tree.
//
// The class table lives for the whole process (system classes register from static objects
// before any backend exists); everything else belongs to the current backend session and is
// cleared by ResetSession.
#include "user/lifecycle.h"
#include "user/user_internal.h"

#include "base/ascii.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

namespace w32::user {
namespace {

// One window of the class is gone for good; every one was counted when it was made.
void DropClassWindow(WndClass* cls) {
    // Each window increments its class's count when it is registered, and each teardown path calls
    // this once, so the count stays non-negative. UnregisterClassA relies on the count to refuse
    // removing a class that windows still point at.
    assert(cls->windows > 0);
    cls->windows--;
}

// A function-local static is built on first use, so class registration from static objects works
// whatever order globals are initialised in. Entries are unique_ptr so that the WndClass addresses
// held in Wnd::cls stay fixed when the vector grows.
std::vector<std::unique_ptr<WndClass>>& Classes() {
    static std::vector<std::unique_ptr<WndClass>> classes;
    return classes;
}

// Maps handle values to the owning references of live windows. The mutex guards both the map and
// `next`, because HandleAlive and the posting path run on other threads.
struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, WndPtr> map;
    uintptr_t next = 0x10000;
};
// Built on first use, like the class table, and lives for the whole process.
Table& T() {
    static Table t;
    return t;
}

// The desktop's reference is kept here as well as in the handle table. DestroyAll resets it, and
// Desktop() builds a new one on the next call.
WndPtr& DesktopPtr() {
    static WndPtr desktop;
    return desktop;
}

// Atoms of registered classes count up from here and are not reused, even after UnregisterClassA
// removes a class.
ATOM g_nextAtom = 0xC000;

// A name is either an atom (IS_INTRESOURCE) or a string compared ignoring ASCII case. A non-global
// class of the caller's instance wins at once; otherwise the first global match; otherwise the
// first match from any instance. Example: with a global "Edit" and a local "edit" of instance A, a
// lookup from A gets the local one and a lookup from B gets the global one.
WndClass* FindClass(LPCSTR name, HINSTANCE inst) {
    if (!name) return nullptr;
    WndClass* global = nullptr;
    WndClass* any = nullptr;
    for (auto& c : Classes()) {
        bool match =
            IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : AsciiEqualNoCase(c->name, name);
        if (!match) continue;
        if (c->instance == inst && !c->global) return c.get();
        if (c->global && !global) global = c.get();
        if (!any) any = c.get();
    }
    return global ? global : any;
}

// Null pointers and integer resource ids both become an empty string, so a small integer is never
// read as a character pointer.
const char* SafeText(LPCSTR s) {
    return s && !IS_INTRESOURCE(s) ? s : "";
}

// Cuts `n` bytes of UTF-8 text back to a character boundary.
size_t Utf8Cut(const std::string& s, size_t n) {
    // An n at or past the end keeps the whole string. Otherwise the loop below steps back over
    // continuation bytes (10xxxxxx), so the cut falls just before a lead byte. Example: "é" is C3
    // A9; a cut at n=1 lands on A9 and moves back to 0.
    if (n >= s.size()) return s.size();
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Removes the window only from the list that holds it: its parent's children, or the global
// z-order for a top-level. The parent pointer and the Wnd itself are left unchanged.
void Unlink(Wnd* w) {
    if (w->parent) {
        auto& v = w->parent->children;
        v.erase(std::remove(v.begin(), v.end(), w), v.end());
    } else {
        auto& z = S().zorder;
        z.erase(std::remove(z.begin(), z.end(), w), z.end());
    }
}

// WM_DESTROY goes to the parent before its children. Children are first collected as references,
// because a handler may destroy or reparent them while the loop runs. Find returns null for those
// already gone, and ones already being destroyed are skipped.
void SendDestroyTree(const WndPtr& w) {
    w->destroying = true;
    Send(w.get(), WM_DESTROY, 0, 0);
    std::vector<WndPtr> kids;
    for (Wnd* c : w->children) kids.push_back(Find(c->handle));
    for (auto& c : kids)
        if (c && !c->destroying) SendDestroyTree(c);
}

// Works bottom-up: children are freed before their parent, so WM_NCDESTROY reaches the deepest
// windows first. The `destroyed` flag turns a second visit into a no-op.
void FreeTree(const WndPtr& w) {
    std::vector<WndPtr> kids;
    for (Wnd* c : w->children) kids.push_back(Find(c->handle));
    for (auto& c : kids)
        if (c && !c->destroyed) FreeTree(c);
    if (w->destroyed) return;
    // WM_NCDESTROY is sent while the handle is still in the table, so the handler can still query
    // its own window.
    Send(w.get(), WM_NCDESTROY, 0, 0);
    NotifyWindowGone(w->handle);
    OnWindowGone(w.get());
    DestroySystemMenuOf(w.get());
    Unlink(w.get());
    // Children left behind by a handler that reparented them are orphaned; detach them too.
    for (Wnd* c : w->children) c->parent = nullptr;
    w->children.clear();
    if (w->windowRgn) {
        DeleteObject(w->windowRgn);
        w->windowRgn = nullptr;
    }
    // Only a top-level the backend knows about has a native counterpart. The HasBackend check
    // avoids the call when the session has no backend.
    if (w->native && HasBackend()) GetBackend().DestroyTopLevel(reinterpret_cast<uintptr_t>(w->handle));
    w->native = false;
    // Per Buffer's comment, DCs that still hold the buffer keep the pixels alive after this reset.
    w->buffer.reset();
    if (w->cls) DropClassWindow(w->cls);
    // Unregistration comes last. From here Find and HandleAlive fail for the handle, while the
    // caller's WndPtr keeps the object readable.
    Unregister(w.get());
    w->destroyed = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle table.

WndPtr Find(HWND h) {
    if (!h) return nullptr;
    Table& t = T();
    // The lock is needed because other threads read the table through HandleAlive.
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.map.find(reinterpret_cast<uintptr_t>(h));
    return it == t.map.end() ? nullptr : it->second;
}

// The pointer is backed only by the table's own reference. Per the header, callers may use it on
// the UI thread only, and only while no window procedure runs.
Wnd* FindRaw(HWND h) {
    return Find(h).get();
}

HWND Register(const WndPtr& w) {
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Handles go 0x10000, 0x10004, 0x10008 and so on, and are never handed out twice, so a stale
    // HWND simply misses in the map.
    uintptr_t id = t.next;
    t.next += 4;
    w->handle = reinterpret_cast<HWND>(id);
    t.map[id] = w;
    return w->handle;
}

void Unregister(Wnd* w) {
    Table& t = T();
    // If the table held the last reference, the Wnd and what it owns (buffer, vectors) are freed
    // when `keep` leaves scope, which is after the mutex has been unlocked.
    WndPtr keep;  // released outside the lock
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.map.find(reinterpret_cast<uintptr_t>(w->handle));
        if (it != t.map.end()) {
            keep = it->second;
            t.map.erase(it);
        }
    }
}

bool HandleAlive(HWND h) {
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Only answers whether the handle is present; no reference leaves the lock.
    return t.map.count(reinterpret_cast<uintptr_t>(h)) != 0;
}

// A snapshot of references, in hash-map order rather than z-order, and including the desktop.
std::vector<WndPtr> AllWindows() {
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::vector<WndPtr> out;
    for (auto& [k, v] : t.map) out.push_back(v);
    return out;
}

// The desktop is created lazily and built again after DestroyAll has reset it. It is registered
// like any window, so its handle passes Find.
Wnd* Desktop() {
    WndPtr& d = DesktopPtr();
    if (!d || d->destroyed) {
        d = std::make_shared<Wnd>();
        d->proc = DefWindowProcA;
        d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        d->created = true;
        Register(d);
    }
    // The rectangle is refreshed on every call from the backend's screen size, falling back to
    // 1280x1024 when there is no backend.
    int w = HasBackend() ? GetBackend().ScreenWidth() : 1280;
    int h = HasBackend() ? GetBackend().ScreenHeight() : 1024;
    d->window = d->client = RECT{0, 0, w, h};
    return d.get();
}

Wnd* TopLevelOf(Wnd* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

bool IsVisibleDeep(Wnd* w) {
    for (; w; w = w->parent)
        if (!w->Visible()) return false;
    return true;
}

bool IsEnabledDeep(Wnd* w) {
    for (; w; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

bool IsSelfOrDescendant(Wnd* w, Wnd* ancestor) {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

namespace {
// A child's rectangles are in its parent's client coordinates; a top-level's are on the screen.
POINT InScreen(Wnd* w, LONG x, LONG y) {
    // The parent's client origin is itself computed through InScreen, so each ancestor's client
    // origin is added up to a top-level, whose rectangles are already in screen coordinates.
    // Example: a parent whose client area is at (108,130) on screen, and a child whose client is
    // at (10,20) in it, give (118,150).
    POINT p{x, y};
    if (w->parent) {
        POINT q = ClientOriginScreen(w->parent);
        p.x += q.x;
        p.y += q.y;
    }
    return p;
}
}  // namespace

POINT ClientOriginScreen(Wnd* w) {
    return InScreen(w, w->client.left, w->client.top);
}

POINT WindowOriginScreen(Wnd* w) {
    return InScreen(w, w->window.left, w->window.top);
}

RECT WindowRectScreen(Wnd* w) {
    POINT o = WindowOriginScreen(w);
    return RECT{o.x, o.y, o.x + w->window.right - w->window.left, o.y + w->window.bottom - w->window.top};
}

RECT ClientRectScreen(Wnd* w) {
    POINT o = ClientOriginScreen(w);
    return RECT{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
}

// Example: a top-level at (100,100) and a child whose window origin is at (120,150) on screen give
// (20,50). For a top-level itself the result is (0,0).
POINT WindowOriginInTop(Wnd* w) {
    Wnd* top = TopLevelOf(w);
    POINT a = WindowOriginScreen(w), b = WindowOriginScreen(top);
    return POINT{a.x - b.x, a.y - b.y};
}

// The result is relative to the top-level's window origin, not its client origin, so it includes
// the frame. Example: a top-level at (100,100) with its client at (108,130) gives (8,30) for
// itself.
POINT ClientOriginInTop(Wnd* w) {
    Wnd* top = TopLevelOf(w);
    POINT a = ClientOriginScreen(w), b = WindowOriginScreen(top);
    return POINT{a.x - b.x, a.y - b.y};
}

// Each DestroyWindow changes the z-order, so the list is scanned again after every call. Unowned
// windows are chosen first so that they take their owned windows with them. The second scan picks
// anything still alive whose owner is already being destroyed. The loop ends once every remaining
// top-level is marked destroying.
void DestroyAll() {
    // Top-levels first by ownership (owned windows go with their owners).
    for (;;) {
        Wnd* victim = nullptr;
        for (Wnd* w : S().zorder)
            if (!w->owner && !w->destroying) {
                victim = w;
                break;
            }
        if (!victim)
            for (Wnd* w : S().zorder)
                if (!w->destroying) {
                    victim = w;
                    break;
                }
        if (!victim) break;
        DestroyWindow(victim->handle);
    }
    // Anything left (windows whose destruction is stuck in a handler) is dropped from the table.
    for (auto& w : AllWindows())
        if (w.get() != DesktopPtr().get()) Unregister(w.get());
    // Windows stuck in a handler may still be listed here.
    S().zorder.clear();
    // The desktop goes last, so DestroyWindow calls above could still compare against it.
    if (DesktopPtr()) {
        Unregister(DesktopPtr().get());
        DesktopPtr().reset();
    }
}

}  // namespace w32::user

using namespace w32;
using namespace w32::user;

// ---------------------------------------------------------------------------------------------
// Classes.

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    // The class name must be a non-empty string, not an atom. Extra byte counts must lie between 0
    // and 40000.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
        wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 || wc->cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool global = (wc->style & CS_GLOBALCLASS) != 0;
    // Names clash, ignoring case, only within one scope: a global class with any global class of
    // that name, and a local class with a local class of the same instance. A local and a global
    // class of the same name can coexist, and FindClass prefers the local one for its instance.
    for (auto& c : Classes())
        if (AsciiEqualNoCase(c->name, wc->lpszClassName) && (c->global == global) &&
            (global || c->instance == wc->hInstance)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    auto c = std::make_unique<WndClass>();
    c->name = wc->lpszClassName;
    c->atom = g_nextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->cbClsExtra = wc->cbClsExtra;
    c->cbWndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->iconSm = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // Integer menu resource ids are dropped; only a string menu name is kept.
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    c->extra.assign(size_t(wc->cbClsExtra), 0);
    c->global = global;
    // The atom is read before the move, because `c` is empty afterwards.
    ATOM atom = c->atom;
    Classes().push_back(std::move(c));
    return atom;
}

// Widens the old structure, with cbSize set and hIconSm null, and applies the same checks through
// RegisterClassExA.
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExA(&ex);
}

// A local class matches only for its own instance, a global one for any instance. Only the first
// match is considered.
BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE inst) {
    auto& v = Classes();
    for (auto it = v.begin(); it != v.end(); ++it) {
        WndClass* c = it->get();
        bool match = IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name
                                          : (name && AsciiEqualNoCase(c->name, name));
        if (!match || (c->instance != inst && !c->global)) continue;
        // Windows keep raw WndClass pointers, so a class with any live window is refused.
        if (c->windows > 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Erasing the unique_ptr frees the WndClass. No counted window refers to it at this point.
        v.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
}

// Lookup follows FindClass's preference order. The string fields point into the table entry and
// stay valid until the class is unregistered. The atom is returned as the BOOL, and it is never 0
// because atoms start at 0xC000.
BOOL WINAPI GetClassInfoExA(HINSTANCE inst, LPCSTR name, LPWNDCLASSEXA out) {
    WndClass* c = FindClass(name, inst);
    if (!c || !out) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    out->cbSize = sizeof(WNDCLASSEXA);
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->cbClsExtra;
    out->cbWndExtra = c->cbWndExtra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    out->lpszClassName = c->name.c_str();
    out->hIconSm = c->iconSm;
    return c->atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
    WNDCLASSEXA ex;
    if (!out || !GetClassInfoExA(inst, name, &ex)) return FALSE;
    *out = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                     ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

// Windows without a class, such as the desktop, report "#32769". At most max-1 bytes are copied
// plus a terminator. Example: "Button" with max 4 gives "But" and returns 3.
int WINAPI GetClassNameA(HWND h, LPSTR buf, int max) {
    Wnd* w = FindRaw(h);
    if (!w || !buf || max <= 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::string name = w->cls ? w->cls->name : "#32769";
    size_t n = std::min(name.size(), size_t(max - 1));
    std::memcpy(buf, name.data(), n);
    buf[n] = 0;
    return int(n);
}

namespace {

// The extra bytes of a class or window (cbClsExtra, cbWndExtra): a value is read or replaced only
// when it lies wholly inside them.
template <class T>
bool ReadExtra(const std::vector<uint8_t>& extra, int index, T& out) {
    // The size_t cast keeps index+sizeof(T) from overflowing int. memcpy avoids alignment demands.
    // Example: with 12 extra bytes and a 4-byte T, index 8 fits (8+4=12) but index 9 does not.
    if (index < 0 || size_t(index) + sizeof(T) > extra.size()) return false;
    std::memcpy(&out, extra.data() + index, sizeof out);
    return true;
}

template <class T>
bool SwapExtra(std::vector<uint8_t>& extra, int index, T value, T& old) {
    // The old value is read first, so the range check is shared, and a failed check leaves the
    // bytes untouched.
    if (!ReadExtra(extra, index, old)) return false;
    std::memcpy(extra.data() + index, &value, sizeof value);
    return true;
}

}  // namespace

ULONG_PTR WINAPI GetClassLongPtrA(HWND h, int index) {
    Wnd* w = FindRaw(h);
    if (!w || !w->cls) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WndClass* c = w->cls;
    // Negative indexes name class fields. Any other index is an offset into the class extra bytes.
    switch (index) {
        case GCLP_HBRBACKGROUND:
            return reinterpret_cast<ULONG_PTR>(c->background);
        case GCLP_HCURSOR:
            return reinterpret_cast<ULONG_PTR>(c->cursor);
        case GCLP_HICON:
            return reinterpret_cast<ULONG_PTR>(c->icon);
        case GCLP_HICONSM:
            return reinterpret_cast<ULONG_PTR>(c->iconSm);
        case GCL_STYLE:
            return c->style;
        case GCLP_WNDPROC:
            return reinterpret_cast<ULONG_PTR>(c->proc);
        case -32:
            return c->atom;  // GCW_ATOM
        case -8:
            return ULONG_PTR(c->cbWndExtra);  // GCL_CBWNDEXTRA
        case -20:
            return ULONG_PTR(c->cbClsExtra);  // GCL_CBCLSEXTRA
        case -16:
            return reinterpret_cast<ULONG_PTR>(c->instance);  // GCLP_HMODULE
        default:
            if (ULONG_PTR v; ReadExtra(c->extra, index, v)) return v;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND h, int index, LONG_PTR value) {
    Wnd* w = FindRaw(h);
    if (!w || !w->cls) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WndClass* c = w->cls;
    // The old value is taken through the getter before any change. Indexes with no case below,
    // such as the atom or the extra sizes, fall to default. There a negative index fails the range
    // check and the call returns 0 with ERROR_INVALID_PARAMETER.
    ULONG_PTR old = GetClassLongPtrA(h, index);
    switch (index) {
        case GCLP_HBRBACKGROUND:
            c->background = reinterpret_cast<HBRUSH>(value);
            break;
        case GCLP_HCURSOR:
            c->cursor = reinterpret_cast<HCURSOR>(value);
            break;
        case GCLP_HICON:
            c->icon = reinterpret_cast<HICON>(value);
            break;
        case GCLP_HICONSM:
            c->iconSm = reinterpret_cast<HICON>(value);
            break;
        case GCL_STYLE:
            c->style = UINT(value);
            break;
        case GCLP_WNDPROC:
            c->proc = reinterpret_cast<WNDPROC>(value);
            break;
        default:
            if (ULONG_PTR previous; SwapExtra(c->extra, index, ULONG_PTR(value), previous)) break;
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return old;
}

DWORD WINAPI GetClassLongA(HWND h, int index) {
    // Truncates the pointer-sized value to 32 bits.
    return DWORD(GetClassLongPtrA(h, index));
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction.

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int cx, int cy, HWND hParent, HMENU menu, HINSTANCE inst, LPVOID param) {
    NoteUiThread();
    WndClass* cls = FindClass(className, inst);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Wnd* parent = nullptr;
    Wnd* owner = nullptr;
    // HWND_MESSAGE is treated like no parent, so such a window becomes an ordinary unowned
    // top-level here.
    if (hParent == HWND_MESSAGE) hParent = nullptr;
    // A child needs a live parent. Naming the desktop as parent instead makes a top-level by
    // clearing WS_CHILD, while a missing or stale parent fails the call.
    if (style & WS_CHILD) {
        parent = FindRaw(hParent);
        if (!parent || parent == Desktop()) {
            if (parent == Desktop() && parent) {
                parent = nullptr;
                style &= ~WS_CHILD;
            } else {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
    } else if (hParent) {
        Wnd* o = FindRaw(hParent);
        if (!o) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A non-child's owner is the top-level of the given window, so passing a control makes its
        // top-level window the owner. The desktop means no owner.
        if (o != Desktop()) owner = TopLevelOf(o);
    }
    if (!parent) {
        style |= WS_CLIPSIBLINGS;
        if (!(style & WS_POPUP)) style |= WS_CAPTION;  // overlapped windows always have a caption
    }

    // Default position and size for overlapped windows.
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // Only x is checked for the default; y follows it. Children land at (0,0) and top-levels at
    // (40,40).
    if (x == CW_USEDEFAULT) {
        x = parent ? 0 : 40;
        y = parent ? 0 : 40;
    }
    if (cx == CW_USEDEFAULT) {
        // Example: on a 1280x1024 screen a default top-level is 768x614 (1024*3/5 rounds down from
        // 614.4).
        cx = parent ? 0 : screenW * 3 / 5;
        cy = parent ? 0 : screenH * 3 / 5;
    }
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;

    auto w = std::make_shared<Wnd>();
    w->cls = cls;
    w->proc = cls->proc ? cls->proc : DefWindowProcA;
    // WS_VISIBLE is held back so the window stays hidden through the creation messages. The
    // ShowWindow call at the end sets it.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    // The menu argument doubles as the child id; for a top-level it is the menu handle.
    w->id = reinterpret_cast<UINT_PTR>(menu);
    w->instance = inst;
    w->extra.assign(size_t(cls->cbWndExtra), 0);
    w->parent = parent;
    w->owner = owner;
    w->window = RECT{x, y, x + cx, y + cy};
    // The client area equals the window rectangle until WM_NCCALCSIZE narrows it.
    w->client = w->window;
    // The window is registered and counted before any message, so hooks and handlers can use the
    // handle. Every failure exit below undoes both.
    HWND h = Register(w);
    cls->windows++;
    if (parent) {
        parent->children.push_back(w.get());  // new children go to the bottom: creation order is tab order
    } else {
        // An owned window of a topmost owner joins the topmost band.
        if (owner && (owner->exStyle & WS_EX_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
        auto& z = S().zorder;
        // The top of its band.
        auto it = z.begin();
        // A non-topmost window skips past the topmost ones at the front. Example: with [T1, T2,
        // N1], where T1 and T2 are topmost, a normal window goes in at index 2 and a topmost one
        // at index 0.
        if (!(w->exStyle & WS_EX_TOPMOST))
            while (it != z.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
        z.insert(it, w.get());
    }

    // The fields follow CREATESTRUCTA's declaration order. cs.style is the adjusted style, still
    // carrying WS_VISIBLE.
    CREATESTRUCTA cs{param, inst, menu, hParent, cy, cx, y, x, LONG(style), windowName, className, exStyle};
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    // Once WM_NCCREATE has been let through (`created`), failure goes through DestroyWindow, so
    // WM_DESTROY and WM_NCDESTROY are sent. Before that point only the bookkeeping is undone and
    // no message goes out.
    auto fail = [&]() -> HWND {
        if (!w->destroyed) {
            if (w->created) {
                DestroyWindow(h);
            } else {
                OnWindowGone(w.get());
                Unlink(w.get());
                DropClassWindow(cls);
                Unregister(w.get());
                w->destroyed = true;
            }
        }
        return nullptr;
    };
    if (CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt)))
        return fail();
    // The hook may have destroyed the window through its handle.
    if (w->destroyed) return nullptr;

    // Only captioned or sizable top-levels get WM_GETMINMAXINFO. The lower clamp bound is
    // min(minTrack, cx), so a window is never enlarged and only the upper limit can change the
    // size. Example: on a 1280-wide screen the max track width is 1288, so cx=3000 becomes 1288.
    if (!parent && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME))) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = POINT{screenW, screenH};
        mmi.ptMaxTrackSize = POINT{screenW + 8, screenH + 8};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
        Send(w.get(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        cx = std::clamp<int>(cx, std::min<int>(mmi.ptMinTrackSize.x, cx),
                             std::max<int>(mmi.ptMaxTrackSize.x, 0));
        cy = std::clamp<int>(cy, std::min<int>(mmi.ptMinTrackSize.y, cy),
                             std::max<int>(mmi.ptMaxTrackSize.y, 0));
        w->window = RECT{x, y, x + cx, y + cy};
        // The creation structure is updated so that WM_NCCREATE and WM_CREATE see the clamped
        // size.
        cs.cx = cx;
        cs.cy = cy;
    }

    // `created` is set before WM_NCCREATE, so fail() taken after this line goes through
    // DestroyWindow.
    w->created = true;
    // A zero result aborts creation. The undo below matches FreeTree's bookkeeping but sends no
    // WM_DESTROY.
    if (!Send(w.get(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (!w->destroyed) {
            // Only WM_NCDESTROY follows a refused WM_NCCREATE.
            w->destroying = true;
            Send(w.get(), WM_NCDESTROY, 0, 0);
            NotifyWindowGone(h);
            OnWindowGone(w.get());
            Unlink(w.get());
            DropClassWindow(cls);
            Unregister(w.get());
            w->destroyed = true;
        }
        return nullptr;
    }
    if (w->destroyed) return nullptr;

    RECT rc = w->window;
    // With wParam FALSE, rc holds the window rectangle on the way in and the client rectangle on
    // the way out, both in the parent's client coordinates. Inverted edges are collapsed to zero
    // width or height.
    Send(w.get(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    if (w->destroyed) return nullptr;
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    w->client = rc;
    if (!parent) EnsureNative(w.get());

    // A result of -1 from WM_CREATE runs fail(), which here destroys the window fully.
    if (Send(w.get(), WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return fail();
    if (w->destroyed) return nullptr;

    // If a handler has already caused WM_SIZE/WM_MOVE (setting sentSize), they are not repeated.
    // WM_MOVE carries the client origin in the parent's client coordinates.
    if (!w->sentSize) {
        w->sentSize = true;
        Send(w.get(), WM_SIZE, SIZE_RESTORED,
             MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        if (w->destroyed) return nullptr;
        Send(w.get(), WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        if (w->destroyed) return nullptr;
    }
    // Each ancestor up the chain is notified, including the first one marked WS_EX_NOPARENTNOTIFY;
    // the walk stops above it.
    if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Wnd* p = parent; p; p = (p->exStyle & WS_EX_NOPARENTNOTIFY) ? nullptr : p->parent)
            Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(h));
        if (w->destroyed) return nullptr;
    }
    if (style & WS_VISIBLE) {
        int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                  : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                          : SW_SHOW;
        ShowWindow(h, cmd);
        if (w->destroyed) return nullptr;
    }
    return h;
}

BOOL WINAPI DestroyWindow(HWND h) {
    // The reference keeps the Wnd readable while handlers destroy it from within.
    WndPtr w = Find(h);
    if (!w || w.get() == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A nested call for a window already being destroyed does nothing.
    if (w->destroying) return FALSE;
    if (CallCbtHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(h), 0)) return FALSE;
    // The hook may have destroyed the window, or started destroying it.
    if (w->destroyed || w->destroying) return FALSE;
    w->destroying = true;

    // Parents are told before anything is torn down, using the same chain rule as at creation.
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Wnd* p = w->parent; p; p = (p->exStyle & WS_EX_NOPARENTNOTIFY) ? nullptr : p->parent)
            Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(h));
    }
    // Owned windows are destroyed one at a time, rescanning the z-order each time because it
    // changes. Afterwards, any owned windows still listed (already being destroyed elsewhere) lose
    // their owner pointer.
    if (!w->parent) {
        // Owned windows go first, before the owner is hidden and deactivated.
        for (;;) {
            Wnd* owned = nullptr;
            for (Wnd* o : S().zorder)
                if (o->owner == w.get() && !o->destroying) {
                    owned = o;
                    break;
                }
            if (!owned) break;
            DestroyWindow(owned->handle);
        }
        for (Wnd* o : S().zorder)
            if (o->owner == w.get()) o->owner = nullptr;
    }
    // The window is hidden through SetWindowPosInternal. Only the active top-level is hidden
    // without SWP_NOACTIVATE, so activation can move away from it.
    if (w->Visible()) {
        UINT f = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        if (w->parent || S().active != w.get()) f |= SWP_NOACTIVATE;
        // A child is hidden as ShowWindow hides it; a focus inside it goes to the parent.
        if (w->parent) Send(w.get(), WM_SHOWWINDOW, FALSE, 0);
        if (!w->destroyed) SetWindowPosInternal(w.get(), nullptr, 0, 0, 0, 0, f, false);
    }
    // Focus inside the window moves to the parent, unless the parent is dying too.
    if (w->parent && !w->destroyed && !w->parent->destroying) {
        for (Wnd* f = S().focus; f; f = f->parent)
            if (f == w.get()) {
                SetFocus(w->parent->handle);
                break;
            }
    }
    // A top-level still active at this point deactivates the application.
    if (!w->parent && S().active == w.get()) ActivateWindow(nullptr, WA_INACTIVE, false);
    // Focus and capture leave the dying tree before the handlers run.
    for (Wnd* f = S().focus; f; f = f->parent)
        if (f == w.get()) {
            S().focus = nullptr;
            break;
        }
    for (Wnd* c = S().capture; c; c = c->parent)
        if (c == w.get()) {
            ReleaseCapture();
            break;
        }
    w->destroying = false;
    // Every window in the tree gets WM_DESTROY, parents first, before any gets WM_NCDESTROY,
    // children first.
    SendDestroyTree(w);
    FreeTree(w);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Window words.

LONG_PTR WINAPI GetWindowLongPtrA(HWND h, int index) {
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_STYLE:
            // Going through LONG sign-extends the styles, so a style with WS_POPUP (0x80000000)
            // reads back as negative on 64-bit.
            return LONG_PTR(LONG(w->style));
        case GWL_EXSTYLE:
            return LONG_PTR(LONG(w->exStyle));
        case GWLP_ID:
            return LONG_PTR(w->id);
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        // Returns the parent for a child and the owner for a top-level.
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w->parent  ? w->parent->handle
                                              : w->owner ? w->owner->handle
                                                         : nullptr);
        default:
            if (LONG_PTR v; ReadExtra(w->extra, index, v)) return v;
    }
    SetLastError(1413);  // ERROR_INVALID_INDEX
    return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND h, int index, LONG_PTR value) {
    // A reference is held because WM_STYLECHANGING may destroy the window.
    WndPtr w = Find(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            // A null procedure falls back to DefWindowProcA, so `proc` is never null.
            w->proc = value ? reinterpret_cast<WNDPROC>(value) : DefWindowProcA;
            return old;
        case GWL_STYLE:
        case GWL_EXSTYLE: {
            DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
            STYLESTRUCT ss{field, DWORD(value)};
            // WS_EX_TOPMOST cannot change this way; its current value replaces the requested one
            // before the handler sees it.
            if (index == GWL_EXSTYLE) ss.styleNew = (ss.styleNew & ~WS_EX_TOPMOST) | (field & WS_EX_TOPMOST);
            old = LONG_PTR(LONG(field));
            Send(w.get(), WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
            if (w->destroyed) return old;
            // WS_CHILD is restored from the current style after the handler, so this call cannot
            // turn a child into a top-level or back; SetParent does that. No frame recalculation
            // or redraw follows here.
            if (index == GWL_STYLE) ss.styleNew = (ss.styleNew & ~WS_CHILD) | (field & WS_CHILD);
            field = ss.styleNew;
            Send(w.get(), WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
            return old;
        }
        case GWLP_ID:
            old = LONG_PTR(w->id);
            w->id = UINT_PTR(value);
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWLP_HWNDPARENT:
            // For a child, this reparents through SetParent and returns the old parent.
            if (w->parent) return reinterpret_cast<LONG_PTR>(SetParent(h, reinterpret_cast<HWND>(value)));
            old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
            {
                // The owner becomes the top-level of the given window. If walking the owner chain
                // from it reaches this window, the window is left unowned instead. Example: if A
                // owns B and A's owner is set to B, the chain B→A meets A, so A ends up with no
                // owner.
                Wnd* o = FindRaw(reinterpret_cast<HWND>(value));
                o = o ? TopLevelOf(o) : nullptr;
                for (Wnd* x = o; x; x = x->owner)
                    if (x == w.get()) o = nullptr;  // no ownership cycles
                w->owner = o;
            }
            return old;
        default:
            if (SwapExtra(w->extra, index, value, old)) return old;
    }
    SetLastError(1413);
    return 0;
}

LONG WINAPI GetWindowLongA(HWND h, int index) {
    // A non-negative index reads 4 bytes of the extra area directly. A negative one goes through
    // the pointer-sized call and is truncated.
    if (index >= 0) {
        Wnd* w = FindRaw(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        LONG v;
        if (ReadExtra(w->extra, index, v)) return v;
        SetLastError(1413);
        return 0;
    }
    return LONG(GetWindowLongPtrA(h, index));
}

LONG WINAPI SetWindowLongA(HWND h, int index, LONG value) {
    if (index >= 0) {
        Wnd* w = FindRaw(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        LONG old;
        if (SwapExtra(w->extra, index, value, old)) return old;
        SetLastError(1413);
        return 0;
    }
    return LONG(SetWindowLongPtrA(h, index, value));
}

// Reads 2 bytes of the extra area and sets no error on failure.
WORD WINAPI GetWindowWord(HWND h, int index) {
    Wnd* w = FindRaw(h);
    WORD v;
    return w && ReadExtra(w->extra, index, v) ? v : 0;
}

// ---------------------------------------------------------------------------------------------
// State queries.

BOOL WINAPI IsWindow(HWND h) {
    return FindRaw(h) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND h) {
    Wnd* w = FindRaw(h);
    return w && IsVisibleDeep(w);
}

BOOL WINAPI IsWindowEnabled(HWND h) {
    Wnd* w = FindRaw(h);
    // Only the window's own WS_DISABLED bit is checked, not its ancestors'.
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI IsIconic(HWND h) {
    Wnd* w = FindRaw(h);
    return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND h) {
    Wnd* w = FindRaw(h);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL WINAPI IsChild(HWND hp, HWND h) {
    Wnd* p = FindRaw(hp);
    Wnd* w = FindRaw(h);
    if (!p || !w) return FALSE;
    // The walk starts at the parent, so a window is not its own child. Owner links are not
    // followed.
    for (Wnd* x = w->parent; x; x = x->parent)
        if (x == p) return TRUE;
    return FALSE;
}

BOOL WINAPI EnableWindow(HWND h, BOOL enable) {
    WndPtr w = Find(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Returns whether the window was disabled before the call.
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(w.get(), WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // WM_CANCELMODE comes before WS_DISABLED is set. If its handler destroys the window, the
        // call returns FALSE without disabling.
        Send(w.get(), WM_CANCELMODE, 0, 0);
        if (w->destroyed) return FALSE;
        w->style |= WS_DISABLED;
        // A disabled control cannot keep the focus. A disabled top-level keeps it until it is
        // deactivated, so that a dialog saves it then (a modal window disables its owner first).
        if (w->IsChild() && IsSelfOrDescendant(S().focus, w.get())) SetFocus(nullptr);
        // The mouse capture, held by the window or one of its children, ends even when the window
        // procedure kept WM_CANCELMODE from DefWindowProc.
        if (IsSelfOrDescendant(S().capture, w.get())) ReleaseCapture();
        Send(w.get(), WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

// ---------------------------------------------------------------------------------------------
// The tree.

HWND WINAPI GetParent(HWND h) {
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->parent) return w->parent->handle;
    // Only a popup reports its owner; an owned overlapped window reports null.
    if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
    return nullptr;
}

HWND WINAPI GetAncestor(HWND h, UINT flags) {
    Wnd* w = FindRaw(h);
    if (!w || w == Desktop()) return nullptr;
    switch (flags) {
        case GA_PARENT:
            // The parent of a top-level is the desktop.
            return w->parent ? w->parent->handle : Desktop()->handle;
        case GA_ROOT:
            return TopLevelOf(w)->handle;
        case GA_ROOTOWNER: {
            Wnd* t = TopLevelOf(w);
            while (t->owner) t = t->owner;
            return t->handle;
        }
    }
    return nullptr;
}

HWND WINAPI SetParent(HWND hChild, HWND hNewParent) {
    WndPtr w = Find(hChild);
    if (!w || w.get() == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Wnd* np = hNewParent ? FindRaw(hNewParent) : nullptr;
    if (hNewParent && !np) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Naming the desktop makes the window a top-level.
    if (np == Desktop()) np = nullptr;
    // A window cannot become a descendant of itself.
    for (Wnd* x = np; x; x = x->parent)
        if (x == w.get()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    Wnd* old = w->parent;
    HWND oldH = old ? old->handle : Desktop()->handle;
    // With the same parent nothing changes, and the old parent (the desktop for top-levels) is
    // returned.
    if (old == np) return oldH;
    bool visible = w->Visible();
    // The window is hidden during the move and shown again with SW_SHOWNA, which leaves activation
    // alone.
    if (visible) ShowWindow(hChild, SW_HIDE);
    // The screen rectangle is taken before unlinking, so the window keeps its place on screen.
    RECT scr = WindowRectScreen(w.get());
    Unlink(w.get());
    // A top-level that becomes a child drops its native counterpart and pixel buffer.
    if (!old && w->native) {
        GetBackend().DestroyTopLevel(reinterpret_cast<uintptr_t>(w->handle));
        w->native = false;
        w->buffer.reset();
    }
    w->parent = np;
    POINT o{0, 0};
    if (np) {
        o = ClientOriginScreen(np);
        // The reparented child goes to the front (top) of the children, unlike CreateWindowExA,
        // which appends.
        np->children.insert(np->children.begin(), w.get());
        w->style = (w->style & ~WS_POPUP) | WS_CHILD;
        w->owner = nullptr;
    } else {
        // A new top-level becomes a popup at the very front of the z-order, with no check for the
        // topmost band.
        w->style = (w->style & ~WS_CHILD) | WS_POPUP;
        S().zorder.insert(S().zorder.begin(), w.get());
    }
    // Example: screen left 300, new parent client origin 100 and old window.left 50 give dx =
    // (300-100)-50 = 150, so the new left is 200. The client rectangle moves by the same amount.
    int dx = (scr.left - o.x) - w->window.left, dy = (scr.top - o.y) - w->window.top;
    OffsetRect(&w->window, dx, dy);
    OffsetRect(&w->client, dx, dy);
    if (!np) EnsureNative(w.get());
    if (visible) ShowWindow(hChild, SW_SHOWNA);
    return oldH;
}

HWND WINAPI GetWindow(HWND h, UINT cmd) {
    Wnd* w = FindRaw(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Siblings are the parent's children, or the z-order for top-levels. The desktop has no
    // siblings, and its children are the top-levels.
    const std::vector<Wnd*>* sib = w->parent ? &w->parent->children : &S().zorder;
    if (w == Desktop()) sib = nullptr;
    switch (cmd) {
        case GW_CHILD: {
            const auto& v = w == Desktop() ? S().zorder : w->children;
            return v.empty() ? nullptr : v.front()->handle;
        }
        case GW_OWNER:
            return (!w->parent && w->owner) ? w->owner->handle : nullptr;
        case GW_HWNDFIRST:
            // For the desktop, first and last return the desktop itself.
            return sib && !sib->empty() ? sib->front()->handle : (w == Desktop() ? h : nullptr);
        case GW_HWNDLAST:
            return sib && !sib->empty() ? sib->back()->handle : (w == Desktop() ? h : nullptr);
        case GW_HWNDNEXT:
        case GW_HWNDPREV: {
            if (!sib) return nullptr;
            auto it = std::find(sib->begin(), sib->end(), w);
            if (it == sib->end()) return nullptr;
            if (cmd == GW_HWNDNEXT) return (it + 1) == sib->end() ? nullptr : (*(it + 1))->handle;
            return it == sib->begin() ? nullptr : (*(it - 1))->handle;
        }
        case GW_ENABLEDPOPUP:
            // Returns the first visible, enabled window in z-order that this window owns.
            for (Wnd* o : S().zorder)
                if (o->owner == w && o->Visible() && !(o->style & WS_DISABLED)) return o->handle;
            return nullptr;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HWND WINAPI GetNextWindow(HWND h, UINT cmd) {
    return GetWindow(h, cmd);
}

HWND WINAPI GetTopWindow(HWND h) {
    if (!h) h = Desktop()->handle;
    return GetWindow(h, GW_CHILD);
}

HWND WINAPI GetDesktopWindow() {
    return Desktop()->handle;
}

HWND WINAPI GetDlgItem(HWND hDlg, int id) {
    Wnd* w = FindRaw(hDlg);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Only direct children are searched. The id is compared both as int and as UINT_PTR, so -1
    // matches a stored 0xFFFFFFFF as well as an all-ones pointer-sized value.
    for (Wnd* c : w->children)
        if (int(c->id) == id || c->id == UINT_PTR(id)) return c->handle;
    SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND h) {
    Wnd* w = FindRaw(h);
    // A top-level has no control id (its `id` holds the menu), so 0 is returned.
    if (!w || !w->parent) return 0;
    return int(w->id);
}

HWND WINAPI FindWindowA(LPCSTR cls, LPCSTR name) {
    // Only top-levels are searched, in z-order. A null filter matches anything. The class is
    // matched by atom or by name ignoring case; the title must match exactly.
    for (Wnd* w : S().zorder) {
        if (cls) {
            if (!w->cls) continue;
            bool m = IS_INTRESOURCE(cls) ? w->cls->atom == (ATOM)(uintptr_t)cls
                                         : AsciiEqualNoCase(w->cls->name, cls);
            if (!m) continue;
        }
        if (name && w->text != name) continue;
        return w->handle;
    }
    return nullptr;
}

namespace {
// Walks depth-first, visiting each child before its descendants. Handles are snapshotted and
// looked up again before and after the callback, because the callback may destroy windows. A FALSE
// result from the callback stops the whole walk.
bool EnumTree(Wnd* w, WNDENUMPROC fn, LPARAM lp) {
    std::vector<HWND> kids;
    for (Wnd* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) {
        Wnd* c = FindRaw(k);
        if (!c) continue;
        if (!fn(k, lp)) return false;
        c = FindRaw(k);
        if (c && !EnumTree(c, fn, lp)) return false;
    }
    return true;
}
}  // namespace

BOOL WINAPI EnumChildWindows(HWND hp, WNDENUMPROC fn, LPARAM lp) {
    if (!fn) return FALSE;
    Wnd* p = hp ? FindRaw(hp) : Desktop();
    if (!p) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // For the desktop, only the top-levels are enumerated, not their descendants.
    if (p == Desktop()) return EnumWindows(fn, lp);
    return EnumTree(p, fn, lp);
}

BOOL WINAPI EnumWindows(WNDENUMPROC fn, LPARAM lp) {
    if (!fn) return FALSE;
    std::vector<HWND> tops;
    // Enumerates a snapshot of the z-order; windows destroyed during enumeration are skipped.
    for (Wnd* w : S().zorder) tops.push_back(w->handle);
    for (HWND h : tops)
        if (FindRaw(h) && !fn(h, lp)) return FALSE;
    return TRUE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND h, LPDWORD pid) {
    // Every window reports process id 1 and thread id 1.
    if (!FindRaw(h)) return 0;
    if (pid) *pid = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Text.

int WINAPI GetWindowTextA(HWND h, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    // The buffer is terminated before the handle check, so a caller sees an empty string on
    // failure.
    buf[0] = 0;
    if (!FindRaw(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Goes through WM_GETTEXT, so a window procedure can supply its own text.
    return int(SendMessageA(h, WM_GETTEXT, WPARAM(max), reinterpret_cast<LPARAM>(buf)));
}

int WINAPI GetWindowTextLengthA(HWND h) {
    if (!FindRaw(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return int(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND h, LPCSTR text) {
    if (!FindRaw(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

namespace w32::user {

// DefWindowProc's share of the text messages.
LRESULT DefTextMessage(Wnd* w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETTEXT: {
            // wp is the buffer size including the terminator. Example: "héllo" is 6 bytes; with
            // wp=3 the cut starts at 2, which falls inside "é", so n becomes 1 and only "h" is
            // copied.
            char* buf = reinterpret_cast<char*>(lp);
            if (!buf || wp == 0) return 0;
            size_t n = Utf8Cut(w->text, std::min(w->text.size(), size_t(wp) - 1));
            std::memcpy(buf, w->text.data(), n);
            buf[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            // The length is in bytes, not characters.
            return LRESULT(w->text.size());
        case WM_SETTEXT: {
            // A null or integer lParam clears the text.
            w->text = SafeText(reinterpret_cast<LPCSTR>(lp));
            if (!w->parent && w->native)
                GetBackend().SetTitle(reinterpret_cast<uintptr_t>(w->handle), w->text);
            // Only windows with both caption bits (WS_CAPTION is WS_BORDER|WS_DLGFRAME) get their
            // frame redrawn.
            if ((w->style & WS_CAPTION) == WS_CAPTION)
                RedrawWindow(w->handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
            return TRUE;
        }
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
            // The initial text comes from the creation structure, and TRUE lets creation continue.
            if (cs) w->text = SafeText(cs->lpszName);
            if (!w->parent && w->native)
                GetBackend().SetTitle(reinterpret_cast<uintptr_t>(w->handle), w->text);
            return TRUE;
        }
    }
    // Any other message returns 0 here.
    return 0;
}

}  // namespace w32::user
