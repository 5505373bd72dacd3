// Back buffers of top-level windows: a window of any size costs at most a buffer the size of the
// screen, keeps its own logical size, and shows what it paints.
#include <gtest/gtest.h>
#include <windows.h>

#include "harness/headless.h"
#include "user/user_internal.h"

namespace hl = w32::headless;

namespace {

LRESULT CALLBACK RedProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &ps.rcPaint, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, m, wp, lp);
}

SIZE BufferSize(HWND h) {
    w32::user::Wnd* w = w32::user::FindRaw(h);
    if (!w || !w->buffer) return SIZE{-1, -1};
    return SIZE{w->buffer->width, w->buffer->height};
}

TEST(WindowBuffers, HugeWindowsGetScreenSizedBuffersAndKeepTheirSize) {
    hl::Reset(640, 480);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RedProc;
    wc.lpszClassName = "BufferTestRed";
    RegisterClassA(&wc);
    struct Case {
        int x, y, cx, cy;
    } cases[] = {{10, 20, 300, 200}, {0, 0, 4000, 3000}, {-50, -50, 32000, 32000}};
    for (const Case& c : cases) {
        HWND h = CreateWindowExA(0, "BufferTestRed", "", WS_POPUP | WS_VISIBLE, c.x, c.y, c.cx, c.cy, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(h, nullptr) << c.cx;
        hl::RunUntilIdle();
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.right - r.left, c.cx);
        EXPECT_EQ(r.bottom - r.top, c.cy);
        SIZE b = BufferSize(h);
        // (Stops here without the limit, before a case that would need gigabytes.)
        ASSERT_EQ(b.cx, std::min(c.cx, 640)) << c.cx;
        ASSERT_EQ(b.cy, std::min(c.cy, 480)) << c.cy;
        EXPECT_EQ(hl::ScreenPixel(std::max(c.x, 0) + 5, std::max(c.y, 0) + 5), RGB(255, 0, 0));
        EXPECT_EQ(hl::WindowPixel(h, 5, 5), RGB(255, 0, 0));

        // Grown from outside (as a window manager or another client would) to the largest size
        // a window can have, and back.
        SetWindowPos(h, nullptr, 0, 0, 32767, 32767, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        hl::RunUntilIdle();
        b = BufferSize(h);
        EXPECT_EQ(b.cx, 640);
        EXPECT_EQ(b.cy, 480);
        GetWindowRect(h, &r);
        EXPECT_EQ(r.right - r.left, 32767);
        SetWindowPos(h, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        hl::RunUntilIdle();
        b = BufferSize(h);
        EXPECT_EQ(b.cx, 200);
        EXPECT_EQ(b.cy, 100);
        EXPECT_EQ(hl::WindowPixel(h, 199, 99), RGB(255, 0, 0));
        DestroyWindow(h);
    }
}

}  // namespace
