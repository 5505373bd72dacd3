// Page fetches of the WebBrowser control.
//
// The network work is done by the `curl` program, started with posix_spawnp and an argument
// vector (no shell), with "--" before the address so that an address can never be read as an
// option, and limited to http and https for the address and for every redirect. Time is bounded
// by curl's --max-time and size by --max-filesize plus our own read limit, which also covers
// bodies sent without a length. A marker line that curl writes after the body carries the final
// HTTP status and content type.
#include "web/fetch.h"

#include "base/ascii.h"
#include "web/page_text.h"

#include "user/lifecycle.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace w32::web {
namespace {

std::string& ProgramSeam() {
    static std::string program;
    return program;
}
unsigned& TimeoutSeam() {
    static unsigned ms = 0;
    return ms;
}

const char kMarker[] = "\n\x01tintora-fetch-result ";

// The fetches alive in the process. When the process exits with a pane still loading, their
// children are killed, so no curl outlives the program. Never destroyed: a Fetch may be
// destroyed during static destruction, after any exit handler has run.
struct LiveFetches {
    std::mutex mutex;
    std::set<Fetch*> fetches;
};
void KillAllAtExit();
LiveFetches& Live() {
    static LiveFetches* live = [] {
        auto* l = new LiveFetches;
        std::atexit(KillAllAtExit);
        return l;
    }();
    return *live;
}
void KillAllAtExit() {
    LiveFetches& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    for (Fetch* f : live.fetches) f->Kill();
}

}  // namespace

void KillAllFetches() {
    KillAllAtExit();
}

// No fetch program outlives a process that USER ends without exit() either.
const bool g_killsFetchesOnAbruptExit = (user::AddAbruptExitHandler(KillAllFetches), true);

void SetFetchProgram(const char* program) {
    ProgramSeam() = program ? program : "";
}
void SetFetchTimeout(unsigned ms) {
    TimeoutSeam() = ms;
}

Fetch::Fetch(HWND hwnd, UINT msg, WPARAM serial, std::string url)
    : hwnd_(hwnd),
      msg_(msg),
      serial_(serial),
      url_(std::move(url)),
      program_(ProgramSeam().empty() ? "curl" : ProgramSeam()),
      timeoutMs_(TimeoutSeam() ? TimeoutSeam() : 10000) {
    {
        LiveFetches& live = Live();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.fetches.insert(this);
    }
    worker_ = std::thread([this] { Run(); });
}

Fetch::~Fetch() {
    {
        LiveFetches& live = Live();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.fetches.erase(this);
    }
    Kill();
    if (worker_.joinable()) worker_.join();
}

void Fetch::Kill() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    if (pid_ > 0) kill(pid_, SIGKILL);
}

FetchResult Fetch::Take() {
    if (worker_.joinable()) worker_.join();
    return std::move(result_);
}

void Fetch::Run() {
    char timeout[32];
    std::snprintf(timeout, sizeof timeout, "%u.%03u", timeoutMs_ / 1000, timeoutMs_ % 1000);
    std::string maxSize = std::to_string(kMaxPageBytes);
    std::string writeOut = std::string(kMarker) + "%{http_code} %{content_type}";
    // --disable must come first: it keeps a user's .curlrc from adding options.
    std::vector<const char*> args = {
        program_.c_str(), "--disable",   "--silent",       "--show-error", "--fail",
        "--proto",        "=http,https", "--proto-redir",  "=http,https",  "--location",
        "--max-redirs",   "5",           "--max-time",     timeout,        "--max-filesize",
        maxSize.c_str(),  "--write-out", writeOut.c_str(), "--",           url_.c_str(),
        nullptr};

    int fds[2];
    bool spawned = false;
    pid_t pid = 0;
    if (pipe2(fds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!cancelled_) {
                spawned = posix_spawnp(&pid, program_.c_str(), &actions, &attr,
                                       const_cast<char* const*>(args.data()), environ) == 0;
                if (spawned) pid_ = pid;
            }
        }
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) close(fds[0]);
    }

    std::string out;
    int status = -1;
    bool oversize = false;
    if (spawned) {
        char buf[16384];
        for (;;) {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.append(buf, size_t(n));
            if (out.size() > kMaxPageBytes + 1024) {
                oversize = true;
                std::lock_guard<std::mutex> lock(mutex_);
                kill(pid, SIGKILL);
                break;
            }
        }
        close(fds[0]);
        // Wait without reaping first: until the child is reaped its pid cannot be reused, so a
        // cancel racing with the end still kills nothing but our own child.
        siginfo_t info;
        while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> lock(mutex_);
        pid_ = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return;
    result_ = spawned ? Finish(out, status, oversize) : FetchResult{};
    PostMessageA(hwnd_, msg_, serial_, 0);
}

FetchResult Fetch::Finish(const std::string& out, int status, bool oversize) const {
    FetchResult r;
    size_t mark = out.rfind(kMarker);
    if (oversize || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || mark == std::string::npos) return r;
    std::string tail = out.substr(mark + sizeof kMarker - 1);
    int code = std::atoi(tail.c_str());
    size_t space = tail.find(' ');
    std::string type = space == std::string::npos ? "" : tail.substr(space + 1);
    if (code < 200 || code >= 400) return r;
    std::string_view body(out.data(), mark);

    std::string mime;
    for (char c : type) {
        if (c == ';' || c == ' ') break;
        mime += AsciiLower(c);
    }
    bool html = mime.empty() || mime == "text/html" || mime == "application/xhtml+xml";
    if (!html && mime.compare(0, 5, "text/") != 0) return r;  // images and other data: nothing to read

    std::string text = DecodeToUtf8(body, DeclaredCharset(type, html ? body : std::string_view()));
    if (html) {
        text = HtmlToText(text);
    } else {
        std::string plain;
        for (char c : text)
            if (c != '\r') plain += c;
        text = std::move(plain);
    }
    r.ok = true;
    r.text = std::move(text);
    return r;
}

}  // namespace w32::web
