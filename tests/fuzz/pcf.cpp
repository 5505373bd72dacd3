// The PCF bitmap font reader on arbitrary files: opening, then the glyphs of a few code points
// (fixed ones and ones named by the input).
//
// Checks: a glyph that loads has a mask that fits its bits and a sane size.
#include "gdi/text/pcf.h"
#include "fuzz_util.h"

#include <fcntl.h>
#include <unistd.h>

using namespace w32::gdi::text;

namespace {

std::string FontPath() {
    static std::string path = [] {
        const char* dir = getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/tintora-fuzz-pcf-" + std::to_string(getpid()) +
               ".pcf";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FontPath();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fuzz::Fail("cannot write the font file");
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) fuzz::Fail("cannot write the font file");
        done += size_t(n);
    }
    close(fd);

    std::unique_ptr<PcfFont> font = PcfFont::Open(path);
    unlink(path.c_str());
    if (!font) return 0;
    fuzz::Check(font->PixelSize() >= 0, "pixel size");

    std::vector<char32_t> cps = {U' ', U'A', U'g', 0x4E00, 0x9F98, 0xFFFD, 0x10FFFF, 0};
    // Code points from the last bytes of the file: ones its encoding table is likely to map.
    for (size_t i = 0; i + 2 <= size && i < 16; i += 2)
        cps.push_back(char32_t(data[size - 1 - i] | data[size - 2 - i] << 8));
    for (char32_t cp : cps) {
        Glyph g;
        if (!font->Load(cp, g)) continue;
        fuzz::Check(g.width >= 0 && g.height >= 0 && g.pitch >= 0, "glyph size is not negative");
        fuzz::Check(g.width <= 4096 && g.height <= 4096, "glyph fits a sane box");
        fuzz::Check(g.pitch * 8 >= g.width, "pitch covers the width");
        fuzz::Check(g.bits.size() >= size_t(g.pitch) * size_t(g.height), "mask bits cover the glyph");
    }
    return 0;
}
