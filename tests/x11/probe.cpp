// A program on the X11 driver for the tests that end a process. It opens a window, says "ready" on
// stdout and runs its event loop. With "ignore-lost" it keeps looping after the display is gone, as
// a careless program would; otherwise it ends with status 3 when told the display is lost. With
// "no-descriptors" it starts with no file descriptor left to open.
#include "backend/backend.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
rlimit g_savedLimit{};
}

int main(int argc, char** argv) {
    const bool ignoreLost = argc > 1 && std::strcmp(argv[1], "ignore-lost") == 0;
    if (argc > 1 && std::strcmp(argv[1], "no-descriptors") == 0) {
        // New descriptors take the lowest free number: a limit at that number refuses them all.
        const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowest < 0) return 5;
        close(lowest);
        getrlimit(RLIMIT_NOFILE, &g_savedLimit);
        rlimit limit = g_savedLimit;
        limit.rlim_cur = rlim_t(lowest);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 5;
        // The exit the platform takes runs this before the leak checker's own handler, which
        // needs descriptors.
        std::atexit([] { setrlimit(RLIMIT_NOFILE, &g_savedLimit); });
    }
    w32::Backend& b = w32::GetBackend();  // no display: a message and status 2
    w32::TopLevelParams p;
    p.id = 1;
    p.rect = {50, 50, 250, 150};
    p.title = "probe";
    if (!b.CreateTopLevel(p)) return 4;
    b.ShowTopLevel(1, true);
    std::vector<uint32_t> pixels(200 * 100, 0x336699);
    b.Present(1, w32::Surface{pixels.data(), 200, 100, 200}, w32::IRect{0, 0, 200, 100});
    std::printf("ready\n");
    std::fflush(stdout);
    const uint64_t end = b.NowMs() + 20000;
    while (b.NowMs() < end) {
        w32::Event e;
        while (b.PollEvent(e))
            if (e.type == w32::EventType::DisplayLost && !ignoreLost) return 3;
        b.Wait(100);
    }
    return 0;
}
