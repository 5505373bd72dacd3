// Settings-file reads at start-up: the application's own reader (CIniFile, which grows its buffer
// by 256 bytes until a value fits) reads AllwaysTop twice, as the main window and the screen page
// do, from a cset.ini of a given shape. Each run is a fresh child process, so that the time is a
// cold start's and the peak memory (counter MaxRssMB, the child's maximum resident set) is the
// read's own.
//   Newlines/10    10 MiB of empty lines, then the section
//   Keys/10        10 MiB of one-letter keys ("k\n") in the section
//   LongValue/N    AllwaysTop holding an N MiB value
#include <windows.h>

#include "app/IniFile.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string MakeFile(const std::string& name, const std::string& text) {
    std::string path = "/tmp/tintora-bench-profile-" + std::to_string(getpid()) + "-" + name + ".ini";
    std::ofstream(path, std::ios::binary) << text;
    // An old file, as a settings file usually is.
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    usleep(200 * 1000);
    return path;
}

void RunStartups(benchmark::State& state, const std::string& path) {
    long maxRss = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            CIniFile ini(path.c_str());
            int a = ini.ReadInt("TINTORA", "AllwaysTop", 0);
            int b = ini.ReadInt("TINTORA", "AllwaysTop", 0);
            _exit(a == b ? 0 : 1);
        }
        int status = 0;
        struct rusage ru {};
        wait4(pid, &status, 0, &ru);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the reading child failed");
        maxRss = std::max(maxRss, ru.ru_maxrss);
    }
    state.counters["MaxRssMB"] = double(maxRss) / 1024.0;
    unlink(path.c_str());
}

void Newlines(benchmark::State& state) {
    std::string text(size_t(state.range(0)) << 20, '\n');
    RunStartups(state, MakeFile("newlines", text + "[TINTORA]\nAllwaysTop=1\n"));
}

void Keys(benchmark::State& state) {
    std::string text = "[TINTORA]\n";
    while (text.size() < (size_t(state.range(0)) << 20)) text += "k\n";
    RunStartups(state, MakeFile("keys", text + "AllwaysTop=1\n"));
}

void LongValue(benchmark::State& state) {
    std::string value(size_t(state.range(0)) << 20, '1');
    RunStartups(state, MakeFile("value", "[TINTORA]\nAllwaysTop=" + value + "\n"));
}

BENCHMARK(Newlines)->Arg(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Keys)->Arg(10)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LongValue)->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
