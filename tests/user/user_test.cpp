// The window manager on the headless display: message order, the queue across threads, timers,
// painting and clipping, hit testing, z-order, hooks, the system menu and a screenshot.
#include <gtest/gtest.h>
#include <windows.h>

#include "../modal_watchdog.h"
#include "base/idle.h"
#include "harness/headless.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace hl = w32::headless;

namespace {

// Records what the windows of the test class receive.
struct Rec {
    // The window that received the message, then the message and both parameters exactly as
    // RecProc was called with them; the focus checks compare wp for every message except
    // WM_ACTIVATE.
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
// Every message of every UserTestRec window in arrival order, shared by all tests; SetUp empties
// it, and tests clear it again before each step so that MessagesOf and the filters see only that
// step.
std::vector<Rec> g_log;
// Tests that receive thousands of messages or only watch timers turn this off; SetUp turns it back
// on, so no test inherits a silenced log.
bool g_logAll = true;
// One entry per WM_PAINT: the rcPaint that BeginPaint reported, i.e. the bounding box of the
// update region at that paint.
std::vector<RECT> g_paints;

// Logs first, before any handling, so a message sent from inside another handler appears in the
// log after the one that caused it; everything except WM_PAINT goes on to DefWindowProcA.
LRESULT CALLBACK RecProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (g_logAll) g_log.push_back({h, m, wp, lp});
    // BeginPaint and EndPaint validate the update region; a window that answered WM_PAINT without
    // them would keep being asked to paint.
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        g_paints.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, m, wp, lp);
}

// Registers the class lazily, once per process; `done` becomes true only on success, so a failed
// registration is tried again on the next call, and the name is returned either way.
const char* RecClass() {
    static bool done = false;
    if (!done) {
        WNDCLASSA wc{};
        // CS_DBLCLKS is what lets the double-click test see WM_LBUTTONDBLCLK instead of a second
        // WM_LBUTTONDOWN.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecProc;
        // The COLOR_BTNFACE + 1 convention makes the background the button-face system colour,
        // which is why the pixel checks compare client areas with GetSysColor(COLOR_BTNFACE).
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "UserTestRec";
        done = RegisterClassA(&wc) != 0;
    }
    return "UserTestRec";
}

// Messages of one window in order, minus the ignored ids; e.g. a log of {w:WM_SIZE, child:WM_SIZE,
// w:WM_NCPAINT, w:WM_MOVE} with ignore {WM_NCPAINT} gives {WM_SIZE, WM_MOVE}.
std::vector<UINT> MessagesOf(HWND h, std::initializer_list<UINT> ignore = {}) {
    std::vector<UINT> out;
    for (const Rec& r : g_log) {
        if (r.hwnd != h) continue;
        bool skip = false;
        // Accumulated with |=, so a message is dropped if it matches any entry of the ignore list;
        // listing an id twice changes nothing.
        for (UINT i : ignore) skip |= r.msg == i;
        if (!skip) out.push_back(r.msg);
    }
    return out;
}

// Each test starts on a fresh 640 by 480 headless screen with an RGB(0, 0, 128) desktop, the
// colour later checks use to tell that nothing covers a point.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset(640, 480);
        hl::SetDesktopColor(RGB(0, 0, 128));
        g_log.clear();
        g_paints.clear();
        g_logAll = true;
    }
    // Reset without arguments after each test, so windows and state left behind by one test do not
    // reach the next.
    void TearDown() override { hl::Reset(); }
    // A member, so it is constructed before each test body and destroyed after it.
    ModalWatchdog modalWatchdog_{"a modal run of this test"};
};

// ---------------------------------------------------------------------------------------------

TEST_F(UserTest, MessageOrderOfCreateShowActivateDestroy) {
    // Created without WS_VISIBLE, so the log holds only the creation messages: WM_GETMINMAXINFO
    // comes even before WM_NCCREATE, and WM_SIZE and WM_MOVE end the sequence.
    HWND w = CreateWindowExA(0, RecClass(), "Order", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 10, 10, 200,
                             150, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    std::vector<UINT> create = MessagesOf(w);
    std::vector<UINT> expectCreate = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE,
                                      WM_CREATE,        WM_SIZE,     WM_MOVE};
    EXPECT_EQ(create, expectCreate);

    g_log.clear();
    ShowWindow(w, SW_SHOW);
    // Painting, text and icon queries are left out because their number depends on how the frame
    // is drawn; only the order of the state messages is compared.
    std::vector<UINT> show = MessagesOf(w, {WM_NCPAINT, WM_ERASEBKGND, WM_GETTEXT, WM_GETICON});
    std::vector<UINT> expectShow = {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP,     WM_NCACTIVATE,
                                    WM_ACTIVATE,   WM_SETFOCUS,          WM_WINDOWPOSCHANGED};
    EXPECT_EQ(show, expectShow) << "show sequence";
    // Showing a top-level window activates it and gives it the focus, so both queries name it
    // straight afterwards.
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);

    g_log.clear();
    // Position and size both change, so WM_NCCALCSIZE is sent and WM_MOVE and WM_SIZE follow
    // WM_WINDOWPOSCHANGED.
    MoveWindow(w, 30, 40, 220, 160, TRUE);
    std::vector<UINT> move = MessagesOf(w, {WM_NCPAINT, WM_ERASEBKGND, WM_GETTEXT, WM_GETICON});
    EXPECT_EQ(move,
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}))
        << "move and size";
    g_log.clear();
    // A one-pixel move with SWP_NOSIZE: no WM_NCCALCSIZE and no WM_SIZE, and with no ignore list
    // the window must not be repainted or asked for its text either.
    SetWindowPos(w, nullptr, 31, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}))
        << "move only";

    // A visible child, created before the log is cleared, so its creation messages stay out of the
    // destroy check.
    HWND child = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, w, (HMENU)7, nullptr,
                                 nullptr);
    ASSERT_TRUE(child);
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(w));
    std::vector<UINT> destroy;
    for (const Rec& r : g_log)
        if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY)
            destroy.push_back(r.msg + (r.hwnd == child ? 0x10000 : 0));
    // Expected: parent WM_DESTROY, child WM_DESTROY, child WM_NCDESTROY, parent WM_NCDESTROY.
    std::vector<UINT> expectDestroy = {WM_DESTROY, 0x10000 + WM_DESTROY, 0x10000 + WM_NCDESTROY,
                                       WM_NCDESTROY};
    EXPECT_EQ(destroy, expectDestroy) << "WM_DESTROY parent first, WM_NCDESTROY children first";
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    // Calls on the destroyed handles fail cleanly.
    EXPECT_FALSE(DestroyWindow(w));
    // Every call on a dead handle gives its failure value: 0 from SendMessageA, FALSE from
    // PostMessageA and GetWindowRect, 0 for a window long and for a new timer id.
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
    RECT r;
    EXPECT_FALSE(GetWindowRect(child, &r));
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_STYLE), 0);
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}

// The focus changes hands in one step: WM_KILLFOCUS names the window receiving it and WM_SETFOCUS
// the one losing it, also across an activation (after the WM_ACTIVATE pair) and when a focused
// child is destroyed (hidden first, the focus goes to its parent). An owner is deactivated only
// after its owned windows are gone.
TEST_F(UserTest, FocusPassesDirectlyBetweenWindowsOnActivationAndDestruction) {
    // A visible popup at the origin, optionally owned; being created visible, it is shown and
    // activated during CreateWindowExA.
    auto popup = [](HWND owner) {
        return CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, owner, nullptr,
                               nullptr, nullptr);
    };
    HWND main = popup(nullptr);
    HWND child = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, main, nullptr,
                                 nullptr, nullptr);
    // The child takes the focus before the log is cleared, so the first step starts from a known
    // focus holder.
    SetFocus(child);
    // Keeps only focus, activation, show and destroy messages, and clears the log on the way out,
    // so each call returns one step's messages.
    auto focusMessages = [] {
        std::vector<Rec> out;
        for (const Rec& r : g_log) {
            if (r.msg == WM_KILLFOCUS || r.msg == WM_SETFOCUS || r.msg == WM_ACTIVATE ||
                r.msg == WM_SHOWWINDOW || r.msg == WM_DESTROY)
                out.push_back(r);
        }
        g_log.clear();
        return out;
    };
    // ASSERT_EQ returns only from this lambda: on a size mismatch that step's element checks are
    // skipped and the test goes on to the next step.
    auto expect = [](const std::vector<Rec>& got, std::vector<Rec> want, const char* step) {
        ASSERT_EQ(got.size(), want.size()) << step;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].hwnd, want[i].hwnd) << step << " #" << i;
            EXPECT_EQ(got[i].msg, want[i].msg) << step << " #" << i;
            // WM_ACTIVATE's wParam carries the activation state, so for it only the window and the
            // order are compared.
            if (want[i].msg != WM_ACTIVATE) {
                EXPECT_EQ(got[i].wp, want[i].wp) << step << " #" << i;
            }
        }
    };
    g_log.clear();
    // Showing the owned popup: it gets WM_SHOWWINDOW, main is deactivated before owned is
    // activated, and then the focus goes straight from the child to owned, each message naming the
    // other window.
    HWND owned = popup(main);
    expect(focusMessages(),
           {{owned, WM_SHOWWINDOW, TRUE, 0},
            {main, WM_ACTIVATE, 0, 0},
            {owned, WM_ACTIVATE, 0, 0},
            {child, WM_KILLFOCUS, WPARAM(owned), 0},
            {owned, WM_SETFOCUS, WPARAM(child), 0}},
           "owned window shown");
    // SetFocus into an inactive window activates its top-level window first, so the focus makes
    // two hops, owned to main and then main to child.
    SetFocus(child);
    expect(focusMessages(),
           {{owned, WM_ACTIVATE, 0, 0},
            {main, WM_ACTIVATE, 0, 0},
            {owned, WM_KILLFOCUS, WPARAM(main), 0},
            {main, WM_SETFOCUS, WPARAM(owned), 0},
            {main, WM_KILLFOCUS, WPARAM(child), 0},
            {child, WM_SETFOCUS, WPARAM(main), 0}},
           "SetFocus into the inactive owner");
    // The child is hidden before it is destroyed, and the hiding moves the focus to main, so
    // WM_DESTROY comes last.
    DestroyWindow(child);
    expect(focusMessages(),
           {{child, WM_SHOWWINDOW, FALSE, 0},
            {child, WM_KILLFOCUS, WPARAM(main), 0},
            {main, WM_SETFOCUS, WPARAM(child), 0},
            {child, WM_DESTROY, 0, 0}},
           "focused child destroyed");
    EXPECT_EQ(GetFocus(), main);
    // main's owned popup is destroyed first; main is then deactivated and loses the focus with
    // wParam 0 because no window receives it.
    DestroyWindow(main);
    expect(focusMessages(),
           {{owned, WM_DESTROY, 0, 0},
            {main, WM_ACTIVATE, 0, 0},
            {main, WM_KILLFOCUS, 0, 0},
            {main, WM_DESTROY, 0, 0}},
           "owner destroyed");
    EXPECT_EQ(GetFocus(), nullptr);
}

// Overlapping siblings: a window whose painting is clipped by its siblings (WS_CLIPSIBLINGS) is
// asked to paint only what it shows, and raising it invalidates only what the sibling above it
// covered; without the style raising it changes nothing on the screen, so nothing is invalidated.
TEST_F(UserTest, RaisingAnOverlappedSiblingInvalidatesWhatItUncovers) {
    // The same scene twice: siblings with WS_CLIPSIBLINGS, then without.
    for (DWORD clip : {DWORD(WS_CLIPSIBLINGS), DWORD(0)}) {
        HWND parent = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                      nullptr, nullptr, nullptr);
        auto child = [&](int x, int y, int cx, int cy) {
            return CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE | clip, x, y, cx, cy, parent,
                                   nullptr, nullptr, nullptr);
        };
        // In parent coordinates above covers x 0..120, y 0..40 and below x 30..90, y 20..60; their
        // overlap is below's client rows 0..20 across its full 60-pixel width.
        HWND above = child(0, 0, 120, 40), below = child(30, 20, 60, 40);
        // Forced to the bottom, so above covers below regardless of where creation placed them.
        SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Pending painting is done before g_paints is cleared, so only the paint caused below is
        // counted.
        UpdateWindow(parent);
        g_paints.clear();
        InvalidateRect(below, nullptr, FALSE);
        UpdateWindow(below);
        ASSERT_EQ(g_paints.size(), 1u) << clip;
        // With clipping only below's uncovered rows 20..40 are asked for; without it the whole 60
        // by 40 client area is.
        RECT shown = clip ? RECT{0, 20, 60, 40} : RECT{0, 0, 60, 40};
        EXPECT_TRUE(EqualRect(&g_paints[0], &shown))
            << clip << " painted " << g_paints[0].left << "," << g_paints[0].top << "-" << g_paints[0].right
            << "," << g_paints[0].bottom;
        // Raising with clipping turns the area above covered, {0,0,60,20} in below's coordinates,
        // into its update region; without clipping the screen does not change, so the update
        // rectangle is the empty RECT{}.
        SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RECT upd{}, covered = clip ? RECT{0, 0, 60, 20} : RECT{};
        GetUpdateRect(below, &upd, FALSE);
        EXPECT_TRUE(EqualRect(&upd, &covered)) << clip;
        // Neither above nor the parent needs painting: raising below only covers more of above and
        // uncovers nothing of either.
        EXPECT_FALSE(GetUpdateRect(above, nullptr, FALSE)) << clip;
        EXPECT_FALSE(GetUpdateRect(parent, nullptr, FALSE)) << clip;
        DestroyWindow(parent);
    }
}

TEST_F(UserTest, CbtHookSeesTheWindowBeforeNcCreate) {
    // Statics, because the hook is a lambda without captures, converted to a hook procedure; 99
    // means a hook that never ran fails the second check.
    static HWND seen = nullptr;
    static size_t logSizeAtHook = 99;
    seen = nullptr;
    // A CBT hook on this thread only.
    HHOOK hook = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            if (code == HCBT_CREATEWND) {
                // For HCBT_CREATEWND the wParam is the handle of the window being created, so it
                // can be compared with what CreateWindowExA returns.
                seen = reinterpret_cast<HWND>(wp);
                // SetUp emptied the log, so a size of 0 here means no message reached RecProc
                // before the hook.
                logSizeAtHook = g_log.size();
            }
            return CallNextHookEx(nullptr, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(seen, w);
    EXPECT_EQ(logSizeAtHook, 0u) << "the hook runs before the first message";
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // The handle is dead after the first unhook, so the second must fail.
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    DestroyWindow(w);
}

TEST_F(UserTest, WindowDestroyedInsideItsOwnHandlerIsSafe) {
    // Static, because the replacement procedure is a lambda without captures (the unary + makes it
    // a plain function pointer) that still needs the previous procedure.
    static WNDPROC base = nullptr;
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    // SetWindowLongPtrA returns the old procedure, RecProc, which the new one calls for every
    // message but WM_USER.
    base = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER) {
                DestroyWindow(h);
                // The handle is gone, but reading through it must not crash.
                EXPECT_FALSE(IsWindow(h));
                EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0);
                return 5;
            }
            return CallWindowProcA(base, h, m, wp, lp);
        })));
    // A timer created before the window destroys itself, so KillTimer afterwards shows it went
    // away with the window.
    SetTimer(w, 1, 10, nullptr);
    // The handler's 5 comes back to the sender even though the window no longer exists by the time
    // SendMessageA returns.
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 5);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(KillTimer(w, 1)) << "timers of a destroyed window are gone";
    // Running the loop afterwards shows nothing left queued for the dead window is delivered.
    hl::RunUntilIdle();
}

TEST_F(UserTest, WindowWordsAndExtraBytes) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    // DLGWINDOWEXTRA reserves the dialog slots that DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER
    // address.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "UserTestExtra";
    ASSERT_TRUE(RegisterClassA(&wc));
    // Registering the same class again fails with ERROR_CLASS_ALREADY_EXISTS.
    EXPECT_FALSE(RegisterClassA(&wc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    HWND w = CreateWindowExA(0, "usertestextra", "abc", WS_POPUP, 0, 0, 10, 10, nullptr, (HMENU)0, nullptr,
                             nullptr);
    ASSERT_TRUE(w) << "class names compare without case";
    for (int off : {DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER}) {
        // Extra bytes start as zero, so the previous value returned by the first set is 0, and
        // each slot then reads back what was stored.
        EXPECT_EQ(SetWindowLongPtrA(w, off, 0x1234 + off), 0);
        EXPECT_EQ(GetWindowLongPtrA(w, off), 0x1234 + off);
    }
    // An offset of DLGWINDOWEXTRA starts past the reserved bytes, so the read yields 0.
    EXPECT_EQ(GetWindowLongPtrA(w, DLGWINDOWEXTRA), 0) << "past the extra bytes";
    char buf[8];
    // Eight bytes hold the three characters and the terminator, and the return value counts
    // characters without the terminator.
    EXPECT_EQ(GetWindowTextA(w, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "abc");
    SetWindowTextA(w, "中文标题");
    // The length 12 means the four characters take three bytes each; a 5-byte buffer leaves 4
    // bytes for text, one character fits and a second would need 6, so 3 bytes are copied rather
    // than a broken character.
    EXPECT_EQ(GetWindowTextA(w, buf, 5), 3) << "cut at a character boundary";
    EXPECT_EQ(GetWindowTextLengthA(w), 12);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("UserTestExtra", nullptr));
}

TEST_F(UserTest, PostedFromAnotherThreadArriveInOrderAndWakeTheLoop) {
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Not logged: the loop below only takes messages off the queue, and neither it nor the timing
    // check needs the log.
    g_logAll = false;
    const int kCount = 10000;
    // The producer posts 10000 numbered messages while this thread is already reading them.
    std::thread t([&] {
        for (int i = 0; i < kCount; ++i) PostMessageA(w, WM_USER + 1, WPARAM(i), 0);
    });
    int expected = 0;
    bool ordered = true;
    MSG m;
    // Stops as soon as the last one arrives, so the loop never blocks on an empty queue; other
    // messages are taken and dropped, and a WM_QUIT would end the loop early and fail the count.
    while (expected < kCount && GetMessageA(&m, nullptr, 0, 0)) {
        if (m.message == WM_USER + 1) {
            // &= keeps the flag false once any message arrives out of sequence.
            ordered &= int(m.wParam) == expected;
            ++expected;
        }
    }
    t.join();
    EXPECT_EQ(expected, kCount);
    EXPECT_TRUE(ordered);

    // A loop blocked in GetMessage wakes as soon as another thread posts.
    auto posted = std::chrono::steady_clock::now();
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        posted = std::chrono::steady_clock::now();
        PostMessageA(w, WM_USER + 2, 0, 0);
    });
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    auto woke = std::chrono::steady_clock::now();
    late.join();
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    // Waking within 40 ms of the post, below the 50 ms sleep, rules out a loop that only rechecks
    // the queue at such long intervals.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(woke - posted).count(), 40);
    DestroyWindow(w);
}

TEST_F(UserTest, SendFromAnotherThreadRunsOnTheUiThread) {
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Atomic because the worker thread writes it while the predicate reads it on this thread; -1
    // marks no answer yet.
    std::atomic<LRESULT> result{-1};
    // SendMessageA across threads blocks the worker until the UI thread handles the message.
    std::thread t([&] { result = SendMessageA(w, WM_GETTEXTLENGTH, 0, 0); });
    // RunUntil runs this thread's loop until the predicate holds, and that is where the sent
    // message is handled; an empty title gives length 0.
    ASSERT_TRUE(hl::RunUntil([&] { return result != -1; }));
    t.join();
    EXPECT_EQ(result, 0);
    DestroyWindow(w);
}

TEST_F(UserTest, TimersFollowTheTestClock) {
    // From here on time moves only through AdvanceClock, and, as the checks right after each
    // advance show, timers that fall due are delivered during the advance itself.
    hl::TakeClock();
    // Static, for the non-capturing replacement procedure; it records each timer id with the test
    // time at which it arrived.
    static std::vector<std::pair<UINT_PTR, uint64_t>> ticks;
    ticks.clear();
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_logAll = false;
    SetWindowLongPtrA(w, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m == WM_TIMER) ticks.push_back({wp, hl::Now()});
                          return DefWindowProcA(h, m, wp, lp);
                      }));
    uint64_t t0 = hl::Now();
    ASSERT_TRUE(SetTimer(w, 200, 200, nullptr));
    ASSERT_TRUE(SetTimer(w, 7, 300, nullptr));
    static int procCalls = 0;
    procCalls = 0;
    // A thread timer with a callback: with no window it is identified only by the returned id.
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
    ASSERT_TRUE(threadTimer);
    // 199 ms gives nothing and one more gives the first tick, so a timer fires exactly at its due
    // time.
    hl::AdvanceClock(199);
    EXPECT_TRUE(ticks.empty());
    hl::AdvanceClock(1);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].first, 200u);
    // Worked: timer 200 fires at 200, 400 and 600, timer 7 at 300 and 600, and at 600 timer 200
    // comes first, giving 200, 7, 200, 200, 7; the thread timer runs at 250 and 500, hence two
    // calls.
    hl::AdvanceClock(400);  // t = 600: 200 at 400 and 600, 7 at 300 and 600
    std::vector<UINT_PTR> ids;
    for (auto& t : ticks) ids.push_back(t.first);
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{200, 7, 200, 200, 7}));
    // ticks[1] is timer 7's first tick, 300 ms after t0.
    EXPECT_EQ(ticks[1].second - t0, 300u);
    EXPECT_EQ(procCalls, 2);
    EXPECT_TRUE(KillTimer(w, 200));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    ticks.clear();
    hl::AdvanceClock(600);
    // Only timer 7 is left: from 600 to 1200 it fires at 900 and 1200.
    EXPECT_EQ(ticks.size(), 2u);
    DestroyWindow(w);
    ticks.clear();
    hl::AdvanceClock(1000);
    EXPECT_TRUE(ticks.empty()) << "timers of a destroyed window stop";
    // A WM_TIMER posted by hand with a forged callback is not called.
    PostMessageA(nullptr, WM_TIMER, 1,
                 reinterpret_cast<LPARAM>(+[](HWND, UINT, UINT_PTR, DWORD) { std::abort(); }));
    hl::RunUntilIdle();
}

TEST_F(UserTest, TwoInvalidationsMakeOnePaintWithTheUnion) {
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    hl::RunUntilIdle();
    g_paints.clear();
    g_log.clear();
    // Worked: the union of {5,5,10,10} and {20,30,40,35} has the bounding box {5,5,40,35}, which
    // is what the single paint reports.
    RECT a{5, 5, 10, 10}, b{20, 30, 40, 35};
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    // Posted after the invalidations, yet handled before WM_PAINT, since the paint is only
    // produced once no posted message is waiting.
    PostMessageA(w, WM_USER, 0, 0);
    hl::RunUntilIdle();
    ASSERT_EQ(g_paints.size(), 1u);
    EXPECT_EQ(g_paints[0].left, 5);
    EXPECT_EQ(g_paints[0].top, 5);
    EXPECT_EQ(g_paints[0].right, 40);
    EXPECT_EQ(g_paints[0].bottom, 35);
    // WM_PAINT came only after the posted message.
    std::vector<UINT> seq = MessagesOf(w, {WM_ERASEBKGND, WM_NCPAINT});
    EXPECT_EQ(seq, (std::vector<UINT>{WM_USER, WM_PAINT}));
    RECT u;
    // After the paint nothing is left to update, so GetUpdateRect returns FALSE.
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    DestroyWindow(w);
}

// The update region through the region calls: overlapping invalidations add up, validations cut
// holes, and GetUpdateRgn hands back exactly that area (EqualRgn compares canonical forms).
TEST_F(UserTest, UpdateRegionAddsAndCutsLikeRegionArithmetic) {
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    hl::RunUntilIdle();
    // The hole is the column x 25..30 over the whole height, cutting through a and b.
    RECT a{5, 5, 40, 30}, b{20, 20, 60, 50}, hole{25, 0, 30, 100};
    HRGN disc = CreateEllipticRgn(50, 50, 90, 80), clipped = CreateRectRgn(90, 90, 200, 200);
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    InvalidateRgn(w, disc, FALSE);
    // The client area of this borderless popup is 0..100 on both axes, so only the square 90..100
    // of this region is added.
    InvalidateRgn(w, clipped, FALSE);  // only its part inside the client area counts
    ValidateRect(w, &hole);
    // The expected region is built by the same steps: a or b or the ellipse or the clipped square,
    // minus the hole.
    HRGN want = CreateRectRgnIndirect(&a), part = CreateRectRgnIndirect(&b);
    CombineRgn(want, want, part, RGN_OR);
    CombineRgn(want, want, disc, RGN_OR);
    SetRectRgn(part, 90, 90, 100, 100);
    CombineRgn(want, want, part, RGN_OR);
    SetRectRgn(part, hole.left, hole.top, hole.right, hole.bottom);
    CombineRgn(want, want, part, RGN_DIFF);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    // COMPLEXREGION because the result is more than one rectangle.
    EXPECT_EQ(GetUpdateRgn(w, got, FALSE), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(got, want));
    // Worked: the bounding box runs from a's corner (5,5) to the clipped square's corner
    // (100,100); the hole lies inside it and does not shrink it.
    RECT u, box{5, 5, 100, 100};
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_TRUE(EqualRect(&u, &box));
    // Validating the whole invalid area again leaves nothing, and no WM_PAINT follows.
    ValidateRgn(w, want);
    EXPECT_EQ(GetUpdateRgn(w, got, FALSE), NULLREGION);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(GetUpdateRgn(w, nullptr, FALSE), ERROR);
    g_paints.clear();
    hl::RunUntilIdle();
    EXPECT_TRUE(g_paints.empty());
    // Every region created above is deleted, including part, which was reused through SetRectRgn.
    for (HRGN r : {disc, clipped, want, part, got}) DeleteObject(r);
    DestroyWindow(w);
}

// Paints its whole client area red, and tries to paint far outside it.
LRESULT CALLBACK GreedyProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // Ignores ps.rcPaint and fills 1000 by 1000 pixels around the client origin, so anything red
    // outside the client area means the DC was not clipped.
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT huge{-500, -500, 500, 500};
        FillRect(dc, &huge, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, m, wp, lp);
}

TEST_F(UserTest, ChildPaintingStaysInsideItsClientArea) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = GreedyProc;
    wc.lpszClassName = "UserTestGreedy";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 100, 100, 120, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // A bordered child inside a smaller container child: clipped by both.
    HWND box = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 50, top, (HMENU)1,
                               nullptr, nullptr);
    // Worked: box's client lies at screen 110..170 by 110..160, kid's window starts at (130,130)
    // and its one-pixel border puts its client at 131; box cuts kid's 80 by 80 to x below 170 and
    // y below 160.
    HWND kid = CreateWindowExA(0, "UserTestGreedy", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 80, 80,
                               box, (HMENU)2, nullptr, nullptr);
    ASSERT_TRUE(kid);
    hl::RunUntilIdle();
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF red = RGB(255, 0, 0);
    // Screen: top at (100,100), box client at (110,110)-(170,160), kid window at (130,130), client +1.
    for (int y = 95; y < 205; ++y)
        for (int x = 95; x < 225; ++x) {
            bool inKidClient = x >= 131 && x < 170 && y >= 131 && y < 160;
            COLORREF c = hl::ScreenPixel(x, y);
            // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
            if (inKidClient)
                ASSERT_EQ(c, red) << x << "," << y;
            else
                ASSERT_NE(c, red) << "painted outside at " << x << "," << y;
        }
    // (105,105) is top's own client area outside box, (130,135) is kid's left border, and (99,99)
    // lies just left of and above top on the desktop.
    EXPECT_EQ(hl::ScreenPixel(105, 105), face);
    EXPECT_EQ(hl::ScreenPixel(130, 135), RGB(0, 0, 0)) << "the child's border";
    EXPECT_EQ(hl::ScreenPixel(99, 99), RGB(0, 0, 128)) << "desktop";
    DestroyWindow(top);
}

TEST_F(UserTest, ClipSiblingsAndClipChildren) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = GreedyProc;
    wc.lpszClassName = "UserTestGreedy2";
    RegisterClassA(&wc);
    // WS_CLIPCHILDREN keeps top's own painting out of the children's areas.
    HWND top = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    HWND upper = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, (HMENU)1,
                                 nullptr, nullptr);
    // lower (25..75) overlaps upper (0..50) and clips itself by its siblings; upper was created
    // first, which puts it above lower.
    HWND lower = CreateWindowExA(0, "UserTestGreedy2", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 25, 25,
                                 50, 50, top, (HMENU)2, nullptr, nullptr);
    ASSERT_TRUE(upper && lower);
    hl::RunUntilIdle();
    // (30,30) lies in the overlap, where the greedy lower window must not paint over upper;
    // (60,60) lies in lower only.
    EXPECT_EQ(hl::ScreenPixel(30, 30), GetSysColor(COLOR_BTNFACE)) << "the sibling above is cut out";
    EXPECT_EQ(hl::ScreenPixel(60, 60), RGB(255, 0, 0));
    DestroyWindow(top);
}

TEST_F(UserTest, HitTestsHonourTheWindowRegion) {
    WNDCLASSA wc{};
    // Every point answers HTTRANSPARENT, so the search looks past this window to what lies under
    // it in its parent.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_NCHITTEST ? HTTRANSPARENT : DefWindowProcA(h, m, wp, lp);
    };
    wc.lpszClassName = "UserTestGlass";
    RegisterClassA(&wc);
    HWND back = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
    HWND front = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    // Screen positions: front covers 50..150, child 50..150 by 50..60, and glass 50..150 by
    // 70..90.
    HWND child = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 10, front, (HMENU)3,
                                 nullptr, nullptr);
    // A child that answers HTTRANSPARENT (as a group box does) lets the search go on below it.
    HWND glass = CreateWindowExA(0, "UserTestGlass", "", WS_CHILD | WS_VISIBLE, 0, 20, 100, 20, front,
                                 (HMENU)4, nullptr, nullptr);
    ASSERT_TRUE(glass);
    // Cut the top row of `front` away, as a skinned frame does.
    HRGN rgn = CreateRectRgn(0, 1, 100, 100);
    EXPECT_TRUE(SetWindowRgn(front, rgn, TRUE));
    hl::RunUntilIdle();
    struct Case {
        POINT pt;
        HWND expect;
    } cases[] = {
        {{60, 50}, back},     // the cut row falls through
        {{60, 51}, child},    // just inside
        {{60, 60}, front},    // below the child
        {{60, 75}, front},    // through the transparent child
        {{149, 149}, front},  // last pixel (right and bottom exclusive)
        {{150, 150}, back},  {{250, 250}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.expect) << c.pt.x << "," << c.pt.y;
    auto downs = [&](HWND h) {
        int n = 0;
        // bool adds as 0 or 1, so this counts that window's WM_LBUTTONDOWN messages.
        for (const Rec& r : g_log) n += r.hwnd == h && r.msg == WM_LBUTTONDOWN;
        return n;
    };
    g_log.clear();
    hl::Click(60, 55);
    hl::RunUntilIdle();
    EXPECT_EQ(downs(child), 1);
    // A click on the cut row reaches the window below.
    g_log.clear();
    hl::Click(60, 50);
    hl::RunUntilIdle();
    EXPECT_EQ(downs(back), 1);
    EXPECT_EQ(downs(front), 0);
    // The click on the cut row activates back, the window under it.
    EXPECT_EQ(GetActiveWindow(), back);
    // (10,10) is back's uncovered client area, so the same colour at (60,50) shows that back is
    // seen through the cut row.
    EXPECT_EQ(hl::ScreenPixel(60, 50), hl::ScreenPixel(10, 10)) << "the cut row shows what is below";
    DestroyWindow(front);
    DestroyWindow(back);
}

TEST_F(UserTest, MouseMessagesCarryClientCoordinatesKeysAndDoubleClicks) {
    HWND w = CreateWindowExA(0, RecClass(), "T", WS_OVERLAPPED | WS_CAPTION, 100, 100, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    hl::RunUntilIdle();
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    g_log.clear();
    hl::Key(VK_SHIFT, true);
    // Shift is held around the double click, so the button messages carry MK_SHIFT.
    hl::DoubleClick(origin.x + 7, origin.y + 9);
    hl::Key(VK_SHIFT, false);
    hl::RunUntilIdle();
    std::vector<Rec> mouse;
    for (const Rec& r : g_log)
        if (r.msg >= WM_LBUTTONDOWN && r.msg <= WM_LBUTTONDBLCLK) mouse.push_back(r);
    ASSERT_EQ(mouse.size(), 4u);
    EXPECT_EQ(mouse[0].msg, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(mouse[2].msg, UINT(WM_LBUTTONDBLCLK));
    EXPECT_EQ(mouse[0].wp, WPARAM(MK_LBUTTON | MK_SHIFT));
    // The button-up no longer carries MK_LBUTTON, only the shift key.
    EXPECT_EQ(mouse[1].wp, WPARAM(MK_SHIFT));
    // Client coordinates: the click was made 7 and 9 pixels from the client origin.
    EXPECT_EQ(GET_X_LPARAM(mouse[0].lp), 7);
    EXPECT_EQ(GET_Y_LPARAM(mouse[0].lp), 9);
    // The caption gives non-client messages in screen coordinates.
    g_log.clear();
    // (150,110) lies in the caption of the window at (100,100), so the hit test gives HTCAPTION.
    hl::MovePointer(150, 110);
    hl::RunUntilIdle();
    bool nc = false;
    for (const Rec& r : g_log)
        if (r.msg == WM_NCMOUSEMOVE)
            nc = r.wp == HTCAPTION && GET_X_LPARAM(r.lp) == 150 && GET_Y_LPARAM(r.lp) == 110;
    EXPECT_TRUE(nc);
    // Disabled windows get no input.
    EnableWindow(w, FALSE);
    g_log.clear();
    hl::Click(origin.x + 5, origin.y + 5);
    hl::RunUntilIdle();
    // No WM_LBUTTONDOWN for any window once it is disabled.
    for (const Rec& r : g_log) EXPECT_NE(r.msg, UINT(WM_LBUTTONDOWN));
    DestroyWindow(w);
}

TEST_F(UserTest, DraggingTheCaptionMovesTheWindow) {
    HWND w = CreateWindowExA(0, RecClass(), "Drag", WS_OVERLAPPED | WS_CAPTION, 100, 100, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    hl::RunUntilIdle();
    hl::MovePointer(150, 110);
    // The button goes down on the caption; the next two steps are queued for later idle moments,
    // so they happen once the press has started the drag.
    hl::Button(1, true);
    hl::PostIdleStep([] { hl::MovePointer(180, 140); });
    hl::PostIdleStep([] { hl::Button(1, false); });
    hl::RunUntilIdle();
    RECT r;
    GetWindowRect(w, &r);
    // The pointer moved 30 pixels in each direction, so the window moves from (100,100) to
    // (130,130).
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(w);
}

TEST_F(UserTest, TopmostBandAndOwnedWindowsAboveTheirOwner) {
    // 50 by 50 visible popups side by side; each newly shown one goes to the top.
    auto make = [](int x, HWND owner = nullptr) {
        return CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, x, 0, 50, 50, owner, nullptr,
                               nullptr, nullptr);
    };
    HWND a = make(0), b = make(10), c = make(20);
    // Walks the z-order from the top window down, keeping only visible windows.
    auto order = [] {
        std::vector<HWND> v;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            if (IsWindowVisible(h)) v.push_back(h);
        return v;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // HWND_TOPMOST also sets WS_EX_TOPMOST on the window.
    EXPECT_TRUE(GetWindowLongPtrA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c})) << "HWND_TOP stays below the topmost band";
    HWND owned = make(30, c);
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Raising the owner brings its owned window along, just above it.
    EXPECT_EQ(order(), (std::vector<HWND>{a, owned, c, b})) << "an owned window rides above its owner";
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongPtrA(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // HWND_NOTOPMOST takes a out of the band but leaves it at the top of the remaining windows.
    EXPECT_EQ(order().front(), a);
    // The composed screen follows: the top window's pixels win.
    hl::RunUntilIdle();
    DestroyWindow(c);
    // Destroying an owner destroys its owned windows too.
    EXPECT_FALSE(IsWindow(owned)) << "owned windows go with their owner";
    DestroyWindow(a);
    DestroyWindow(b);
}

// Counts every call of KeyHook whatever the code, so it shows whether the chain reached it at all.
LRESULT g_hookCalls = 0;
std::vector<std::pair<DWORD, bool>> g_hookKeys;
LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
    ++g_hookCalls;
    auto* k = reinterpret_cast<KBDLLHOOKSTRUCT*>(lp);
    // Records the virtual-key code and whether the event is a press, system presses included.
    if (code == HC_ACTION) g_hookKeys.push_back({k->vkCode, wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN});
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(UserTest, LowLevelHookSeesKeysWhereverTheFocusIsAndNothingAfterUnhook) {
    HWND a = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    HWND b = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    SetFocus(b);
    g_hookCalls = 0;
    g_hookKeys.clear();
    // Thread id 0 makes it a global low-level hook, so it also sees keys typed while another
    // program has the focus.
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyHook, nullptr, 0);
    ASSERT_TRUE(hook);
    // A throwing hook installed later (called first) must not break the chain or the loop.
    HHOOK bad = SetWindowsHookExA(
        WH_KEYBOARD_LL, [](int, WPARAM, LPARAM) -> LRESULT { throw 1; }, nullptr, 0);
    hl::Key(VK_CONTROL, true);
    hl::Key(VK_CONTROL, false);
    hl::GlobalKey(VK_LCONTROL, true);  // pressed while another program has the focus
    hl::GlobalKey(VK_LCONTROL, false);
    hl::RunUntilIdle();
    // The exception is contained and the message loop carries on, but the key is not passed to
    // KeyHook while the throwing hook stays installed.
    EXPECT_EQ(g_hookCalls, 0) << "the throwing hook does not pass the key on";
    UnhookWindowsHookEx(bad);
    hl::Key(VK_CONTROL, true);
    hl::Key(VK_CONTROL, false);
    hl::GlobalKey(VK_LCONTROL, true);
    hl::RunUntilIdle();
    // Worked: Control down and up in the program plus a left Control pressed elsewhere gives three
    // entries, all VK_LCONTROL even though the program-side keys were sent as VK_CONTROL.
    ASSERT_EQ(g_hookKeys.size(), 3u);
    EXPECT_EQ(g_hookKeys[0], (std::pair<DWORD, bool>{VK_LCONTROL, true}))
        << "left/right codes, as a hook sees them";
    EXPECT_EQ(g_hookKeys[1], (std::pair<DWORD, bool>{VK_LCONTROL, false}));
    EXPECT_EQ(g_hookKeys[2], (std::pair<DWORD, bool>{VK_LCONTROL, true}));
    // The focused window got the key too.
    bool bGotKey = false;
    // The window itself gets the generic VK_CONTROL in WM_KEYDOWN.
    for (const Rec& r : g_log) bGotKey |= r.hwnd == b && r.msg == WM_KEYDOWN && r.wp == VK_CONTROL;
    EXPECT_TRUE(bGotKey);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    size_t before = g_hookKeys.size();
    // Releases the left Control pressed globally above; none of these events may reach the
    // unhooked procedure.
    hl::GlobalKey(VK_LCONTROL, false);
    hl::Key(VK_CONTROL, true);
    hl::Key(VK_CONTROL, false);
    hl::RunUntilIdle();
    EXPECT_EQ(g_hookKeys.size(), before);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(UserTest, KeysBecomeCharactersAndAltSpaceOpensTheSystemMenu) {
    HWND w = CreateWindowExA(0, RecClass(), "Menu", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             50, 50, 200, 150, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    hl::RunUntilIdle();
    g_log.clear();
    // Shift and A go down in order and come up again, giving 'A'; the later tap on B, without
    // Shift, gives 'b'.
    hl::KeyChord({VK_SHIFT, 'A'});
    hl::Tap('B');
    hl::RunUntilIdle();
    std::string chars;
    for (const Rec& r : g_log)
        if (r.msg == WM_CHAR) chars += char(r.wp);
    EXPECT_EQ(chars, "Ab");
    // lParam: repeat count 1, bit 30 the previous state, bit 31 the transition.
    std::vector<std::pair<UINT, DWORD>> keyBits;
    for (const Rec& r : g_log)
        if ((r.msg == WM_KEYDOWN || r.msg == WM_KEYUP) && r.wp == 'B')
            keyBits.push_back({r.msg, DWORD(r.lp) & 0xC000FFFF});
    // A press from up: count 1, both high bits clear; the release: count 1 with bits 30 and 31
    // set.
    EXPECT_EQ(keyBits, (std::vector<std::pair<UINT, DWORD>>{{WM_KEYDOWN, 1}, {WM_KEYUP, 0xC0000001}}));
    EXPECT_EQ(GetKeyState('B') & 0x8000, 0);

    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(sys);
    // Five items for this combination of caption, system menu and minimise box.
    EXPECT_EQ(GetMenuItemCount(sys), 5);
    char text[32];
    GetMenuStringA(sys, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
    // The SC_CLOSE item's text, with C as its mnemonic.
    EXPECT_STREQ(text, "关闭(&C)");
    AppendMenuA(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sys, MF_STRING, 16, "关于 Tintora(&A)...");
    g_log.clear();
    // Alt+Space opens the menu with the first item highlighted; Up wraps to the last, Enter picks it.
    hl::PostIdleStep([] {
        hl::Tap(VK_UP);
        hl::Tap(VK_RETURN);
    });
    hl::KeyChord({VK_MENU, VK_SPACE});
    hl::RunUntilIdle();
    std::vector<WPARAM> sysCommands;
    for (const Rec& r : g_log)
        if (r.msg == WM_SYSCOMMAND && r.hwnd == w) sysCommands.push_back(r.wp & 0xFFF0);
    ASSERT_FALSE(sysCommands.empty());
    EXPECT_EQ(sysCommands.back(), WPARAM(16));
    EXPECT_TRUE(IsWindow(w));

    // The mnemonic of "关闭(&C)" closes the window.
    hl::PostIdleStep([] { hl::Tap('C'); });
    hl::KeyChord({VK_MENU, VK_SPACE});
    hl::RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
}

// The keyboard while a window manager's shortcut takes it: the modifiers pressed in the program are
// released in another client (or in the window manager's grab), so no key-up ever reaches us. When
// the keyboard comes back, the key state follows the keyboard, not the lost messages.
TEST_F(UserTest, KeysReleasedWhileTheKeyboardWasElsewhereAreUpWhenItComesBack) {
    struct Case {
        const char* name;
        // A plain function pointer; lambdas without captures convert to it.
        void (*away)(HWND);
        // Upper case V when Shift is still held at the return.
        const char* typed;  // the characters of V, Space and Enter typed afterwards
    };
    const Case cases[] = {
        {"Alt+Tab to another program and back",
         [](HWND w) {
             // Alt goes down in the program, then the focus leaves and Tab and the Alt release
             // happen elsewhere.
             hl::Key(VK_MENU, true);
             hl::RunUntilIdle();
             hl::FocusAway();
             hl::GlobalKey(VK_TAB, true);
             hl::GlobalKey(VK_TAB, false);
             hl::GlobalKey(VK_LMENU, false);
             hl::FocusBack(w);
         },
         "v \r"},
        {"Alt+Space taken by the window manager, then Esc",
         [](HWND) {
             hl::Key(VK_MENU, true);
             hl::RunUntilIdle();
             hl::GlobalKey(VK_SPACE, true);
             hl::GlobalKey(VK_SPACE, false);
             hl::GlobalKey(VK_LMENU, false);
             hl::GlobalKey(VK_ESCAPE, true);
             hl::GlobalKey(VK_ESCAPE, false);
             hl::KeyboardBack();
         },
         "v \r"},
        {"Ctrl+Alt+Right to another desktop and Ctrl+Alt+Left back",
         [](HWND w) {
             hl::Key(VK_CONTROL, true);
             hl::Key(VK_MENU, true);
             hl::RunUntilIdle();
             hl::FocusAway();
             // Only key-up events arrive elsewhere: two for Right, which is never seen going down,
             // then Alt and Control.
             for (UINT vk : {UINT(VK_RIGHT), UINT(VK_RIGHT), UINT(VK_LMENU), UINT(VK_LCONTROL)})
                 hl::GlobalKey(vk, false);
             hl::GlobalKey(VK_LCONTROL, true);
             hl::GlobalKey(VK_LMENU, true);
             hl::GlobalKey(VK_LEFT, true);
             hl::GlobalKey(VK_LEFT, false);
             hl::FocusBack(w);
             hl::GlobalKey(VK_LMENU, false);  // released after the return, in the window manager's grab
             hl::GlobalKey(VK_LCONTROL, false);
             hl::KeyboardBack();
         },
         "v \r"},
        {"Shift pressed in another program and held on the way back",
         [](HWND w) {
             // Shift is pressed elsewhere and is still down when the focus returns.
             hl::FocusAway();
             hl::GlobalKey(VK_LSHIFT, true);
             hl::FocusBack(w);
         },
         "V \r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = CreateWindowExA(0, RecClass(), "Keys", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 50, 50, 200,
                                 150, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(w, SW_SHOW);
        hl::RunUntilIdle();
        c.away(w);
        hl::RunUntilIdle();
        // Each case must leave the window active and focused, or the typing below would go
        // elsewhere.
        ASSERT_EQ(GetActiveWindow(), w);
        ASSERT_EQ(GetFocus(), w);
        for (int vk : {VK_MENU, VK_LMENU, VK_CONTROL, VK_LCONTROL}) {
            // The high bit is the sign of GetKeyState, so >= 0 means up; GetAsyncKeyState returns
            // 0 only when the key is up and not reported as pressed.
            EXPECT_GE(GetKeyState(vk), 0) << "key " << vk << " stuck down";
            EXPECT_EQ(GetAsyncKeyState(vk), 0) << "key " << vk;
        }
        g_log.clear();
        // Should the system menu open after all, the next idle moment closes it again.
        hl::PostIdleStep([] { hl::Tap(VK_ESCAPE); });
        // V, Space and Enter give "v \r" without Shift, and three key-downs; an Alt still held
        // would turn them into system keys and Space would open the system menu.
        for (UINT vk : {UINT('V'), UINT(VK_SPACE), UINT(VK_RETURN)}) hl::Tap(vk);
        hl::RunUntilIdle();
        std::string chars;
        int downs = 0;
        for (const Rec& r : g_log) {
            EXPECT_NE(r.msg, WM_SYSKEYDOWN) << "key " << r.wp;
            EXPECT_NE(r.msg, WM_SYSCHAR) << "char " << r.wp;
            EXPECT_NE(r.msg, WM_SYSCOMMAND) << "command " << std::hex << r.wp;
            if (r.msg == WM_CHAR && r.wp != 27) chars += char(r.wp);
            downs += r.msg == WM_KEYDOWN && r.wp != VK_ESCAPE;
        }
        EXPECT_EQ(chars, c.typed);
        EXPECT_EQ(downs, 3);
        DestroyWindow(w);
        // Releases every modifier a case may have left down and returns the keyboard, so the next
        // case starts clean; releasing keys already up does no harm.
        for (UINT vk : {UINT(VK_LSHIFT), UINT(VK_LMENU), UINT(VK_LCONTROL)}) hl::GlobalKey(vk, false);
        hl::KeyboardBack();
        hl::RunUntilIdle();
    }
}

TEST_F(UserTest, TrackPopupMenuReturnsTheClickedCommand) {
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                             nullptr, nullptr);
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 101, "一(&1)");
    AppendMenuA(m, MF_STRING | MF_GRAYED, 102, "二(&2)");
    AppendMenuA(m, MF_STRING, 103, "三(&3)");
    hl::PostIdleStep([] {
        // #32768 is the class of the popup menu window; it exists only while TrackPopupMenu runs.
        HWND menu = FindWindowA("#32768", nullptr);
        ASSERT_TRUE(menu);
        RECT r;
        GetWindowRect(menu, &r);
        // Third item: the items are 18 pixels high below a 3-pixel pad.
        hl::Click(r.left + 20, r.top + 3 + 18 * 2 + 9);
    });
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 100, 100, 0, w, nullptr), 103);
    hl::PostIdleStep([] { hl::Tap('2'); });  // grayed: nothing happens
    hl::PostIdleStep([] { hl::Tap(VK_ESCAPE); });
    // The grayed item's mnemonic does nothing, Escape ends the menu, and 0 is returned.
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 100, 100, 0, w, nullptr), 0);
    EXPECT_FALSE(FindWindowA("#32768", nullptr));
    // A submenu opens with Right (or Enter) and its choice ends the whole chain; WM_COMMAND form.
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 201, "甲(&A)");
    AppendMenuA(sub, MF_STRING, 202, "乙(&B)");
    // Appended as the fourth and last item, which the Up tap below lands on.
    AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "更多(&M)");
    hl::PostIdleStep([] { hl::Tap(VK_UP); });
    hl::PostIdleStep([] { hl::Tap(VK_RIGHT); });
    hl::PostIdleStep([] { hl::Tap('B'); });
    g_log.clear();
    // Without TPM_RETURNCMD the choice arrives as WM_COMMAND to w with the id in the low word;
    // running the loop delivers it should it be posted.
    EXPECT_TRUE(TrackPopupMenu(m, 0, 100, 100, 0, w, nullptr));
    hl::RunUntilIdle();
    bool command = false;
    for (const Rec& r : g_log) command |= r.hwnd == w && r.msg == WM_COMMAND && LOWORD(r.wp) == 202;
    EXPECT_TRUE(command);
    EXPECT_TRUE(DestroyMenu(m));
    // DestroyMenu also destroys the attached submenu, and a second DestroyMenu on the same handle
    // fails.
    EXPECT_FALSE(IsMenu(sub)) << "submenus go with their menu";
    EXPECT_FALSE(DestroyMenu(m));
    DestroyWindow(w);
}

TEST_F(UserTest, ClipboardRoundTrip) {
    HWND w = CreateWindowExA(0, RecClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(w));
    // The clipboard is already open, so a second open fails even for the same window.
    EXPECT_FALSE(OpenClipboard(w));
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 8);
    // Eight bytes: seven characters and the terminator.
    std::memcpy(GlobalLock(g), "#FF8000", 8);
    GlobalUnlock(g);
    // After a successful SetClipboardData the clipboard owns the block, so the test never frees g.
    EXPECT_EQ(SetClipboardData(CF_TEXT, g), g);
    CloseClipboard();
    // ClipboardText reads what other clients would see; SetClipboardText below plays another
    // client putting text there.
    EXPECT_EQ(hl::ClipboardText(), "#FF8000");
    hl::SetClipboardText("RGB(1,2,3)");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // A null window may open the clipboard too.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "RGB(1,2,3)");
    CloseClipboard();
    HGLOBAL stray = GlobalAlloc(GMEM_FIXED, 1);
    // With the clipboard closed the call fails and the block stays with the caller.
    EXPECT_EQ(SetClipboardData(CF_TEXT, stray), nullptr) << "closed clipboard";
    EXPECT_EQ(GlobalFree(stray), nullptr) << "still the caller's block";
    // GlobalFree returns null on success and the handle on failure, so the second free must fail.
    EXPECT_EQ(GlobalFree(stray), stray) << "freed twice: refused";
    DestroyWindow(w);
}

TEST_F(UserTest, CaptureFocusCursorAndMinimise) {
    HWND w = CreateWindowExA(0, RecClass(), "Top", WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX, 10, 10, 200,
                             150, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    HWND a = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w, (HMENU)1, nullptr,
                             nullptr);
    HWND b = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, w, (HMENU)2, nullptr,
                             nullptr);
    hl::RunUntilIdle();

    // Focus moves with WM_KILLFOCUS to the old window and WM_SETFOCUS to the new, each naming the other.
    SetFocus(a);
    g_log.clear();
    // SetFocus returns the previous focus, and exactly two messages follow, each naming the other
    // window.
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_TRUE(g_log[0].hwnd == a && g_log[0].msg == WM_KILLFOCUS && g_log[0].wp == WPARAM(b));
    EXPECT_TRUE(g_log[1].hwnd == b && g_log[1].msg == WM_SETFOCUS && g_log[1].wp == WPARAM(a));

    // Capture: everything goes to the capturing window, in its client coordinates, even outside it.
    SetCapture(a);
    g_log.clear();
    // (400,300) is outside both children and outside w itself (10..210 wide).
    hl::MovePointer(400, 300);
    hl::RunUntilIdle();
    POINT o{0, 0};
    ClientToScreen(a, &o);
    bool got = false;
    for (const Rec& r : g_log)
        if (r.hwnd == a && r.msg == WM_MOUSEMOVE)
            got = GET_X_LPARAM(r.lp) == 400 - o.x && GET_Y_LPARAM(r.lp) == 300 - o.y;
    EXPECT_TRUE(got);
    g_log.clear();
    SetCapture(b);
    ASSERT_FALSE(g_log.empty());
    // Taking the capture away sends a WM_CAPTURECHANGED naming the new owner before SetCapture
    // returns, since the log is checked without running the loop.
    EXPECT_TRUE(g_log[0].hwnd == a && g_log[0].msg == WM_CAPTURECHANGED && g_log[0].lp == LPARAM(b));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);

    // WM_SETCURSOR: the parent is asked first; when it says no, the class cursor is set.
    static HCURSOR cursor = nullptr;
    static bool parentSays = false;
    // a and b share the UserTestRec class, so the class cursor changed here is put back at the end
    // of this part, before later code sees it.
    cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(a, GCLP_HCURSOR));
    SetCursor(nullptr);
    HCURSOR mine = reinterpret_cast<HCURSOR>(uintptr_t(0xABC0));  // only compared, never drawn
    SetClassLongPtrA(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(mine));
    static WNDPROC base = nullptr;
    // w, a's parent, is given a procedure that claims WM_SETCURSOR whenever parentSays is set.
    base = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_SETCURSOR && parentSays) return TRUE;
            return CallWindowProcA(base, h, m, wp, lp);
        })));
    POINT in{5, 5};
    ClientToScreen(a, &in);
    hl::MovePointer(in.x, in.y);
    hl::RunUntilIdle();
    // The parent declined, so the default handling set a's class cursor.
    EXPECT_EQ(GetCursor(), mine);
    SetCursor(nullptr);
    parentSays = true;
    // One pixel of movement gives a new pointer event and with it a new WM_SETCURSOR; the parent
    // claims it, and the cursor stays null.
    hl::MovePointer(in.x + 1, in.y);
    hl::RunUntilIdle();
    EXPECT_EQ(GetCursor(), nullptr);
    SetClassLongPtrA(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));

    // Mouse tracking: hover after the pointer rests, leave when it goes.
    hl::TakeClock();
    // Size, hover and leave tracking, target b, hover time 100 ms; the pointer is put over b
    // before tracking starts.
    TRACKMOUSEEVENT tme{sizeof tme, TME_HOVER | TME_LEAVE, b, 100};
    POINT overB{5, 5};
    ClientToScreen(b, &overB);
    hl::MovePointer(overB.x, overB.y);
    hl::RunUntilIdle();
    ASSERT_TRUE(TrackMouseEvent(&tme));
    g_log.clear();
    hl::AdvanceClock(99);
    // Pointer moves also bring WM_SETCURSOR and WM_NCHITTEST, which are ignored; at 99 ms nothing
    // else has come, and at 100 exactly one WM_MOUSEHOVER has.
    EXPECT_TRUE(MessagesOf(b, {WM_SETCURSOR, WM_NCHITTEST}).empty());
    hl::AdvanceClock(1);
    EXPECT_EQ(MessagesOf(b, {WM_SETCURSOR, WM_NCHITTEST}), (std::vector<UINT>{WM_MOUSEHOVER}));
    g_log.clear();
    // Leaving b gives WM_MOUSELEAVE.
    hl::MovePointer(400, 400);
    hl::RunUntilIdle();
    EXPECT_EQ(MessagesOf(b, {WM_SETCURSOR, WM_NCHITTEST}), (std::vector<UINT>{WM_MOUSELEAVE}));

    // Minimise and restore, by ShowWindow and by WM_SYSCOMMAND.
    g_log.clear();
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    // A minimised window is still visible, and its WM_SIZE carries SIZE_MINIMIZED.
    EXPECT_TRUE(IsWindowVisible(w));
    bool minimized = false;
    for (const Rec& r : g_log) minimized |= r.hwnd == w && r.msg == WM_SIZE && r.wp == SIZE_MINIMIZED;
    EXPECT_TRUE(minimized);
    hl::RunUntilIdle();
    POINT c{20, 20};
    ClientToScreen(w, &c);
    EXPECT_EQ(hl::ScreenPixel(c.x, c.y), RGB(0, 0, 128)) << "a minimised window is off the screen";
    // SC_RESTORE goes through RecProc to DefWindowProcA; the same screen point is checked after
    // the restore.
    SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    hl::RunUntilIdle();
    EXPECT_EQ(hl::ScreenPixel(c.x, c.y), GetSysColor(COLOR_BTNFACE)) << "and back after restoring";
    DestroyWindow(w);
}

TEST_F(UserTest, LosingTheDisplayEndsTheProgramWithAMessage) {
    // A death test: the block runs in a child process, which must exit with code 1 and print the
    // quoted text.
    EXPECT_EXIT(
        {
            hl::LoseDisplay();
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        },
        ::testing::ExitedWithCode(1), "connection to the display was lost");
}

LRESULT CALLBACK PaintedChild(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        // The fill colour comes from the window's user data, set once both children exist and
        // before top is shown, so the first paint already uses it.
        HBRUSH b = CreateSolidBrush(COLORREF(GetWindowLongPtrA(h, GWLP_USERDATA)));
        FillRect(dc, &rc, b);
        DeleteObject(b);
        // A transparent background keeps the fill visible behind the centred text.
        SetBkMode(dc, TRANSPARENT);
        char text[64];
        GetWindowTextA(h, text, sizeof text);
        DrawTextA(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, m, wp, lp);
}

TEST_F(UserTest, ScreenshotOfASmallWindowTree) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintedChild;
    wc.lpszClassName = "UserTestPainted";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, RecClass(), "窗口 Window",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 40, 40, 260, 180,
                               nullptr, nullptr, nullptr, nullptr);
    HWND c1 = CreateWindowExA(0, "UserTestPainted", "红", WS_CHILD | WS_VISIBLE, 10, 10, 100, 60, top,
                              (HMENU)1, nullptr, nullptr);
    HWND c2 = CreateWindowExA(WS_EX_CLIENTEDGE, "UserTestPainted", "Blue", WS_CHILD | WS_VISIBLE, 120, 10,
                              110, 100, top, (HMENU)2, nullptr, nullptr);
    SetWindowLongPtrA(c1, GWLP_USERDATA, RGB(230, 80, 80));
    SetWindowLongPtrA(c2, GWLP_USERDATA, RGB(90, 140, 230));
    ShowWindow(top, SW_SHOW);
    HWND inactive = CreateWindowExA(0, RecClass(), "Inactive", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 330,
                                    60, 200, 120, nullptr, nullptr, nullptr, nullptr);
    // SW_SHOWNA shows without activating, so top keeps the active caption and this one gets the
    // inactive colour.
    ShowWindow(inactive, SW_SHOWNA);
    hl::RunUntilIdle();
    std::string path = hl::SaveScreenshot("user_window_tree");
    // The test only requires non-empty paths from both screenshot calls.
    EXPECT_FALSE(path.empty());
    EXPECT_FALSE(hl::SaveWindowScreenshot(top, "user_window_tree_top").empty());
    // Active caption at its left end, the face of the client area, the children.
    EXPECT_EQ(hl::ScreenPixel(40 + 3 + 1, 40 + 3 + 9), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(hl::ScreenPixel(330 + 4, 60 + 3 + 9), GetSysColor(COLOR_INACTIVECAPTION));
    POINT p{5, 100};
    ClientToScreen(top, &p);
    EXPECT_EQ(hl::ScreenPixel(p.x, p.y), GetSysColor(COLOR_BTNFACE));
    POINT q{12, 12};
    // Client point (12,12) lies in c1, which starts at (10,10).
    ClientToScreen(top, &q);
    EXPECT_EQ(hl::ScreenPixel(q.x, q.y), RGB(230, 80, 80));
    EXPECT_EQ(hl::WindowPixel(c2, 3, 3), RGB(90, 140, 230));
    DestroyWindow(top);
    DestroyWindow(inactive);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hook chains, modality and paint order as a desktop user meets them.

namespace {
// A CBT hook procedure shared by two hooks that passes the handle of the newest one to
// CallNextHookEx (as a framework does that keeps one global for nested message boxes). The depth
// guard only keeps a chain that calls itself from overflowing the stack.
HHOOK g_namedHook = nullptr;
// g_sharedCalls counts HCBT_CREATEWND in both shared hooks, g_oldestCalls in the oldest, g_depth
// the nesting of the shared procedure.
int g_sharedCalls = 0, g_oldestCalls = 0, g_depth = 0;

LRESULT CALLBACK SharedCbtHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) ++g_sharedCalls;
    // Past 8 levels it returns 0 without calling on, so a chain that restarts from the named hook
    // stays bounded.
    if (++g_depth > 8) {
        --g_depth;
        return 0;
    }
    // Passes on whatever handle the test chose: its own, the other shared hook's, or null.
    LRESULT r = CallNextHookEx(g_namedHook, code, wp, lp);
    --g_depth;
    return r;
}

LRESULT CALLBACK OldestCbtHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) ++g_oldestCalls;
    return CallNextHookEx(nullptr, code, wp, lp);
}
}  // namespace

TEST_F(UserTest, CallNextHookExGoesOnAfterTheRunningHookWhateverTheHandleSays) {
    g_sharedCalls = g_oldestCalls = g_depth = 0;
    // Installed oldest first; the newest, inner, is called first, so the chain runs inner, outer,
    // oldest.
    HHOOK oldest = SetWindowsHookExA(WH_CBT, OldestCbtHook, nullptr, GetCurrentThreadId());
    HHOOK outer = SetWindowsHookExA(WH_CBT, SharedCbtHook, nullptr, GetCurrentThreadId());
    HHOOK inner = SetWindowsHookExA(WH_CBT, SharedCbtHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(oldest && outer && inner);
    // Whether the handle passed on names the running hook, the next one or nothing, each hook must
    // run once: two shared calls and one oldest call; restarting from the named hook would call a
    // shared hook again.
    for (HHOOK named : {inner, outer, HHOOK(nullptr)}) {
        g_namedHook = named;
        g_sharedCalls = g_oldestCalls = 0;
        HWND w =
            CreateWindowExA(0, RecClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(w);
        EXPECT_EQ(g_sharedCalls, 2) << "each hook runs once, whatever handle is passed on";
        EXPECT_EQ(g_oldestCalls, 1) << "the chain reaches its end";
        DestroyWindow(w);
    }
    // Outside any hook procedure there is no chain to call.
    g_sharedCalls = 0;
    // Called outside any hook procedure, the chain has no current position, so the call returns 0
    // and runs no hook.
    EXPECT_EQ(CallNextHookEx(inner, HCBT_CREATEWND, 0, 0), 0);
    EXPECT_EQ(g_sharedCalls, 0);
    for (HHOOK h : {inner, outer, oldest}) EXPECT_TRUE(UnhookWindowsHookEx(h));
}

// A child holding the mouse capture when a message box opens over its window: the capture ends
// (WM_CANCELMODE, WM_CAPTURECHANGED), and clicks on the disabled window reach none of its
// children, even when the child takes the capture back; the box answers the keyboard as usual.
TEST_F(UserTest, CaptureEndsWhenAModalBoxOpensAndDisabledWindowsGetNoClicks) {
    HWND w = CreateWindowExA(0, RecClass(), "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20, 300,
                             200, nullptr, nullptr, nullptr, nullptr);
    HWND c = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, w, (HMENU)1, nullptr,
                             nullptr);
    // w has the focus and the activation before the box opens over it.
    SetActiveWindow(w);
    POINT p{50, 30};
    ClientToScreen(c, &p);
    hl::MovePointer(p.x, p.y);
    hl::RunUntilIdle();
    // The child holds the capture when MessageBoxA starts.
    SetCapture(c);
    ASSERT_EQ(GetCapture(), c);
    g_log.clear();
    auto count = [](HWND h, UINT msg) {
        return std::count_if(g_log.begin(), g_log.end(),
                             [&](const Rec& r) { return r.hwnd == h && r.msg == msg; });
    };
    // References to these locals stay valid because all the queued steps run inside MessageBoxA,
    // before this frame goes on; the initial values make any step that never runs fail the checks.
    HWND box = nullptr, captureInBox = c;
    long cancelModes = 0, captureChanges = 0, clicks = -1, clicksAfterRetake = -1;
    bool boxStayed = false;
    // The first idle moment comes inside the box's modal loop, so the box is the active window by
    // then.
    hl::PostIdleStep([&] {
        box = GetActiveWindow();
        captureInBox = GetCapture();
        cancelModes = count(w, WM_CANCELMODE);
        captureChanges = count(c, WM_CAPTURECHANGED);
        // A click on the child of the disabled window.
        hl::Click(p.x, p.y);
        hl::PostIdleStep([&] {
            clicks = count(c, WM_LBUTTONDOWN) + count(c, WM_LBUTTONUP);
            SetCapture(c);  // as a label does that takes the capture back on a move
            hl::MovePointer(p.x + 1, p.y);
            hl::Click(p.x + 1, p.y);
            hl::PostIdleStep([&] {
                // Even with the capture taken back, a move and a click reach the child neither as
                // WM_LBUTTONDOWN nor as WM_MOUSEMOVE.
                clicksAfterRetake = count(c, WM_LBUTTONDOWN) + count(c, WM_MOUSEMOVE);
                boxStayed = IsWindowVisible(box) && GetActiveWindow() == box;
                // Enter presses OK, ending the box with IDOK.
                hl::Tap(VK_RETURN);
            });
        });
    });
    EXPECT_EQ(MessageBoxA(w, "text", "caption", MB_OK), IDOK);
    EXPECT_NE(box, w);
    EXPECT_EQ(captureInBox, nullptr);
    EXPECT_GE(cancelModes, 1);
    EXPECT_EQ(captureChanges, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(clicksAfterRetake, 0);
    EXPECT_TRUE(boxStayed);
    // The box is destroyed once MessageBoxA returns, and no capture remains.
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(w);
}

// Overlapping siblings without WS_CLIPSIBLINGS paint from the top of the z-order down, so the
// lower one shows where they overlap: after the first paint, after an update of the parent with
// its children, and after an invalidation left to the message loop.
TEST_F(UserTest, OverlappingUnclippedSiblingsPaintTopDown) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = GreedyProc;
    wc.lpszClassName = "UserTestGreedy3";
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, RecClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // upper covers y 10..40 and lower, the greedy one, y 38..68, so they overlap in rows 38 and
    // 39.
    HWND upper = CreateWindowExA(0, RecClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, top, (HMENU)1,
                                 nullptr, nullptr);
    HWND lower = CreateWindowExA(0, "UserTestGreedy3", "", WS_CHILD | WS_VISIBLE, 10, 38, 60, 30, top,
                                 (HMENU)2, nullptr, nullptr);
    ASSERT_TRUE(upper && lower);
    ASSERT_EQ(GetWindow(top, GW_CHILD), upper) << "the first created child is on top";
    const COLORREF red = RGB(255, 0, 0);
    hl::RunUntilIdle();
    // Red in rows 38 and 39 means lower was painted after upper; row 37 belongs to upper alone.
    EXPECT_EQ(hl::ScreenPixel(20, 38), red) << "first paint";
    EXPECT_EQ(hl::ScreenPixel(20, 39), red);
    EXPECT_EQ(hl::ScreenPixel(20, 37), GetSysColor(COLOR_BTNFACE));
    // RDW_UPDATENOW paints before returning, so the pixel is checked without running the loop.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(hl::ScreenPixel(20, 38), red) << "RDW_UPDATENOW";
    InvalidateRect(top, nullptr, TRUE);
    hl::RunUntilIdle();
    EXPECT_EQ(hl::ScreenPixel(20, 38), red) << "the message loop";
    DestroyWindow(top);
}

// Idle hooks run when GetMessageA or WaitMessage is about to block, and never while a message is
// waiting or from PeekMessageA. The hook posts a message itself, which ends the wait it precedes;
// a thread timer ends the wait should the hook not run.
TEST_F(UserTest, IdleHooksRunOnlyWhenTheLoopIsAboutToBlock) {
    // Statics for the captureless hook; it is added only once per process and does nothing unless
    // armed, which keeps it from acting in other tests.
    static int runs = 0;
    static bool armed = false;
    static bool added = false;
    if (!added) {
        w32::AddIdleHook(+[] {
            if (!armed) return;
            ++runs;
            // A thread message, so a GetMessageA the hook runs before returns with it instead of
            // blocking.
            PostMessageA(nullptr, WM_USER + 2, 0, 0);
        });
        added = true;
    }
    runs = 0;
    armed = true;
    // A 5-second thread timer ends the wait should the hook not run, so a failure gives a wrong
    // message instead of a hang.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, nullptr);
    ASSERT_TRUE(watchdog);
    MSG m;
    // A message is already waiting, so GetMessageA returns it without running the hook.
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    EXPECT_EQ(runs, 0) << "a message was waiting";
    // The queue is now empty, yet PeekMessageA returns FALSE at once and the hook stays unrun.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(runs, 0) << "PeekMessageA never waits";

    // Now the queue is empty: the hook runs once, posts WM_USER + 2, and GetMessageA returns that
    // message.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_USER + 2)) << "the hook did not run before the wait";
    EXPECT_EQ(runs, 1);

    // WaitMessage runs the hook too, so its message is waiting afterwards and PeekMessageA removes
    // it.
    EXPECT_TRUE(WaitMessage());
    EXPECT_EQ(runs, 2);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 2));
    // Disarmed, and the fallback timer killed, so neither acts after this test.
    armed = false;
    KillTimer(nullptr, watchdog);
}
