// A deadline for a modal run in a headless test. A test whose steps never close what they open
// would otherwise wait in the modal loop until CTest kills the whole program; with the watchdog it
// fails with a message that says so, and goes on. When the deadline passes, a second thread posts
// WM_QUIT (the platform keeps one message queue for the process, so it reaches the test's loop):
// every modal loop ends on it and puts it back for the loop outside it, so each nested
// loop returns in turn. The WM_QUIT left over is taken out again when the watchdog goes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Long enough for the slowest modal run of the suite under the address sanitizer, well short of
// CTest's time limit.
constexpr std::chrono::milliseconds kModalDeadline{60000};

class ModalWatchdog {
public:
    explicit ModalWatchdog(std::string what, std::chrono::milliseconds deadline = kModalDeadline)
        : what_(std::move(what)), deadline_(deadline), thread_([this] { Watch(); }) {}
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;
    ~ModalWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        cv_.notify_all();
        thread_.join();
        if (!fired_) return;
        MSG m;
        while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        ADD_FAILURE() << what_ << " was still running after " << deadline_.count()
                      << " ms; the watchdog ended its modal loops";
    }

    bool Fired() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (cv_.wait_for(lock, deadline_, [this] { return over_; })) return;
        fired_ = true;
        PostQuitMessage(0);
    }

    std::string what_;
    std::chrono::milliseconds deadline_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool over_ = false, fired_ = false;
    std::thread thread_;  // last: it starts once the members it reads are made
};
