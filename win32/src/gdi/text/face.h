// Fonts resolved for drawing: face discovery, substitution, pixel sizes, metrics and glyphs.
//
// Every Windows face name the application can ask for ("宋体", "SimSun", "MS Sans Serif",
// "System", "MS Shell Dlg", ...) and every face that is not installed resolves to the Song chain:
// WenQuanYi Bitmap Song, then WenQuanYi Zen Hei Sharp, AR PL UMing CN and DejaVu Sans, each
// consulted in turn for a glyph the ones before it lack. Character heights of 11 to 16 pixels use
// the embedded bitmap strikes of those faces (11 px, the usual 8-point request, lands on the
// 12 px strike); other sizes render the outlines in monochrome. At strike sizes printable ASCII
// is half-width and regular, as in the Windows Song face (6 px at 12 px): it comes from the first
// face of the chain whose strike draws it so (AR PL UMing), since WenQuanYi's Latin is
// proportional. A face that fontconfig knows by its exact family name is used first, with the
// Song chain behind it for missing glyphs.
// Every glyph is a 1-bit mask, so text is always crisp: bold is synthesised by widening each
// glyph one pixel to the right, italic by a shear of one pixel every four rows; underline and
// strike-out are drawn by the caller as spans.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w32::gdi::text {

struct Glyph {
    int advance = 0;  // pen advance in pixels
    int left = 0;     // mask's left edge relative to the pen
    int top = 0;      // rows of the mask above the baseline
    int width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> bits;  // 1 bpp, most significant bit first, `pitch` bytes a row
    int source = -1;            // index of the face in the chain that drew it; -1: none (box or blank)
};

struct Metrics {
    int height = 0, ascent = 0, descent = 0, internalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int underlineOffset = 0;  // rows below the baseline of the underline's first row
    int underlineThickness = 1;
    int strikeOutOffset = 0;  // rows above the baseline of the strike-out's first row
    bool fixedPitch = false;
};

class GlyphSet;  // one face chain at one size and synthetic style, with its glyph cache

// A font object's request, resolved.
class Realized {
public:
    Realized(std::shared_ptr<GlyphSet> set, const LOGFONTA& lf);

    // The glyph of a code point; never fails (a missing glyph is a hollow box, control characters
    // have no width). The reference stays valid for the life of this object.
    const Glyph& GetGlyph(char32_t cp) const;
    int Advance(char32_t cp) const { return GetGlyph(cp).advance; }
    const Metrics& GetMetrics() const;
    const TEXTMETRICA& TextMetrics() const { return tm_; }
    bool Underline() const { return underline_; }
    bool StrikeOut() const { return strikeOut_; }
    // The requested face name, or the realised family when none was requested.
    const std::string& FaceName() const { return faceName_; }
    // The family that supplies most glyphs (for diagnostics and tests).
    std::string PrimaryFamily() const;
    // The family that draws a code point; empty when no face has it (it shows as a box).
    std::string FamilyFor(char32_t cp) const;
    int PixelSize() const;

private:
    std::shared_ptr<GlyphSet> set_;
    bool underline_ = false, strikeOut_ = false;
    std::string faceName_;
    TEXTMETRICA tm_{};
};

// Resolves a LOGFONTA (shares glyph sets between requests that draw the same pixels).
std::shared_ptr<const Realized> Realize(const LOGFONTA& lf);

// Closes the FreeType faces (the Song bitmaps stay): glyphs drawn so far stay cached, and a new
// one opens its face again. It runs as an idle hook of the message loop, so that the fallback
// faces used while a window was built do not stay in memory.
void ReleaseIdleFaces();

// Width in pixels of a UTF-8 string (bytes [0, n)).
int MeasureUtf8(const Realized& font, const char* s, size_t n);

}  // namespace w32::gdi::text
