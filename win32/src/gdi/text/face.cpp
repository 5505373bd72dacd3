// Font resolution and the glyph cache. One engine owns the FreeType library, the faces opened at
// each pixel size and every glyph set; it is created on first use and lives until the process
// ends, because font objects in the GDI table may hold glyph sets until the very end. A single
// recursive mutex guards FreeType, fontconfig and the caches; cached ASCII glyphs are read
// without it.
//
// Start-up cost matters here: the first dialog of a process waits for its text. The faces of our
// packages are found at their known paths without starting fontconfig (which reads its whole
// configuration and cache), the Song bitmaps are read glyph by glyph (gdi/text/pcf.h), other
// faces are read through file reads rather than a mapping of the whole file, and the fallback
// faces of a chain are opened only when a glyph is missing from the faces before them.
#include "gdi/text/face.h"

#include "base/idle.h"
#include "base/lazylib.h"

#include "base/ascii.h"
#include "gdi/text/font.h"
#include "gdi/text/pcf.h"
#include "gdi/text/utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

namespace w32::gdi::text {
namespace {

// The Song chain: the Song bitmaps, then another Song (Ming) face, then the same bitmaps as embedded
// strikes of a sans face (for the sizes the bitmap font lacks), then a face with wide coverage.
constexpr const char* kSongChain[] = {"WenQuanYi Bitmap Song", "AR PL UMing CN", "WenQuanYi Zen Hei Sharp",
                                      "DejaVu Sans"};
constexpr size_t kSongStyleFaces = 2;  // the first two draw in the Song style

// Where the Debian packages put the faces. They are taken from there without asking fontconfig,
// which also may not list them (bitmap fonts rejected by the local configuration, no cache yet).
struct KnownFile {
    const char* family;
    const char* path;
    int index;
};
constexpr KnownFile kKnownFiles[] = {
    {"WenQuanYi Bitmap Song", "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf", 0},
    {"WenQuanYi Bitmap Song", "/usr/share/fonts/X11/misc/wenquanyi_10pt.pcf", 0},
    {"WenQuanYi Bitmap Song", "/usr/share/fonts/X11/misc/wenquanyi_13px.pcf", 0},
    {"WenQuanYi Bitmap Song", "/usr/share/fonts/X11/misc/wenquanyi_11pt.pcf", 0},
    {"WenQuanYi Bitmap Song", "/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf", 0},
    {"WenQuanYi Bitmap Song", "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf.gz", 0},
    {"WenQuanYi Zen Hei Sharp", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 2},
    {"AR PL UMing CN", "/usr/share/fonts/truetype/arphic/uming.ttc", 0},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
};

// Windows faces that always mean the Song chain, even if something of that name is installed.
constexpr const char* kWindowsFaces[] = {
    "宋体",
    "新宋体",
    "SimSun",
    "NSimSun",
    "MS Sans Serif",
    "Microsoft Sans Serif",
    "MS Shell Dlg",
    "MS Shell Dlg 2",
    "System",
    "Fixedsys",
    "Terminal",
    "Courier",
    "MS Serif",
    "Small Fonts",
    "Tahoma",
    "黑体",
    "SimHei",
    "微软雅黑",
    "Microsoft YaHei",
    "楷体",
    "KaiTi",
    "仿宋",
    "FangSong",
};

// A face opened at one pixel size: a PCF bitmap font of ours, or a FreeType face.
// FreeType faces are opened once per file and face index; each pixel size is a size object of
// its own on the shared face, made active before a glyph is loaded. A face is closed when no size
// holds it: the message loop lets go of them all whenever it goes idle (ReleaseIdleFaces, an idle
// hook), and a glyph that is not cached yet opens its face again.
struct SharedFace {
    FT_Face face = nullptr;
    ~SharedFace() {
        if (face) FT_Done_Face(face);
    }
};

struct FaceFile {
    std::string path;
    int index = 0;
};

struct SizedFace {
    std::unique_ptr<PcfFont> pcf;
    std::shared_ptr<SharedFace> shared;  // null while released
    FT_Face face = nullptr;              // shared->face
    FT_Size size = nullptr;
    std::string family;
    bool strike = false;  // drawn from a fixed bitmap strike
    // What it takes to open it again: the file, and the strike or the outline size.
    FaceFile file;
    int strikeIndex = -1, px = 0, xpx = 0;

    ~SizedFace() { Release(); }
    // The glyph's advance, placement and mask; false when the face has no glyph for cp.
    bool Load(char32_t cp, Glyph& g);
    // The glyph's advance alone, or -1 when the face has no glyph for cp.
    int Advance(char32_t cp);
    // Closes a FreeType face (when no other size holds it) until the next glyph needs it.
    void Release() {
        if (size) FT_Done_Size(size);
        size = nullptr;
        face = nullptr;
        shared.reset();
    }
    // Opens the face again if it was released and makes this size the active one.
    bool Ensure();
    // Sets up this size on the open face.
    bool Size();
};

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// FreeType reads a face through pread on a descriptor of its own instead of mapping the file:
// only the tables it loads and the glyphs it renders are ever in memory.
unsigned long StreamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: non-zero is an error
    int fd = int(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        ssize_t n = pread(fd, buffer + done, count - done, off_t(offset + done));
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

void StreamClose(FT_Stream stream) {
    close(int(stream->descriptor.value));
    delete stream;
}

FT_Face OpenFreeTypeFace(FT_Library lib, const std::string& path, int index) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    auto* stream = new FT_StreamRec{};
    stream->size = (unsigned long)st.st_size;
    stream->descriptor.value = fd;
    stream->read = StreamRead;
    stream->close = StreamClose;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    // From here FreeType owns the stream and closes it with the face, or at once on failure.
    if (FT_Open_Face(lib, &args, index, &face)) return nullptr;
    return face;
}

std::string FaceFamily(FT_Face f) {
    return f->family_name ? f->family_name : "";
}

class Engine {
public:
    std::recursive_mutex mutex;

    Engine() {
        if (FT_Init_FreeType(&lib_)) lib_ = nullptr;
    }

    bool IsInstalled(const std::string& family) { return !Files(family).empty(); }

    // The faces of a family: those of our packages at their known paths when they are there,
    // else what fontconfig lists under that exact family name (no substitution).
    const std::vector<FaceFile>& Files(const std::string& family) {
        auto it = files_.find(family);
        if (it != files_.end()) return it->second;
        std::vector<FaceFile> out;
        for (const auto& k : kKnownFiles) {
            struct stat st;
            if (family == k.family && stat(k.path, &st) == 0 && S_ISREG(st.st_mode))
                out.push_back({k.path, k.index});
        }
        if (out.empty() && Fontconfig()) {
            const Fc& fc = fc_;
            FcPattern* pat = fc.PatternCreate();
            fc.PatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcObjectSet* os = fc.ObjectSetCreate();
            for (const char* o : {FC_FILE, FC_INDEX, FC_PIXEL_SIZE}) fc.ObjectSetAdd(os, o);
            if (FcFontSet* set = fc.FontList(nullptr, pat, os)) {
                for (int i = 0; i < set->nfont; ++i) {
                    FcChar8* file = nullptr;
                    int index = 0;
                    if (fc.PatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                    fc.PatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                    out.push_back({reinterpret_cast<const char*>(file), index});
                }
                fc.FontSetDestroy(set);
            }
            fc.ObjectSetDestroy(os);
            fc.PatternDestroy(pat);
        }
        return files_.emplace(family, std::move(out)).first->second;
    }

    // The family at a pixel size: a bitmap face with that strike, else a scalable face (which
    // uses its embedded strike of that size if it has one). Null when none can.
    std::shared_ptr<SizedFace> Open(const std::string& family, int px, int xpx) {
        auto key = std::make_tuple(family, px, xpx);
        auto it = sized_.find(key);
        if (it != sized_.end()) return it->second;
        std::shared_ptr<SizedFace> found;
        if (lib_) {
            for (int pass = 0; pass < 2 && !found; ++pass) {
                for (const FaceFile& f : Files(family)) {
                    if (EndsWith(f.path, ".pcf")) {
                        // Bitmap fonts have one size; only the first pass can take them.
                        if (pass != 0 || xpx != px) continue;
                        auto pcf = PcfFont::Open(f.path);
                        if (!pcf || pcf->PixelSize() != px) continue;
                        found = std::make_shared<SizedFace>();
                        found->family = pcf->Family();
                        found->strike = true;
                        found->pcf = std::move(pcf);
                        break;
                    }
                    std::shared_ptr<SharedFace> shared = FreeTypeFace(f);
                    if (!shared) continue;
                    FT_Face face = shared->face;
                    // A strike of exactly this height (bitmap fonts, embedded bitmaps) on the
                    // first pass, an outline size on the second.
                    int strike = -1;
                    if (pass == 0 && xpx == px) {
                        for (int i = 0; i < face->num_fixed_sizes && strike < 0; ++i)
                            if ((face->available_sizes[i].y_ppem + 32) >> 6 == px) strike = i;
                        if (strike < 0) continue;
                    } else if (pass == 0 || !FT_IS_SCALABLE(face)) {
                        continue;
                    }
                    auto sf = std::make_shared<SizedFace>();
                    sf->shared = shared;
                    sf->face = face;
                    sf->family = FaceFamily(face);
                    sf->file = f;
                    sf->strikeIndex = strike;
                    sf->px = px;
                    sf->xpx = xpx;
                    bool ok = sf->Size();
                    sf->strike = ok && strike >= 0;
                    if (ok) {
                        found = sf;
                        break;
                    }
                }
            }
        }
        sized_.emplace(key, found);
        return found;
    }

    // Units per em and the ascender-descender span of a family's first scalable face, to turn a
    // cell height into a character height; false when unknown.
    bool CellRatio(const std::string& family, double& emPerCell) {
        if (!lib_) return false;
        for (const FaceFile& f : Files(family)) {
            if (EndsWith(f.path, ".pcf")) continue;
            std::shared_ptr<SharedFace> shared = FreeTypeFace(f);
            if (!shared) continue;
            FT_Face face = shared->face;
            bool ok = FT_IS_SCALABLE(face) && face->ascender - face->descender > 0;
            if (ok) emPerCell = double(face->units_per_EM) / double(face->ascender - face->descender);
            if (ok) return true;
        }
        return false;
    }

    // The file's face, open while some size holds it; null when it cannot be opened.
    std::shared_ptr<SharedFace> FreeTypeFace(const FaceFile& f) {
        auto key = std::make_pair(f.path, f.index);
        if (failed_.count(key)) return nullptr;
        if (auto open = ftFaces_[key].lock()) return open;
        FT_Face face = OpenFreeTypeFace(lib_, f.path, f.index);
        if (!face) {
            failed_.insert(key);
            return nullptr;
        }
        auto shared = std::make_shared<SharedFace>();
        shared->face = face;
        ftFaces_[key] = shared;
        return shared;
    }

    // Closes every FreeType face until a glyph that is not cached yet needs it again. True when
    // one was open.
    bool ReleaseFaces() {
        bool released = false;
        for (auto& [key, sf] : sized_)
            if (sf && sf->shared) sf->Release(), released = true;
        return released;
    }

    std::map<std::tuple<std::vector<std::string>, int, int, bool, bool>, std::shared_ptr<GlyphSet>> sets;

private:
    // fontconfig, loaded and started on the first family that is not one of our packages'.
    struct Fc {
        decltype(&FcInit) Init;
        decltype(&FcPatternCreate) PatternCreate;
        decltype(&FcPatternAddString) PatternAddString;
        decltype(&FcObjectSetCreate) ObjectSetCreate;
        decltype(&FcObjectSetAdd) ObjectSetAdd;
        decltype(&FcFontList) FontList;
        decltype(&FcPatternGetString) PatternGetString;
        decltype(&FcPatternGetInteger) PatternGetInteger;
        decltype(&FcFontSetDestroy) FontSetDestroy;
        decltype(&FcObjectSetDestroy) ObjectSetDestroy;
        decltype(&FcPatternDestroy) PatternDestroy;
        bool ok = false;
    };
    bool Fontconfig() {
        if (fcTried_) return fc_.ok;
        fcTried_ = true;
        static const LazyLibrary lib("libfontconfig.so.1");
        fc_.ok = lib.Get(fc_.Init, "FcInit") && lib.Get(fc_.PatternCreate, "FcPatternCreate") &&
                 lib.Get(fc_.PatternAddString, "FcPatternAddString") &&
                 lib.Get(fc_.ObjectSetCreate, "FcObjectSetCreate") &&
                 lib.Get(fc_.ObjectSetAdd, "FcObjectSetAdd") && lib.Get(fc_.FontList, "FcFontList") &&
                 lib.Get(fc_.PatternGetString, "FcPatternGetString") &&
                 lib.Get(fc_.PatternGetInteger, "FcPatternGetInteger") &&
                 lib.Get(fc_.FontSetDestroy, "FcFontSetDestroy") &&
                 lib.Get(fc_.ObjectSetDestroy, "FcObjectSetDestroy") &&
                 lib.Get(fc_.PatternDestroy, "FcPatternDestroy") && fc_.Init();
        return fc_.ok;
    }

    FT_Library lib_ = nullptr;
    Fc fc_{};
    bool fcTried_ = false;
    std::unordered_map<std::string, std::vector<FaceFile>> files_;
    std::map<std::pair<std::string, int>, std::weak_ptr<SharedFace>> ftFaces_;
    std::set<std::pair<std::string, int>> failed_;
    std::map<std::tuple<std::string, int, int>, std::shared_ptr<SizedFace>> sized_;
};

Engine& TheEngine() {
    // Never destroyed: see the note at the top of this file.
    static Engine* engine = new Engine;
    return *engine;
}

bool GetBit(const Glyph& g, int x, int y) {
    return (g.bits[size_t(y) * g.pitch + x / 8] >> (7 - x % 8)) & 1;
}
void SetBit(Glyph& g, int x, int y) {
    g.bits[size_t(y) * g.pitch + x / 8] |= uint8_t(0x80 >> (x % 8));
}
void Allocate(Glyph& g, int w, int h) {
    g.width = w;
    g.height = h;
    g.pitch = (w + 7) / 8;
    g.bits.assign(size_t(g.pitch) * h, 0);
}

bool SizedFace::Size() {
    if (FT_New_Size(face, &size) || FT_Activate_Size(size)) return false;
    if (strikeIndex >= 0) {
        if (FT_Select_Size(face, strikeIndex)) return false;
        return !FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, FT_UInt(px), FT_UInt(px)) == 0;
    }
    return FT_Set_Pixel_Sizes(face, FT_UInt(xpx), FT_UInt(px)) == 0;
}

bool SizedFace::Ensure() {
    if (!shared) {
        shared = TheEngine().FreeTypeFace(file);
        if (!shared) return false;
        face = shared->face;
        if (!Size()) {
            Release();
            return false;
        }
    }
    return FT_Activate_Size(size) == 0;
}

bool SizedFace::Load(char32_t cp, Glyph& g) {
    if (pcf) return pcf->Load(cp, g);
    if (!Ensure()) return false;
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO))
        return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = int((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    Allocate(g, int(bm.width), int(bm.rows));
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + (bm.pitch >= 0 ? y : y - (g.height - 1)) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            bool on = false;
            switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_MONO:
                    on = (row[x / 8] >> (7 - x % 8)) & 1;
                    break;
                case FT_PIXEL_MODE_GRAY:
                    on = row[x] >= 128;
                    break;
                case FT_PIXEL_MODE_BGRA:
                    on = row[x * 4 + 3] >= 128;
                    break;
                default:
                    break;
            }
            if (on) SetBit(g, x, y);
        }
    }
    return true;
}

int SizedFace::Advance(char32_t cp) {
    if (pcf) {
        Glyph g;
        return pcf->Load(cp, g) ? g.advance : -1;
    }
    if (!Ensure()) return -1;
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) return -1;
    return int((face->glyph->advance.x + 32) >> 6);
}

// One pixel of extra ink to the right of every set pixel, and one pixel more advance.
void Embolden(Glyph& g) {
    if (g.width == 0) {
        if (g.advance > 0) ++g.advance;
        return;
    }
    Glyph out;
    Allocate(out, g.width + 1, g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (GetBit(g, x, y)) SetBit(out, x, y), SetBit(out, x + 1, y);
    g.width = out.width;
    g.pitch = out.pitch;
    g.bits = std::move(out.bits);
    ++g.advance;
}

// Shears the glyph: rows move right by one pixel for every four rows above the baseline.
void Slant(Glyph& g) {
    if (g.width == 0) return;
    auto shift = [&](int row) {
        int above = g.top - 1 - row;  // 0 for the row just above the baseline
        return above >= 0 ? above / 4 : -((-above + 3) / 4);
    };
    int lo = std::min(shift(0), shift(g.height - 1)), hi = std::max(shift(0), shift(g.height - 1));
    Glyph out;
    Allocate(out, g.width + hi - lo, g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (GetBit(g, x, y)) SetBit(out, x + shift(y) - lo, y);
    g.left += lo;
    g.width = out.width;
    g.pitch = out.pitch;
    g.bits = std::move(out.bits);
}

bool IsInvisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) || c == 0x2028 ||
           c == 0x2029 || c == 0xFEFF;
}

}  // namespace

class GlyphSet {
public:
    // Called with the engine's mutex held.
    GlyphSet(std::vector<std::string> families, int px, int xpx, bool bold, bool italic, bool songCell)
        : families_(std::move(families)),
          chain_(families_.size()),
          opened_(families_.size()),
          px_(px),
          xpx_(xpx),
          bold_(bold),
          italic_(italic),
          songCell_(songCell) {
        if (songCell_) FindHalfWidthLatin();
        ComputeMetrics();
    }

    const Glyph& Get(char32_t cp) {
        if (cp < 128) {
            if (const Glyph* g = ascii_[cp].load(std::memory_order_acquire)) return *g;
        }
        std::lock_guard lock(TheEngine().mutex);
        auto it = map_.find(cp);
        if (it == map_.end()) it = map_.emplace(cp, std::make_unique<Glyph>(Render(cp))).first;
        if (cp < 128) ascii_[cp].store(it->second.get(), std::memory_order_release);
        return *it->second;
    }

    const Metrics& GetMetrics() const { return m_; }
    int PixelSize() const { return px_; }
    bool Bold() const { return bold_; }
    bool Italic() const { return italic_; }
    std::string PrimaryFamily() {
        std::lock_guard lock(TheEngine().mutex);
        for (size_t i = 0; i < chain_.size(); ++i)
            if (const SizedFace* f = Face(i)) return f->family;
        return {};
    }
    std::string FamilyOf(const Glyph& g) {
        std::lock_guard lock(TheEngine().mutex);
        const SizedFace* f = g.source >= 0 ? Face(size_t(g.source)) : nullptr;
        return f ? f->family : std::string();
    }

private:
    // Loads the glyph from the first face of the chain that has it.
    // The Song faces of Windows draw ASCII half as wide as an ideograph (rounded up), every
    // character alike (6 px at 12 px), and dialogs were laid out for that: "Red" fits a static
    // 18 px wide. The WenQuanYi strikes have proportional Latin (W is 10 px, R 7), so at a strike
    // size whose Latin is that regular in another face of the chain (AR PL UMing's 12, 14, 15 and
    // 16 px strikes), printable ASCII comes from that face.
    void FindHalfWidthLatin() {
        for (size_t i = 0; i < chain_.size(); ++i) {
            // Only the Song faces of the chain; the others are there for coverage, and are not
            // opened for this.
            if (i >= kSongStyleFaces) break;
            SizedFace* face = Face(i);
            if (!face || !face->strike) continue;
            bool regular = true;
            for (char32_t c = 0x20; c < 0x7F && regular; ++c) regular = face->Advance(c) == (px_ + 1) / 2;
            if (regular) {
                halfWidthLatin_ = int(i);
                return;
            }
        }
    }

    Glyph Render(char32_t cp) {
        Glyph g;
        if (IsInvisible(cp)) return g;
        for (size_t k = 0; k < chain_.size() + 1; ++k) {
            // The half-width Latin face first for ASCII, then the chain in order.
            size_t source;
            if (cp >= 0x20 && cp < 0x7F && halfWidthLatin_ >= 0) {
                if (k == 0)
                    source = size_t(halfWidthLatin_);
                else if (k - 1 == size_t(halfWidthLatin_))
                    continue;
                else
                    source = k - 1;
            } else {
                if (k == chain_.size()) break;
                source = k;
            }
            SizedFace* sf = Face(source);
            if (!sf || !sf->Load(cp, g)) continue;
            g.source = int(source);
            Style(g);
            return g;
        }
        // No face has it: a hollow box half an em wide, as tall as a capital.
        int w = std::max(3, px_ / 2 - 1), h = std::max(3, px_ * 3 / 4);
        g.advance = px_ / 2;
        g.left = 0;
        g.top = h;
        Allocate(g, w, h);
        for (int x = 0; x < w; ++x) SetBit(g, x, 0), SetBit(g, x, h - 1);
        for (int y = 0; y < h; ++y) SetBit(g, 0, y), SetBit(g, w - 1, y);
        Style(g);
        return g;
    }

    void Style(Glyph& g) {
        if (italic_) Slant(g);
        if (bold_) Embolden(g);
    }

    // Vertical metrics. The Song faces get the classic Song cell, as tall as the em (so a cell
    // height and a character height ask for the same size), with the baseline under the
    // ideographs: 10 + 2 at 12 px. The strikes' own font-wide ascents are far more generous
    // (15 px cells at 12 px). Other faces take the extent of sample glyphs.
    void ComputeMetrics() {
        int ascent = 0, descent = 0;
        if (songCell_) {
            for (char32_t c : {U'中', U'国'}) {
                const Glyph& g = Get(c);
                if (g.height) ascent = std::max(ascent, g.top);
            }
            ascent = std::min(ascent, px_);
            descent = px_ - ascent;
        } else {
            for (char32_t c : {U'中', U'国', U'H', U'b', U'd', U'l'}) {
                const Glyph& g = Get(c);
                if (g.height) ascent = std::max(ascent, g.top);
            }
            for (char32_t c : {U'中', U'国', U'g', U'j', U'p', U'q', U'y'}) {
                const Glyph& g = Get(c);
                if (g.height) descent = std::max(descent, g.height - g.top);
            }
        }
        if (ascent <= 0) ascent = std::max(1, px_ * 859 / 1000), descent = std::max(0, px_ - ascent);
        m_.ascent = ascent;
        m_.descent = descent;
        m_.height = ascent + descent;
        m_.internalLeading = std::max(0, m_.height - px_);
        int sum = 0;
        for (char c = 'A'; c <= 'Z'; ++c)
            sum += Get(char32_t(c)).advance + Get(char32_t(AsciiLower(c))).advance;
        m_.aveCharWidth = (sum + 26) / 52;
        int maxw = 0;
        for (char32_t c : {U'中', U'W', U'M', U'@', U'　'}) maxw = std::max(maxw, Get(c).advance);
        m_.maxCharWidth = maxw;
        m_.underlineThickness = std::max(1, px_ / 14);
        m_.underlineOffset = std::max(0, std::min(descent - m_.underlineThickness, descent / 2));
        m_.strikeOutOffset = (ascent * 2 + 3) / 5;
    }

    // Face i of the chain, opened on first use; null when the family has none at this size.
    // Called with the engine's mutex held.
    SizedFace* Face(size_t i) {
        if (!opened_[i]) {
            chain_[i] = TheEngine().Open(families_[i], px_, xpx_);
            opened_[i] = true;
        }
        return chain_[i].get();
    }

    std::vector<std::string> families_;
    std::vector<std::shared_ptr<SizedFace>> chain_;
    std::vector<bool> opened_;
    int px_, xpx_;
    bool bold_, italic_, songCell_;
    int halfWidthLatin_ = -1;  // chain index of the face that draws ASCII, or -1
    Metrics m_;
    std::array<std::atomic<const Glyph*>, 128> ascii_{};
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> map_;
};

Realized::Realized(std::shared_ptr<GlyphSet> set, const LOGFONTA& lf)
    : set_(std::move(set)), underline_(lf.lfUnderline != 0), strikeOut_(lf.lfStrikeOut != 0) {
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    faceName_ = name[0] ? std::string(name) : set_->PrimaryFamily();
    const Metrics& m = set_->GetMetrics();
    tm_.tmHeight = m.height;
    tm_.tmAscent = m.ascent;
    tm_.tmDescent = m.descent;
    tm_.tmInternalLeading = m.internalLeading;
    tm_.tmExternalLeading = 0;
    tm_.tmAveCharWidth = m.aveCharWidth;
    tm_.tmMaxCharWidth = m.maxCharWidth;
    tm_.tmWeight = lf.lfWeight > 0 ? std::min<LONG>(lf.lfWeight, 1000) : FW_NORMAL;
    tm_.tmOverhang = 0;
    tm_.tmDigitizedAspectX = 96;
    tm_.tmDigitizedAspectY = 96;
    tm_.tmFirstChar = 0x20;
    tm_.tmLastChar = 0xFF;
    tm_.tmDefaultChar = 0x1F;
    tm_.tmBreakChar = 0x20;
    tm_.tmItalic = lf.lfItalic ? 1 : 0;
    tm_.tmUnderlined = underline_ ? 1 : 0;
    tm_.tmStruckOut = strikeOut_ ? 1 : 0;
    // TMPF_FIXED_PITCH set means a variable-pitch font; the Latin half of these faces is
    // proportional.
    tm_.tmPitchAndFamily = BYTE((lf.lfPitchAndFamily & 0xF0) | TMPF_FIXED_PITCH);
    tm_.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? BYTE(GB2312_CHARSET) : lf.lfCharSet;
}

const Glyph& Realized::GetGlyph(char32_t cp) const {
    return set_->Get(cp);
}
const Metrics& Realized::GetMetrics() const {
    return set_->GetMetrics();
}
std::string Realized::PrimaryFamily() const {
    return set_->PrimaryFamily();
}
std::string Realized::FamilyFor(char32_t cp) const {
    return set_->FamilyOf(set_->Get(cp));
}
int Realized::PixelSize() const {
    return set_->PixelSize();
}

std::shared_ptr<const Realized> Realize(const LOGFONTA& lf) {
    Engine& e = TheEngine();
    std::lock_guard lock(e.mutex);

    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    std::string face(name);
    bool windowsFace = std::any_of(std::begin(kWindowsFaces), std::end(kWindowsFaces),
                                   [&](const char* w) { return AsciiEqualNoCase(face, w); });
    std::vector<std::string> families;
    bool explicitFace = !face.empty() && !windowsFace && e.IsInstalled(face);
    if (explicitFace) families.push_back(face);
    for (const char* f : kSongChain)
        if (std::find(families.begin(), families.end(), f) == families.end()) families.push_back(f);

    // Character height in pixels. The Song faces have a cell as tall as their em, so a cell
    // height (positive) and a character height (negative) ask for the same size; another face
    // converts through its own ascender and descender.
    int64_t h = lf.lfHeight;
    int64_t em;
    if (h == 0) {
        em = 12;
    } else if (h < 0) {
        em = -h;
    } else {
        double ratio = 1.0;
        em = h;
        if (explicitFace && e.CellRatio(face, ratio)) em = int64_t(double(h) * ratio + 0.5);
    }
    em = std::clamp<int64_t>(em, 1, 1024);
    int px = int(em);
    // 8-point (11 px) and 9-point (12 px) requests share the 12 px strike, which is what gives
    // dialogs their 6 x 12 base units; 13 to 16 px have strikes of their own.
    if (!explicitFace && px == 11) px = 12;
    bool strikeSize = !explicitFace && px >= 12 && px <= 16;
    // A width is honoured where the glyphs can be scaled (outline sizes); strikes keep theirs.
    int xpx = px;
    if (!strikeSize && lf.lfWidth > 0) xpx = int(std::clamp<int64_t>(int64_t(lf.lfWidth) * 2, 1, 2048));
    bool bold = lf.lfWeight >= 600;
    bool italic = lf.lfItalic != 0;

    auto key = std::make_tuple(families, px, xpx, bold, italic);
    std::shared_ptr<GlyphSet> set;
    auto it = e.sets.find(key);
    if (it != e.sets.end()) {
        set = it->second;
    } else {
        // Bound the cache: forget sets nobody holds once there are many.
        if (e.sets.size() >= 64) {
            for (auto i = e.sets.begin(); i != e.sets.end();)
                i = i->second.use_count() == 1 ? e.sets.erase(i) : std::next(i);
        }
        set = std::make_shared<GlyphSet>(families, px, xpx, bold, italic, !explicitFace);
        e.sets.emplace(key, set);
    }
    return std::make_shared<Realized>(std::move(set), lf);
}

void ReleaseIdleFaces() {
    Engine& e = TheEngine();
    std::lock_guard lock(e.mutex);
    // Closing a face frees its tables in the middle of the heap; hand those pages back.
    if (e.ReleaseFaces()) malloc_trim(0);
}

namespace {
struct IdleRelease {
    IdleRelease() { AddIdleHook(&ReleaseIdleFaces); }
} g_idleRelease;
}  // namespace

int MeasureUtf8(const Realized& font, const char* s, size_t n) {
    int w = 0;
    for (size_t pos = 0; pos < n;) w += font.Advance(DecodeUtf8(s, n, pos));
    return w;
}

std::shared_ptr<const Realized> RealizeFont(HFONT font) {
    FontObject* f = Lookup<FontObject>(font);
    if (!f) f = Lookup<FontObject>(StockFont(DEFAULT_GUI_FONT));
    if (!f) {
        static const LOGFONTA fallback = [] {
            LOGFONTA lf{};
            lf.lfHeight = -12;
            return lf;
        }();
        return Realize(fallback);
    }
    std::lock_guard lock(TheEngine().mutex);
    if (!f->realized) f->realized = Realize(f->lf);
    return f->realized;
}

}  // namespace w32::gdi::text
