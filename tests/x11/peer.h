// Another program on the test's display, kept apart so that tests on the platform's API need no
// Xlib of their own.
#pragma once

#include <string>

namespace xtest {

// A mapped window of a separate X connection that holds the keyboard focus while it lives.
class FocusThief {
public:
    explicit FocusThief(const std::string& display);
    ~FocusThief();
    FocusThief(const FocusThief&) = delete;
    FocusThief& operator=(const FocusThief&) = delete;
    bool HasFocus() const;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace xtest
