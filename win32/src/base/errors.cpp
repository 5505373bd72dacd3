// Per-thread last error, tick count and sleep.
#include <windows.h>

#include <chrono>
#include <thread>

namespace {
// Keeps the last error per thread, so one thread's SetLastError never shows in another's
// GetLastError. The tick count is the steady clock's milliseconds cut to 32 bits, so it wraps
// after about 49.7 days.
thread_local DWORD g_lastError = 0;
}

DWORD WINAPI GetLastError() {
    return g_lastError;
}
void WINAPI SetLastError(DWORD e) {
    g_lastError = e;
}

DWORD WINAPI GetTickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WINAPI Sleep(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long half = (denominator < 0 ? -denominator : denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    // Rounds half away from zero: half the divisor's magnitude is added before dividing. MulDiv(5,
    // 1, 2) gives (5 + 1) / 2 = 3, and MulDiv(-5, 1, 2) gives -3.
    long long magnitude = (product < 0 ? -product : product) + half;
    long long result = magnitude / (denominator < 0 ? -static_cast<long long>(denominator) : denominator);
    if (negative) result = -result;
    // A result outside int range also gives -1, the same as a zero divisor.
    if (result > 2147483647LL || result < -2147483647LL - 1) return -1;
    return static_cast<int>(result);
}
