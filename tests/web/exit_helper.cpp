// Helper program of the web tests: starts a load in a pane, waits until the fetch program runs,
// writes that program's process id to a file and then, with the pane still loading:
//   exit  returns from main;
//   loop  runs a message loop until WM_QUIT (a signal ends it) and returns its code;
//   lose  loses the display while its message loop runs.
// With "x11" as a fourth argument the pane is on the X display of $DISPLAY, not on the headless one
// (and "loop" then also ends when the X server goes away).
// Usage: web_exit_helper <address> <pid file> [exit|loop|lose] [x11]
#include <oleauto.h>
#include <windows.h>

#include "harness/headless.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The process id of a child of this process, or 0.
pid_t AnyChild() {
    DIR* dir = opendir("/proc");
    pid_t found = 0;
    while (dirent* e = dir ? readdir(dir) : nullptr) {
        pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t paren = stat.rfind(')');
        int ppid = 0;
        char state = 0;
        if (paren != std::string::npos &&
            std::sscanf(stat.c_str() + paren + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid()) {
            found = pid;
            break;
        }
    }
    if (dir) closedir(dir);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) return 2;
    const std::string mode = argc >= 4 ? argv[3] : "exit";
    const bool x11 = argc == 5 && std::string(argv[4]) == "x11";
    if (!x11) w32::headless::Reset();
    HWND pane = CreateWindowExA(0, "{8856F961-340A-11D0-A96B-00C04FD705A2}", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                200, 100, NULL, NULL, NULL, NULL);
    if (!pane) return 3;
    std::string url = argv[1];
    BSTR b = SysAllocStringLen(nullptr, (UINT)url.size());
    for (size_t i = 0; i < url.size(); ++i) b[i] = (WCHAR)(unsigned char)url[i];
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = b;
    W32DISPATCHPARAMS p = {104, DISPATCH_METHOD, &arg, 1, nullptr, E_FAIL};
    SendMessageA(pane, WM_W32_DISPATCH, 0, (LPARAM)&p);
    SysFreeString(b);
    pid_t child = 0;
    for (int waited = 0; waited < 800 && !(child = AnyChild()); ++waited) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        usleep(10000);
    }
    if (!child) return 4;
    // Written whole before the name appears.
    std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream(tmp) << child << std::endl;
    std::rename(tmp.c_str(), argv[2]);
    if (mode == "exit") return 0;  // the pane is still loading
    if (mode == "lose") w32::headless::LoseDisplay();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return int(msg.wParam);
}
