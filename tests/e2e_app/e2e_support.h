// What the end-to-end tests of the program share: dialog units of its templates, a polling wait
// with a deadline, and a window's geometry as xdotool reports it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace e2e {

// Dialog base units of every template: 6 x 12 pixels.
inline int DuX(int x) {
    return (x * 6 + 2) / 4;
}
inline int DuY(int y) {
    return (y * 12 + 4) / 8;
}

// Polls `cond` every 50 ms until it holds or `timeout` has passed; its last value.
template <class F>
bool WaitFor(F cond, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return cond();
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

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
