// What the window manager and the display drivers need of GDI beyond the public API.
#pragma once

#include <windows.h>

#include "backend/backend.h"
#include "gdi/region.h"

#include <string>

namespace w32::gdi {

// A device context that draws into a top-level's back buffer. Logical (0,0) lies at
// (originX, originY) of the surface (the client or window origin of the window it belongs to).
// `visible` is in surface coordinates and is copied; every drawing stays inside it whatever clip
// region the caller selects (SelectClipRgn works inside it). Null means the whole surface.
HDC CreateSurfaceDC(const Surface& surface, int originX, int originY, const RegionData* visible);
// The same with the visible region given as a region handle (one that is no region: none).
HDC CreateSurfaceDC(const Surface& surface, int originX, int originY, HRGN visible);
// Deletes a DC made by CreateSurfaceDC; false for any other handle.
bool ReleaseSurfaceDC(HDC hdc);
// Where a DC draws: its surface and the bounds of what it may touch (surface coordinates).
bool GetSurfaceOfDC(HDC hdc, Surface& surface, IRect& bounds);

// Icons and cursors (HICON/HCURSOR) as images for the display drivers.
bool GetCursorImage(HCURSOR cursor, CursorImage& out);
bool GetIconImage(HICON icon, IconImage& out);
// A cursor of one of the display's standard shapes (LoadCursorA with a null instance uses it).
HCURSOR CreateStdCursor(StdCursor shape);

// Writes the pixels as an 8-bit RGB PNG file; false on any failure.
bool SavePng(const Surface& surface, const std::string& path);

}  // namespace w32::gdi
