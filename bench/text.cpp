// Text output costs: a 20-character Chinese TextOut on a 32-bpp memory DC in the 12 px Song font.
//   FirstDrawInProcess  the very first draw: fontconfig, opening the faces, metrics, 20 glyphs
//   ColdGlyphs          every draw uses 20 characters never drawn before (faces already open)
//   Warm                the same string again: everything comes from the glyph cache
//   WarmBoldUnderline   the caption-like bold font with underline, cached
//   Measure             GetTextExtentPoint32 of the same string
#include <windows.h>

#include "gdi/text/utf8.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Dib {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    Dib() {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = 440;
        bmi.bmiHeader.biHeight = -400;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    }
    ~Dib() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

// 20 consecutive ideographs starting at `first`.
std::string Ideographs(char32_t first) {
    std::string s;
    for (int i = 0; i < 20; ++i) w32::gdi::text::AppendUtf8(s, first + i);
    return s;
}

const std::string kText = "屏幕取色器颜色选取器关于我们总在最前开始取色";  // 21 characters; 20 drawn

int Bytes20(const std::string& s) {
    size_t pos = 0;
    for (int i = 0; i < 20 && pos < s.size(); ++i) w32::gdi::text::DecodeUtf8(s.data(), s.size(), pos);
    return int(pos);
}

void BM_FirstDrawInProcess(benchmark::State& state) {
    for (auto _ : state) {
        Dib d;
        TextOutA(d.dc, 10, 10, kText.data(), Bytes20(kText));
    }
}
BENCHMARK(BM_FirstDrawInProcess)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_ColdGlyphs(benchmark::State& state) {
    Dib d;
    char32_t next = 0x5000;  // past the characters of the other benchmarks
    for (auto _ : state) {
        state.PauseTiming();
        std::string s = Ideographs(next);
        next += 20;
        state.ResumeTiming();
        TextOutA(d.dc, 10, 10, s.data(), int(s.size()));
    }
}
BENCHMARK(BM_ColdGlyphs)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_Warm(benchmark::State& state) {
    Dib d;
    int n = Bytes20(kText);
    for (auto _ : state) TextOutA(d.dc, 10, 10, kText.data(), n);
}
BENCHMARK(BM_Warm)->Unit(benchmark::kMicrosecond);

void BM_WarmBoldUnderline(benchmark::State& state) {
    Dib d;
    HFONT f = CreateFontA(13, 8, 0, 0, FW_BOLD, 0, TRUE, 0, 0, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(d.dc, f);
    int n = Bytes20(kText);
    for (auto _ : state) TextOutA(d.dc, 10, 10, kText.data(), n);
    SelectObject(d.dc, old);
    DeleteObject(f);
}
BENCHMARK(BM_WarmBoldUnderline)->Unit(benchmark::kMicrosecond);

void BM_Measure(benchmark::State& state) {
    Dib d;
    int n = Bytes20(kText);
    SIZE sz;
    for (auto _ : state) GetTextExtentPoint32A(d.dc, kText.data(), n, &sz);
}
BENCHMARK(BM_Measure)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
