// The About page and its link labels on the headless display. Opening a target is observed through
// stand-in programs: a fake "xdg-open" found first on PATH, or a fake browser named by a desktop
// entry of a private XDG tree, each writing its arguments to a file, so no real browser starts.
#include "app_fixture.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

#include "controls/LinkLabel.h"

namespace {

// A private folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tintora-about-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A program that writes its arguments, one a line, to `record` (atomically, so a reader never sees
// half of it), then exits with `status`. It uses only shell built-ins and absolute paths: PATH may
// name nothing else.
void WriteRecorder(const fs::path& program, const fs::path& record, int status = 0) {
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                           << record.string() << ".part'\n/bin/mv '" << record.string() << ".part' '"
                           << record.string() << "'\nexit " << status << "\n";
    fs::permissions(program, fs::perms::owner_all);
}

// The lines of `record` once it exists; fails the test when it has not appeared in 5 s.
std::vector<std::string> WaitForRecord(const fs::path& record) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(record)) << "nothing was opened";
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(record));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class AboutTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // No desktop of the machine takes part: an empty XDG tree and a PATH of our own.
        for (const char* d : {"bin", "config", "data", "data/applications"})
            fs::create_directories(tmp_.Path() / d);
        env_.Set("PATH", (tmp_.Path() / "bin").string());
        env_.Set("XDG_CONFIG_HOME", (tmp_.Path() / "config").string());
        env_.Set("XDG_CONFIG_DIRS", (tmp_.Path() / "config").string());
        env_.Set("XDG_DATA_HOME", (tmp_.Path() / "data").string());
        env_.Set("XDG_DATA_DIRS", (tmp_.Path() / "data").string());
    }

    fs::path Record() const { return tmp_.Path() / "opened"; }
    // A stand-in for the desktop's opener.
    // A stand-in for the desktop's opener; one that fails (xdg-open's 3: no program for the
    // target) records to OpenerRecord(), so that what a browser records stays apart.
    void InstallOpener(int status = 0) {
        WriteRecorder(tmp_.Path() / "bin" / "xdg-open", status ? OpenerRecord() : Record(), status);
    }
    fs::path OpenerRecord() const { return tmp_.Path() / "opener-tried"; }
    // A default web browser of the desktop, started as `exec` says (with %u for the address).
    void InstallBrowser(const std::string& exec) {
        WriteRecorder(tmp_.Path() / "browser", Record());
        std::ofstream(tmp_.Path() / "config" / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/http=missing.desktop;fake-browser.desktop;\n";
        std::string line = exec;
        line.replace(line.find("BROWSER"), 7, (tmp_.Path() / "browser").string());
        std::ofstream(tmp_.Path() / "data" / "applications" / "fake-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Fake\nExec=" << line << "\n";
    }

    static void ShowAbout(CMainDialog& dlg) { ClickWindow(dlg.m_btnAbout.GetSafeHwnd()); }

    // A point of the label's client area, in screen coordinates.
    static POINT OnLabel(CLinkLabel& lnk, int x = 2, int y = 2) {
        POINT p{x, y};
        ClientToScreen(lnk.GetSafeHwnd(), &p);
        return p;
    }

    // Counts the label's client pixels of each colour in `colors`; any other colour is counted
    // under `others`.
    static std::vector<int> CountColors(CLinkLabel& lnk, std::vector<COLORREF> colors, int* others) {
        RECT rc;
        lnk.GetClientRect(&rc);
        std::vector<int> n(colors.size());
        *others = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                COLORREF c = ClientPixel(lnk.GetSafeHwnd(), x, y);
                auto it = std::find(colors.begin(), colors.end(), c);
                if (it == colors.end())
                    ++*others;
                else
                    ++n[it - colors.begin()];
            }
        return n;
    }

    TempDir tmp_;
    EnvGuard env_;
};

const COLORREF kFace = RGB(204, 204, 204);
const COLORREF kNormal = RGB(0, 0, 238);
const COLORREF kVisited = RGB(85, 26, 139);

struct LinkCase {
    CLinkLabel CPropertyPageAbout::*member;
    int id;
    const char* text;
    const char* target;
};
const LinkCase kLinks[] = {
    {&CPropertyPageAbout::m_lnkTeam, IDC_LINK_TEAM, "Tintora 小组", "http://www.tintora.example"},
    {&CPropertyPageAbout::m_lnkSite, IDC_LINK_SITE, "www.tintora.example", "http://www.tintora.example"},
    {&CPropertyPageAbout::m_lnkQQ, IDC_LINK_QQ, "12345678",
     "tencent://message/?uin=12345678&Site=www.tintora.example&Menu=yes"},
    {&CPropertyPageAbout::m_lnkForum, IDC_LINK_FORUM, "www.tintora.example/bbs",
     "http://www.tintora.example/bbs"},
    {&CPropertyPageAbout::m_lnkMail, IDC_LINK_MAIL, "team@tintora.example", "mailto:team@tintora.example"},
};

std::string TipText(CLinkLabel& lnk) {
    char buf[256] = {};
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = lnk.GetSafeHwnd();
    ti.uId = 1;
    ti.lpszText = buf;
    ::SendMessageA(lnk.m_tip.GetSafeHwnd(), TTM_GETTEXTA, sizeof buf, (LPARAM)&ti);
    return buf;
}

// ---- Page contents ------------------------------------------------------------------------------

TEST_F(AboutTest, PageShowsVersionsPictureAndLinksWithTheirTargets) {
    RunMain({ShowAbout, [](CMainDialog& dlg) {
                 CPropertyPageAbout& page = dlg.m_pageAbout;
                 ASSERT_TRUE(page.IsWindowVisible());
                 hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "about-page.png");

                 // The list sorts: the hook library's line comes first.
                 HWND list = page.m_lstVersions.GetSafeHwnd();
                 ASSERT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
                 const char* want[] = {"Grabhook.dll版本:1.00Beta版", "Tintora.exe版本:1.00Beta版"};
                 for (int i = 0; i < 2; ++i) {
                     char buf[128] = {};
                     ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)buf);
                     EXPECT_STREQ(buf, want[i]);
                 }
                 EXPECT_EQ(page.m_picture.m_nBitmapID, (UINT)IDB_ABOUT);

                 for (const LinkCase& c : kLinks) {
                     CLinkLabel& lnk = page.*c.member;
                     ASSERT_EQ(lnk.GetSafeHwnd(), ::GetDlgItem(page.GetSafeHwnd(), c.id));
                     // The template text stays; the target and the tooltip change.
                     EXPECT_EQ(Text(lnk.GetSafeHwnd()), c.text) << c.id;
                     EXPECT_STREQ((LPCTSTR)lnk.m_strTarget, c.target) << c.id;
                     EXPECT_EQ(TipText(lnk), c.target) << c.id;
                     EXPECT_TRUE(lnk.GetStyle() & SS_NOTIFY) << c.id;
                     LOGFONT lf = {};
                     ::GetObjectA((HFONT)lnk.SendMessage(WM_GETFONT), sizeof lf, &lf);
                     EXPECT_TRUE(lf.lfUnderline) << c.id;

                     // The label fits its text exactly and keeps the template's top-left corner.
                     CSize ext;
                     {
                         CClientDC dc(&lnk);
                         CFont* old = dc.SelectObject(&lnk.m_fontLink);
                         ext = dc.GetTextExtent(CString(c.text));
                         dc.SelectObject(old);
                     }
                     RECT rc = WindowRect(lnk.GetSafeHwnd());
                     EXPECT_EQ(rc.right - rc.left, ext.cx) << c.id;
                     EXPECT_EQ(rc.bottom - rc.top, ext.cy) << c.id;
                     EXPECT_EQ(ext.cy, 12) << c.id;
                 }
                 // Top-left corners in dialog units (151,14) and (150,68) of the template.
                 RECT du = {151, 14, 0, 0}, got = WindowRect(page.m_lnkTeam.GetSafeHwnd());
                 ::MapDialogRect(page.GetSafeHwnd(), &du);
                 POINT tl = {got.left, got.top};
                 ScreenToClient(page.GetSafeHwnd(), &tl);
                 EXPECT_EQ(tl.x, du.left);
                 EXPECT_EQ(tl.y, du.top);
             }});
}

TEST_F(AboutTest, PictureIsTheBitmapStretchedInsideAGreyAndWhiteFrame) {
    RunMain(
        {ShowAbout, [](CMainDialog& dlg) {
             HWND pic = dlg.m_pageAbout.m_picture.GetSafeHwnd();
             RECT rc;
             ::GetClientRect(pic, &rc);
             int w = rc.right, h = rc.bottom;
             // Outer ring grey; a white line inside it along the left and top edges only.
             for (POINT p : {POINT{0, 0}, POINT{w / 2, 0}, POINT{0, h / 2}, POINT{w - 1, h / 2},
                             POINT{w / 2, h - 1}, POINT{w - 1, h - 1}})
                 EXPECT_EQ(ClientPixel(pic, p.x, p.y), RGB(128, 128, 128)) << p.x << "," << p.y;
             for (POINT p : {POINT{1, 1}, POINT{1, h / 2}, POINT{1, h - 2}, POINT{w / 2, 1}, POINT{w - 2, 1}})
                 EXPECT_EQ(ClientPixel(pic, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;

             // Inside: the bitmap, stretched over the whole client area, each pixel one of the
             // source's (not several ANDed together, as the default stretch mode would).
             CBitmap bmp;
             ASSERT_TRUE(bmp.LoadBitmap(IDB_ABOUT));
             BITMAP bm = {};
             bmp.GetBitmap(&bm);
             EXPECT_EQ(bm.bmWidth, 224);
             EXPECT_EQ(bm.bmHeight, 238);
             CDC mem;
             mem.CreateCompatibleDC(NULL);
             CBitmap* old = mem.SelectObject(&bmp);
             int mismatches = 0, probes = 0;
             for (int y = 4; y < h - 4; y += 9)
                 for (int x = 4; x < w - 4; x += 9, ++probes) {
                     COLORREF got = ClientPixel(pic, x, y);
                     // Either of the nearest source pixels, whichever way the stretch rounds.
                     int sx = x * bm.bmWidth / w, sy = y * bm.bmHeight / h;
                     bool ok = false;
                     for (int dy = 0; dy <= 1 && !ok; ++dy)
                         for (int dx = 0; dx <= 1 && !ok; ++dx) ok = mem.GetPixel(sx + dx, sy + dy) == got;
                     mismatches += !ok;
                 }
             mem.SelectObject(old);
             EXPECT_EQ(mismatches, 0) << "of " << probes;
         }});
}

TEST_F(AboutTest, RepaintsLeakNoGdiObjects) {
    DWORD before = 0;
    RunMain({ShowAbout,
             [&](CMainDialog& dlg) {
                 before = W32GetGdiObjectCount(0);
                 for (int i = 0; i < 3; ++i)
                     dlg.m_pageAbout.RedrawWindow(
                         NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                 hl::MovePointer(Center(dlg.m_pageAbout.m_lnkSite.GetSafeHwnd()).x,
                                 Center(dlg.m_pageAbout.m_lnkSite.GetSafeHwnd()).y);
             },
             [](CMainDialog&) { hl::MovePointer(5, 5); },
             [&](CMainDialog&) { EXPECT_EQ(W32GetGdiObjectCount(0), before); }});
}

// ---- Link drawing, cursor and tooltip -----------------------------------------------------------

TEST_F(AboutTest, LinkIsUnderlinedTextInLinkColoursThatFollowHover) {
    hl::TakeClock();
    COLORREF hover = GetSysColor(COLOR_HIGHLIGHT);
    auto expectDrawnIn = [](CLinkLabel& lnk, COLORREF ink, const char* when) {
        int others = 0;
        std::vector<int> n = CountColors(lnk, {ink, kFace}, &others);
        EXPECT_EQ(others, 0) << when;
        EXPECT_GT(n[0], 0) << when;
        // The underline: one row in the ink across the whole width.
        RECT rc;
        lnk.GetClientRect(&rc);
        bool underline = false;
        for (int y = 0; y < rc.bottom && !underline; ++y) {
            bool full = true;
            for (int x = 0; x < rc.right && full; ++x) full = ClientPixel(lnk.GetSafeHwnd(), x, y) == ink;
            underline = full;
        }
        EXPECT_TRUE(underline) << when;
    };
    RunMain({ShowAbout,
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 expectDrawnIn(lnk, kNormal, "normal");
                 EXPECT_FALSE(lnk.m_bHover);
                 POINT p = OnLabel(lnk);
                 hl::MovePointer(p.x, p.y);
             },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 EXPECT_TRUE(lnk.m_bHover);
                 EXPECT_EQ(::GetCapture(), lnk.GetSafeHwnd());
                 // Over the label: the hand cursor.
                 ASSERT_NE(lnk.m_hHandCursor, nullptr);
                 EXPECT_EQ(::GetCursor(), lnk.m_hHandCursor);
                 expectDrawnIn(lnk, hover, "hover");
                 // Moving within the label keeps the hover.
                 POINT p = OnLabel(lnk, 20, 5);
                 hl::MovePointer(p.x, p.y);
             },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 EXPECT_TRUE(lnk.m_bHover);
                 // Just past the right edge: the hover ends and the capture goes.
                 RECT rc;
                 lnk.GetClientRect(&rc);
                 POINT p = OnLabel(lnk, rc.right, 5);
                 hl::MovePointer(p.x, p.y);
             },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 EXPECT_FALSE(lnk.m_bHover);
                 EXPECT_EQ(::GetCapture(), nullptr);
                 expectDrawnIn(lnk, kNormal, "left again");
                 // An opened link shows in the visited colour, but in the hover colour while hovered.
                 lnk.MarkOpened(TRUE);
             },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 expectDrawnIn(lnk, kVisited, "visited");
                 POINT p = OnLabel(lnk);
                 hl::MovePointer(p.x, p.y);
             },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 expectDrawnIn(lnk, hover, "visited, hovered");
                 // Something else takes the capture (as a message box may): the label keeps its
                 // hover state until the mouse passes over it and leaves it again.
                 ::ReleaseCapture();
                 hl::MovePointer(5, 5);
             },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 EXPECT_TRUE(lnk.m_bHover);
                 expectDrawnIn(lnk, hover, "capture lost");
                 POINT p = OnLabel(lnk, 10, 5);
                 hl::MovePointer(p.x, p.y);
             },
             [](CMainDialog&) { hl::MovePointer(5, 5); },
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 EXPECT_FALSE(lnk.m_bHover);
                 EXPECT_EQ(::GetCapture(), nullptr);
                 expectDrawnIn(lnk, kVisited, "passed over and left");
             }});
}

TEST_F(AboutTest, TooltipShowsTheTargetWhenThePointerRests) {
    hl::TakeClock();
    RunMain({ShowAbout,
             [](CMainDialog& dlg) {
                 POINT p = OnLabel(dlg.m_pageAbout.m_lnkQQ);
                 hl::MovePointer(p.x, p.y);
             },
             [](CMainDialog& dlg) {
                 EXPECT_FALSE(dlg.m_pageAbout.m_lnkQQ.m_tip.IsWindowVisible());
                 hl::AdvanceClock(600);
             },
             [](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkQQ;
                 EXPECT_TRUE(lnk.m_tip.IsWindowVisible());
                 char buf[256] = {};
                 TOOLINFOA ti = {};
                 ti.cbSize = sizeof ti;
                 ti.lpszText = buf;
                 ASSERT_TRUE(::SendMessageA(lnk.m_tip.GetSafeHwnd(), TTM_GETCURRENTTOOLA, 0, (LPARAM)&ti));
                 EXPECT_EQ(ti.hwnd, lnk.GetSafeHwnd());
                 EXPECT_EQ(ti.uId, (UINT_PTR)1);
                 EXPECT_EQ(TipText(lnk), "tencent://message/?uin=12345678&Site=www.tintora.example&Menu=yes");
                 // The other labels' tips stay hidden.
                 EXPECT_FALSE(dlg.m_pageAbout.m_lnkSite.m_tip.IsWindowVisible());
             }});
}

// ---- Opening targets ----------------------------------------------------------------------------

TEST_F(AboutTest, ClickingALinkOpensItsTargetAndMarksItVisited) {
    InstallOpener();
    for (const LinkCase& c : kLinks) {
        std::error_code ec;
        fs::remove(Record(), ec);
        hl::Reset();
        RunMain({ShowAbout, [&](CMainDialog& dlg) { ClickWindow((dlg.m_pageAbout.*c.member).GetSafeHwnd()); },
                 [&](CMainDialog& dlg) {
                     EXPECT_EQ(WaitForRecord(Record()), std::vector<std::string>{c.target}) << c.id;
                     CLinkLabel& lnk = dlg.m_pageAbout.*c.member;
                     EXPECT_TRUE(lnk.m_bOpened) << c.id;
                     hl::MovePointer(5, 5);
                 },
                 [&](CMainDialog& dlg) {
                     int others = 0;
                     std::vector<int> n = CountColors(dlg.m_pageAbout.*c.member, {kVisited, kFace}, &others);
                     EXPECT_GT(n[0], 0) << c.id;
                     EXPECT_EQ(others, 0) << c.id;
                     // No message box.
                     EXPECT_EQ(::GetActiveWindow(), dlg.GetSafeHwnd());
                 }});
    }
}

TEST_F(AboutTest, ForumButtonOpensTheForumAndLocalHelpOpensHelpBesideTheProgram) {
    InstallOpener();
    CString helpPath = GetPathBesideExecutable("help.chm");
    const std::string help = (LPCTSTR)helpPath;
    // A help file with every execute bit, full of commands: it is opened, never run.
    const fs::path ran = tmp_.Path() / "ran";
    std::ofstream(help) << "/usr/bin/touch '" << ran.string() << "'\n";
    fs::permissions(help, fs::perms::all);
    HWND box = NULL;
    hl::TakeClock();
    RunMain({ShowAbout, [](CMainDialog& dlg) { ClickWindow(dlg.m_pageAbout.m_btnForum.GetSafeHwnd()); },
             [&](CMainDialog&) {
                 EXPECT_EQ(WaitForRecord(Record()),
                           std::vector<std::string>{"http://www.tintora.example/bbs"});
                 fs::remove(Record());
             },
             [](CMainDialog& dlg) { ClickWindow(dlg.m_pageAbout.m_btnLocalHelp.GetSafeHwnd()); },
             [&](CMainDialog& dlg) {
                 EXPECT_EQ(WaitForRecord(Record()), std::vector<std::string>{help});
                 EXPECT_FALSE(fs::exists(ran));
                 EXPECT_EQ(::GetActiveWindow(), dlg.GetSafeHwnd());
                 fs::remove(Record());
                 // Without the help file the shell says so; the page itself adds nothing.
                 fs::remove(help);
                 // Far enough from the last click that the next is no double-click.
                 hl::AdvanceClock(1000);
             },
             [](CMainDialog& dlg) { ClickWindow(dlg.m_pageAbout.m_btnLocalHelp.GetSafeHwnd()); },
             [&](CMainDialog& dlg) {
                 // This step runs inside the message box's loop.
                 box = ::GetActiveWindow();
                 ASSERT_NE(box, dlg.GetSafeHwnd());
                 hl::SaveWindowScreenshot(box, "about-help-missing.png");
                 EXPECT_EQ(Text(box), "错误");
                 EXPECT_EQ(Text(::GetDlgItem(box, 0xFFFF)),
                           "找不到“" + help + "”。\n请确定文件名是否正确，然后再试一次。");
                 EXPECT_FALSE(fs::exists(Record()));
                 ClickWindow(::GetDlgItem(box, IDOK));
             },
             [&](CMainDialog& dlg) {
                 EXPECT_FALSE(::IsWindow(box));
                 EXPECT_EQ(::GetActiveWindow(), dlg.GetSafeHwnd());
             }});
    EXPECT_NE(box, nullptr);
    EXPECT_FALSE(fs::exists(ran));
    std::error_code ec;
    fs::remove(help, ec);
}

TEST_F(AboutTest, WithoutOpenerOrBrowserAClickBeepsAndReportsTheError) {
    // No default browser, and xdg-open missing or finding no program for the address (its exit
    // status 3): the shell finds no association.
    for (int opener : {-1, 3}) {
        SCOPED_TRACE(opener);
        if (opener > 0) InstallOpener(opener);
        hl::Reset();
        HWND box = NULL;
        RunMain({ShowAbout, [](CMainDialog& dlg) { ClickWindow(dlg.m_pageAbout.m_lnkSite.GetSafeHwnd()); },
                 [&](CMainDialog& dlg) {
                     // This step runs inside the message box's loop.
                     box = ::GetActiveWindow();
                     ASSERT_NE(box, dlg.GetSafeHwnd());
                     EXPECT_EQ(::GetWindow(box, GW_OWNER), dlg.GetSafeHwnd());
                     EXPECT_EQ(Text(box), std::string(AfxGetAppName() ? AfxGetAppName() : ""));
                     EXPECT_EQ(
                         Text(::GetDlgItem(box, 0xFFFF)),
                         "Unable to open hyperlink:\n\nThere is no application associated\nwith the given "
                         "filename extension.");
                     EXPECT_EQ(hl::LastBeep(), (unsigned)MB_ICONEXCLAMATION);
                     EXPECT_FALSE(dlg.m_pageAbout.m_lnkSite.m_bOpened);
                     ClickWindow(::GetDlgItem(box, IDOK));
                 },
                 [&](CMainDialog& dlg) {
                     EXPECT_FALSE(::IsWindow(box));
                     CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                     EXPECT_FALSE(lnk.m_bOpened);
                     hl::MovePointer(Center(lnk.GetSafeHwnd()).x, Center(lnk.GetSafeHwnd()).y);
                 },
                 [](CMainDialog&) { hl::MovePointer(5, 5); },
                 [](CMainDialog& dlg) {
                     CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                     EXPECT_FALSE(lnk.m_bHover);
                     int others = 0;
                     std::vector<int> n = CountColors(lnk, {kNormal, kFace}, &others);
                     EXPECT_GT(n[0], 0);
                     EXPECT_EQ(others, 0);
                 }});
        EXPECT_NE(box, nullptr);
        if (opener > 0) {
            EXPECT_EQ(WaitForRecord(OpenerRecord()), std::vector<std::string>{"http://www.tintora.example"});
        }
    }
}

// A second click on the link while its error box is up, without moving the mouse: the label kept
// no capture through the box, so the click does nothing but bring the box forward; there is one
// box, and Enter closes it.
TEST_F(AboutTest, ASecondClickWhileTheErrorBoxIsUpOpensNoSecondBox) {
    auto boxes = [](HWND owner) {
        int n = 0;
        for (HWND h = ::GetTopWindow(NULL); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (::IsWindowVisible(h) && h != owner && ::GetWindow(h, GW_OWNER)) {
                char cls[16] = "";
                ::GetClassNameA(h, cls, sizeof cls);
                n += std::string(cls) == "#32770";
            }
        return n;
    };
    POINT at{};
    HWND box = NULL;
    int boxesAfterSecondClick = -1;
    RunMain({ShowAbout,
             [&](CMainDialog& dlg) {
                 CLinkLabel& lnk = dlg.m_pageAbout.m_lnkSite;
                 at = Center(lnk.GetSafeHwnd());
                 hl::MovePointer(at.x, at.y);
             },
             [&](CMainDialog&) { hl::Click(at.x, at.y); },
             [&](CMainDialog& dlg) {
                 // Inside the error box's loop.
                 box = ::GetActiveWindow();
                 ASSERT_NE(box, dlg.GetSafeHwnd());
                 EXPECT_EQ(::GetCapture(), nullptr);
                 hl::Click(at.x, at.y);
                 hl::PostIdleStep([&] {
                     boxesAfterSecondClick = boxes(dlg.GetSafeHwnd());
                     EXPECT_EQ(::GetActiveWindow(), box);
                     hl::Tap(VK_RETURN);
                 });
             },
             [&](CMainDialog& dlg) {
                 EXPECT_FALSE(::IsWindow(box));
                 EXPECT_EQ(::GetActiveWindow(), dlg.GetSafeHwnd());
                 EXPECT_EQ(boxes(dlg.GetSafeHwnd()), 0);
             }});
    EXPECT_NE(box, nullptr);
    EXPECT_EQ(boxesAfterSecondClick, 1);
}

TEST_F(AboutTest, WithoutOpenerTheDefaultBrowserGetsTheTargetAsOneArgument) {
    InstallBrowser("BROWSER --new-window %u");
    // Blanks and quotes in a target cannot add arguments or change the program.
    const char* target = "http://www.tintora.example/a b\" --evil \"x\\\" y";
    // Once with no opener, once with one that finds no program for the address.
    for (int opener : {-1, 3}) {
        SCOPED_TRACE(opener);
        if (opener > 0) InstallOpener(opener);
        std::error_code ec;
        fs::remove(Record(), ec);
        hl::Reset();
        RunMain({ShowAbout,
                 [&](CMainDialog& dlg) {
                     dlg.m_pageAbout.m_lnkForum.SetTarget(target);
                     ClickWindow(dlg.m_pageAbout.m_lnkForum.GetSafeHwnd());
                 },
                 [&](CMainDialog& dlg) {
                     EXPECT_EQ(WaitForRecord(Record()), (std::vector<std::string>{"--new-window", target}));
                     EXPECT_TRUE(dlg.m_pageAbout.m_lnkForum.m_bOpened);
                     EXPECT_EQ(::GetActiveWindow(), dlg.GetSafeHwnd());
                 }});
        if (opener > 0) {
            EXPECT_EQ(WaitForRecord(OpenerRecord()), std::vector<std::string>{target});
        }
    }
}

TEST_F(AboutTest, RegisteredBrowserCommandIsReadFromTheDesktopEntry) {
    struct Case {
        const char* exec;
        const char* command;  // with BROWSER for the browser's path
    } const cases[] = {
        {"BROWSER %u", "BROWSER \"%1\""},
        {"BROWSER --new-window %U", "BROWSER --new-window \"%1\""},
        {"BROWSER", "BROWSER \"%1\""},  // no field code: the address goes last
        {"BROWSER %i %u %%", "BROWSER \"%1\" %"},
        {"\"BROWSER\" \"--a b\" %f", "BROWSER \"--a b\" \"%1\""},
    };
    for (const Case& c : cases) {
        InstallBrowser(c.exec);
        std::string want = c.command;
        want.replace(want.find("BROWSER"), 7, (tmp_.Path() / "browser").string());
        HKEY key = NULL;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS)
            << c.exec;
        char buf[260] = {};
        LONG size = sizeof buf;
        EXPECT_EQ(RegQueryValueA(key, NULL, buf, &size), ERROR_SUCCESS);
        EXPECT_STREQ(buf, "htmlfile");
        EXPECT_EQ(size, 9);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        size = sizeof buf;
        EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "HTMLFILE\\shell\\open\\command", buf, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::string(buf), want) << c.exec;
        // Too small a buffer is reported with the size needed.
        char small[4];
        size = sizeof small;
        EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", small, &size), ERROR_MORE_DATA);
        EXPECT_EQ(size, 9);
    }
    // Keys outside the browser's and closed handles.
    HKEY key = NULL;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".txt", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "htmlfile", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // A field code inside a quoted argument is against the Desktop Entry rules (the address would
    // become part of another program's text): such an entry names no browser.
    for (const char* exec : {"/bin/sh -c \"BROWSER %u\"", "BROWSER \"--url=%U\"", "BROWSER \"%f\""}) {
        InstallBrowser(exec);
        EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND)
            << exec;
    }
    // No browser named: no key.
    fs::remove(tmp_.Path() / "config" / "mimeapps.list");
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
}

TEST(LinkLabelCommand, HandlerCommandCutsAtThePlaceholderAndKeepsTheTargetOneArgument) {
    struct Case {
        const char* command;
        const char* target;
        const char* line;  // nullptr: refused
    } const cases[] = {
        // The quoted placeholder is cut at its opening quote: two blanks before the target.
        {"browser \"%1\"", "http://a/", "browser  http://a/"},
        {"browser \"%1\" -x", "http://a/", "browser  http://a/"},
        {"browser %1", "http://a/", "browser  http://a/"},
        // No placeholder: a blank and the target at the end.
        {"browser -new", "http://a/", "browser -new http://a/"},
        // A target with blanks or quotes stays one argument.
        {"browser \"%1\"", "http://a/b c", "browser  \"http://a/b c\""},
        {"browser \"%1\"", "x\" --evil \"y", "browser  \"x\\\" --evil \\\"y\""},
        {"browser \"%1\"", "a\\\" b\\", "browser  \"a\\\\\\\" b\\\\\""},
        // Nothing before the placeholder: the target would be run as the program.
        {"\"%1\"", "/bin/evil", nullptr},
        {"  %1 -x", "/bin/evil", nullptr},
        {"", "/bin/evil", nullptr},
        // A placeholder inside a quoted argument: the target would become shell code.
        {"sh -c \"browser %1\"", "http://a/;evil", nullptr},
        {"sh -c \"browser \"%1\"\"", "http://a/;evil", nullptr},
        {"browser \"--url=%1\"", "http://a/", nullptr},
        // An escaped quote opens nothing.
        {"browser \\\" %1", "http://a/", "browser \\\"  http://a/"},
        // A target that would be read as an option.
        {"browser \"%1\"", "-profile", nullptr},
        {"browser \"%1\"", "--new-instance", nullptr},
    };
    for (const Case& c : cases) {
        CString line;
        BOOL ok = CLinkLabel::MakeHandlerCommand(c.command, c.target, line);
        EXPECT_EQ(ok != FALSE, c.line != nullptr) << c.command << " | " << c.target;
        if (ok && c.line) {
            EXPECT_STREQ((LPCTSTR)line, c.line) << c.command << " | " << c.target;
        }
    }
}

TEST(LinkLabelCommand, OpenErrorTexts) {
    struct Case {
        int code;
        const char* text;
    } const cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred. "},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {1, "Unknown Error (1) occurred."},
        {33, "Unknown Error (33) occurred."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string((LPCTSTR)CLinkLabel::OpenErrorText(c.code)),
                  std::string("Unable to open hyperlink:\n\n") + c.text)
            << c.code;
}

}  // namespace
