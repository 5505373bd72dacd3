// DrawText's layout, kept apart from any device context: prefix characters, tab expansion, hard
// line breaks, word wrapping (at spaces and around wide characters, with long words broken) and
// the end ellipsis, producing positioned characters line by line. Positions and widths are 64-bit:
// a tab stop of any length, or a long line of wide characters, does not overflow them.
#pragma once

#include "gdi/text/face.h"

#include <cstdint>
#include <vector>

namespace w32::gdi::text {

struct LaidChar {
    char32_t cp = 0;
    int64_t x = 0;  // pen position relative to the line's left edge
    int64_t advance = 0;
    bool underline = false;  // the character after a '&' prefix
};

struct LaidLine {
    std::vector<LaidChar> chars;
    int64_t width = 0;
};

struct TextLayout {
    std::vector<LaidLine> lines;  // at least one (an empty text is one empty line)
    int64_t maxWidth = 0;
    size_t bytesUsed = 0;
};

// Lays out bytes [0, n) of UTF-8 text for DrawText's `format` in a box `width` pixels wide.
// `tabChars` is the tab stop distance in average character widths.
TextLayout LayoutText(const Realized& font, const char* s, size_t n, UINT format, int width,
                      int tabChars = 8);

}  // namespace w32::gdi::text
