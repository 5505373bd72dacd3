// Hooks through which the modules built on USER learn of its lifecycle events without USER
// knowing them: the dialog manager forgets a dialog's state when its window goes, the WebBrowser
// control kills its fetch programs when the process ends abruptly. Each registers from a static
// object in its own source file, before any window exists; the handlers run in registration
// order.
#pragma once

#include <windows.h>

namespace w32::user {

// Called for every window that goes away, right after its WM_NCDESTROY (also when WM_NCCREATE
// refused the creation), before USER forgets focus, capture and timers that name it.
using WindowGoneHandler = void (*)(HWND hwnd);
void AddWindowGoneHandler(WindowGoneHandler handler);

// Called just before USER ends the process without exit() (the display was lost, a termination
// signal was not answered): exit handlers do not run then. May run on any thread.
using AbruptExitHandler = void (*)();
void AddAbruptExitHandler(AbruptExitHandler handler);

// For USER itself: runs the handlers registered above.
void NotifyWindowGone(HWND hwnd);
void NotifyAbruptExit();

}  // namespace w32::user
