// Bitmap fonts in the X11 portable compiled format (.pcf), read glyph by glyph from the file as
// they are asked for. FreeType's reader loads the metrics, offsets and encodings of every glyph
// when a face opens (over 800 KiB for a CJK font) and maps the whole file; the few hundred glyphs
// a dialog shows need a few small reads each.
#pragma once

#include "gdi/text/face.h"

#include <cstdint>
#include <memory>
#include <string>

namespace w32::gdi::text {

class PcfFont {
public:
    // Null when the file is not an uncompressed PCF font encoded in ISO 10646.
    static std::unique_ptr<PcfFont> Open(const std::string& path);
    ~PcfFont();
    PcfFont(const PcfFont&) = delete;
    PcfFont& operator=(const PcfFont&) = delete;

    const std::string& Family() const { return family_; }
    int PixelSize() const { return pixelSize_; }
    // The glyph of a code point: advance, placement and 1 bpp mask (`source` untouched). False
    // when the font has none.
    bool Load(char32_t cp, Glyph& g) const;

private:
    PcfFont() = default;
    struct Table {
        uint32_t format = 0, size = 0, offset = 0;
        bool present = false;
    };
    bool ReadAt(uint64_t offset, void* buf, size_t n) const;
    bool ReadU32(const Table& t, uint64_t offset, uint32_t& v) const;
    bool ReadU16(const Table& t, uint64_t offset, uint16_t& v) const;
    bool ReadProperties(const Table& t);
    int GlyphIndex(char32_t cp) const;

    int fd_ = -1;
    uint64_t fileSize_ = 0;
    Table metrics_, bitmaps_, encodings_;
    uint32_t glyphCount_ = 0, metricCount_ = 0;
    bool compressedMetrics_ = false;
    uint16_t minByte2_ = 0, maxByte2_ = 0, minByte1_ = 0, maxByte1_ = 0;
    std::string family_;
    int pixelSize_ = 0;
};

}  // namespace w32::gdi::text
