// One page fetch of the WebBrowser control, run by a worker thread that starts the `curl` program
// with an argument vector and reads its output with a size bound. The worker posts `msg` with
// wParam `serial` to the control's window when it is done; the window then takes the result. The
// worker never touches the window otherwise, so a window destroyed meanwhile only misses a
// posted message.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

namespace w32::web {

// Test seams of the fetch: the program run in place of `curl` (NULL: "curl" from the PATH) and
// the bound on one fetch in milliseconds (0: ten seconds). Set on the UI thread; each fetch reads
// them when it starts.
void SetFetchProgram(const char* program);
void SetFetchTimeout(unsigned ms);
// Kills the fetch programs still running, for paths that end the process without exit().
void KillAllFetches();

// Bytes of a page body that are read at most; a longer page fails.
constexpr size_t kMaxPageBytes = 256 * 1024;

struct FetchResult {
    bool ok = false;
    std::string text;  // the page's text in UTF-8 when ok
};

class Fetch {
public:
    Fetch(HWND hwnd, UINT msg, WPARAM serial, std::string url);
    // Cancels: kills the child, waits for the worker and reaps the child.
    ~Fetch();
    Fetch(const Fetch&) = delete;
    Fetch& operator=(const Fetch&) = delete;

    // Kills the child, if one runs, and keeps the worker from posting its result.
    void Kill();

    // After the worker's message: waits for the worker (about to end) and hands over the result.
    FetchResult Take();

private:
    void Run();
    FetchResult Finish(const std::string& out, int status, bool oversize) const;

    HWND hwnd_;
    UINT msg_;
    WPARAM serial_;
    std::string url_;
    std::string program_;
    unsigned timeoutMs_;

    std::mutex mutex_;
    pid_t pid_ = 0;  // the running child, 0 when there is none to kill
    bool cancelled_ = false;
    FetchResult result_;  // written by the worker before it posts
    std::thread worker_;
};

}  // namespace w32::web
