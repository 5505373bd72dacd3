// Runs the web tests' exit helper (exit_helper.cpp) and watches the fetch program it leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "../x11/process.h"

namespace webtest {

struct ExitRun {
    bool ended = false;  // the helper ended by itself (else it was killed after 20 s)
    int status = 0;      // its wait status
    pid_t fetcher = 0;   // its fetch program, 0 if none was reported
};

// Starts the helper with `args` after the program name, calls `onFetching` once the fetch program
// runs, and waits (20 s at most) for the helper to end.
inline ExitRun RunExitHelper(const char* helper, std::vector<std::string> args, const std::string& pidFile,
                             const std::function<void(pid_t helper)>& onFetching) {
    ExitRun run;
    // The helper ends with its pane alive on purpose: that is no leak to report.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> env =
        xtest::EnvironmentWith({"ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0"});
    args.insert(args.begin(), helper);
    std::filesystem::remove(pidFile);
    const pid_t pid = xtest::Spawn(args, nullptr, nullptr, nullptr, false, nullptr, &env);
    if (pid < 0) return run;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool told = false;
    while (!run.ended && std::chrono::steady_clock::now() < until) {
        if (!run.fetcher) std::ifstream(pidFile) >> run.fetcher;
        if (run.fetcher && !told) {
            told = true;
            onFetching(pid);
        }
        run.ended = waitpid(pid, &run.status, WNOHANG) == pid;
        if (!run.ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    if (!run.fetcher) std::ifstream(pidFile) >> run.fetcher;
    std::filesystem::remove(pidFile);
    return run;
}

// True once the process has ended (gone, or a zombie), waiting up to five seconds for it.
inline bool EndsSoon(pid_t pid) {
    auto dead = [pid] {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t paren = stat.rfind(')');
        return paren == std::string::npos || (paren + 2 < stat.size() && stat[paren + 2] == 'Z');
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!dead() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return dead();
}

inline std::string PidFile(const char* tag) {
    const char* build = std::getenv("TINTORA_BUILD_DIR");
    return ((build ? std::filesystem::path(build) : std::filesystem::temp_directory_path()) /
            ("web-exit-" + std::string(tag) + "-" + std::to_string(getpid()) + ".pid"))
        .string();
}

}  // namespace webtest
