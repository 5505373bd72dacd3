// The lifecycle hooks of USER (user/lifecycle.h). The lists are filled during static
// initialization and only read afterwards, so they need no lock.
#include "user/lifecycle.h"

#include <vector>

namespace w32::user {
namespace {

std::vector<WindowGoneHandler>& WindowGoneHandlers() {
    static std::vector<WindowGoneHandler> handlers;
    return handlers;
}

std::vector<AbruptExitHandler>& AbruptExitHandlers() {
    static std::vector<AbruptExitHandler> handlers;
    return handlers;
}

}  // namespace

void AddWindowGoneHandler(WindowGoneHandler handler) {
    WindowGoneHandlers().push_back(handler);
}

void AddAbruptExitHandler(AbruptExitHandler handler) {
    AbruptExitHandlers().push_back(handler);
}

void NotifyWindowGone(HWND hwnd) {
    for (WindowGoneHandler handler : WindowGoneHandlers()) handler(hwnd);
}

void NotifyAbruptExit() {
    for (AbruptExitHandler handler : AbruptExitHandlers()) handler();
}

}  // namespace w32::user
