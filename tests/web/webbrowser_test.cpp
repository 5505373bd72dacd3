// The WebBrowser control against a loopback HTTP server: the text it shows for pages, the loading
// and failure notices, addresses it refuses, and cancelling a fetch by a newer one or by
// destroying the pane. The text shown is read with WM_GETTEXT.
#include <oleauto.h>
#include <windows.h>

#include "exit_run.h"
#include "harness/headless.h"
#include "loopback_server.h"
#include "web/fetch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace hl = w32::headless;
using webtest::Html;
using webtest::Route;

namespace {

// The window class that creates the pane under test.
const char kClsid[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
// The exact text shown while a fetch is in flight; Loaded pumps until the text differs from it.
const char kLoading[] = "正在打开网页...";
const std::string kGbkGreeting = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7";  // 你好，世界 in GBK

// The notice, a blank line, then the address exactly as navigated, so tests compare the whole
// string.
std::string Failure(const std::string& url) {
    return "无法显示此网页。\n\n" + url;
}

// True when this process has no child left, running or unreaped.
bool NoChildren() {
    // With -1 and WNOHANG, waitpid returns 0 while a child runs, a pid when one waits to be
    // reaped, and -1 with ECHILD only when there are none; a leaked or unreaped fetch child fails
    // the check.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

class WebBrowserTest : public ::testing::Test {
protected:
    // The fetch program and timeout are reset here and in TearDown, so an override from one test
    // never reaches the next.
    void SetUp() override {
        // The loopback server must be reached directly.
        for (const char* v :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        hl::Reset();
        w32::web::SetFetchProgram(nullptr);
        w32::web::SetFetchTimeout(0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "WebTestParent";
        RegisterClassA(&wc);
        // The pane is a child of this parent; destroying the parent in TearDown destroys the pane
        // with it.
        parent_ = CreateWindowExA(0, "WebTestParent", "web", WS_POPUP | WS_VISIBLE, 20, 20, 360, 170, NULL,
                                  NULL, NULL, NULL);
        pane_ = CreateWindowExA(0, kClsid, "", WS_CHILD | WS_VISIBLE, 14, 18, 332, 132, parent_, (HMENU)1042,
                                NULL, NULL);
        ASSERT_TRUE(pane_);
    }
    void TearDown() override {
        // IsWindow guards against a parent that is already gone; tests may destroy the pane
        // themselves.
        if (IsWindow(parent_)) DestroyWindow(parent_);
        w32::web::SetFetchProgram(nullptr);
        w32::web::SetFetchTimeout(0);
    }

    // Navigate through the dispatch interface, as a container calls it: the address and four
    // empty variants by reference.
    HRESULT Navigate(const std::string& url) {
        // The first call measures the UTF-16 length and the second fills a BSTR of exactly that
        // length; an empty address gives n = 0 and an empty BSTR.
        int n = MultiByteToWideChar(CP_UTF8, 0, url.data(), (int)url.size(), nullptr, 0);
        BSTR b = SysAllocStringLen(nullptr, UINT(n));
        MultiByteToWideChar(CP_UTF8, 0, url.data(), (int)url.size(), b, n);
        VARIANT empty;
        VariantInit(&empty);
        VARIANT args[5];
        for (VARIANT& a : args) VariantInit(&a);
        // The address goes first; the four remaining slots all point by reference at one shared
        // empty VARIANT.
        args[0].vt = VT_BSTR;
        args[0].bstrVal = b;
        for (int i = 1; i < 5; ++i) {
            args[i].vt = VT_BYREF | VT_VARIANT;
            args[i].pvarVal = &empty;
        }
        // hr is preset to E_FAIL, so a value the pane never writes reads as failure.
        W32DISPATCHPARAMS p = {104, DISPATCH_METHOD, args, 5, nullptr, E_FAIL};
        LRESULT handled = SendMessageA(pane_, WM_W32_DISPATCH, 0, (LPARAM)&p);
        SysFreeString(b);
        // Unless the pane reports the message as handled, the result is E_NOINTERFACE, whatever
        // p.hr holds.
        return handled == W32_DISPATCH_HANDLED ? p.hr : E_NOINTERFACE;
    }
    VARIANT Property(DISPID id) {
        VARIANT r;
        VariantInit(&r);
        // The caller owns the returned VARIANT and must clear it when it holds a BSTR, as Location
        // does.
        W32DISPATCHPARAMS p = {id, DISPATCH_PROPERTYGET, nullptr, 0, &r, E_FAIL};
        SendMessageA(pane_, WM_W32_DISPATCH, 0, (LPARAM)&p);
        return r;
    }
    // Only VARIANT_TRUE counts as busy; any other value, including one from a failed call, reads
    // as idle.
    bool Busy() { return Property(212).boolVal == VARIANT_TRUE; }
    std::string Location() {
        VARIANT v = Property(211);
        std::string s;
        if (v.vt == VT_BSTR && v.bstrVal) {
            char buf[1024] = {};
            // With -1 the terminator is converted too; buf keeps at most 1023 bytes, so a longer
            // address is cut short.
            WideCharToMultiByte(CP_UTF8, 0, v.bstrVal, -1, buf, sizeof buf - 1, nullptr, nullptr);
            s = buf;
        }
        VariantClear(&v);
        return s;
    }
    std::string Text() {
        int len = (int)SendMessageA(pane_, WM_GETTEXTLENGTH, 0, 0);
        // One extra byte for the terminator WM_GETTEXT writes; the string is then shrunk to the
        // returned count, which excludes it.
        std::string s(size_t(len) + 1, '\0');
        s.resize(size_t(SendMessageA(pane_, WM_GETTEXT, (WPARAM)len + 1, (LPARAM)s.data())));
        return s;
    }
    // Pumps until the loading notice is gone; the text then shown.
    std::string Loaded(unsigned timeoutMs = 15000) {
        // The RunUntil result is ignored: on timeout the loading text is returned and the caller's
        // comparison fails with it.
        hl::RunUntil([&] { return Text() != kLoading; }, timeoutMs);
        return Text();
    }

    // Built before SetUp, so its port stays fixed for the whole test and its thread runs until the
    // fixture is destroyed.
    webtest::LoopbackServer server_;
    HWND parent_ = nullptr;
    HWND pane_ = nullptr;
};

TEST_F(WebBrowserTest, ShowsTheTextOfPagesInTheirCharset) {
    server_.Add(
        "/utf8",
        Html("<html><head><title>广告</title><style>p{}</style></head><body><h1>欢迎</h1>"
             "<p>你好，世界 &amp; <b>Tintora</b></p><script>document.write('脚本')</script></body></html>"));
    server_.Add("/gbk-header", Html("<p>" + kGbkGreeting + "</p>", "text/html; charset=GBK"));
    server_.Add("/gbk-meta",
                Html("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                     "</head><body>" +
                         kGbkGreeting + "</body></html>",
                     "text/html"));
    Route moved;
    moved.status = "302 Found";
    moved.headers = "Location: /utf8\r\n";
    server_.Add("/moved", moved);
    // Plain text is shown as sent apart from line endings: "a<b>" survives and "\r\n" becomes
    // "\n".
    server_.Add("/plain", Html("a<b>\r\nline two", "text/plain; charset=utf-8"));

    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"/utf8", "欢迎\n\n你好，世界 & Tintora"},
        {"/gbk-header", "你好，世界"},
        {"/gbk-meta", "你好，世界"},
        {"/moved", "欢迎\n\n你好，世界 & Tintora"},
        {"/plain", "a<b>\nline two"},
    };
    // The notice and Busy are checked before any pumping, so Navigate must switch to loading at
    // once; Location equals the requested address even for /moved, which answers with a redirect
    // to /utf8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string url = server_.Url(c.path);
        EXPECT_EQ(S_OK, Navigate(url));
        EXPECT_EQ(kLoading, Text());
        EXPECT_TRUE(Busy());
        EXPECT_EQ(c.text, Loaded());
        EXPECT_FALSE(Busy());
        EXPECT_EQ(url, Location());
    }
}

TEST_F(WebBrowserTest, PagesThatCannotBeLoadedShowTheNoticeWithTheAddress) {
    Route error;
    error.status = "500 Internal Server Error";
    error.body = "<p>oops</p>";
    server_.Add("/error", error);
    // Each route must end in the notice: an error status, a non-text type, a 300 KiB body with and
    // without Content-Length, and a redirect to a file address.
    server_.Add("/image", Html("\x89PNG\r\n", "image/png"));
    server_.Add("/big", Html(std::string(300 * 1024, 'x')));
    Route unsized = Html(std::string(300 * 1024, 'y'));
    unsized.noLength = true;
    server_.Add("/big-unsized", unsized);
    Route toFile;
    toFile.status = "302 Found";
    toFile.headers = "Location: file:///etc/hostname\r\n";
    server_.Add("/to-file", toFile);

    // A port nobody listens on: bound, then released.
    webtest::LoopbackServer* gone = new webtest::LoopbackServer;
    // The server is destroyed before navigation, so the connection is refused at once instead of
    // waiting on a silent peer.
    std::string refused = gone->Url("/");
    delete gone;

    for (const std::string& url :
         {server_.Url("/missing"), server_.Url("/error"), server_.Url("/image"), server_.Url("/big"),
          server_.Url("/big-unsized"), server_.Url("/to-file"), refused}) {
        SCOPED_TRACE(url);
        Navigate(url);
        EXPECT_EQ(kLoading, Text());
        EXPECT_EQ(Failure(url), Loaded());
    }

    // Without the fetch program.
    w32::web::SetFetchProgram("/nonexistent/tintora-test-curl");
    std::string url = server_.Url("/missing");
    Navigate(url);
    EXPECT_EQ(Failure(url), Loaded());
    EXPECT_TRUE(NoChildren());
}

TEST_F(WebBrowserTest, OnlyHttpAndHttpsAddressesAreFetched) {
    std::string port = server_.Url("");
    // A non-HTTP scheme, an option-like string, a host-less address, a space and an empty address
    // are each refused at once: the notice is there and Busy is false without any pumping.
    for (const std::string& url : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"),
                                   std::string("javascript:alert(1)"), std::string("--config=/etc/passwd"),
                                   std::string("http://"), port + "/a b", std::string("")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(S_OK, Navigate(url));
        EXPECT_EQ(Failure(url), Text());
        EXPECT_FALSE(Busy());
    }
    EXPECT_EQ(S_OK, Navigate("about:blank"));
    EXPECT_EQ("", Text());
    // After pumping to idle, none of the refused addresses reached the server or started a child.
    hl::RunUntilIdle();
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_TRUE(NoChildren());
}

TEST_F(WebBrowserTest, DispatchErrorsAreReported) {
    // hr is preset to S_OK, so each error below must be written by the pane: no arguments, an
    // integer where the address belongs, and an unknown member id.
    W32DISPATCHPARAMS none = {104, DISPATCH_METHOD, nullptr, 0, nullptr, S_OK};
    EXPECT_EQ((LRESULT)W32_DISPATCH_HANDLED, SendMessageA(pane_, WM_W32_DISPATCH, 0, (LPARAM)&none));
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, none.hr);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    W32DISPATCHPARAMS wrong = {104, DISPATCH_METHOD, &number, 1, nullptr, S_OK};
    SendMessageA(pane_, WM_W32_DISPATCH, 0, (LPARAM)&wrong);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, wrong.hr);
    W32DISPATCHPARAMS unknown = {999, DISPATCH_METHOD, nullptr, 0, nullptr, S_OK};
    SendMessageA(pane_, WM_W32_DISPATCH, 0, (LPARAM)&unknown);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, unknown.hr);
}

TEST_F(WebBrowserTest, AServerThatNeverAnswersTimesOut) {
    Route silent;
    silent.silent = true;
    server_.Add("/silent", silent);
    // With this short timeout the notice must arrive well inside eight seconds, which a longer
    // limit would exceed; the child must also be reaped by then.
    w32::web::SetFetchTimeout(400);
    std::string url = server_.Url("/silent");
    auto start = std::chrono::steady_clock::now();
    Navigate(url);
    EXPECT_EQ(Failure(url), Loaded());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_TRUE(NoChildren());
}

TEST_F(WebBrowserTest, ANewNavigateReplacesTheOneInFlight) {
    Route silent;
    silent.silent = true;
    server_.Add("/silent", silent);
    server_.Add("/page", Html("<p>second</p>"));
    Navigate(server_.Url("/silent"));
    // Waits until the silent request has reached the server, so the first fetch is really in
    // flight when it is replaced.
    ASSERT_TRUE(hl::RunUntil([&] { return !server_.Requests().empty(); }, 8000));
    Navigate(server_.Url("/page"));
    EXPECT_EQ("second", Loaded());
    EXPECT_EQ(server_.Url("/page"), Location());
    // The first fetch's child was killed and reaped; nothing of it shows up later.
    EXPECT_TRUE(NoChildren());
    // Pumps 300 ms with a condition that never holds, giving any late message of the killed fetch
    // time to arrive; the text must stay "second".
    hl::RunUntil([] { return false; }, 300);
    EXPECT_EQ("second", Text());
}

TEST_F(WebBrowserTest, DestroyingThePaneCancelsItsFetch) {
    Route silent;
    silent.silent = true;
    server_.Add("/silent", silent);
    server_.Add("/page", Html("<p>fast</p>"));

    Navigate(server_.Url("/silent"));
    // One request on the server means the fetch child is connected and blocked on the silent
    // route.
    ASSERT_TRUE(hl::RunUntil([&] { return server_.Requests().size() == 1; }, 8000));
    auto start = std::chrono::steady_clock::now();
    // Destruction must return within two seconds and leave no child behind, so the pane kills and
    // reaps its child rather than waiting for it to end.
    DestroyWindow(pane_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(NoChildren());

    // A fetch that has ended but whose message is still queued when the pane goes away.
    pane_ = CreateWindowExA(0, kClsid, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, parent_, NULL, NULL, NULL);
    Navigate(server_.Url("/page"));
    EXPECT_TRUE(hl::RunUntil([&] { return server_.Requests().size() == 2; }, 8000));
    // Sleeping without pumping lets the finished fetch's message queue up unhandled; the pane is
    // destroyed before it is delivered, and RunUntilIdle then delivers it to a window that is
    // gone.
    usleep(300 * 1000);
    DestroyWindow(pane_);
    hl::RunUntilIdle();
    EXPECT_TRUE(NoChildren());
}

TEST_F(WebBrowserTest, PaneIsWhiteWithAGreyBorderAndDarkText) {
    server_.Add("/page", Html("<p>你好，世界 Tintora</p>"));
    Navigate(server_.Url("/page"));
    ASSERT_EQ("你好，世界 Tintora", Loaded());
    UpdateWindow(parent_);
    hl::RunUntilIdle();
    hl::SaveWindowScreenshot(parent_, "web_pane.png");

    RECT rc;
    GetClientRect(pane_, &rc);
    // The outermost pixels, top-left and bottom-right, are grey, and the pixel just inside is
    // white.
    EXPECT_EQ(RGB(128, 128, 128), hl::WindowPixel(pane_, 0, 0));
    EXPECT_EQ(RGB(128, 128, 128), hl::WindowPixel(pane_, rc.right - 1, rc.bottom - 1));
    EXPECT_EQ(RGB(255, 255, 255), hl::WindowPixel(pane_, 1, 1));
    // One line of text at the top: dark pixels there, none in the lower half.
    int dark = 0, darkBelow = 0;
    // Only the interior inside the one-pixel border is scanned; a pixel counts as dark when all
    // three channels are below 100, and rows above y = 20 count as the text line.
    for (int y = 1; y < rc.bottom - 1; ++y)
        for (int x = 1; x < rc.right - 1; ++x) {
            COLORREF c = hl::WindowPixel(pane_, x, y);
            if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) (y < 20 ? dark : darkBelow)++;
        }
    EXPECT_GT(dark, 30);
    EXPECT_EQ(0, darkBelow);
}

// However the process ends while a pane loads, the fetch program ends with it: returning from
// main, a termination signal (which ends the message loop cleanly, as a closed session does) and
// a lost display (which ends the process at once).
TEST_F(WebBrowserTest, EndingTheProcessDuringAFetchKillsTheFetchProgram) {
    Route silent;
    silent.silent = true;
    server_.Add("/silent", silent);
    const std::string url = server_.Url("/silent"), pidFile = webtest::PidFile("headless");
    struct Case {
        const char* mode;
        int signal;  // sent once the fetch program runs; 0: none
        int exitCode;
    } cases[] = {
        {"exit", 0, 0}, {"loop", SIGTERM, 0}, {"loop", SIGINT, 0}, {"loop", SIGHUP, 0}, {"lose", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.signal));
        webtest::ExitRun run =
            webtest::RunExitHelper(WEB_EXIT_HELPER, {url, pidFile, c.mode}, pidFile, [&](pid_t helper) {
                if (c.signal) kill(helper, c.signal);
            });
        // ended shows the helper ended on its own, and fetcher holds the fetch program's pid,
        // which must end soon after.
        EXPECT_TRUE(run.ended);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == c.exitCode) << run.status;
        ASSERT_GT(run.fetcher, 0);
        // The server never answers, so only a kill ends the fetch program before its ten seconds.
        EXPECT_TRUE(webtest::EndsSoon(run.fetcher));
    }
}

}  // namespace
