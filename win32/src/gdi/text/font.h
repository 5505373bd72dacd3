// Font objects (HFONT) and the entry points the rest of GDI needs from the text module.
#pragma once

#include <windows.h>

#include "gdi/object.h"

#include <memory>

namespace w32::gdi::text {

class Realized;  // a font resolved to faces, a pixel size and synthesised styles (face.h)

struct FontObject : Object {
    static constexpr Kind kKind = Kind::Font;
    FontObject() { kind = kKind; }
    explicit FontObject(const LOGFONTA& l) : lf(l) { kind = kKind; }

    LOGFONTA lf{};
    // Resolved on first use and shared by every object with the same request.
    std::shared_ptr<const Realized> realized;
};

// The stock font of a GetStockObject id (DEFAULT_GUI_FONT, SYSTEM_FONT, ANSI_VAR_FONT,
// ANSI_FIXED_FONT, OEM_FIXED_FONT, SYSTEM_FIXED_FONT, DEVICE_DEFAULT_FONT); null for another id.
// Stock fonts are created once and never deleted.
HFONT StockFont(int stockId);

// GetObjectA for a font: with out == null returns sizeof(LOGFONTA); otherwise copies
// min(cb, sizeof(LOGFONTA)) bytes and returns the count copied; 0 for a handle that is no font.
int GetFontObject(HGDIOBJ h, int cb, LPVOID out);

// The realized font of a font handle; the default GUI font's when the handle is null or no font.
std::shared_ptr<const Realized> RealizeFont(HFONT font);

}  // namespace w32::gdi::text
