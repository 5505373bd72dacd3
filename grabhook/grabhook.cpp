// The hook library: a low-level keyboard hook that reports Ctrl presses to one window.
//
// Low-level keyboard hooks run on the thread that installed them, from its message loop, so the
// state below is touched by that one thread only. Key-repeat and duplicate releases (an X server
// may report both) are filtered by keeping our own up/down state per Ctrl key.
#include "grabhook.h"

namespace {

HHOOK g_hook = nullptr;
HWND g_notify = nullptr;
bool g_leftDown = false;
bool g_rightDown = false;

bool* CtrlState(DWORD vk) {
    switch (vk) {
        case VK_CONTROL:  // a driver that does not tell left from right
        case VK_LCONTROL:
            return &g_leftDown;
        case VK_RCONTROL:
            return &g_rightDown;
        default:
            return nullptr;
    }
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam) {
        const KBDLLHOOKSTRUCT* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        if (bool* down = CtrlState(key->vkCode)) {
            bool press = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
            bool release = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
            if (press && !*down) {
                *down = true;
                if (g_notify) PostMessageA(g_notify, WM_PICK_KEY, 0, 0);
            } else if (release) {
                *down = false;
            }
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

extern "C" BOOL InstallHOOK(HWND hwndNotify) {
    g_notify = hwndNotify;
    if (g_hook) return TRUE;
    g_leftDown = g_rightDown = false;
    g_hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardProc, nullptr, 0);
    if (!g_hook) {
        g_notify = nullptr;
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL UninstallHOOK() {
    HWND notify = g_notify;
    g_notify = nullptr;
    if (notify) {
        // Presses reported before this call but not yet handled must not arrive later.
        MSG msg;
        while (PeekMessageA(&msg, notify, WM_PICK_KEY, WM_PICK_KEY, PM_REMOVE)) {
        }
    }
    if (!g_hook) return FALSE;
    BOOL ok = UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    return ok;
}
