// GDI figures: the magnifier's stretch and a full-window fill.
#include <windows.h>

#include <benchmark/benchmark.h>

namespace {

struct Dib {
    Dib(int w, int h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
        for (int i = 0; i < w * h; ++i)
            static_cast<uint32_t*>(bits)[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    }
    ~Dib() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

void BM_StretchBlt13To130(benchmark::State& state) {
    Dib src(13, 13), dst(130, 130);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, 130, 130, src.dc, 0, 0, 13, 13, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchBlt13To130);

// The same stretch with one pixel clipped away: the general per-pixel path.
void BM_StretchBlt13To130Clipped(benchmark::State& state) {
    Dib src(13, 13), dst(130, 130);
    ExcludeClipRect(dst.dc, 129, 129, 130, 130);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, 130, 130, src.dc, 0, 0, 13, 13, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchBlt13To130Clipped);

void BM_FillRect440x400(benchmark::State& state) {
    Dib dst(440, 400);
    HBRUSH br = CreateSolidBrush(RGB(204, 204, 204));
    RECT r{0, 0, 440, 400};
    for (auto _ : state) {
        FillRect(dst.dc, &r, br);
        benchmark::ClobberMemory();
    }
    DeleteObject(br);
}
BENCHMARK(BM_FillRect440x400);

// The magnifier's three outline rectangles (two wide pens, one R2_NOT).
void BM_MagnifierRectangles(benchmark::State& state) {
    Dib dst(130, 130);
    HPEN grey = CreatePen(PS_SOLID, 2, RGB(128, 128, 128)),
         white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
    for (auto _ : state) {
        HGDIOBJ old = SelectObject(dst.dc, grey);
        Rectangle(dst.dc, 1, 1, 130, 130);
        SelectObject(dst.dc, white);
        Rectangle(dst.dc, 2, 2, 129, 129);
        SelectObject(dst.dc, grey);
        SetROP2(dst.dc, R2_NOT);
        Rectangle(dst.dc, 60, 60, 70, 70);
        SetROP2(dst.dc, R2_COPYPEN);
        SelectObject(dst.dc, old);
    }
    DeleteObject(grey);
    DeleteObject(white);
}
BENCHMARK(BM_MagnifierRectangles);

}  // namespace

BENCHMARK_MAIN();
