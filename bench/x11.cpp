// The X11 driver on a private Xvfb: presenting a 440 x 400 top-level (the main window's size) with
// shared memory and with the plain XPutImage fallback, and the 13 x 13 root read of the magnifier.
// Each presentation is waited for (XSync), so the figure is the time until the server has it.
#include <benchmark/benchmark.h>

#include "backend/x11/x11_backend.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/x11/xserver.h"

namespace {

// The variable is set only around CreateX11Backend and removed right after, so a later
// OpenBackend(true) in the same process does not inherit it.
std::unique_ptr<w32::Backend> OpenBackend(bool shm) {
    if (!shm) setenv("TINTORA_X11_NO_SHM", "1", 1);
    auto b = w32::x11::CreateX11Backend();
    unsetenv("TINTORA_X11_NO_SHM");
    return b;
}

void Present(benchmark::State& state, bool shm) {
    auto backend = OpenBackend(shm);
    if (!backend) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    auto* x = static_cast<w32::x11::X11Backend*>(backend.get());
    // If the backend did not end up on the requested path (shared memory asked for but not
    // obtained, or the reverse), the run is skipped rather than timing the other path under this
    // name.
    if (x->UsesSharedMemory() != shm) {
        state.SkipWithError("shared memory is not available");
        return;
    }
    constexpr int kW = 440, kH = 400;
    w32::TopLevelParams p;
    p.id = 1;
    p.kind = w32::WindowKind::Utility;
    p.rect = {20, 20, 20 + kW, 20 + kH};
    backend->CreateTopLevel(p);
    backend->ShowTopLevel(1, true);
    // 440 x 400 gives 176000 pixels, all one colour, with a row stride equal to the width.
    std::vector<uint32_t> pixels(size_t(kW) * kH, 0x2080C0);
    const w32::Surface surface{pixels.data(), kW, kH, kW};
    uint32_t n = 0;
    for (auto _ : state) {
        // Iteration n inverts pixel n mod 176000, so each presented frame differs from the one
        // before it.
        pixels[n++ % pixels.size()] ^= 0xFFFFFF;
        backend->Present(1, surface, w32::IRect{0, 0, kW, kH});
        XSync(x->NativeDisplay(), False);
        w32::Event e;
        // Events the window produces are drained every iteration, so they do not pile up in the
        // queue across the run.
        while (backend->PollEvent(e)) {
        }
    }
    // One item per iteration, so the items-per-second figure is presentations per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_Present440x400_SharedMemory(benchmark::State& state) {
    Present(state, true);
}
void BM_Present440x400_PutImage(benchmark::State& state) {
    Present(state, false);
}

void ReadRoot(benchmark::State& state, w32::IRect r) {
    auto backend = OpenBackend(true);
    if (!backend) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    // Both rectangles used below are 13 wide and 13 high, so the buffer holds 169 pixels.
    std::vector<uint32_t> out(size_t(r.right - r.left) * (r.bottom - r.top));
    for (auto _ : state) {
        backend->ReadScreen(r, out.data());
        // Marks the buffer as used, so the compiler cannot treat the read as dead.
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ReadRoot13x13(benchmark::State& state) {
    ReadRoot(state, w32::IRect{600, 500, 613, 513});
}
void BM_ReadRoot13x13_PastTheCorner(benchmark::State& state) {
    ReadRoot(state, w32::IRect{1273, 1017, 1286, 1030});
}

BENCHMARK(BM_Present440x400_SharedMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present440x400_PutImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRoot13x13)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRoot13x13_PastTheCorner)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The server object lives until main returns, so it stays up for every benchmark that
    // RunSpecifiedBenchmarks runs.
    xtest::XServer server;
    std::string error;
    if (!server.Start(false, error)) {
        std::fprintf(stderr, "bench_x11: %s\n", error.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
