// The PCF reader: every glyph of the installed Song bitmap fonts as FreeType reads it, the byte
// and bit orders and metric forms the format allows, and files it must refuse.
#include "gdi/text/pcf.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using w32::gdi::text::Glyph;
using w32::gdi::text::PcfFont;

namespace {

// Reads pixel x of a row stored most significant bit first. For x = 9 this is byte 1, shifted
// right by 7 - 1 = 6.
bool Bit(const uint8_t* row, int x) {
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

// Compares our reader with FreeType for both installed Song sizes. A missing file is skipped, and
// the test reports a skip only after FreeType has been released.
TEST(Pcf, EveryGlyphOfTheSongBitmapsMatchesFreeType) {
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    int fonts = 0;
    for (const char* name : {"wenquanyi_9pt.pcf", "wenquanyi_10pt.pcf"}) {
        std::string path = std::string("/usr/share/fonts/X11/misc/") + name;
        if (!fs::exists(path)) continue;
        ++fonts;
        auto ours = PcfFont::Open(path);
        ASSERT_TRUE(ours) << path;
        FT_Face face;
        ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
        ASSERT_EQ(FT_Select_Size(face, 0), 0);
        // y_ppem is 26.6 fixed point, and adding 32 before the shift rounds it to the nearest
        // pixel. For example, 768 becomes (768 + 32) >> 6 = 12.
        EXPECT_EQ(ours->PixelSize(), (face->available_sizes[0].y_ppem + 32) >> 6);
        EXPECT_EQ(ours->Family(), face->family_name);
        int glyphs = 0;
        // For each BMP code point, our reader must have a glyph exactly when FreeType maps the
        // point to a nonzero index; index 0 is FreeType's missing glyph.
        for (char32_t c = 0; c < 0x10000; ++c) {
            Glyph g;
            bool have = ours->Load(c, g);
            FT_UInt index = FT_Get_Char_Index(face, c);
            ASSERT_EQ(have, index != 0) << std::hex << uint32_t(c);
            if (!have) continue;
            ++glyphs;
            // The monochrome render gives one bit per pixel, most significant bit first, which is
            // the layout Bit reads on both sides.
            ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO),
                      0);
            const FT_GlyphSlot s = face->glyph;
            ASSERT_EQ(g.advance, (s->advance.x + 32) >> 6) << std::hex << uint32_t(c);
            ASSERT_EQ(g.left, s->bitmap_left);
            ASSERT_EQ(g.top, s->bitmap_top);
            ASSERT_EQ(g.width, int(s->bitmap.width));
            ASSERT_EQ(g.height, int(s->bitmap.rows));
            // Only the first width bits of each row are compared, so the two sides may use
            // different pitches and padding.
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    ASSERT_EQ(Bit(&g.bits[size_t(y) * g.pitch], x),
                              Bit(s->bitmap.buffer + y * s->bitmap.pitch, x))
                        << std::hex << uint32_t(c) << " at " << x << "," << y;
        }
        EXPECT_GT(glyphs, 20000);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    if (!fonts) GTEST_SKIP() << "xfonts-wqy is not installed";
}

// A one-glyph font written the way the format allows: either byte order, either bit order, glyph
// rows padded to 1 or 4 bytes, metrics compressed or full. The glyph "A" (U+0041) is 10 x 3:
//   #........#
//   .########.
//   #.#.#.#.#.
class TinyPcf {
public:
    // padShift and unitShift are log2 of the row padding and of the byte-swap unit, in bytes.
    // compressed selects the short metrics form.
    struct Form {
        bool msbBytes, msbBits, compressed;
        int padShift, unitShift;
    };
    explicit TinyPcf(Form f) : f_(f) {}

    // The header is the magic, a table count of 4, then four 16-byte table-of-contents entries, so
    // the first table starts at 8 + 4 * 16 = 72. The types are listed in the same order as the
    // tables. Only the metrics entry (i == 1) carries the compressed bit.
    std::vector<uint8_t> Build(const char* registry = "ISO10646") const {
        std::vector<std::vector<uint8_t>> tables = {Properties(registry), Metrics(), Bitmaps(), Encodings()};
        const uint32_t types[] = {1u << 0, 1u << 2, 1u << 3, 1u << 5};
        std::vector<uint8_t> out = {1, 'f', 'c', 'p'};
        Le(out, 4);
        uint32_t offset = 8 + 4 * 16;
        for (size_t i = 0; i < 4; ++i) {
            Le(out, types[i]), Le(out, Format(i == 1 && f_.compressed)), Le(out, uint32_t(tables[i].size())),
                Le(out, offset);
            offset += uint32_t(tables[i].size());
        }
        for (auto& t : tables) out.insert(out.end(), t.begin(), t.end());
        return out;
    }

private:
    // Bit 0x100 marks compressed metrics. The low two bits hold the pad shift, 4 marks MSB byte
    // order, 8 marks MSB bit order, and bits 4 and 5 hold the unit shift. For example, {true,
    // false, true, 2, 2} gives 0x100 | 2 | 4 | 0x20 = 0x126.
    uint32_t Format(bool compressed) const {
        return (compressed ? 0x100u : 0u) | uint32_t(f_.padShift) | (f_.msbBytes ? 4u : 0u) |
               (f_.msbBits ? 8u : 0u) | uint32_t(f_.unitShift) << 4;
    }
    // Always little-endian, whatever the form. The table of contents and each table's leading
    // format word use it, while U32 and U16 follow msbBytes.
    static void Le(std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
    }
    void U32(std::vector<uint8_t>& v, uint32_t x) const {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (f_.msbBytes ? 8 * (3 - i) : 8 * i)));
    }
    void U16(std::vector<uint8_t>& v, uint16_t x) const {
        v.push_back(uint8_t(f_.msbBytes ? x >> 8 : x)), v.push_back(uint8_t(f_.msbBytes ? x : x >> 8));
    }
    std::vector<uint8_t> Head(bool compressed = false) const {
        std::vector<uint8_t> v;
        Le(v, Format(compressed));
        return v;
    }
    // add returns the offset of its string in the pool before appending it with a terminator:
    // FAMILY_NAME is at 0 and "Tiny" at 12. Each property takes 9 bytes, so three take 27.
    std::vector<uint8_t> Properties(const char* registry) const {
        std::string strings;
        auto add = [&](const std::string& s) {
            uint32_t at = uint32_t(strings.size());
            strings += s + '\0';
            return at;
        };
        struct P {
            uint32_t name;
            bool isString;
            uint32_t value;
        } props[] = {{add("FAMILY_NAME"), true, add("Tiny")},
                     {add("PIXEL_SIZE"), false, 9},
                     {add("CHARSET_REGISTRY"), true, add(registry)}};
        auto v = Head();
        U32(v, 3);
        for (const P& p : props) U32(v, p.name), v.push_back(p.isString), U32(v, p.value);
        v.push_back(0);  // pad 3 properties to a multiple of 4
        U32(v, uint32_t(strings.size()));
        v.insert(v.end(), strings.begin(), strings.end());
        return v;
    }
    // In the compressed form, each field is one byte biased by 0x80, and the glyph count is 16
    // bits. The full form uses six 16-bit fields per glyph, the last one zero, and a 32-bit count.
    // For "A", right minus left is 10, the bitmap width, and ascent plus descent is 3, the row
    // count.
    std::vector<uint8_t> Metrics() const {
        // Two glyphs: 0 is the default (empty), 1 is "A": left 1, right 11, width 12, ascent 2, descent 1.
        auto v = Head(f_.compressed);
        if (f_.compressed) {
            U16(v, 2);
            for (int m : {0, 0, 5, 0, 0, 1, 11, 12, 2, 1}) v.push_back(uint8_t(m + 0x80));
        } else {
            U32(v, 2);
            for (int m : {0, 0, 5, 0, 0, 0, 1, 11, 12, 2, 1, 0}) U16(v, uint16_t(m));
        }
        return v;
    }
    // Padded row size: with pad 1, (10 + 7) / 8 * 1 = 2 bytes; with pad 4, (10 + 31) / 32 * 4 = 4
    // bytes. Bits are first placed MSB first and then mirrored within each byte for LSB order.
    // When the bit order differs from the byte order, the bytes inside each whole unit are
    // reversed. All four bitmap-size slots hold the same length.
    std::vector<uint8_t> Bitmaps() const {
        const char* rows[] = {"#........#", ".########.", "#.#.#.#.#."};
        int pad = 1 << f_.padShift, unit = 1 << f_.unitShift;
        int rowBytes = (10 + pad * 8 - 1) / (pad * 8) * pad;
        std::vector<uint8_t> data;
        for (const char* r : rows) {
            std::vector<uint8_t> row(size_t(rowBytes), 0);
            for (int x = 0; x < 10; ++x)
                if (r[x] == '#') row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            if (!f_.msbBits)
                for (uint8_t& b : row) {
                    uint8_t o = 0;
                    for (int i = 0; i < 8; ++i) o |= uint8_t(((b >> i) & 1) << (7 - i));
                    b = o;
                }
            if (f_.msbBits != f_.msbBytes && unit > 1)
                for (size_t i = 0; i + size_t(unit) <= row.size(); i += size_t(unit))
                    std::reverse(row.begin() + long(i), row.begin() + long(i) + unit);
            data.insert(data.end(), row.begin(), row.end());
        }
        auto v = Head();
        U32(v, 2);
        U32(v, 0), U32(v, 0);  // glyph 0 has no rows; glyph 1 starts at 0
        for (int i = 0; i < 4; ++i) U32(v, uint32_t(data.size()));
        v.insert(v.end(), data.begin(), data.end());
        return v;
    }
    // The five header values are byte2 first and last, byte1 first and last, and the default
    // glyph. The three indices follow for 0x40 to 0x42, where 0xFFFF means no glyph.
    std::vector<uint8_t> Encodings() const {
        // One row of byte1 = 0, byte2 from 0x40 to 0x42: '@' none, 'A' glyph 1, 'B' none.
        auto v = Head();
        for (uint16_t x : {0x40, 0x42, 0, 0, 0}) U16(v, x);
        for (uint16_t x : {0xFFFF, 1, 0xFFFF}) U16(v, x);
        return v;
    }
    Form f_;
};

// The process id in the name keeps parallel test processes from sharing a file. The temporary
// stream is closed at the end of its statement, so the file is complete before the path is
// returned.
std::string WriteTemp(const std::vector<uint8_t>& bytes, const char* name) {
    fs::path p =
        fs::temp_directory_path() / (std::string("tintora-pcf-") + std::to_string(getpid()) + "-" + name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return p.string();
}

// The forms cover both byte orders, each with both bit orders, compressed and full metrics, and
// padding and unit sizes of 1, 2 and 4 bytes. The file is removed right after Open, so every check
// below runs after it is gone from the directory.
TEST(Pcf, ReadsEveryByteAndBitOrderAndMetricForm) {
    const TinyPcf::Form forms[] = {
        {false, false, false, 0, 0}, {true, true, false, 0, 0},  {false, true, true, 2, 2},
        {true, false, true, 2, 2},   {false, true, false, 1, 1}, {true, false, false, 2, 1},
    };
    const char* rows[] = {"#........#", ".########.", "#.#.#.#.#."};
    for (const auto& form : forms) {
        std::string path = WriteTemp(TinyPcf(form).Build(), "form.pcf");
        auto font = PcfFont::Open(path);
        fs::remove(path);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->Family(), "Tiny");
        EXPECT_EQ(font->PixelSize(), 9);
        Glyph g;
        // '@' and 'B' lie inside the encoded range but map to 0xFFFF, while '中' lies outside the
        // range.
        EXPECT_FALSE(font->Load(U'@', g));
        EXPECT_FALSE(font->Load(U'B', g));
        EXPECT_FALSE(font->Load(U'中', g));
        ASSERT_TRUE(font->Load(U'A', g));
        EXPECT_EQ(g.advance, 12);
        EXPECT_EQ(g.left, 1);
        EXPECT_EQ(g.top, 2);
        ASSERT_EQ(g.width, 10);
        ASSERT_EQ(g.height, 3);
        for (int y = 0; y < 3; ++y) {
            std::string got;
            for (int x = 0; x < 10; ++x) got += Bit(&g.bits[size_t(y) * g.pitch], x) ? '#' : '.';
            EXPECT_EQ(got, rows[y]) << "bytes msb " << form.msbBytes << " bits msb " << form.msbBits
                                    << " pad " << form.padShift << " unit " << form.unitShift;
        }
    }
}

// A refusal may take either form: Open fails, or the font it returns has no 'A'. The truncated
// case keeps half of a valid file. The charset case differs from the good file only in its
// registry, and the two final calls open a missing path and a directory.
TEST(Pcf, RefusesFilesItCannotRead) {
    TinyPcf::Form form{false, true, false, 0, 0};
    auto good = TinyPcf(form).Build();
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"empty", {}},
        {"not a font", std::vector<uint8_t>(200, 'x')},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"another charset", TinyPcf(form).Build("ISO8859")},
    };
    for (auto& [what, bytes] : bad) {
        std::string path = WriteTemp(bytes, "bad.pcf");
        auto font = PcfFont::Open(path);
        Glyph g;
        EXPECT_TRUE(!font || !font->Load(U'A', g)) << what;
        fs::remove(path);
    }
    EXPECT_FALSE(PcfFont::Open("/nonexistent/font.pcf"));
    EXPECT_FALSE(PcfFont::Open(fs::temp_directory_path().string()));
}

}  // namespace
