// What the application's window tests share: small window helpers, the settings file kept aside
// for each test, and the fixture that runs the main window modally with idle-time steps.
#pragma once

#include <afxwin.h>

#include <gtest/gtest.h>

#include <harness/headless.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../modal_watchdog.h"
#include "app/IniFile.h"
#include "app/MainApp.h"
#include "app/MainDialog.h"
#include "color/ColorText.h"
#include "controls/XPTabButton.h"
#include "grabhook.h"
#include "resource.h"

namespace fs = std::filesystem;
namespace hl = w32::headless;

inline namespace app_test_helpers {

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Text(HWND hwnd) {
    char buf[512] = {};
    GetWindowTextA(hwnd, buf, sizeof buf);
    return buf;
}

inline bool IsTopmost(HWND hwnd) {
    return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

inline RECT WindowRect(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
}

inline POINT Center(HWND hwnd) {
    RECT rc = WindowRect(hwnd);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

inline void ClickWindow(HWND hwnd, int dx = 0) {
    POINT p = Center(hwnd);
    hl::Click(p.x + dx, p.y);
}

// A screen pixel of a window's client area.
inline COLORREF ClientPixel(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return hl::ScreenPixel(p.x, p.y);
}

// The top-level dialog window with this caption, or NULL.
inline HWND FindDialog(const char* caption) {
    return FindWindowA("#32770", caption);
}

// The settings file beside the test program: saved before each test and put back after it. The
// cases run as separate processes, maybe at the same time: a lock beside the file keeps them
// from sharing it.
class SettingsFile {
public:
    SettingsFile() : path_((LPCTSTR)GetSettingsFilePath()) {
        lock_ = open((path_.string() + ".test-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock_ >= 0) flock(lock_, LOCK_EX);
        backup_ = path_.string() + ".test-backup";
        std::error_code ec;
        if (fs::exists(path_, ec)) fs::rename(path_, backup_, ec);
    }
    ~SettingsFile() {
        Clear();
        std::error_code ec;
        if (fs::exists(backup_, ec)) fs::rename(backup_, path_, ec);
        if (lock_ >= 0) close(lock_);
    }
    void Clear() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    void Write(const std::string& bytes) {
        Clear();
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    std::string Read() const { return ReadAll(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_, backup_;
    int lock_ = -1;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        theApp.m_hInstance = GetModuleHandleA(NULL);
        AfxEnableControlContainer();
        theApp.SetDialogBkColor(RGB(204, 204, 204), RGB(0, 0, 0));
    }
    void TearDown() override { UninstallHOOK(); }

    // Runs the main window modally; the steps run one per idle point of its loop (or of a nested
    // modal loop), after which the window is closed. A run still going after `deadline` fails
    // the test and is ended (ModalWatchdog).
    void RunMain(std::vector<std::function<void(CMainDialog&)>> steps,
                 std::chrono::milliseconds deadline = kModalDeadline) {
        CMainDialog dlg;
        theApp.m_pMainWnd = &dlg;
        // Each step posts the next one when it has run, so that a step may post steps of its own
        // (for a nested modal loop) that run before the following step.
        steps.push_back([](CMainDialog& d) {
            if (::IsWindow(d.GetSafeHwnd())) d.EndDialog(IDOK);
        });
        // A run the watchdog ended leaves its next step queued: it must not reach this frame.
        auto running = std::make_shared<bool>(true);
        std::function<void(size_t)> post = [&](size_t i) {
            hl::PostIdleStep([&, i, running] {
                if (!*running) return;
                steps[i](dlg);
                if (i + 1 < steps.size()) post(i + 1);
            });
        };
        post(0);
        {
            ModalWatchdog watchdog("the main window's modal run", deadline);
            dlg.DoModal();
        }
        *running = false;
        theApp.m_pMainWnd = NULL;
    }

    SettingsFile settings_;
};

}  // namespace app_test_helpers
