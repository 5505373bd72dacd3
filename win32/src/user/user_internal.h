// Internal state of the window manager, shared by the files of win32/src/user.
//
// Windows live in a handle table as shared_ptr<Wnd>; every call that runs a window procedure
// holds a reference, so a window destroyed inside its own handler stays readable until the
// outermost call returns. Handles are never reused, so a stale HWND is simply not found.
// Everything here is touched by the UI thread only, except the posted-message queue and the
// handle set that PostMessageA checks, which have their own lock.
#pragma once

#include <windows.h>

#include "backend/backend.h"
#include "gdi/region.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace w32::user {

struct WndClass {
    std::string name;  // as registered; lookups ignore ASCII case
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0, cbWndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr, iconSm = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    std::vector<uint8_t> extra;
    bool global = false;
    int windows = 0;  // live windows of the class (UnregisterClassA refuses while > 0)
};

// The pixels of a top-level: shared with the DCs drawing on them, so a resize while a DC is
// out keeps the old buffer alive until it is released.
struct Buffer {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::shared_ptr<uint32_t> shown;  // memory the display driver shows without a copy, or
    std::vector<uint32_t> own;        // our own
    Surface AsSurface() { return Surface{pixels, width, height, width}; }
};

struct Wnd {
    HWND handle = nullptr;
    WndClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    UINT_PTR id = 0;  // child id, or the menu of a top-level
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::string text;
    HFONT font = nullptr;
    HICON iconBig = nullptr, iconSmall = nullptr;

    Wnd* parent = nullptr;       // null for top-levels
    Wnd* owner = nullptr;        // top-levels only
    std::vector<Wnd*> children;  // z-order, top first

    // Window and client rectangles in the parent's client coordinates (screen for top-levels).
    RECT window{}, client{};
    RECT restore{};  // the normal rectangle while minimised or maximised

    // Painting. `update` is in client coordinates.
    gdi::RegionData update;
    bool erase = false;    // WM_ERASEBKGND owed with the next BeginPaint
    bool ncDirty = false;  // WM_NCPAINT owed
    bool internalPaint = false;
    bool inPaint = false;

    HRGN windowRgn = nullptr;  // owned; window coordinates
    gdi::RegionData shape;     // its area, for hit tests and visible regions

    // Top-levels only.
    std::shared_ptr<Buffer> buffer;
    RECT presentDirty{};  // window coordinates
    bool native = false;  // the backend knows it

    bool created = false;     // WM_NCCREATE passed
    bool destroying = false;  // DestroyWindow under way
    bool destroyed = false;   // WM_NCDESTROY sent: gone from the handle table
    bool sentSize = false;    // WM_SIZE/WM_MOVE sent at least once
    bool ncActive = false;    // the frame is drawn active (WM_NCACTIVATE)
    HMENU sysMenu = nullptr;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
};

using WndPtr = std::shared_ptr<Wnd>;

// --- The handle table.
WndPtr Find(HWND h);   // null for invalid, destroyed or foreign handles
Wnd* FindRaw(HWND h);  // the same, without a reference (UI thread, no callouts)
HWND Register(const WndPtr& w);
void Unregister(Wnd* w);
bool HandleAlive(HWND h);  // thread-safe
std::vector<WndPtr> AllWindows();
Wnd* Desktop();  // the desktop window (parent of nothing we track; GetDesktopWindow)

// --- Global state of one backend session (cleared by Reset).
struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;
};

struct Hook {
    HHOOK handle = nullptr;
    int type = 0;
    HOOKPROC proc = nullptr;
    std::thread::id thread;
    bool removed = false;
};

struct State {
    std::vector<Wnd*> zorder;  // top-levels, top first (hidden ones too)
    Wnd* active = nullptr;
    Wnd* focus = nullptr;
    Wnd* capture = nullptr;
    bool appActive = false;
    HCURSOR cursor = nullptr;
    int cursorShow = 0;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7000;
    std::vector<std::shared_ptr<Hook>> hooks;
    uintptr_t nextHook = 0x500;
    BYTE keyState[256] = {};   // as of the last retrieved message
    BYTE asyncKeys[256] = {};  // as the backend reports them
    DWORD msgTime = 0;
    POINT msgPos{};
    int sendDepth = 0;
    std::string lastKeyText;  // text of the last WM_KEYDOWN from the display, for TranslateMessage
    UINT lastKeyVk = 0;
    // Double clicks.
    HWND lastClickWnd = nullptr;
    UINT lastClickMsg = 0;
    uint64_t lastClickTime = 0;
    POINT lastClickPt{};
    // Mouse tracking.
    HWND lastMouseWnd = nullptr;
    // Clipboard.
    bool clipOpen = false;
    HWND clipOwner = nullptr;
    HGLOBAL clipData = nullptr;
    bool clipChanged = false;
    std::thread::id uiThread;
    bool uiThreadSet = false;
};
State& S();

// --- Messages.
LRESULT Send(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);  // runs the window procedure (safe if w dies)
LRESULT SendH(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void PostInternal(HWND h, UINT msg, WPARAM wp, LPARAM lp);
uint64_t Now();
void NoteUiThread();

// Queue pumping for the headless backend and modal loops.
bool PumpOne();           // one message if any (PeekMessage + Translate + Dispatch); false when idle
void FlushPresents();     // puts every dirty top-level on the screen
uint64_t NextTimerDue();  // UINT64_MAX when none
void ResetSession();      // destroys all windows, timers, hooks and queued messages
void ProcessBackendEvents();
std::deque<MSG>& ReadyInput();  // input turned into messages, waiting for retrieval

// --- Windows.
Wnd* TopLevelOf(Wnd* w);
bool IsVisibleDeep(Wnd* w);                      // the window and all its ancestors visible
bool IsEnabledDeep(Wnd* w);                      // neither the window nor any ancestor disabled
bool IsSelfOrDescendant(Wnd* w, Wnd* ancestor);  // false for a null w
POINT ClientOriginScreen(Wnd* w);
POINT WindowOriginScreen(Wnd* w);
RECT WindowRectScreen(Wnd* w);
RECT ClientRectScreen(Wnd* w);
// Window origin relative to the window origin of its top-level.
POINT WindowOriginInTop(Wnd* w);
POINT ClientOriginInTop(Wnd* w);
void DestroyAll();
void CalcNcDefault(Wnd* w, DWORD style, DWORD exStyle, RECT& rc);  // window rect -> client rect
void SetWindowPosInternal(Wnd* w, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromBackend);
void RestackBackend();
void ActivateWindow(Wnd* w, int how, bool fromBackend);  // w null: deactivate the application
void DeactivateApp();
void CatchQuitSignals();    // SIGTERM, SIGINT, SIGHUP post WM_QUIT (signals.cpp)
void OnWindowGone(Wnd* w);  // clears focus, capture, timers that point to it
WindowKind KindOf(Wnd* w);
void EnsureNative(Wnd* w);
void UpdateShape(Wnd* w);

// --- Painting.
void Invalidate(Wnd* w, const gdi::RegionData* clientArea, UINT flags);  // RDW_ flags, client coordinates
bool FindPaintTarget(Wnd* filter, HWND& out);
void MarkPresent(Wnd* top, const RECT& windowArea);
gdi::RegionData VisibleRegion(Wnd* w, bool client, DWORD dcxFlags);  // in top-level window coordinates
void ResizeBuffer(Wnd* top);
void PaintNow(Wnd* w, bool children);

// --- Non-client drawing (DefWindowProc).
void DrawNonClient(Wnd* w, HDC hdc, bool active);
LRESULT NcHitTestDefault(Wnd* w, POINT screen);
void NcLButtonDown(Wnd* w, WPARAM hit, POINT screen);
void MoveLoop(Wnd* w, POINT start);

// --- Hooks.
bool CallCbtHook(int code, WPARAM wp, LPARAM lp);  // true: the hook refused
void CallLowLevelKeyHooks(UINT vk, bool down, unsigned scan, uint64_t time);
bool AnyLowLevelHook();

// --- Menus.
void TrackSystemMenu(Wnd* w, POINT screen, bool byKeyboard);
void DestroySystemMenuOf(Wnd* w);

// --- Clipboard.
void ResetClipboard();

}  // namespace w32::user
