/*
 * Implements the GDI test fixtures: Canvas owns a memory DC with a 32-bit top-down DIB section
 * selected into it. At and Set read and write that DIB's memory directly as 0x00RRGGBB, and
 * Picture turns it into text rows for PictureIs to compare. LeakGuard records live counts of seven
 * object kinds at construction and expects each count unchanged at destruction. ScreenshotPath
 * puts files under a directory named by an environment variable, or a default one.
 */
#include "canvas.h"

#include <cstdlib>
#include <filesystem>

namespace gditest {

Canvas::Canvas(int w_, int h_, COLORREF background) : w(w_), h(h_), bg(background) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so bits[y * w + x] is pixel (x, y), with row 0
    // first in memory.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    // The previous bitmap is kept so the destructor can reselect it before deleting bmp.
    old = SelectObject(dc, bmp);
    Fill(bg);
}

Canvas::~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

void Canvas::Fill(COLORREF c) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, c);
}

COLORREF Canvas::At(int x, int y) const {
    // The top byte is masked off so it never affects comparisons; 0x00112233 becomes RGB(0x11,
    // 0x22, 0x33).
    uint32_t p = bits[y * w + x] & 0xFFFFFF;
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Canvas::Set(int x, int y, COLORREF c) {
    // COLORREF keeps red in its low byte while the DIB keeps blue there, so the channels are
    // reordered: RGB(1, 2, 3) is stored as 0x010203.
    bits[y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

std::vector<std::string> Canvas::Picture(const std::map<COLORREF, char>& legend) const {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            auto it = legend.find(At(x, y));
            row += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

::testing::AssertionResult PictureIs(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure() << "\n";
    size_t n = std::max(actual.size(), expected.size());
    // Padding by the width of the first actual row lines the word expected up over the second
    // column.
    r << "   actual" << std::string(actual.empty() ? 0 : actual[0].size(), ' ') << "expected\n";
    for (size_t i = 0; i < n; ++i) {
        std::string a = i < actual.size() ? actual[i] : "";
        std::string e = i < expected.size() ? expected[i] : "";
        // Rows that differ are marked with a leading >.
        r << (a == e ? "   " : " > ") << a << "   " << e << "\n";
    }
    return r;
}

namespace {
const int kKinds[] = {OBJ_DC, OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, W32_OBJ_ICON};
}

LeakGuard::LeakGuard() {
    for (int k : kKinds) before_.push_back(W32GetGdiObjectCount(k));
}

LeakGuard::~LeakGuard() {
    for (size_t i = 0; i < std::size(kKinds); ++i)
        EXPECT_EQ(W32GetGdiObjectCount(kKinds[i]), before_[i]) << "object kind " << kKinds[i] << " leaked";
}

std::string ScreenshotPath(const std::string& name) {
    const char* dir = std::getenv("TINTORA_SCREENSHOTS");
    // TINTORA_SCREENSHOTS overrides the relative default directory, which is created if it does
    // not exist.
    std::filesystem::path p = dir ? dir : "screenshots";
    std::filesystem::create_directories(p);
    return (p / name).string();
}

}  // namespace gditest
