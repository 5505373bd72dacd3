// Processes for the tests, benchmarks and tools that run other programs: tools run to their end
// with an argument vector, never through a shell, while the caller keeps its own event loop
// turning; a program kept running with its output in a log; reading a child's output and waiting
// for its end. Every wait has a deadline. Header-only, and free of X, so that any test can use it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xtest {

inline uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    bool timedOut = false;
    bool started = false;
    std::string out, err;
};

// The folder of the running program (where the build puts the tests' helper programs).
inline std::string ExeDir() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string s(path, n > 0 ? size_t(n) : 0);
    return s.substr(0, s.rfind('/'));
}

// This process's environment with `changes` made: "NAME=value" sets NAME, a bare "NAME" removes it.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('=')) + "=";
        std::erase_if(env, [&](const std::string& var) { return var.compare(0, name.size(), name) == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

// Null-terminated pointers into `strings`, as exec takes its arguments and environment.
inline std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts `argv` with stdin from `input` (when given) and stdout/stderr captured; no shell.
// With `quiet`, output goes to /dev/null; with `logPath`, stderr goes to that file. With `env`,
// the program gets that environment instead of this process's.
inline pid_t Spawn(const std::vector<std::string>& argv, int* outFd, int* errFd, int* inFd,
                   bool quiet = false, const char* logPath = nullptr,
                   const std::vector<std::string>* env = nullptr) {
    int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd && pipe2(out, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    if (errFd && pipe2(err, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    if (inFd && pipe2(in, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    if (logPath) posix_spawn_file_actions_addopen(&fa, 2, logPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args = CStrings(argv), envp = env ? CStrings(*env) : std::vector<char*>();
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&fa);
    for (int* p : {out + 1, err + 1, in})
        if (*p >= 0) close(*p);
    if (outFd) *outFd = out[0];
    if (errFd) *errFd = err[0];
    if (inFd) *inFd = in[1];
    if (rc != 0) {
        for (int fd : {out[0], err[0], in[1]})
            if (fd >= 0) close(fd);
        if (outFd) *outFd = -1;
        if (errFd) *errFd = -1;
        if (inFd) *inFd = -1;
        errno = rc;
        return -1;
    }
    return pid;
}

// Waits for a child up to `timeoutMs`: its exit status (128 + signal; -1 when it is not a child
// of this process), or nullopt while it still runs.
inline std::optional<int> WaitExit(pid_t pid, int timeoutMs) {
    const uint64_t deadline = NowMs() + uint64_t(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        if (NowMs() >= deadline) return std::nullopt;
        usleep(2000);
    }
}

// Waits for a child up to `timeoutMs`; kills it after that. Returns its status as RunResult does.
inline int Reap(pid_t pid, int timeoutMs, bool* timedOut = nullptr) {
    if (const std::optional<int> status = WaitExit(pid, timeoutMs)) return *status;
    if (timedOut) *timedOut = true;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a tool to its end (at most `timeoutMs`), calling `pump` every few milliseconds meanwhile.
// The run ends when the tool itself exits, even if a child it forked keeps its output open. Its
// standard input is `input`, or empty; `envChanges` as EnvironmentWith takes them.
inline RunResult Run(const std::vector<std::string>& argv, int timeoutMs = 5000,
                     const std::function<void()>& pump = {}, const std::string* input = nullptr,
                     const std::vector<std::string>& envChanges = {}) {
    RunResult r;
    int out = -1, err = -1, in = -1;
    const std::vector<std::string> env = EnvironmentWith(envChanges);
    const pid_t pid = Spawn(argv, &out, &err, &in, false, nullptr, envChanges.empty() ? nullptr : &env);
    if (pid < 0) {
        r.err = "cannot start " + argv[0] + ": " + std::strerror(errno);
        return r;
    }
    r.started = true;
    if (in >= 0 && input) {
        const char* p = input->data();
        size_t left = input->size();
        while (left > 0) {
            const ssize_t n = write(in, p, left);
            if (n <= 0) break;
            p += n;
            left -= size_t(n);
        }
    }
    if (in >= 0) close(in);
    fcntl(out, F_SETFL, O_NONBLOCK);
    fcntl(err, F_SETFL, O_NONBLOCK);
    auto drain = [](int fd, std::string& to) {
        char buf[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) to.append(buf, size_t(n));
    };
    const uint64_t deadline = NowMs() + uint64_t(timeoutMs);
    int status = 0;
    for (;;) {
        pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        poll(fds, 2, 5);
        drain(out, r.out);
        drain(err, r.err);
        if (pump) pump();
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (NowMs() >= deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
    }
    drain(out, r.out);
    drain(err, r.err);
    close(out);
    close(err);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

inline std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Checks `done` until it holds or `timeoutMs` has passed, calling `idle` between the checks; false
// on time-out.
inline bool PollUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& idle) {
    const uint64_t deadline = NowMs() + uint64_t(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (NowMs() >= deadline) return false;
        idle();
    }
}

// Reads a child's output from `fd` until it holds `token` or `timeoutMs` has passed; what was read.
inline std::string ReadUntil(int fd, const std::string& token, int timeoutMs) {
    std::string said;
    for (const uint64_t end = NowMs() + uint64_t(timeoutMs);
         said.find(token) == std::string::npos && NowMs() < end;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(std::min<uint64_t>(50, end - NowMs()))) <= 0) continue;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, size_t(n));
    }
    return said;
}

// What is in a pipe now, without waiting.
inline std::string ReadAvailable(int fd) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    return out;
}

// A program kept running: stdin from /dev/null, stdout and stderr appended to a log, the
// environment changed as EnvironmentWith does. It runs on the X11 road whatever session the test
// runs in: the variables that choose another are removed unless `envChanges` sets them. Stopped
// (SIGTERM, then SIGKILL) when the object goes.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Stop(); }

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& envChanges,
               const std::string& logPath) {
        std::vector<std::string> changes = {"TINTORA_BACKEND", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
        changes.insert(changes.end(), envChanges.begin(), envChanges.end());
        const std::vector<std::string> env = EnvironmentWith(changes);
        std::vector<char*> args = CStrings(argv), envp = CStrings(env);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int rc = posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }
    // Waits for the process to end on its own; its exit status as WaitExit gives it, or nullopt on
    // time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        if (pid_ <= 0) return std::nullopt;
        const std::optional<int> status = WaitExit(pid_, int(timeout.count()));
        if (status) pid_ = -1;
        return status;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
        pid_ = -1;  // ended, and reaped now: its number may go to another process
        return false;
    }
    pid_t Pid() const { return pid_; }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        Reap(pid_, 3000);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace xtest
