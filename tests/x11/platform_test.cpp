// The platform's API on the X11 driver: windows, controls, clipboard, low-level keyboard hooks and
// the display DC, on a private Xvfb (with openbox where a window manager matters), driven and
// checked by xdotool, xclip, xprop and xwininfo as a user's desktop would.
#include <gtest/gtest.h>
#include <windows.h>

#include "backend/x11/x11.h"
#include "user/user_internal.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "peer.h"
#include "xserver.h"  // last: it brings Xlib's macros

using xtest::ExeDir;
using xtest::Trim;

namespace {

// Filled by TestProc and KeyboardHook and cleared by Start, so each test sees only its own
// messages.
std::vector<std::pair<UINT, WPARAM>> g_commands;  // WM_COMMAND (code, id) received by the test window
std::vector<DWORD> g_hookDowns;                   // vkCode of WM_KEYDOWN seen by the low-level hook
// Counts WM_KEYUP and WM_SYSKEYUP seen by the hook.
int g_hookUps = 0;

std::vector<WPARAM> g_syscommands;  // WM_SYSCOMMAND codes received by the test window

LRESULT CALLBACK TestProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) g_commands.push_back({HIWORD(wp), LOWORD(wp)});
    // The low four bits of an SC_ code are masked off so that comparisons against SC_CLOSE and the
    // like hold whatever those bits carry.
    if (m == WM_SYSCOMMAND) g_syscommands.push_back(wp & 0xFFF0);
    return DefWindowProcA(h, m, wp, lp);
}

// Registers the class on the first call that succeeds; a failed registration is tried again on the
// next call, and the name is returned either way.
const char* TestClass() {
    static bool done = false;
    if (!done) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TestProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "X11PlatformTest";
        done = RegisterClassA(&wc) != 0;
    }
    return "X11PlatformTest";
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        if (wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN) g_hookDowns.push_back(k->vkCode);
        if (wp == WM_KEYUP || wp == WM_SYSKEYUP) ++g_hookUps;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

class X11Platform : public ::testing::Test {
protected:
    void Start(bool withWm) {
        std::string error;
        ASSERT_TRUE(server_.Start(withWm, error)) << error;
        // A session left by an earlier backend is reset before the new X11 backend replaces it.
        if (w32::HasBackend()) w32::user::ResetSession();
        w32::SetBackend(w32::x11::CreateX11Backend());
        ASSERT_TRUE(w32::HasBackend()) << "cannot open " << server_.DisplayName();
        g_commands.clear();
        g_syscommands.clear();
        g_hookDowns.clear();
        g_hookUps = 0;
    }
    // The backend is reset and dropped before the server stops, so the platform is done with the
    // display before it goes.
    void TearDown() override {
        if (w32::HasBackend()) {
            w32::user::ResetSession();
            w32::SetBackend(nullptr);
        }
        server_.Stop();
    }

    void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // Pumps messages, then checks done, about every 5 ms until done holds or timeoutMs passes;
    // false on time-out.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
        return xtest::PollUntil(
            [&] {
                Pump();
                return done();
            },
            timeoutMs, [] { usleep(5000); });
    }
    void PumpFor(int ms) {
        // The condition never holds, so this pumps for the whole ms and its false result is
        // ignored.
        PumpUntil([] { return false; }, ms);
    }
    xtest::RunResult Tool(const std::vector<std::string>& argv, const std::string* input = nullptr) {
        // Messages are pumped while the tool runs, so windows of this process can answer what the
        // tool asks of them, such as xclip reading a selection this process owns.
        xtest::RunResult r = xtest::Run(
            argv, 8000, [this] { Pump(); }, input);
        EXPECT_TRUE(r.started) << r.err;
        EXPECT_FALSE(r.timedOut) << argv[0] << " timed out";
        return r;
    }
    // A shown top-level with a caption; returns once it is on the screen.
    HWND OpenFrame(const char* title, int x, int y, int w, int h) {
        HWND hwnd =
            CreateWindowExA(0, TestClass(), title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        // xdotool search --sync waits until a visible window with exactly this title exists; ^ and
        // $ anchor the pattern so a longer title does not match.
        EXPECT_EQ(Trim(Tool({"xdotool", "search", "--sync", "--onlyvisible", "--name",
                             std::string("^") + title + "$"})
                           .out)
                      .empty(),
                  false);
        PumpFor(50);
        return hwnd;
    }
    static std::string XidOf(const std::string& title) {
        // No --sync and no pumping: only a window already on the screen is found, and the result
        // is empty when there is none.
        return Trim(xtest::Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).out);
    }
    static POINT Center(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Polls xprop until the presence of _NET_WM_STATE_ABOVE matches wantAbove; the last output
    // read goes into the failure message.
    bool PropBecomes(const std::string& xid, const char* name, bool wantAbove) {
        std::string last;
        const bool ok = PumpUntil([&] {
            last = Trim(xtest::Run({"xprop", "-id", xid, name}).out);
            return (last.find("_NET_WM_STATE_ABOVE") != std::string::npos) == wantAbove;
        });
        if (!ok) ADD_FAILURE() << name << " stayed " << last;
        return ok;
    }

    xtest::XServer server_;
};

TEST_F(X11Platform, CaptionedWindowIsUndecoratedFindableTopmostAndDraggable) {
    Start(true);
    HWND hwnd = OpenFrame("Tintora Frame", 100, 120, 320, 240);
    const std::string xid = XidOf("Tintora Frame");
    ASSERT_FALSE(xid.empty());

    // With a window manager running, the -frame geometry matches the window's own only if the
    // manager added no frame around it.
    const std::string plain = Tool({"xwininfo", "-id", xid}).out;
    const std::string framed = Tool({"xwininfo", "-frame", "-id", xid}).out;
    for (const char* field :
         {"Absolute upper-left X:  100", "Absolute upper-left Y:  120", "Width: 320", "Height: 240"}) {
        EXPECT_NE(plain.find(field), std::string::npos) << plain;
        EXPECT_NE(framed.find(field), std::string::npos) << "the window manager added a frame:\n" << framed;
    }

    // HWND_TOPMOST must show up as _NET_WM_STATE_ABOVE and HWND_NOTOPMOST must remove it; the
    // window manager applies this asynchronously, hence the polling.
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(PropBecomes(xid, "_NET_WM_STATE", true));
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(PropBecomes(xid, "_NET_WM_STATE", false));

    // Drag by the self-drawn caption: press 10 px below the window's top edge, move (+120, +70).
    RECT before;
    GetWindowRect(hwnd, &before);
    // cx is 60 px in from the left edge; cy is 2 px past the middle of the caption bar's height.
    const int cx = before.left + 60, cy = before.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2;
    // Sleeps separate the press, the halfway move and the final move so each reaches the program
    // as its own event.
    Tool({"xdotool",
          "mousemove",
          std::to_string(cx),
          std::to_string(cy),
          "sleep",
          "0.2",
          "mousedown",
          "1",
          "sleep",
          "0.3",
          "mousemove",
          std::to_string(cx + 60),
          std::to_string(cy + 35),
          "sleep",
          "0.1",
          "mousemove",
          std::to_string(cx + 120),
          std::to_string(cy + 70),
          "sleep",
          "0.3",
          "mouseup",
          "1",
          "sleep",
          "0.1"});
    RECT after{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(hwnd, &after);
        // Only the exact offset counts: a window one pixel off keeps the loop polling until it
        // times out.
        return after.left == before.left + 120 && after.top == before.top + 70;
    })) << "moved to "
        << after.left << "," << after.top;
    EXPECT_EQ(after.right - after.left, 320);
}

TEST_F(X11Platform, MinimiseRestoreAndCloseGoThroughTheWindowManager) {
    Start(true);
    HWND hwnd = OpenFrame("Iconic", 150, 150, 240, 160);
    const std::string xid = XidOf("Iconic");
    ASSERT_FALSE(xid.empty());
    // Polls xprop's WM_STATE until it contains want, adding a failure with the last text read if
    // it never does.
    auto state = [&](const char* want) {
        std::string last;
        const bool ok = PumpUntil([&] {
            last = xtest::Run({"xprop", "-id", xid, "WM_STATE"}).out;
            return last.find(want) != std::string::npos;
        });
        if (!ok) ADD_FAILURE() << "WM_STATE is not " << want << ": " << last;
    };

    // The window manager answers asynchronously: a notice of the minimise can still be on its way
    // when the restore is asked for, so the platform's state is checked once the events settle.
    ShowWindow(hwnd, SW_MINIMIZE);
    state("window state: Iconic");
    // The server's WM_STATE is checked first, then IsIconic once the platform has handled the
    // window manager's notices.
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; }));
    ShowWindow(hwnd, SW_RESTORE);
    state("window state: Normal");
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hwnd); }));

    // The user minimises and restores it from outside (a task bar would do the same).
    Tool({"xdotool", "windowminimize", xid});
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; }));
    Tool({"xdotool", "windowactivate", xid});
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hwnd); }));

    // The window manager's close key sends WM_DELETE_WINDOW: SC_CLOSE, and the window goes.
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == hwnd; }));
    Tool({"xdotool", "key", "alt+F4"});
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
    EXPECT_NE(std::find(g_syscommands.begin(), g_syscommands.end(), WPARAM(SC_CLOSE)), g_syscommands.end());
}

TEST_F(X11Platform, ButtonClickAndTypingReachTheControls) {
    Start(true);
    HWND frame = OpenFrame("Controls", 200, 150, 300, 200);
    HWND button = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80, 26,
                                  frame, reinterpret_cast<HMENU>(101), nullptr, nullptr);
    HWND edit =
        CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 20,
                        60, 200, 22, frame, reinterpret_cast<HMENU>(102), nullptr, nullptr);
    ASSERT_TRUE(button && edit);
    UpdateWindow(frame);
    PumpFor(50);

    POINT b = Center(button);
    Tool({"xdotool", "mousemove", std::to_string(b.x), std::to_string(b.y), "sleep", "0.1", "click", "1"});
    // Exactly one BN_CLICKED from id 101: a click reported twice fails as well as one never
    // reported.
    EXPECT_TRUE(PumpUntil([] {
        return std::count(g_commands.begin(), g_commands.end(), std::pair<UINT, WPARAM>{BN_CLICKED, 101}) ==
               1;
    })) << "no BN_CLICKED from the push button";

    POINT e = Center(edit);
    Tool({"xdotool", "mousemove", std::to_string(e.x), std::to_string(e.y), "click", "1"});
    // The edit must have the keyboard focus before typing starts, or the keys would go elsewhere.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
    Tool({"xdotool", "type", "--delay", "20", "Hello, #FF8000!"});
    char text[64] = "";
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowTextA(edit, text, sizeof text);
        return std::string(text) == "Hello, #FF8000!";
    })) << "edit holds \""
        << text << "\"";
}

TEST_F(X11Platform, EditSelectionCopyAndPasteUseTheXSelections) {
    // No window manager here, so the test sets the foreground window and the focus itself.
    Start(false);
    HWND frame = OpenFrame("Clipboard", 200, 150, 300, 200);
    HWND edit = CreateWindowExA(0, "Edit", "colour #FF8000", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20,
                                240, 22, frame, reinterpret_cast<HMENU>(102), nullptr, nullptr);
    SetForegroundWindow(frame);
    SetFocus(edit);
    PumpFor(50);
    // Select the last seven characters from the keyboard: the selection alone is PRIMARY.
    Tool({"xdotool", "key", "End", "shift+Left", "shift+Left", "shift+Left", "shift+Left", "shift+Left",
          "shift+Left", "shift+Left"});
    PumpFor(50);
    // End and seven shift+Left select the last seven of the 14 characters of "colour #FF8000";
    // xclip reads PRIMARY from this process, which answers only because Tool pumps.
    EXPECT_EQ(Tool({"xclip", "-o", "-selection", "primary"}).out, "#FF8000");
    EXPECT_NE(Tool({"xclip", "-o", "-selection", "clipboard"}).out, "#FF8000") << "not copied yet";

    Tool({"xdotool", "key", "ctrl+c"});
    PumpFor(50);
    EXPECT_EQ(Tool({"xclip", "-o", "-selection", "clipboard"}).out, "#FF8000");

    // Another program copies; Ctrl+V pastes its text over the selection.
    const std::string copied = "RGB(255,128,0)";
    // xclip -i takes the clipboard with the string from its standard input; Run returns once xclip
    // itself exits.
    Tool({"xclip", "-i", "-selection", "clipboard"}, &copied);
    EXPECT_TRUE(PumpUntil([] {
        // The && runs the inner lambda only when OpenClipboard succeeded, so CloseClipboard is
        // called just for an opened clipboard; the lock is released before the check returns.
        return OpenClipboard(nullptr) && [] {
            HANDLE h = GetClipboardData(CF_TEXT);
            const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
            const bool same = p && std::string(p) == "RGB(255,128,0)";
            if (p) GlobalUnlock(h);
            CloseClipboard();
            return same;
        }();
    })) << "GetClipboardData does not read the other program's text";
    Tool({"xdotool", "key", "ctrl+v"});
    char text[64] = "";
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowTextA(edit, text, sizeof text);
        // Ctrl+V replaces the still-selected "#FF8000", leaving "colour " in front of the pasted
        // text.
        return std::string(text) == "colour RGB(255,128,0)";
    })) << "edit holds \""
        << text << "\"";
}

TEST_F(X11Platform, LowLevelKeyboardHookSeesEachCtrlPressOnce) {
    Start(false);
    OpenFrame("Picker", 10, 10, 200, 120);
    // A global low-level hook (thread 0), installed before another program takes the focus.
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleA(nullptr), 0);
    ASSERT_NE(hook, nullptr);
    // A second X client takes the keyboard focus, so the keys below go to it; the hook must still
    // see them without taking the focus back.
    xtest::FocusThief other(server_.DisplayName());
    ASSERT_TRUE(other.HasFocus());
    PumpFor(50);
    for (int i = 0; i < 3; ++i) Tool({"xdotool", "key", "ctrl"});
    // Waits for three key-ups, then pumps 150 ms more so a duplicated key-down would still arrive
    // before the check.
    PumpUntil([] { return g_hookUps >= 3; });
    PumpFor(150);
    // Each press counts once, reported as VK_LCONTROL.
    EXPECT_EQ(g_hookDowns, (std::vector<DWORD>{VK_LCONTROL, VK_LCONTROL, VK_LCONTROL}));
    EXPECT_EQ(g_hookUps, 3);
    EXPECT_TRUE(other.HasFocus()) << "the key still reaches the program with the focus";
    // After unhooking, a fourth press must leave three recorded downs.
    UnhookWindowsHookEx(hook);
    Tool({"xdotool", "key", "ctrl"});
    PumpFor(150);
    EXPECT_EQ(g_hookDowns.size(), 3u);
}

TEST_F(X11Platform, DisplayDcReadsTheRootAndBlackPastTheEdge) {
    Start(false);
    // The root is painted solid #0102AB, which reads back as RGB(1, 2, 171): 0x01, 0x02, 0xAB.
    Tool({"xsetroot", "-solid", "#0102AB"});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetPixel(screen, 640, 512), RGB(1, 2, 171));
    // Column 1280 is one past the last, so GetPixel answers CLR_INVALID.
    EXPECT_EQ(GetPixel(screen, 1280, 10), CLR_INVALID);

    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is filled white first, so any black pixel afterwards was written by StretchBlt.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 13, 13);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT fill{0, 0, 13, 13};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(mem, &fill, white);
    DeleteObject(white);
    SetStretchBltMode(mem, COLORONCOLOR);
    // The source spans columns 1273..1285 and rows 1017..1029: a 7 × 7 corner on the screen, the
    // rest past its edges.
    ASSERT_TRUE(StretchBlt(mem, 0, 0, 13, 13, screen, 1273, 1017, 13, 13, SRCCOPY));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            // For example x = 6 reads column 1279, inside; x = 7 reads 1280, outside, and must
            // come back black.
            const bool inside = 1273 + x < 1280 && 1017 + y < 1024;
            EXPECT_EQ(GetPixel(mem, x, y), inside ? RGB(1, 2, 171) : RGB(0, 0, 0)) << x << "," << y;
        }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteDC(screen);
}

// A program on the platform: killing its X server ends it, with a failure status;
// with no display at all it says so and ends with status 2.
TEST(X11PlatformProcess, LostDisplayAndNoDisplay) {
    // Its own server, not the fixture's, because this server is killed under the probe.
    xtest::XServer server;
    std::string error;
    ASSERT_TRUE(server.Start(false, error)) << error;
    const xtest::ServerLoss lost = xtest::KillServerUnder(server, {ExeDir() + "/x11_platform_probe"});
    ASSERT_TRUE(lost.ready);
    EXPECT_FALSE(lost.timedOut);
    EXPECT_NE(lost.status, 0);
    EXPECT_NE(lost.err.find("lost"), std::string::npos)
        << "status " << lost.status << ", stderr: " << lost.err;

    // Run passes this process's environment on unchanged, so the probe starts with neither
    // variable set.
    unsetenv("DISPLAY");
    unsetenv("TINTORA_BACKEND");
    const xtest::RunResult r = xtest::Run({ExeDir() + "/x11_platform_probe"}, 5000);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
}

}  // namespace
