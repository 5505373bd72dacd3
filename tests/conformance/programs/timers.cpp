// Timers and the order in which posted messages, WM_PAINT, WM_TIMER and WM_QUIT come out of the
// queue. The program waits until every timer is due before it reads the queue, so the order does
// not depend on the machine's speed.
#include "trace.h"

using namespace conf;

static HWND g_main;

// Every timer stops in its first WM_TIMER, so that how long the trace takes to print does not
// decide how often a timer fires.
static LRESULT Handle(HWND h, UINT msg, WPARAM wp, LPARAM, bool* handled) {
    if (msg == WM_TIMER) KillTimer(h, wp);
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        *handled = true;
    }
    if (msg == WM_APP && wp == 100) {
        Out("  sending WM_APP 101 from inside WM_APP 100");
        SendMessageA(h, WM_APP, 101, 0);
        PostMessageA(h, WM_APP, 102, 0);
        *handled = true;
    }
    return 0;
}

static void CALLBACK TimerProc(HWND h, UINT msg, UINT_PTR id, DWORD) {
    KillTimer(h, id);
    Out("  TimerProc %s %s id=%s", N(h).c_str(), msg == WM_TIMER ? "WM_TIMER" : "?",
        h ? std::to_string(id).c_str() : "thread");
}

static void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Reads the queue until WM_QUIT or until it is empty.
static void Drain(const char* what) {
    Out("-- %s", what);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            Out("  WM_QUIT %d", (int)m.wParam);
            return;
        }
        DispatchMessageA(&m);
    }
    Out("  (queue empty)");
}

int main() {
    Watchdog();
    RegisterTracedClass();
    TheHandler() = Handle;
    SetFilter({WM_APP, WM_TIMER, WM_PAINT, WM_USER});
    g_main = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100);
    Pump();

    Out("SetTimer(main, 1, 10) -> %d", (int)SetTimer(g_main, 1, 10, nullptr));
    Out("SetTimer(main, 2, 10, proc) -> %d", (int)SetTimer(g_main, 2, 10, TimerProc));
    InvalidateRect(g_main, nullptr, FALSE);
    PostMessageA(g_main, WM_APP, 1, 0);
    PostMessageA(g_main, WM_USER, 2, 0);
    PostMessageA(g_main, WM_APP, 3, 0);
    Wait(100);
    Drain("posted, paint and two due timers");
    Wait(100);
    Drain("the timers stopped themselves");

    Out("SetTimer(main, 1, 10000) -> %d", (int)SetTimer(g_main, 1, 10000, nullptr));
    Out("SetTimer(main, 1, 20) replaces it -> %d", (int)SetTimer(g_main, 1, 20, nullptr));
    Out("SetTimer(main, 3, 20) -> %d", (int)SetTimer(g_main, 3, 20, nullptr));
    Out("KillTimer(main, 3) -> %d", KillTimer(g_main, 3));
    Out("KillTimer(main, 3) again -> %d", KillTimer(g_main, 3));
    Wait(100);
    Drain("only the replaced timer 1");
    Out("KillTimer(main, 1) after it stopped -> %d", KillTimer(g_main, 1));

    UINT_PTR t = SetTimer(nullptr, 0, 10, TimerProc);
    Out("SetTimer(NULL, 0, 10, proc) non-zero=%d", t != 0);
    Wait(100);
    Drain("a thread timer");
    Out("KillTimer(NULL, id) after it stopped -> %d", KillTimer(nullptr, t));

    PostMessageA(g_main, WM_APP, 100, 0);
    PostMessageA(g_main, WM_APP, 4, 0);
    PostQuitMessage(7);
    PostMessageA(g_main, WM_APP, 5, 0);
    Drain("a send inside a posted message, then PostQuitMessage between posts");
    Drain("after WM_QUIT");

    PostMessageA(g_main, WM_USER, 6, 0);
    PostMessageA(g_main, WM_APP, 7, 0);
    PostMessageA(g_main, WM_USER, 8, 0);
    Out("-- PeekMessage of WM_APP only");
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_APP, WM_APP, PM_REMOVE)) DispatchMessageA(&m);
    Drain("the rest");

    SetLastError(0);
    BOOL posted = PostMessageA((HWND)(INT_PTR)0x5678, WM_APP, 0, 0);
    Out("PostMessage(not a window) -> %d error=%lu", posted, (unsigned long)GetLastError());
    DestroyWindow(g_main);
    return 0;
}
