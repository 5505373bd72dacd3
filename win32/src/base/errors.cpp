// Per-thread last error, tick count and sleep.
#include <windows.h>

#include <chrono>
#include <thread>

namespace {
thread_local DWORD g_lastError = 0;
}

DWORD WINAPI GetLastError() { return g_lastError; }
void WINAPI SetLastError(DWORD e) { g_lastError = e; }

DWORD WINAPI GetTickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WINAPI Sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
