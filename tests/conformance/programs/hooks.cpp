// WH_CBT and WH_KEYBOARD_LL hooks: the chain order, CallNextHookEx with a handle other than the
// caller's own, hooks removed while the chain runs (another one and the caller itself), a hook
// that refuses a focus change, and the results of installing and removing hooks.
#include "trace.h"

using namespace conf;

// Each hook passes its own handle to CallNextHookEx; a handle is set to nullptr once that hook has
// been removed, which the end of main relies on.
static HHOOK g_a, g_b;
// kUnhookA and kUnhookSelf reset it to kPlain, so they act on one hook call only.
static int g_mode;  // what hook B does besides tracing
enum { kPlain, kUnhookA, kWrongHandle, kNullHandle, kUnhookSelf, kRefuseFocus };

static const char* CodeName(int code) {
    switch (code) {
        case HCBT_CREATEWND:
            return "HCBT_CREATEWND";
        case HCBT_DESTROYWND:
            return "HCBT_DESTROYWND";
        case HCBT_ACTIVATE:
            return "HCBT_ACTIVATE";
        case HCBT_SETFOCUS:
            return "HCBT_SETFOCUS";
    }
    // Both TraceHook and HookB use a null name to ignore a code.
    return nullptr;  // codes this program does not trace
}

// Only the program's own windows: the system may create windows of its own, which it does not
// document.
static void TraceHook(const char* hook, int code, WPARAM wp, LPARAM lp) {
    const char* name = CodeName(code);
    if (!name) return;
    std::string w = N((HWND)wp);
    if (code == HCBT_CREATEWND) {
        // For HCBT_CREATEWND, wp is a window not yet named, so it is recognised by class; the
        // class may be an atom, which must be checked before strcmp reads it as a string.
        LPCSTR cls = ((CBT_CREATEWNDA*)lp)->lpcs->lpszClass;
        if (IS_INTRESOURCE(cls) || strcmp(cls, kClass) != 0) return;
        w = "new";
    } else if (w == "other") {
        return;
    }
    Out("  hook %s %s %s", hook, name, w.c_str());
}

static LRESULT CALLBACK HookA(int code, WPARAM wp, LPARAM lp) {
    TraceHook("A", code, wp, lp);
    return CallNextHookEx(g_a, code, wp, lp);
}

static LRESULT CALLBACK HookB(int code, WPARAM wp, LPARAM lp) {
    TraceHook("B", code, wp, lp);
    // Untraced codes pass straight on, so a one-shot mode is used up only by a traced code.
    if (!CodeName(code)) return CallNextHookEx(g_b, code, wp, lp);
    switch (g_mode) {
        case kUnhookA: {
            g_mode = kPlain;
            // A was installed first, so it runs after B; removing it here shows whether the
            // running chain still reaches it.
            BOOL ok = UnhookWindowsHookEx(g_a);
            Out("  B: UnhookWindowsHookEx(A) -> %d", ok);
            g_a = nullptr;
            break;
        }
        case kWrongHandle:
            return CallNextHookEx((HHOOK)g_a, code, wp, lp);
        case kNullHandle:
            return CallNextHookEx(nullptr, code, wp, lp);
        case kUnhookSelf: {
            g_mode = kPlain;
            BOOL ok = UnhookWindowsHookEx(g_b);
            Out("  B: UnhookWindowsHookEx(B) -> %d", ok);
            // Calls on with its own handle after removing itself, then clears it.
            LRESULT r = CallNextHookEx(g_b, code, wp, lp);
            g_b = nullptr;
            return r;
        }
        case kRefuseFocus:
            if (code == HCBT_SETFOCUS) {
                Out("  B: refuses the focus change");
                // A nonzero result refuses the focus change, and the chain stops here because
                // CallNextHookEx is not called.
                return 1;
            }
            break;
    }
    return CallNextHookEx(g_b, code, wp, lp);
}

// Installed and removed only to report the results; no key is sent while it is in place.
static LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
    return CallNextHookEx(nullptr, code, wp, lp);
}

int main() {
    Watchdog();
    RegisterTracedClass();
    SetFilter({WM_CREATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATE, WM_DESTROY});
    HINSTANCE inst = GetModuleHandleA(nullptr);
    DWORD thread = GetCurrentThreadId();

    // Thread hooks with no module handle, installed A first and B second.
    g_a = SetWindowsHookExA(WH_CBT, HookA, nullptr, thread);
    g_b = SetWindowsHookExA(WH_CBT, HookB, nullptr, thread);
    Out("installed A=%d B=%d", g_a != nullptr, g_b != nullptr);

    Out("create main (B was installed last, so it runs first)");
    HWND main = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND c1 = Create("child1", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main, 1);
    HWND c2 = Create("child2", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, main, 2);
    State("after create");

    Out("SetFocus(child1), B passes a wrong hook handle to CallNextHookEx");
    g_mode = kWrongHandle;
    SetFocus(c1);
    State("after SetFocus child1");

    Out("SetFocus(child2), B passes NULL to CallNextHookEx");
    g_mode = kNullHandle;
    SetFocus(c2);
    State("after SetFocus child2");

    Out("SetFocus(child1), B refuses it");
    g_mode = kRefuseFocus;
    HWND prev = SetFocus(c1);
    Out("SetFocus -> %s", N(prev).c_str());
    State("after refused SetFocus");

    Out("SetFocus(child1), B removes A while the chain runs");
    g_mode = kUnhookA;
    SetFocus(c1);
    State("after SetFocus with A removed");
    Out("SetFocus(child2), only B is left");
    g_mode = kPlain;
    SetFocus(c2);

    Out("SetFocus(child1), B removes itself and calls the next hook");
    // A is installed again because g_a was cleared; after B removes itself, only A is left.
    g_a = SetWindowsHookExA(WH_CBT, HookA, nullptr, thread);
    g_mode = kUnhookSelf;
    SetFocus(c1);
    Out("SetFocus(child2), only A is left");
    SetFocus(c2);

    Out("DestroyWindow(main)");
    DestroyWindow(main);
    State("after destroy");

    SetLastError(0);
    // The kUnhookSelf step cleared g_b, so this passes NULL, as the printed label says.
    BOOL again = UnhookWindowsHookEx(g_b ? g_b : (HHOOK) nullptr);
    Out("UnhookWindowsHookEx(NULL) -> %d error=%lu", again, (unsigned long)GetLastError());
    Out("UnhookWindowsHookEx(A) -> %d", UnhookWindowsHookEx(g_a));
    SetLastError(0);
    // The same handle removed a second time.
    again = UnhookWindowsHookEx(g_a);
    Out("UnhookWindowsHookEx(A) again -> %d error=%lu", again, (unsigned long)GetLastError());

    // Thread ID 0 makes the hook global, and the module handle is passed with it.
    HHOOK ll = SetWindowsHookExA(WH_KEYBOARD_LL, KeyHook, inst, 0);
    Out("WH_KEYBOARD_LL installed=%d", ll != nullptr);
    Out("UnhookWindowsHookEx(LL) -> %d", UnhookWindowsHookEx(ll));
    SetLastError(0);
    // A null procedure; the result and the last error are printed.
    HHOOK bad = SetWindowsHookExA(WH_CBT, nullptr, nullptr, thread);
    Out("SetWindowsHookEx(WH_CBT, NULL proc) installed=%d error=%lu", bad != nullptr,
        (unsigned long)GetLastError());
    return 0;
}
