// GDI figures: the magnifier's stretch and a full-window fill; a window repaint with children.
#include <windows.h>

#include "harness/headless.h"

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

// A dialog-like window with a grid of sibling children, all invalidated and painted at once: the
// update regions, the visible regions of BeginPaint and the DCs they make, not the pixels (the
// windows erase and draw nothing).
int g_paints = 0;

LRESULT CALLBACK QuietProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

void BM_RepaintWindowWithChildren(benchmark::State& state) {
    w32::headless::Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = QuietProc;
    wc.lpszClassName = "BenchQuiet";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "BenchQuiet", "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 10,
                               10, 440, 400, nullptr, nullptr, nullptr, nullptr);
    const int children = static_cast<int>(state.range(0));
    for (int i = 0; i < children; ++i)
        CreateWindowExA(0, "BenchQuiet", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10 + (i % 4) * 100,
                        10 + (i / 4) * 60, 110, 70, top, nullptr, nullptr,
                        nullptr);  // overlapping neighbours
    g_paints = 0;
    for (auto _ : state)
        RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // WM_PAINTs per cycle: the window and every child.
    state.counters["paints"] = benchmark::Counter(g_paints, benchmark::Counter::kAvgIterations);
    DestroyWindow(top);
    UnregisterClassA("BenchQuiet", nullptr);
}
BENCHMARK(BM_RepaintWindowWithChildren)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
