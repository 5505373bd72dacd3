// Pure conversions of the X11 driver: key symbols to virtual keys, cursor masks to X bitmaps, text
// encodings of the selections. Free of Xlib so that they are checked without a display.
#pragma once

#include "backend/backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace w32::x11 {

// The virtual-key code of an X keysym, 0 when there is none. Callers pass the unshifted symbol of a
// key (level 0), except on the keypad, where NumLock decides between digits and navigation.
// Modifier keys give their left/right codes (VK_LSHIFT ... VK_RMENU), as a low-level hook sees them.
unsigned KeysymToVk(unsigned long keysym);

// VK_LSHIFT/VK_RSHIFT -> VK_SHIFT and likewise for control and alt, as window messages carry them;
// every other code is returned unchanged.
unsigned GenericVk(unsigned vk);

// Converts a Windows AND/XOR cursor (1 bpp rows padded to 16 bits, most significant bit first) to
// the source and mask bitmaps of XCreatePixmapCursor (rows padded to 8 bits, least significant bit
// first): mask = NOT AND, source = XOR. "Invert" pixels (AND 1, XOR 1) become transparent: X cannot
// show them. Returns false when the masks are shorter than the size says.
bool CursorMasksToXBitmaps(int width, int height, const std::vector<uint8_t>& andMask,
                           const std::vector<uint8_t>& xorMask, std::vector<uint8_t>& source,
                           std::vector<uint8_t>& mask);

// The selections' STRING target is ISO Latin-1. Characters Latin-1 lacks become '?'; malformed
// UTF-8 bytes are taken one at a time as Latin-1.
std::string Utf8ToLatin1(const std::string& utf8);
std::string Latin1ToUtf8(const std::string& latin1);

// A monitor as RandR lists it, in root coordinates.
struct Monitor {
    int x = 0, y = 0, width = 0, height = 0;
    bool primary = false;
};

// The program's screen coordinates put the primary monitor's top-left at (0, 0), whatever its place
// on the root; the other monitors may have negative coordinates. Returns the primary monitor's
// rectangle on the root: the one RandR marks primary, else the first, else (no monitors, or only
// empty ones) the whole root. A root point is the program's point plus this rectangle's top-left.
IRect PrimaryMonitor(const std::vector<Monitor>& monitors, int rootWidth, int rootHeight);

}  // namespace w32::x11
