// Wayland sessions, seen from the X11 driver.
//
// Under Wayland the program runs as a client of Xwayland: the root window shows none of the
// native Wayland windows (they read as black), keys pressed in other programs never reach us and
// the pointer is only known over our own windows. A screen pick there works on a picture of the
// screen that the desktop portal takes for us (org.freedesktop.portal.Screenshot on the D-Bus
// session bus); the driver shows it in a full-screen window of its own and picks from it
// (x11_overlay.cpp). This file holds the pure parts (session detection, the portal's file URI,
// the mapping of screen to picture pixels, PNG reading) and the portal call itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace w32::x11 {

// What tells a Wayland session apart from a plain X11 one.
struct SessionHints {
    std::string waylandDisplay;      // $WAYLAND_DISPLAY
    std::string sessionType;         // $XDG_SESSION_TYPE
    bool xwaylandExtension = false;  // the X server offers the XWAYLAND extension (Xwayland 23 and later)
    std::vector<std::string> outputNames;  // RandR output names (older Xwayland names them "XWAYLAND0" ...)
};
bool IsWaylandSession(const SessionHints& hints);

// The local file a "file://" URI names (percent escapes decoded); false for any other URI, a
// remote host, a relative path or an escape that decodes to NUL.
bool FileUriToPath(const std::string& uri, std::string& path);

// The picture's pixel that shows screen coordinate v, when `screen` screen pixels span `picture`
// picture pixels on that axis (a scaled output gives the screenshot more pixels than the X
// screen has). Screen pixel v covers [v * picture / screen, (v + 1) * picture / screen) of the
// picture; the pixel under its centre is taken, so a scale of 2 reads 2v + 1 and a scale of 1
// reads v itself. Clamped to the picture.
int ScreenToPicture(int v, int screen, int picture);

// A decoded picture: 0x00RRGGBB pixels, row-major, stride = width.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
// Reads a PNG file (any colour type; transparency is composed on black). False when the file is
// not a readable PNG.
bool ReadPngFile(const std::string& path, Picture& out, std::string& error);

// Asks the desktop portal for a non-interactive screenshot and reads it. The portal saves the
// picture to a file of its own; that file is deleted once read. Blocks until the portal answers
// (it may ask the user first) or the time limit passes. On failure `error` says why (no bus, no
// portal, the user declined ...).
bool TakePortalScreenshot(Picture& out, std::string& error);

}  // namespace w32::x11
