// The hook library: tells a window when the user presses Ctrl, wherever the keyboard focus is.
//
// Between InstallHOOK(hwnd) and UninstallHOOK(), every press of either Ctrl key (the press edge
// only: holding the key down does not repeat it) posts WM_PICK_KEY to hwnd. The key still reaches
// the program in front. Both functions run on the thread that owns hwnd; calling either of them
// twice is harmless, and InstallHOOK with another window only changes the window told.
#pragma once

#include <windows.h>

#define WM_PICK_KEY (WM_USER + 1002)

extern "C" {
// TRUE when the keyboard hook is in place (also when it already was).
BOOL InstallHOOK(HWND hwndNotify);
// Removes the hook and every WM_PICK_KEY still waiting in the queue, so that none is delivered
// after it returns. TRUE when a hook was removed.
BOOL UninstallHOOK();
}
