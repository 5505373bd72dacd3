// Termination signals end the message loop the way a closed session does: SIGTERM, SIGINT and
// SIGHUP post WM_QUIT, so the program leaves its loop, saves what it saves on the way out and
// ends through exit, which also ends the fetch programs it started.
//
// The handler only writes the signal number into a pipe (write is async-signal-safe); a watcher
// thread reads it and posts the quit. A program that has not ended ten seconds later, or a second
// signal, ends the process as the signal would have, after killing the fetch programs. Signals a
// program set up itself (or ignores, as under nohup) are left alone; the handlers are installed
// when the first message loop starts.
#include "user/lifecycle.h"
#include "user/user_internal.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace w32::user {
namespace {

constexpr int kGraceMs = 10000;
int g_pipe[2] = {-1, -1};

void OnSignal(int sig) {
    int saved = errno;
    unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &b, 1);
    errno = saved;
}

void Watch() {
    for (;;) {
        unsigned char sig = 0;
        ssize_t n = read(g_pipe[0], &sig, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return;
        PostQuitMessage(0);
        pollfd p{g_pipe[0], POLLIN, 0};
        int r;
        do r = poll(&p, 1, kGraceMs);
        while (r < 0 && errno == EINTR);
        if (r > 0) [[maybe_unused]]
            ssize_t again = read(g_pipe[0], &sig, 1);
        NotifyAbruptExit();
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
}

}  // namespace

void CatchQuitSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
        bool any = false;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction old {};
            if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
                old.sa_handler != SIG_DFL)
                continue;
            struct sigaction sa {};
            sa.sa_handler = OnSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            any |= sigaction(sig, &sa, nullptr) == 0;
        }
        if (any) std::thread(Watch).detach();
    });
}

}  // namespace w32::user
