// The layout of a PCF file: a table of contents (type, format, size, offset for each table) in
// little-endian order, then the tables. Each table starts with its format word, little-endian;
// the rest of the table is in the byte order the format names. Glyphs are found through the
// encodings table (a two-level array of glyph indices over the code's high and low byte), their
// placement in the metrics table and their bits through the offsets of the bitmaps table.
#include "gdi/text/pcf.h"
#include "base/ascii.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w32::gdi::text {
namespace {

// Each table-of-contents entry's type word is compared for equality with these four table types;
// entries of any other type are ignored.
constexpr uint32_t kProperties = 1u << 0;
constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kEncodings = 1u << 5;

// The format word's low bits give the glyph padding (bits 0–1, a power of two in bytes), the byte
// order (bit 2), the bit order (bit 3) and the scan unit (bits 4–5). The bits above them tell
// compressed metrics from full ones.
constexpr uint32_t kFormatMask = 0xFFFFFF00u;
constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kGlyphPadMask = 3;
constexpr uint32_t kByteMsbFirst = 1u << 2;
constexpr uint32_t kBitMsbFirst = 1u << 3;
constexpr uint32_t kScanUnitShift = 4;

// The top byte is widened to uint32_t first, so that shifting it into bit 31 never goes through a
// signed int.
uint32_t Le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint32_t Get32(const uint8_t* p, bool msb) {
    return msb ? uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3] : Le32(p);
}
uint16_t Get16(const uint8_t* p, bool msb) {
    return uint16_t(msb ? p[0] << 8 | p[1] : p[0] | p[1] << 8);
}

// Swaps nibbles, then bit pairs, then neighbouring bits. For example, 0x01 becomes 0x10, then
// 0x40, then 0x80.
uint8_t ReverseBits(uint8_t b) {
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

PcfFont::~PcfFont() {
    if (fd_ >= 0) close(fd_);
}

// Checks the range against the size recorded by Open. Writing the test as n > size - offset keeps
// offset + n from overflowing. The loop covers short reads from pread, and a zero return (end of
// file) fails the read instead of spinning.
bool PcfFont::ReadAt(uint64_t offset, void* buf, size_t n) const {
    if (offset > fileSize_ || n > fileSize_ - offset) return false;
    auto* p = static_cast<uint8_t*>(buf);
    while (n) {
        ssize_t got = pread(fd_, p, n, off_t(offset));
        if (got <= 0) return false;
        p += got, offset += uint64_t(got), n -= size_t(got);
    }
    return true;
}

// The offset is relative to the table's start and must stay inside its declared size. The byte
// order comes from the table's own format word.
bool PcfFont::ReadU32(const Table& t, uint64_t offset, uint32_t& v) const {
    uint8_t b[4];
    if (offset + 4 > uint64_t(t.size) || !ReadAt(t.offset + offset, b, 4)) return false;
    v = Get32(b, t.format & kByteMsbFirst);
    return true;
}

bool PcfFont::ReadU16(const Table& t, uint64_t offset, uint16_t& v) const {
    uint8_t b[2];
    if (offset + 2 > uint64_t(t.size) || !ReadAt(t.offset + offset, b, 2)) return false;
    v = Get16(b, t.format & kByteMsbFirst);
    return true;
}

// Returns null on any failure. The unique_ptr then destroys the half-built font, which closes the
// descriptor it may already hold.
std::unique_ptr<PcfFont> PcfFont::Open(const std::string& path) {
    std::unique_ptr<PcfFont> f(new PcfFont);
    f->fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f->fd_ < 0) return nullptr;
    struct stat st;
    if (fstat(f->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    f->fileSize_ = uint64_t(st.st_size);

    uint8_t head[8];
    if (!f->ReadAt(0, head, 8) || std::memcmp(head, "\1fcp", 4) != 0) return nullptr;
    uint32_t count = Le32(head + 4);
    // A count of 0 or over 64 is rejected, which bounds the table of contents read next to 1024
    // bytes.
    if (count == 0 || count > 64) return nullptr;
    std::vector<uint8_t> toc(size_t(count) * 16);
    if (!f->ReadAt(8, toc.data(), toc.size())) return nullptr;
    Table properties;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = &toc[size_t(i) * 16];
        Table t;
        uint32_t type = Le32(e);
        t.size = Le32(e + 8);
        t.offset = Le32(e + 12);
        // An entry that overruns the file, or is too small to hold its format word, is skipped
        // rather than fatal. If a type repeats, its last entry wins.
        if (uint64_t(t.offset) + t.size > f->fileSize_ || t.size < 4) continue;
        uint8_t fmt[4];
        if (!f->ReadAt(t.offset, fmt, 4)) return nullptr;
        t.format = Le32(fmt);
        t.present = true;
        if (type == kProperties)
            properties = t;
        else if (type == kMetrics)
            f->metrics_ = t;
        else if (type == kBitmaps)
            f->bitmaps_ = t;
        else if (type == kEncodings)
            f->encodings_ = t;
    }
    if (!properties.present || !f->metrics_.present || !f->bitmaps_.present || !f->encodings_.present)
        return nullptr;
    if (!f->ReadProperties(properties)) return nullptr;

    // Compressed metrics store their glyph count as 16 bits after the format word, and full
    // metrics store it as 32 bits.
    f->compressedMetrics_ = (f->metrics_.format & kFormatMask) == kCompressedMetrics;
    if (f->compressedMetrics_) {
        uint16_t n;
        if (!f->ReadU16(f->metrics_, 4, n)) return nullptr;
        f->metricCount_ = n;
    } else if (!f->ReadU32(f->metrics_, 4, f->metricCount_)) {
        return nullptr;
    }
    if (!f->ReadU32(f->bitmaps_, 4, f->glyphCount_)) return nullptr;
    const Table& enc = f->encodings_;
    // The encodings header holds the byte2 range and then the byte1 range. The glyph-index array
    // that GlyphIndex reads starts at offset 14.
    if (!f->ReadU16(enc, 4, f->minByte2_) || !f->ReadU16(enc, 6, f->maxByte2_) ||
        !f->ReadU16(enc, 8, f->minByte1_) || !f->ReadU16(enc, 10, f->maxByte1_))
        return nullptr;
    // Both ranges must be ordered and lie within one byte, so that every slot computed in
    // GlyphIndex falls in the two-level array.
    if (f->minByte2_ > f->maxByte2_ || f->minByte1_ > f->maxByte1_ || f->maxByte2_ > 255 ||
        f->maxByte1_ > 255)
        return nullptr;
    return f;
}

// The properties the engine needs: the family, the pixel size, and the character set registry,
// which must be ISO 10646 for code points to index the encodings table.
bool PcfFont::ReadProperties(const Table& t) {
    // The whole properties table is read into memory, so it is capped at 1 MiB first.
    if (t.size > (1u << 20)) return false;
    std::vector<uint8_t> data(t.size);
    if (!ReadAt(t.offset, data.data(), data.size())) return false;
    bool msb = t.format & kByteMsbFirst;
    if (data.size() < 8) return false;
    uint32_t n = Get32(&data[4], msb);
    // Records of 9 bytes (name offset, string flag, value) follow the format word and count,
    // padded to a multiple of 4, then come a 4-byte string pool size and the pool. For n = 5 that
    // gives 8 + 45 + 3 + 4 = 60.
    uint64_t props = 8, strings = props + uint64_t(n) * 9 + ((n & 3) ? 4 - (n & 3) : 0) + 4;
    if (strings > data.size()) return false;
    uint32_t stringSize = Get32(&data[strings - 4], msb);
    if (strings + stringSize > data.size()) return false;
    // An offset outside the pool yields an empty string, and strnlen stops at the pool's end if a
    // name is unterminated.
    auto str = [&](uint32_t off) -> std::string {
        if (off >= stringSize) return {};
        const char* s = reinterpret_cast<const char*>(&data[strings + off]);
        return std::string(s, strnlen(s, stringSize - off));
    };
    std::string registry;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = &data[props + uint64_t(i) * 9];
        std::string name = str(Get32(p, msb));
        bool isString = p[4] != 0;
        uint32_t value = Get32(p + 5, msb);
        if (name == "FAMILY_NAME" && isString)
            family_ = str(value);
        else if (name == "PIXEL_SIZE" && !isString)
            pixelSize_ = int(int32_t(value));
        else if (name == "CHARSET_REGISTRY" && isString)
            registry = str(value);
    }
    // Some fonts of the family give "-1" as the encoding; the registry alone tells Unicode.
    return AsciiEqualNoCase(registry, "ISO10646") && pixelSize_ > 0;
}

// Only code points up to U+FFFF can be indexed. For U+4E2D with byte1 from 0, byte2 spanning
// 0–255, the slot is 0x4E * 256 + 0x2D = 20013, read at table offset 14 + 40026.
int PcfFont::GlyphIndex(char32_t cp) const {
    if (cp > 0xFFFF) return -1;
    uint32_t b1 = cp >> 8, b2 = cp & 0xFF;
    if (b1 < minByte1_ || b1 > maxByte1_ || b2 < minByte2_ || b2 > maxByte2_) return -1;
    uint64_t slot = uint64_t(b1 - minByte1_) * (maxByte2_ - minByte2_ + 1) + (b2 - minByte2_);
    uint16_t index;
    // An index of 0xFFFF marks a code with no glyph. The index must also be below both glyph
    // counts so the metrics and offset reads stay in range.
    if (!ReadU16(encodings_, 14 + slot * 2, index) || index == 0xFFFF) return -1;
    if (index >= glyphCount_ || index >= metricCount_) return -1;
    return index;
}

bool PcfFont::Load(char32_t cp, Glyph& g) const {
    int index = GlyphIndex(cp);
    if (index < 0) return false;

    int lsb, rsb, width, ascent, descent;
    if (compressedMetrics_) {
        uint8_t m[5];
        uint64_t off = 6 + uint64_t(index) * 5;
        if (off + 5 > metrics_.size || !ReadAt(metrics_.offset + off, m, 5)) return false;
        // Each compressed field is a byte biased by 0x80. For example, 0x86 reads as 6 and 0x7E as
        // −2.
        lsb = m[0] - 0x80, rsb = m[1] - 0x80, width = m[2] - 0x80, ascent = m[3] - 0x80,
        descent = m[4] - 0x80;
    } else {
        uint8_t m[12];
        uint64_t off = 8 + uint64_t(index) * 12;
        if (off + 12 > metrics_.size || !ReadAt(metrics_.offset + off, m, 12)) return false;
        bool msb = metrics_.format & kByteMsbFirst;
        lsb = int16_t(Get16(m, msb)), rsb = int16_t(Get16(m + 2, msb)), width = int16_t(Get16(m + 4, msb));
        ascent = int16_t(Get16(m + 6, msb)), descent = int16_t(Get16(m + 8, msb));
    }
    int w = rsb - lsb, h = ascent + descent;
    // Mask dimensions outside 0..1024 are rejected, which bounds the allocations below.
    if (w < 0 || h < 0 || w > 1024 || h > 1024) return false;

    g.advance = width;
    g.left = lsb;
    g.top = ascent;
    g.width = w;
    g.height = h;
    g.pitch = (w + 7) / 8;
    g.bits.assign(size_t(g.pitch) * h, 0);
    // A blank glyph such as a space keeps its advance with an empty mask and reads no bitmap data.
    if (w == 0 || h == 0) return true;

    uint32_t fmt = bitmaps_.format;
    uint32_t pad = 1u << (fmt & kGlyphPadMask);
    uint32_t unit = 1u << ((fmt >> kScanUnitShift) & 3);
    // Rows in the file are padded to `pad` bytes. For w = 12 and pad = 4, rowBytes is (12 + 31) /
    // 32 * 4 = 4, while the glyph's pitch is 2.
    uint32_t rowBytes = (uint32_t(w) + pad * 8 - 1) / (pad * 8) * pad;
    uint32_t offset;
    if (!ReadU32(bitmaps_, 8 + uint64_t(index) * 4, offset)) return false;
    // Bitmap data follows the format word, the count, one 32-bit offset per glyph and 16 further
    // header bytes. The glyph's offset is relative to that point.
    uint64_t data = 8 + uint64_t(glyphCount_) * 4 + 16 + offset;
    std::vector<uint8_t> rows(size_t(rowBytes) * h);
    if (data + rows.size() > bitmaps_.size || !ReadAt(bitmaps_.offset + data, rows.data(), rows.size()))
        return false;

    bool bitMsb = fmt & kBitMsbFirst, byteMsb = fmt & kByteMsbFirst;
    // Rows are normalised to most-significant-bit-first, the order Glyph::bits uses.
    if (!bitMsb)
        for (uint8_t& b : rows) b = ReverseBits(b);
    // When bit and byte order differ, the bytes within each scan unit are reversed. This is done
    // only when rows divide evenly into units.
    if (bitMsb != byteMsb && unit > 1 && rowBytes % unit == 0)
        for (size_t i = 0; i + unit <= rows.size(); i += unit)
            std::reverse(rows.begin() + long(i), rows.begin() + long(i + unit));
    // Only the first pitch bytes of each padded row are kept. For w = 12, the last byte is masked
    // with uint8_t(0xFF00 >> 4) = 0xF0.
    for (int y = 0; y < h; ++y) {
        std::memcpy(&g.bits[size_t(y) * g.pitch], &rows[size_t(y) * rowBytes], size_t(g.pitch));
        // Clear the padding bits past the glyph's width in the last byte.
        if (w % 8) g.bits[size_t(y) * g.pitch + g.pitch - 1] &= uint8_t(0xFF00 >> (w % 8));
    }
    return true;
}

}  // namespace w32::gdi::text
