// The X11 display driver's factory, for code that must not see Xlib (tests that install a fresh
// driver between cases). The platform itself finds the driver through BackendRegistrar "x11".
#pragma once

#include "backend/backend.h"

#include <memory>

namespace w32::x11 {

// Opens the display named by DISPLAY; null when it cannot be opened.
std::unique_ptr<Backend> CreateX11Backend();

}  // namespace w32::x11
