// The hook library on the headless display: one WM_PICK_KEY per Ctrl press edge, none after
// UninstallHOOK, and the key still reaches the focused window.
#include <windows.h>

#include <gtest/gtest.h>

#include <harness/headless.h>

#include <vector>

#include "grabhook.h"

namespace hl = w32::headless;

namespace {

std::vector<UINT> g_messages;  // WM_PICK_KEY and WM_KEYDOWN (as 0x10000 + key) in arrival order

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PICK_KEY) g_messages.push_back(WM_PICK_KEY);
    if (msg == WM_KEYDOWN) g_messages.push_back(0x10000 + (UINT)wParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class GrabhookTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = "GrabhookTestWindow";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowExA(0, "GrabhookTestWindow", "target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                200, 100, NULL, NULL, NULL, NULL);
        ASSERT_NE(hwnd_, nullptr);
        SetFocus(hwnd_);
        hl::RunUntilIdle();
        g_messages.clear();
    }
    void TearDown() override {
        UninstallHOOK();
        DestroyWindow(hwnd_);
    }
    size_t Picks() const {
        size_t n = 0;
        for (UINT m : g_messages) n += m == WM_PICK_KEY;
        return n;
    }
    HWND hwnd_ = nullptr;
};

TEST_F(GrabhookTest, OnePickPerPressEdgeOfEitherCtrl) {
    ASSERT_TRUE(InstallHOOK(hwnd_));
    struct Step {
        UINT vk;
        bool down;
        size_t picks;  // total after the step
    } const steps[] = {
        {VK_LCONTROL, true, 1},  {VK_LCONTROL, true, 1},  {VK_LCONTROL, true, 1},  // auto-repeat
        {VK_LCONTROL, false, 1}, {VK_LCONTROL, false, 1},                          // a second release
        {VK_RCONTROL, true, 2},  {VK_LCONTROL, true, 3},  {VK_RCONTROL, false, 3}, {VK_LCONTROL, false, 3},
        {VK_CONTROL, true, 4},   {VK_CONTROL, false, 4},  {VK_SHIFT, true, 4},     {'A', true, 4},
        {'A', false, 4},         {VK_SHIFT, false, 4},
    };
    for (const Step& s : steps) {
        hl::GlobalKey(s.vk, s.down);
        hl::RunUntilIdle();
        EXPECT_EQ(Picks(), s.picks) << "vk " << s.vk << (s.down ? " down" : " up");
    }
}

TEST_F(GrabhookTest, NothingArrivesAfterUninstall) {
    ASSERT_TRUE(InstallHOOK(hwnd_));
    EXPECT_TRUE(InstallHOOK(hwnd_));  // twice is harmless
    // Presses seen by the hook but not yet handled are dropped by UninstallHOOK.
    hl::GlobalKey(VK_LCONTROL, true);
    hl::GlobalKey(VK_LCONTROL, false);
    hl::GlobalKey(VK_RCONTROL, true);
    hl::GlobalKey(VK_RCONTROL, false);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, hwnd_, WM_PICK_KEY, WM_PICK_KEY, PM_NOREMOVE));
    EXPECT_TRUE(UninstallHOOK());
    hl::RunUntilIdle();
    EXPECT_EQ(Picks(), 0u);
    EXPECT_FALSE(UninstallHOOK());  // twice is harmless
    hl::GlobalKey(VK_LCONTROL, true);
    hl::GlobalKey(VK_LCONTROL, false);
    hl::RunUntilIdle();
    EXPECT_EQ(Picks(), 0u);

    // Installed again, it reports again from a released state.
    ASSERT_TRUE(InstallHOOK(hwnd_));
    hl::GlobalKey(VK_LCONTROL, true);
    hl::RunUntilIdle();
    EXPECT_EQ(Picks(), 1u);
}

TEST_F(GrabhookTest, TheKeyStillReachesTheFocusedWindow) {
    ASSERT_TRUE(InstallHOOK(hwnd_));
    hl::Key(VK_CONTROL, true);
    hl::Key(VK_CONTROL, false);
    hl::RunUntilIdle();
    EXPECT_EQ(Picks(), 1u);
    bool keyDown = false;
    for (UINT m : g_messages) keyDown |= m == 0x10000 + VK_CONTROL;
    EXPECT_TRUE(keyDown) << "the Ctrl key did not reach the window in front";
}

}  // namespace
