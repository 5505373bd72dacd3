// The web pane of the screen pick page: every showing of the page loads the advertisement page
// again, and the page works unchanged when that load fails. The fetch program is replaced by a
// small script that records its arguments and fails, so nothing here waits on the network; one
// test shows a page of a loopback server in the pane.
#include "app_fixture.h"

#include <afxdisp.h>

#include "tests/web/loopback_server.h"
#include "web/fetch.h"

#include <cstdlib>

namespace {

// The address every showing of the page is expected to load; since each fetch fails, the pane then
// shows Failure(kAdUrl), and each logged argument list must end with this address.
const char kAdUrl[] = "http://www.tintora.example/ad/tintora.php";

// Asks for the text length, reads into a buffer one longer for the terminating null, then shrinks
// to the count WM_GETTEXT returns, so the string holds no trailing null and compares equal to
// plain literals.
std::string PaneText(HWND pane) {
    int len = (int)::SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0);
    std::string s(size_t(len) + 1, '\0');
    s.resize(size_t(::SendMessageA(pane, WM_GETTEXT, (WPARAM)len + 1, (LPARAM)s.data())));
    return s;
}

// The notice the pane shows when a load fails: the message, a blank line, then the address that
// failed.
std::string Failure(const std::string& url) {
    return "无法显示此网页。\n\n" + url;
}

// Splits on newlines; getline yields no piece after a final newline, so a log of three lines gives
// three entries and a missing or empty log gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class WebPaneTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The scratch directory sits under TINTORA_BUILD_DIR when that is set, else under the temp
        // directory, and carries the process id so test processes running at once keep separate
        // logs.
        const char* build = std::getenv("TINTORA_BUILD_DIR");
        dir_ = (build ? fs::path(build) : fs::temp_directory_path()) /
               ("webpane-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        log_ = dir_ / "fetches.log";
        // The script exits with a non-zero status, so every load in these tests fails and the pane
        // falls back to the failure notice.
        fs::path program = dir_ / "fake-curl";
        // One line per start: each argument in brackets, line breaks inside them made blanks.
        std::ofstream(program)
            << "#!/bin/sh\n{ for a; do printf '[%s]' \"$a\" | tr '\\n' ' '; done; echo; } >> '"
            << log_.string() << "'\nexit 6\n";
        // owner_all includes owner execute; without it the script could not be started.
        fs::permissions(program, fs::perms::owner_all);
        w32::web::SetFetchProgram(program.c_str());
    }
    void TearDown() override {
        // Unsets the script before its directory is removed, so nothing run later starts a file
        // that no longer exists.
        w32::web::SetFetchProgram(nullptr);
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        AppTest::TearDown();
    }
    // The argument lists the fetch program was started with, one per navigation.
    std::vector<std::string> Fetches() const { return Lines(ReadAll(log_)); }

    fs::path dir_, log_;
};

TEST_F(WebPaneTest, EveryShowingOfThePageLoadsTheAdvertisementAgain) {
    // Pumps until exactly `fetches` starts are logged and the pane shows the failure; because the
    // count must be equal, an extra load also fails the wait. On timeout both values are printed.
    auto waitFor = [this](size_t fetches, HWND pane) {
        EXPECT_TRUE(hl::RunUntil([&] {
            return Fetches().size() == fetches && PaneText(pane) == Failure(kAdUrl);
        })) << Fetches().size()
            << " fetches, pane: " << PaneText(pane);
    };
    RunMain({
        [&](CMainDialog& dlg) {
            HWND pane = dlg.m_pageScreen.m_wndBrowser.GetSafeHwnd();
            ASSERT_TRUE(pane);
            EXPECT_EQ(pane, ::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_BROWSER));
            EXPECT_TRUE(dlg.m_pageScreen.m_wndBrowser.IsKindOf(RUNTIME_CLASS(CWebBrowser2)));
            CString location;
            // Reads a string property of the browser control by dispatch id; it must already equal
            // the advertisement address in the first step.
            dlg.m_pageScreen.m_wndBrowser.InvokeHelper(211, DISPATCH_PROPERTYGET, VT_BSTR, &location,
                                                       VTS_NONE);
            EXPECT_EQ(std::string((LPCTSTR)location), kAdUrl);
            waitFor(1, pane);
            // Switching to the colour tab hides the page; the next step checks that no load
            // follows.
            ClickWindow(::GetDlgItem(dlg.GetSafeHwnd(), IDC_TAB_RGB));
        },
        [&](CMainDialog& dlg) {
            // Hiding the page loads nothing.
            EXPECT_FALSE(dlg.m_pageScreen.IsWindowVisible());
            // A condition that is never true just pumps for 200 ms, giving a stray load time to
            // reach the log before the count is read.
            hl::RunUntil([] { return false; }, 200);
            EXPECT_EQ(1u, Fetches().size());
            ClickWindow(::GetDlgItem(dlg.GetSafeHwnd(), IDC_TAB_SCREEN));
        },
        [&](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.m_pageScreen.IsWindowVisible());
            waitFor(2, dlg.m_pageScreen.m_wndBrowser.GetSafeHwnd());
            ClickWindow(::GetDlgItem(dlg.GetSafeHwnd(), IDC_TAB_ABOUT));
        },
        [&](CMainDialog& dlg) { ClickWindow(::GetDlgItem(dlg.GetSafeHwnd(), IDC_TAB_SCREEN)); },
        [&](CMainDialog& dlg) {
            waitFor(3, dlg.m_pageScreen.m_wndBrowser.GetSafeHwnd());
            // Each time the same address, after the end of the options.
            for (const std::string& args : Fetches()) {
                // find returning 0 means the list starts with this option rather than merely
                // containing it.
                EXPECT_EQ(0u, args.find("[--disable]")) << args;
                EXPECT_NE(std::string::npos, args.find("[--proto][=http,https][--proto-redir][=http,https]"))
                    << args;
                // The address must be the last argument, right after "--", so it is never read as
                // an option; the ASSERT keeps substr from running on a list shorter than the tail.
                std::string tail = std::string("[--][") + kAdUrl + "]";
                ASSERT_GT(args.size(), tail.size());
                EXPECT_EQ(tail, args.substr(args.size() - tail.size())) << args;
            }
        },
    });
}

TEST_F(WebPaneTest, ThePageWorksUnchangedWhenTheLoadFails) {
    // Cleared so the file afterwards holds only the key the click writes.
    settings_.Clear();
    RunMain({
        [&](CMainDialog& dlg) {
            HWND pane = dlg.m_pageScreen.m_wndBrowser.GetSafeHwnd();
            EXPECT_TRUE(hl::RunUntil([&] { return PaneText(pane) == Failure(kAdUrl); }));
            // The checkbox is clicked while the failure notice is shown.
            ClickWindow(dlg.m_pageScreen.m_chkTopMost.GetSafeHwnd());
        },
        [this](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.m_pageScreen.m_chkTopMost.m_bChecked);
            EXPECT_EQ(settings_.Read(), "[TINTORA]\nAllwaysTop=1\n");
            EXPECT_TRUE(IsTopmost(dlg.GetSafeHwnd()));
            // The notice is drawn on the pane's white face inside its grey border.
            HWND pane = dlg.m_pageScreen.m_wndBrowser.GetSafeHwnd();
            // Pixel (0,0) lies on the border, (2,2) just inside it.
            EXPECT_EQ(RGB(128, 128, 128), hl::WindowPixel(pane, 0, 0));
            EXPECT_EQ(RGB(255, 255, 255), hl::WindowPixel(pane, 2, 2));
        },
    });
}

TEST_F(WebPaneTest, ThePaneShowsAPageOfALoopbackServer) {
    // With no proxy variables the fetch goes straight to the loopback server.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(v);
    // Back to the real fetch program, which this test alone uses.
    w32::web::SetFetchProgram(nullptr);
    webtest::LoopbackServer server;
    server.Add("/ad/tintora.php",
               webtest::Html(
                   "<html><head><title>广告</title></head><body><h3>Tintora 屏幕取色器</h3>"
                   "<p>取色、配色、调色，一个小工具就够了。</p><p>欢迎访问我们的论坛！</p></body></html>"));
    RunMain({
        [&](CMainDialog& dlg) {
            // VariantInit leaves the variant VT_EMPTY; it is passed for each optional Navigate
            // argument.
            VARIANT empty;
            VariantInit(&empty);
            dlg.m_pageScreen.m_wndBrowser.Navigate(server.Url("/ad/tintora.php").c_str(), &empty, &empty,
                                                   &empty, &empty);
            HWND pane = dlg.m_pageScreen.m_wndBrowser.GetSafeHwnd();
            // Waits up to 15000 ms for the loading text to go; the page title is not shown, and
            // the heading and paragraphs are separated by blank lines.
            EXPECT_TRUE(hl::RunUntil([&] { return PaneText(pane) != "正在打开网页..."; }, 15000));
            EXPECT_EQ("Tintora 屏幕取色器\n\n取色、配色、调色，一个小工具就够了。\n\n欢迎访问我们的论坛！",
                      PaneText(pane));
        },
        [](CMainDialog& dlg) { hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "webpane-screen-page.png"); },
    });
}

}  // namespace
