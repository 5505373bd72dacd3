// What the end-to-end tests and the benchmark of the program share: dialog units of its templates,
// points of its main window's client area and pages, a polling wait with a deadline, and a
// window's geometry as xdotool reports it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace e2e {

// Dialog base units of every template: 6 x 12 pixels.
inline int DuX(int x) {
    return (x * 6 + 2) / 4;
}
inline int DuY(int y) {
    return (y * 12 + 4) / 8;
}

// Polls `cond` every `step` until it holds or `timeout` has passed; its last value.
template <class F>
bool WaitFor(F cond, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
             std::chrono::microseconds step = std::chrono::milliseconds(50)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(step);
    }
    return cond();
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// Screen position of a point of the main window's client area given in dialog units. The
// client area is 280 x 237 units; the window's frame is as wide at the left, right and bottom.
inline std::pair<int, int> ClientPoint(const Geometry& main, int xDu, int yDu) {
    const int clientW = DuX(280), clientH = DuY(237);
    const int border = (main.w - clientW) / 2;
    const int clientX = main.x + border, clientY = main.y + main.h - border - clientH;
    return {clientX + DuX(xDu), clientY + DuY(yDu)};
}

// Screen position of a point of a page given in dialog units: every page lies in the frame
// (5,23) moved in by 2 pixels.
inline std::pair<int, int> PagePoint(const Geometry& main, int xDu, int yDu) {
    const auto [x, y] = ClientPoint(main, 5, 23);
    return {x + 2 + DuX(xDu), y + 2 + DuY(yDu)};
}

// The output of `xdotool getwindowgeometry --shell` read into a Geometry.
inline Geometry ParseGeometry(const std::string& shell) {
    Geometry g;
    std::istringstream in(shell);
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string k = line.substr(0, eq);
        const int v = std::atoi(line.c_str() + eq + 1);
        if (k == "X")
            g.x = v;
        else if (k == "Y")
            g.y = v;
        else if (k == "WIDTH")
            g.w = v;
        else if (k == "HEIGHT")
            g.h = v;
    }
    return g;
}

}  // namespace e2e
