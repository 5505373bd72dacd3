// A program on the platform's API for the tests that end a process: it opens a captioned window,
// says "ready" on stdout and runs an ordinary message loop.
#include <windows.h>

#include <cstdio>

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Probe";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "Probe", "probe", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 50, 50, 200,
                                120, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return 4;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    std::printf("ready\n");
    std::fflush(stdout);
    SetTimer(hwnd, 1, 20000, nullptr);  // a safety end for a test that goes wrong
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER) break;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
