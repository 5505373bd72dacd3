/*
 * Holds the keyboard focus on the test's display from a second, separate X connection: the
 * constructor maps a small window, waits until it is viewable and focuses it, HasFocus asks the
 * server whether that window still holds the focus, and the destructor closes the connection.
 */
#include "peer.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace xtest {

FocusThief::FocusThief(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    display_ = d;
    // No connection means no window, and HasFocus then answers false.
    if (!d) return;
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 600, 120, 80, 0, 0, 0xFFFFFF);
    XSelectInput(d, window_, StructureNotifyMask);
    XMapWindow(d, window_);
    // Focus only a viewable window: wait for it to be mapped (a window manager may reparent first).
    for (int i = 0; i < 200; ++i) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, window_, &a);
        if (a.map_state == IsViewable) break;
        usleep(5000);
    }
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    XSync(d, False);
}

FocusThief::~FocusThief() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool FocusThief::HasFocus() const {
    if (!display_) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(static_cast<Display*>(display_), &focus, &revert);
    return focus == window_;
}

}  // namespace xtest
