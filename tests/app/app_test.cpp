// The application on the headless display: the main window and its pages, the settings file, the
// RGB mixer, the screen pick and the magnifier. The main window runs modally, as in the program;
// each test drives it with steps that run whenever its loop goes idle.
#include <gtest/gtest-spi.h>

#include "app_fixture.h"

namespace {

// ---- Main window -------------------------------------------------------------------------------

TEST_F(AppTest, StartsWithTheScreenPageInTheFrame) {
    // One step suffices because the checks need no input: it runs at the first idle point, after
    // the window and its pages exist.
    RunMain({[](CMainDialog& dlg) {
        EXPECT_TRUE(dlg.m_pageScreen.IsWindowVisible());
        EXPECT_FALSE(dlg.m_pageTintora.IsWindowVisible());
        EXPECT_FALSE(dlg.m_pageRgb.IsWindowVisible());
        EXPECT_FALSE(dlg.m_pageAbout.IsWindowVisible());
        EXPECT_EQ(CXPTabButton::GetSelectedID(), IDC_TAB_SCREEN);
        EXPECT_FALSE(IsTopmost(dlg.GetSafeHwnd()));
        EXPECT_EQ(Text(dlg.GetSafeHwnd()), "屏幕取色器");

        RECT frame = WindowRect(dlg.m_wndFrame.GetSafeHwnd());
        // Pages are expected inset from the frame by 2 pixels at the left and top and by 4 at the
        // right and bottom; a frame at (10,20)-(310,220) gives (12,22)-(306,216).
        RECT want = {frame.left + 2, frame.top + 2, frame.right - 4, frame.bottom - 4};
        for (CWnd* page : {(CWnd*)&dlg.m_pageTintora, (CWnd*)&dlg.m_pageRgb, (CWnd*)&dlg.m_pageScreen,
                           (CWnd*)&dlg.m_pageAbout}) {
            RECT rc = WindowRect(page->GetSafeHwnd());
            EXPECT_TRUE(EqualRect(&rc, &want))
                << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
            // All four pages, hidden or not, are children of the main window rather than of the
            // frame.
            EXPECT_EQ(::GetParent(page->GetSafeHwnd()), dlg.GetSafeHwnd());
        }
        // The edit boxes of the screen pick page are empty until the first pick.
        EXPECT_EQ(Text(dlg.m_pageScreen.m_editHtml.GetSafeHwnd()), "");
        EXPECT_EQ(Text(dlg.m_pageScreen.m_editRgb.GetSafeHwnd()), "");
    }});
}

TEST_F(AppTest, EachTabShowsExactlyItsPage) {
    // The About tab appears twice in a row, so a click on the tab that is already selected must
    // leave the same single page shown.
    struct Case {
        int tab;
        int page;  // 0 chooser, 1 RGB, 2 screen, 3 About
    } const cases[] = {
        {IDC_TAB_PICKER, 0}, {IDC_TAB_RGB, 1}, {IDC_TAB_ABOUT, 3}, {IDC_TAB_ABOUT, 3}, {IDC_TAB_SCREEN, 2}};
    std::vector<std::function<void(CMainDialog&)>> steps;
    for (const Case& c : cases) {
        // A click and its check are separate steps: the click's input is handled by the modal loop
        // before it next goes idle and runs the check.
        steps.push_back([c](CMainDialog& dlg) { ClickWindow(::GetDlgItem(dlg.GetSafeHwnd(), c.tab)); });
        steps.push_back([c](CMainDialog& dlg) {
            CWnd* pages[] = {&dlg.m_pageTintora, &dlg.m_pageRgb, &dlg.m_pageScreen, &dlg.m_pageAbout};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(pages[i]->IsWindowVisible() != 0, i == c.page) << "tab " << c.tab << " page " << i;
            EXPECT_EQ(CXPTabButton::GetSelectedID(), c.tab);
        });
    }
    RunMain(steps);
}

TEST_F(AppTest, EnterAndEscapeLeaveTheWindowOpen) {
    // Focus on a tab button, an edit box, the check box and a slider of another page.
    std::vector<std::function<HWND(CMainDialog&)>> targets = {
        [](CMainDialog& d) { return d.m_btnScreen.GetSafeHwnd(); },
        [](CMainDialog& d) { return d.m_pageScreen.m_editHtml.GetSafeHwnd(); },
        [](CMainDialog& d) { return d.m_pageScreen.m_chkTopMost.GetSafeHwnd(); },
        [](CMainDialog& d) { return ::GetDlgItem(d.m_pageScreen.GetSafeHwnd(), IDC_START_PICK); },
        [](CMainDialog& d) {
            // The slider sits on a page that is hidden at start; showing that page first lets the
            // slider take the focus.
            d.m_pageRgb.ShowWindow(SW_SHOW);
            return d.m_pageRgb.m_sliderRed.GetSafeHwnd();
        },
    };
    std::vector<std::function<void(CMainDialog&)>> steps;
    for (auto& target : targets) {
        // Enter and Escape are tapped in the same step, so both reach the dialog before the check
        // step runs.
        steps.push_back([target](CMainDialog& dlg) {
            ::SetFocus(target(dlg));
            hl::Tap(VK_RETURN);
            hl::Tap(VK_ESCAPE);
        });
        steps.push_back([](CMainDialog& dlg) {
            ASSERT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
            EXPECT_TRUE(dlg.IsWindowVisible());
            // Nothing was pressed: no pick started, no setting written.
            EXPECT_FALSE(dlg.m_pageScreen.m_dlgMagnifier.IsWindowVisible());
        });
    }
    RunMain(steps);
    // The fixture moved any earlier settings file aside, so a file here could only have been
    // written during the run.
    EXPECT_FALSE(fs::exists(settings_.Path()));
}

TEST_F(AppTest, SystemMenuOpensTheAboutBox) {
    bool sawAbout = false;
    RunMain({[&](CMainDialog& dlg) {
        HMENU menu = ::GetSystemMenu(dlg.GetSafeHwnd(), FALSE);
        ASSERT_NE(menu, nullptr);
        char text[64] = {};
        // A return of 0 would mean the system menu has no item with this command.
        EXPECT_GT(GetMenuStringA(menu, IDM_ABOUTBOX, text, sizeof text, MF_BYCOMMAND), 0);
        EXPECT_STREQ(text, "关于 Tintora(&A)...");
        // The About box runs its own modal loop inside SendMessage, which returns only when the
        // box closes; this step is queued first so that it runs at that loop's idle point and
        // closes the box.
        hl::PostIdleStep([&] {
            HWND about = FindDialog("关于 Tintora");
            ASSERT_NE(about, nullptr);
            sawAbout = true;
            EXPECT_EQ(::GetWindow(about, GW_OWNER), dlg.GetSafeHwnd());
            ClickWindow(::GetDlgItem(about, IDOK));
        });
        dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        // Once SendMessage returns, the box has already been closed and destroyed.
        EXPECT_EQ(FindDialog("关于 Tintora"), nullptr);
        EXPECT_TRUE(dlg.IsWindowVisible());
    }});
    // Without this, a box that never opened would go unnoticed, because the posted step would
    // simply never run.
    EXPECT_TRUE(sawAbout);
}

// A run whose steps leave a message box open that nobody closes fails, and ends: the box's loop
// and then the main window's, with the window gone and no step left to run afterwards.
TEST_F(AppTest, RunMainEndsARunThatNeverEndsAndFailsIt) {
    bool boxReturned = false;
    HWND main = nullptr;
    // The 300 ms deadline keeps the test short; the failure the watchdog reports must contain the
    // quoted text, and no other failure may occur.
    EXPECT_NONFATAL_FAILURE(RunMain({[&](CMainDialog& dlg) {
                                         main = dlg.GetSafeHwnd();
                                         ::MessageBoxA(main, "open", "never closed", MB_OK);
                                         boxReturned = true;
                                     },
                                     [](CMainDialog&) { ADD_FAILURE() << "a step ran after the watchdog"; }},
                                    std::chrono::milliseconds(300)),
                            "the watchdog ended its modal loops");
    // MessageBoxA returned, so the watchdog ended the box's loop and not only the main window's.
    EXPECT_TRUE(boxReturned);
    // The main window no longer exists once RunMain returns.
    EXPECT_FALSE(::IsWindow(main));
    // Pending messages are handled first, so a WM_QUIT that was still on its way is queued before
    // the check below.
    hl::RunUntilIdle();
    MSG m;
    // A WM_QUIT left queued would make the next message loop that fetches it end at once.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the WM_QUIT was left queued";
}

// ---- Settings ----------------------------------------------------------------------------------

TEST_F(AppTest, AlwaysOnTopIsReadAtStart) {
    // Each case is the complete file text; `on` is both the window's topmost state and the box's
    // tick that the file should produce.
    struct Case {
        const char* file;  // nullptr: no file
        bool on;
    } const cases[] = {
        {"[TINTORA]\nAllwaysTop=1\n", true},
        {"[TINTORA]\nAllwaysTop= 1\n", true},
        {"[TINTORA]\nAllwaysTop=\" 1\"\n", true},
        {"[TINTORA]\nAllwaysTop=+1\n", true},
        {"[TINTORA]\nAllwaysTop=7\n", true},
        {"[TINTORA]\nAllwaysTop=-1\n", true},
        {"[tintora]\nallwaystop=1\n", true},
        {"[TINTORA]\nAllwaysTop=0\n", false},
        {"[TINTORA]\nAllwaysTop=abc\n", false},
        {"[TINTORA]\nAllwaysTop=\n", false},
        {"[TINTORA]\nOther=1\n", false},
        {"[OTHER]\nAllwaysTop=1\n", false},
        {nullptr, false},
    };
    // All cases run in one test, each with a fresh main window, and they share the same settings
    // file.
    for (const Case& c : cases) {
        if (c.file)
            settings_.Write(c.file);
        else
            settings_.Clear();
        // The headless state is reset between runs, as SetUp does before the first one.
        hl::Reset();
        RunMain({[&](CMainDialog& dlg) {
            EXPECT_EQ(IsTopmost(dlg.GetSafeHwnd()), c.on) << (c.file ? c.file : "(no file)");
            // The tick and the window's z-order must agree with each other, not only with the
            // file.
            EXPECT_EQ(dlg.m_pageScreen.m_chkTopMost.m_bChecked != 0, c.on) << (c.file ? c.file : "(no file)");
        }});
        // Reading the setting at start must not rewrite the file: its bytes stay the same, and a
        // file that was missing stays missing.
        if (c.file)
            EXPECT_EQ(settings_.Read(), c.file);
        else
            EXPECT_FALSE(fs::exists(settings_.Path()));
    }
}

TEST_F(AppTest, UnreadableSettingsReadAsOffAndStayUndamaged) {
    // A folder in the file's place.
    settings_.Clear();
    // The file's path is a directory here, which cannot be read as a file.
    fs::create_directory(settings_.Path());
    RunMain({[](CMainDialog& dlg) {
        EXPECT_FALSE(IsTopmost(dlg.GetSafeHwnd()));
        EXPECT_FALSE(dlg.m_pageScreen.m_chkTopMost.m_bChecked);
    }});
    // Starting up neither removes nor replaces the directory.
    EXPECT_TRUE(fs::is_directory(settings_.Path()));

    // Binary garbage.
    std::string garbage;
    // The bytes are deterministic and the same on each run: byte i is i * 131 mod 251, so i = 2
    // gives 262 mod 251 = 11.
    for (int i = 0; i < 2000; ++i) garbage.push_back((char)(i * 131 % 251));
    settings_.Write(garbage);
    hl::Reset();
    RunMain({[](CMainDialog& dlg) { EXPECT_FALSE(IsTopmost(dlg.GetSafeHwnd())); }});
    // Even unreadable content stays byte for byte as it was.
    EXPECT_EQ(settings_.Read(), garbage);
}

TEST_F(AppTest, IniFileReadsLongValuesWholeAndThrowsOnFailedWrites) {
    const std::string value(300, 'x');
    // The 300-character value checks that a long value is read in full; "  42abc" checks how an
    // integer is parsed from text with spaces and trailing letters.
    settings_.Write("[TINTORA]\nLong=" + value + "\nNum=  42abc\n");
    CIniFile ini(GetSettingsFilePath());
    EXPECT_EQ(std::string(ini.ReadString("TINTORA", "Long", "d")), value);
    EXPECT_EQ(std::string(ini.ReadString("TINTORA", "None", "d")), "d");
    // Leading spaces are skipped and the letters after the digits are ignored, so 42 is read.
    EXPECT_EQ(ini.ReadInt("TINTORA", "Num", 5), 42);
    EXPECT_EQ(ini.ReadInt("TINTORA", "None", 5), 5);
    // A negative number written through the same object must read back with its sign.
    ini.WriteInt("TINTORA", "Neg", -12);
    EXPECT_EQ(ini.ReadInt("TINTORA", "Neg", 0), -12);

    // The file is now read-only, so the next write is expected to fail.
    chmod(settings_.Path().c_str(), 0444);
    const std::string before = settings_.Read();
    bool thrown = false;
    try {
        // A failed write must throw an MFC exception pointer, which is caught by pointer and freed
        // with Delete.
        ini.WriteInt("TINTORA", "AllwaysTop", 1);
    } catch (CException* e) {
        thrown = e->IsKindOf(RUNTIME_CLASS(CException));
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // The failed write leaves the file exactly as it was.
    EXPECT_EQ(settings_.Read(), before);
}

TEST_F(AppTest, SettingsPathIsBesideTheExecutable) {
    char exe[4096] = {};
    GetModuleFileNameA(NULL, exe, sizeof exe);
    // The path is compared as a filesystem path, so separators and normalization match on both
    // sides.
    EXPECT_EQ(fs::path((LPCTSTR)GetSettingsFilePath()), fs::path(exe).parent_path() / "cset.ini");
}

TEST_F(AppTest, TickingTheBoxWritesTheSettingThenChangesTheZOrder) {
    // No file exists at the start, so the first click creates one that holds only this section and
    // key.
    settings_.Clear();
    RunMain({
        [](CMainDialog& dlg) { ClickWindow(dlg.m_pageScreen.m_chkTopMost.GetSafeHwnd()); },
        [this](CMainDialog& dlg) {
            EXPECT_TRUE(dlg.m_pageScreen.m_chkTopMost.m_bChecked);
            // The file is written as soon as the box is ticked, before the window is checked.
            EXPECT_EQ(settings_.Read(), "[TINTORA]\nAllwaysTop=1\n");
            EXPECT_TRUE(IsTopmost(dlg.GetSafeHwnd()));
            // Elsewhere on the box, so that the two clicks do not make a double-click.
            ClickWindow(dlg.m_pageScreen.m_chkTopMost.GetSafeHwnd(), 20);
        },
        [this](CMainDialog& dlg) {
            EXPECT_FALSE(dlg.m_pageScreen.m_chkTopMost.m_bChecked);
            EXPECT_EQ(settings_.Read(), "[TINTORA]\nAllwaysTop=0\n");
            EXPECT_FALSE(IsTopmost(dlg.GetSafeHwnd()));
        },
    });
}

TEST_F(AppTest, AFailedWriteIsReportedAndChangesNothing) {
    // The comment line checks that a failed write does not rewrite the rest of the file.
    const std::string text = "; mine\n[TINTORA]\nAllwaysTop=0\n";
    settings_.Write(text);
    // The file is read-only, so the write that a tick triggers fails.
    chmod(settings_.Path().c_str(), 0444);
    std::string message;
    RunMain({
        [&](CMainDialog& dlg) {
            // The message box runs its own loop: read it and close it from there.
            hl::PostIdleStep([&] {
                // The error box is active while its loop runs, so its child controls are searched
                // for the line that holds the error text.
                HWND box = GetActiveWindow();
                ASSERT_NE(box, nullptr);
                for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    if (Text(c).find("出错") != std::string::npos) message = Text(c);
                // Enter closes the box; its loop returns, and the click handler finishes before
                // the next main step runs.
                hl::Tap(VK_RETURN);
            });
            ClickWindow(dlg.m_pageScreen.m_chkTopMost.GetSafeHwnd());
        },
        [&](CMainDialog& dlg) {
            // The text stays empty if the box never opened or held no such line.
            EXPECT_EQ(message, "内部应用程序出错。");
            // Box and window agree: neither ticked nor on top.
            EXPECT_FALSE(dlg.m_pageScreen.m_chkTopMost.m_bChecked);
            EXPECT_FALSE(IsTopmost(dlg.GetSafeHwnd()));
            EXPECT_TRUE(dlg.IsWindowVisible());
        },
    });
    // The whole file, comment included, is unchanged.
    EXPECT_EQ(settings_.Read(), text);
}

// ---- RGB mixer ---------------------------------------------------------------------------------

struct Mixed {
    // The texts of the two edit boxes, and the pixel at the centre of the swatch.
    std::string html, rgb;
    COLORREF swatch;
};

// The swatch is sampled at the centre of its client area, away from its outline and frame lines.
Mixed ReadMixer(CMainDialog& dlg) {
    CPropertyPageRGB& page = dlg.m_pageRgb;
    CRect rc;
    page.m_wndSwatch.GetClientRect(&rc);
    return {Text(page.m_editHtml.GetSafeHwnd()), Text(page.m_editRgb.GetSafeHwnd()),
            ClientPixel(page.m_wndSwatch.GetSafeHwnd(), rc.Width() / 2, rc.Height() / 2)};
}

TEST_F(AppTest, RgbMixerFollowsKeysAndDrags) {
    // Each key goes to one slider, and `want` is the colour mixed from all three sliders after
    // that key.
    struct Step {
        int slider;
        UINT key;
        COLORREF want;
    } const keys[] = {
        {IDC_SLIDER_RED, VK_END, RGB(255, 0, 0)},      {IDC_SLIDER_GREEN, VK_RIGHT, RGB(255, 1, 0)},
        {IDC_SLIDER_GREEN, VK_NEXT, RGB(255, 52, 0)},  {IDC_SLIDER_BLUE, VK_END, RGB(255, 52, 255)},
        {IDC_SLIDER_BLUE, VK_LEFT, RGB(255, 52, 254)}, {IDC_SLIDER_RED, VK_HOME, RGB(0, 52, 254)},
    };
    std::vector<std::function<void(CMainDialog&)>> steps;
    // The mixer page is opened with its tab button, so every check below runs on a visible page.
    steps.push_back([](CMainDialog& dlg) { ClickWindow(dlg.m_btnRgb.GetSafeHwnd()); });
    steps.push_back([](CMainDialog& dlg) {
        Mixed m = ReadMixer(dlg);
        EXPECT_EQ(m.html, "#000000");
        EXPECT_EQ(m.rgb, "RGB(0,0,0)");
        EXPECT_EQ(m.swatch, RGB(0, 0, 0));
        // The swatch's grey outline five pixels in and the white sample-frame line at the edge.
        HWND sw = dlg.m_pageRgb.m_wndSwatch.GetSafeHwnd();
        EXPECT_EQ(ClientPixel(sw, 5, 10), RGB(128, 128, 128));
        EXPECT_EQ(ClientPixel(sw, 0, 10), RGB(255, 255, 255));
    });
    for (const Step& s : keys) {
        steps.push_back([s](CMainDialog& dlg) {
            ::SetFocus(::GetDlgItem(dlg.m_pageRgb.GetSafeHwnd(), s.slider));
            hl::Tap(s.key);
        });
        steps.push_back([s](CMainDialog& dlg) {
            Mixed m = ReadMixer(dlg);
            // The expected texts come from the same formatting functions for each colour, so only
            // the slider values are under test here.
            EXPECT_EQ(m.html, std::string(FormatHtmlColor(s.want)));
            EXPECT_EQ(m.rgb, std::string(FormatRgbColor(s.want)));
            EXPECT_EQ(m.swatch, s.want) << m.html;
        });
    }
    // Drag the green thumb to the right: the texts change while the button is still down.
    std::string duringDrag;
    // The pointer is pressed on the centre of the green thumb, taken in slider client coordinates
    // and converted to the screen, and it moves 60 pixels while the button stays down.
    steps.push_back([](CMainDialog& dlg) {
        HWND green = dlg.m_pageRgb.m_sliderGreen.GetSafeHwnd();
        RECT thumb{};
        ::SendMessageA(green, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
        POINT p{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        ClientToScreen(green, &p);
        hl::MovePointer(p.x, p.y);
        hl::Button(1, true);
        hl::MovePointer(p.x + 60, p.y);
    });
    steps.push_back([&](CMainDialog& dlg) {
        // The colour text is recorded while the button is still held down.
        duringDrag = ReadMixer(dlg).html;
        RECT rc = WindowRect(dlg.m_pageRgb.m_sliderGreen.GetSafeHwnd());
        // The button is released past the slider's right end, so the thumb ends at green's highest
        // value.
        hl::MovePointer(rc.right + 50, (rc.top + rc.bottom) / 2);
        hl::Button(1, false);
    });
    steps.push_back([&](CMainDialog& dlg) {
        // The colour before the drag was #0034FE; any other text during the drag shows that the
        // mixer updated while dragging.
        EXPECT_NE(duringDrag, "#0034FE") << "no update while dragging";
        Mixed m = ReadMixer(dlg);
        // Green reaches 255, while red stays 0 and blue stays 254 from the key steps.
        EXPECT_EQ(m.html, "#00FFFE");
        EXPECT_EQ(m.rgb, "RGB(0,255,254)");
        EXPECT_EQ(m.swatch, RGB(0, 255, 254));
    });
    RunMain(steps);
}

// ---- Screen pick and magnifier -----------------------------------------------------------------

// A desktop whose pixel (x, y) is RGB(x % 256, y % 256, (x / 256) * 16 + y / 256): every pixel of
// a 256 x 256 block differs from its neighbours.
std::vector<uint32_t> Gradient(int w, int h) {
    // Desktop pixels pack red into bits 16 to 23 and blue into the low byte, the reverse of a
    // COLORREF; GradientAt returns the same colour as a COLORREF.
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[(size_t)y * w + x] = (uint32_t)((x % 256) << 16 | (y % 256) << 8 | ((x / 256) * 16 + y / 256));
    return px;
}
COLORREF GradientAt(int x, int y) {
    return RGB(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

HWND Magnifier(CMainDialog& dlg) {
    return dlg.m_pageScreen.m_dlgMagnifier.GetSafeHwnd();
}

TEST_F(AppTest, PickTakesTheColourUnderTheCursor) {
    // The desktop matches the 1280 x 1024 size that the expected magnifier position assumes.
    hl::SetDesktop(Gradient(1280, 1024), 1280, 1024);
    RunMain({
        [](CMainDialog& dlg) {
            EXPECT_FALSE(::IsWindowVisible(Magnifier(dlg)));
            ClickWindow(::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK));
        },
        [](CMainDialog& dlg) {
            // The main window is hidden while a pick is running.
            EXPECT_FALSE(dlg.IsWindowVisible());
            HWND mag = Magnifier(dlg);
            EXPECT_TRUE(::IsWindowVisible(mag));
            EXPECT_TRUE(IsTopmost(mag));
            RECT rc = WindowRect(mag);
            // A 130 x 130 magnifier placed 3 pixels in from the top-right corner of the
            // 1280-pixel-wide screen.
            RECT want = {1280 - 133, 3, 1280 - 3, 133};
            EXPECT_TRUE(EqualRect(&rc, &want))
                << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
            hl::MovePointer(300, 400);
            // A Ctrl press and release picks at the pointer's position, without any click.
            hl::GlobalKey(VK_LCONTROL, true);
            hl::GlobalKey(VK_LCONTROL, false);
        },
        [](CMainDialog& dlg) {
            EXPECT_EQ(Text(dlg.m_pageScreen.m_editHtml.GetSafeHwnd()),
                      std::string(FormatHtmlColor(GradientAt(300, 400))));
            EXPECT_EQ(Text(dlg.m_pageScreen.m_editRgb.GetSafeHwnd()),
                      std::string(FormatRgbColor(GradientAt(300, 400))));
            EXPECT_TRUE(dlg.IsWindowVisible());
            // After the pick, the main window comes back on top and in the foreground.
            EXPECT_TRUE(IsTopmost(dlg.GetSafeHwnd()));
            EXPECT_EQ(GetForegroundWindow(), dlg.GetSafeHwnd());
            EXPECT_FALSE(::IsWindowVisible(Magnifier(dlg)));
            // The hook is gone: a further Ctrl press changes nothing.
            hl::MovePointer(10, 20);
            hl::GlobalKey(VK_RCONTROL, true);
            hl::GlobalKey(VK_RCONTROL, false);
        },
        [](CMainDialog& dlg) {
            // The text still holds the first pick, although the pointer moved to (10, 20) and Ctrl
            // was pressed again.
            EXPECT_EQ(Text(dlg.m_pageScreen.m_editHtml.GetSafeHwnd()),
                      std::string(FormatHtmlColor(GradientAt(300, 400))));
        },
    });
}

TEST_F(AppTest, PickOverTheMagnifierReadsItsOwnPicture) {
    hl::SetDesktopColor(RGB(1, 2, 171));
    // With the clock held by the test, no timer tick fires, so the magnifier stays where it first
    // appeared.
    hl::TakeClock();
    RunMain({
        [](CMainDialog& dlg) { ClickWindow(::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK)); },
        [](CMainDialog& dlg) {
            RECT rc = WindowRect(Magnifier(dlg));
            // The magnifier's grey border, one pixel in from its left edge; no tick has moved it.
            hl::MovePointer(rc.left + 1, rc.top + 65);
            hl::GlobalKey(VK_CONTROL, true);
            hl::GlobalKey(VK_CONTROL, false);
        },
        [](CMainDialog& dlg) {
            // The picked colour is the magnifier's border and not the desktop colour, so the pick
            // reads the screen with the magnifier drawn on it.
            EXPECT_EQ(Text(dlg.m_pageScreen.m_editHtml.GetSafeHwnd()), "#808080");
            EXPECT_EQ(Text(dlg.m_pageScreen.m_editRgb.GetSafeHwnd()), "RGB(128,128,128)");
        },
    });
}

// Steps for a pointer move followed by one timer tick: the move is taken in before the tick.
void MoveThenTick(std::vector<std::function<void(CMainDialog&)>>& steps, int x, int y,
                  std::function<void(CMainDialog&)> check) {
    // The move and the tick are separate steps, so the move is handled before the clock is
    // advanced.
    steps.push_back([x, y](CMainDialog&) { hl::MovePointer(x, y); });
    steps.push_back([check](CMainDialog& dlg) {
        // Advancing the held clock by 200 ms makes one timer tick run before the check.
        hl::AdvanceClock(200);
        check(dlg);
    });
}

// Ends a running pick by picking at the current pointer position.
void PressCtrl(CMainDialog&) {
    hl::GlobalKey(VK_LCONTROL, true);
    hl::GlobalKey(VK_LCONTROL, false);
}

void StartPick(CMainDialog& dlg) {
    ClickWindow(::GetDlgItem(dlg.m_pageScreen.GetSafeHwnd(), IDC_START_PICK));
}

TEST_F(AppTest, MagnifierDodgesTheCursorWithinOneTick) {
    hl::TakeClock();
    auto left = [](CMainDialog& dlg) { return WindowRect(Magnifier(dlg)).left; };
    // The steps start a pick, then each move is followed by a tick and a check of the magnifier's
    // position.
    std::vector<std::function<void(CMainDialog&)>> steps = {StartPick};
    // Into the right zone (its left edge is screen width - 133): off to the top-left corner.
    MoveThenTick(steps, 1280 - 133, 132, [&](CMainDialog& dlg) {
        RECT rc = WindowRect(Magnifier(dlg));
        EXPECT_EQ(rc.left, 3);
        EXPECT_EQ(rc.top, 3);
        EXPECT_EQ(rc.right - rc.left, 130);
        EXPECT_TRUE(IsTopmost(Magnifier(dlg)));
    });
    // Just outside the left zone (its right edge, 133, is exclusive): stays.
    MoveThenTick(steps, 133, 50, [&](CMainDialog& dlg) { EXPECT_EQ(left(dlg), 3); });
    // (132, 132) is inside the left zone, so the magnifier goes back to the right.
    MoveThenTick(steps, 132, 132, [&](CMainDialog& dlg) { EXPECT_EQ(left(dlg), 1280 - 133); });
    // Left again, then a pick: the next pick shows it on the right.
    MoveThenTick(steps, 1279, 0, [&](CMainDialog& dlg) { EXPECT_EQ(left(dlg), 3); });
    steps.push_back(PressCtrl);
    steps.push_back([](CMainDialog& dlg) { EXPECT_FALSE(::IsWindowVisible(Magnifier(dlg))); });
    steps.push_back(StartPick);
    steps.push_back([&](CMainDialog& dlg) {
        EXPECT_TRUE(::IsWindowVisible(Magnifier(dlg)));
        // A new pick starts with the magnifier on the right, not where the last pick left it.
        EXPECT_EQ(left(dlg), 1280 - 133);
    });
    // Ends the second pick before the run closes the window.
    steps.push_back(PressCtrl);
    RunMain(steps);
}

TEST_F(AppTest, MagnifierShowsTheSourceTenTimesWithTheCursorOutlined) {
    hl::SetDesktop(Gradient(1280, 1024), 1280, 1024);
    hl::TakeClock();
    // GradientAt(500, 300) is RGB(244,44,17); its inverse is RGB(11,211,238).
    const int cx = 500, cy = 300;
    std::vector<std::function<void(CMainDialog&)>> steps = {StartPick};
    MoveThenTick(steps, cx, cy, [](CMainDialog&) {});
    steps.push_back([&](CMainDialog& dlg) {
        HWND mag = Magnifier(dlg);
        hl::SaveWindowScreenshot(mag, "app-magnifier.png");
        // Each source pixel is a 10 x 10 block; probe block centres away from the frames.
        for (int j = 1; j <= 11; ++j)
            for (int i = 1; i <= 11; ++i)
                EXPECT_EQ(ClientPixel(mag, 10 * i + 4, 10 * j + 4), GradientAt(cx - 6 + i, cy - 6 + j))
                    << i << "," << j;
        // The frame: grey at x = 1, white at x = 2.
        EXPECT_EQ(ClientPixel(mag, 1, 40), RGB(128, 128, 128));
        EXPECT_EQ(ClientPixel(mag, 2, 40), RGB(255, 255, 255));
        // The cursor's block is outlined in inverted colour.
        COLORREF centre = GradientAt(cx, cy);
        COLORREF inverted = RGB(255 - GetRValue(centre), 255 - GetGValue(centre), 255 - GetBValue(centre));
        // (60, 65) and (65, 60) lie on the outline of the cursor's block, and (65, 65) lies inside
        // it.
        EXPECT_EQ(ClientPixel(mag, 60, 65), inverted);
        EXPECT_EQ(ClientPixel(mag, 65, 60), inverted);
        EXPECT_EQ(ClientPixel(mag, 65, 65), centre);
        // A still cursor repaints nothing, even when the screen beneath changes.
        hl::SetDesktopColor(RGB(9, 9, 9));
        hl::AdvanceClock(200);
    });
    steps.push_back([&](CMainDialog& dlg) {
        // Block (2, 2) still shows source pixel (cx - 4, cy - 4) from the old desktop.
        EXPECT_EQ(ClientPixel(Magnifier(dlg), 25, 25), GradientAt(cx - 6 + 2, cy - 6 + 2));
    });
    // One pixel of movement repaints.
    MoveThenTick(steps, cx + 1, cy, [](CMainDialog&) {});
    // After a move of one pixel, the tick repaints from the new, uniform desktop.
    steps.push_back([](CMainDialog& dlg) { EXPECT_EQ(ClientPixel(Magnifier(dlg), 25, 25), RGB(9, 9, 9)); });
    steps.push_back(PressCtrl);
    RunMain(steps);
}

TEST_F(AppTest, MagnifierRepaintsLeakNoGdiObjects) {
    hl::TakeClock();
    DWORD before = 0;
    std::vector<std::function<void(CMainDialog&)>> steps = {StartPick};
    MoveThenTick(steps, 400, 500, [&](CMainDialog&) {});
    // The baseline is taken after the first repaint, so objects created once at the first paint
    // are not counted.
    steps.push_back([&](CMainDialog&) { before = W32GetGdiObjectCount(0); });
    // i % 300 and i % 7 make each move differ from the one before, so every tick repaints.
    for (int i = 1; i <= 1000; ++i) MoveThenTick(steps, 400 + i % 300, 500 + i % 7, [](CMainDialog&) {});
    steps.push_back([&](CMainDialog& dlg) {
        // A thousand repaints leave the count exactly where it was.
        EXPECT_EQ(W32GetGdiObjectCount(0), before);
        EXPECT_TRUE(::IsWindowVisible(Magnifier(dlg)));
    });
    steps.push_back(PressCtrl);
    RunMain(steps);
}

TEST_F(AppTest, ScreenshotsOfThePages) {
    // Each screenshot step comes after the click that shows its page, so the image holds the page
    // the click selected.
    RunMain({
        [](CMainDialog& dlg) { hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "app-page-screen.png"); },
        [](CMainDialog& dlg) { ClickWindow(dlg.m_btnRgb.GetSafeHwnd()); },
        [](CMainDialog& dlg) { hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "app-page-rgb.png"); },
        [](CMainDialog& dlg) { ClickWindow(dlg.m_btnPicker.GetSafeHwnd()); },
        [](CMainDialog& dlg) { hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "app-page-chooser.png"); },
        [](CMainDialog& dlg) { ClickWindow(dlg.m_btnAbout.GetSafeHwnd()); },
        [](CMainDialog& dlg) {
            hl::SaveWindowScreenshot(dlg.GetSafeHwnd(), "app-page-about.png");
            // Every page's items lie inside the page, so inside the frame.
            for (CWnd* page : {(CWnd*)&dlg.m_pageTintora, (CWnd*)&dlg.m_pageRgb, (CWnd*)&dlg.m_pageScreen,
                               (CWnd*)&dlg.m_pageAbout}) {
                RECT pr = WindowRect(page->GetSafeHwnd());
                for (HWND c = ::GetWindow(page->GetSafeHwnd(), GW_CHILD); c;
                     c = ::GetWindow(c, GW_HWNDNEXT)) {
                    // If the union of a page and its child equals the page, the child lies wholly
                    // inside the page.
                    RECT cr = WindowRect(c), u;
                    UnionRect(&u, &pr, &cr);
                    EXPECT_TRUE(EqualRect(&u, &pr)) << "item " << ::GetDlgCtrlID(c) << " leaves its page";
                }
            }
        },
    });
}

}  // namespace
