// Top-level and owned windows: the messages of creation, showing, activation and focus, and the
// focus and active window after each step.
#include "trace.h"

using namespace conf;

int main() {
    Watchdog();
    RegisterTracedClass();
    SetFilter({WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATE, WM_NCACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE,
               WM_CHILDACTIVATE, WM_PARENTNOTIFY, WM_DESTROY, WM_CANCELMODE, WM_CAPTURECHANGED});

    Out("create main (hidden)");
    // Created without WS_VISIBLE, so nothing is shown or activated until ShowWindow.
    HWND main = Create("main", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200);
    State("after create");
    Out("create child1, child2");
    HWND c1 = Create("child1", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main, 1);
    HWND c2 = Create("child2", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, main, 2);
    State("after children");

    // ShowWindow returns the previous visibility, so a window that was hidden yields 0.
    Out("ShowWindow(main, SW_SHOW) -> %d", ShowWindow(main, SW_SHOW));
    State("after show");
    Out("SetFocus(child1) -> %s", N(SetFocus(c1)).c_str());
    State("after SetFocus child1");
    Out("SetFocus(child2) -> %s", N(SetFocus(c2)).c_str());
    State("after SetFocus child2");

    Out("create owned (visible)");
    HWND owned = Create("owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 100, main);
    State("after create owned");
    Out("GetWindow(owned, GW_OWNER) = %s", N(GetWindow(owned, GW_OWNER)).c_str());
    Out("SetActiveWindow(main) -> %s", N(SetActiveWindow(main)).c_str());
    State("after SetActiveWindow main");
    Out("SetFocus(owned) -> %s", N(SetFocus(owned)).c_str());
    State("after SetFocus owned");

    // EnableWindow returns nonzero only if the window was disabled before, so this call and the
    // re-enable at 277 print different results.
    Out("EnableWindow(child2, FALSE) -> %d", EnableWindow(c2, FALSE));
    State("after disabling child2");
    // Tries to focus a disabled window; the return value and State show whether focus moved.
    Out("SetFocus(child2) -> %s", N(SetFocus(c2)).c_str());
    State("after SetFocus disabled child2");
    Out("EnableWindow(child2, TRUE) -> %d", EnableWindow(c2, TRUE));

    Out("SetActiveWindow(main) -> %s", N(SetActiveWindow(main)).c_str());
    State("after SetActiveWindow main again");
    Out("SetFocus(child1) -> %s", N(SetFocus(c1)).c_str());
    // SetCapture returns the previous capture window; the state that follows feeds into disabling
    // main with capture held.
    Out("SetCapture(child1) -> %s", N(SetCapture(c1)).c_str());
    State("after SetCapture child1");
    // Disables main while its child holds focus and capture; WM_CANCELMODE and WM_CAPTURECHANGED
    // are in the filter to show what this releases.
    Out("EnableWindow(main, FALSE) -> %d", EnableWindow(main, FALSE));
    State("after disabling main");
    Out("EnableWindow(main, TRUE) -> %d", EnableWindow(main, TRUE));
    State("after enabling main");

    Out("ShowWindow(owned, SW_HIDE) -> %d", ShowWindow(owned, SW_HIDE));
    State("after hiding owned");
    Out("create second top-level");
    HWND second = Create("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 100);
    State("after create second");
    Out("SetFocus(child1) -> %s", N(SetFocus(c1)).c_str());
    State("after SetFocus child1 of inactive main");

    Out("DestroyWindow(second) -> %d", DestroyWindow(second));
    State("after destroying second");
    Out("DestroyWindow(child1) -> %d", DestroyWindow(c1));
    State("after destroying focused child1");
    // Cleared so the printed error comes from this SetFocus alone.
    SetLastError(0);
    Out("SetFocus(destroyed) -> %s error=%lu", N(SetFocus(c1)).c_str(), (unsigned long)GetLastError());
    SetLastError(0);
    Out("IsWindow(destroyed) -> %d", IsWindow(c1));
    Out("DestroyWindow(main) -> %d", DestroyWindow(main));
    State("after destroying main");
    Out("IsWindow(owned) -> %d", IsWindow(owned));
    return 0;
}
