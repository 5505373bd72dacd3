// Test control of the headless display: a virtual screen with a desktop picture set by the test,
// the top-level windows composed over it in z-order, injected input that enters through the same
// path as X11 events, and a clock the test can take over.
//
// Typical use:
//   w32::headless::Reset();                  // a fresh 1280 x 1024 screen, real-time clock
//   w32::headless::SetDesktopColor(RGB(1, 2, 171));
//   w32::headless::TakeClock();              // timers now fire only on AdvanceClock
//   w32::headless::PostIdleStep([&] { w32::headless::Tap(VK_RETURN); });  // drives a modal loop
//   DialogBoxParamA(...);
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace w32::headless {

// Installs a fresh headless backend of the given size as the process-wide display, destroying
// every window, timer, hook and queued message of the previous one.
void Reset(int width = 1280, int height = 1024);

// The desktop picture under all windows: 0x00RRGGBB pixels, width * height of them, or one colour.
void SetDesktop(const std::vector<uint32_t>& rgbPixels, int width, int height);
void SetDesktopColor(COLORREF color);

// Input, delivered through the backend's event queue (processed by the next message pump).
void MovePointer(int x, int y);
void Button(int button, bool down);        // 1 left, 2 middle, 3 right, at the current pointer position
void Click(int x, int y, int button = 1);  // move, press, release
void DoubleClick(int x, int y);
void Wheel(int delta);  // at the current pointer position; WHEEL_DELTA (120) per notch, forward positive
void Key(UINT vk, bool down);                    // a key event for the window with the keyboard focus
void Tap(UINT vk);                               // press and release
void KeyChord(std::initializer_list<UINT> vks);  // presses in order, releases in reverse
void Type(const std::string& utf8);              // WM_CHAR text, as an input method would deliver it
// A key pressed while another program has the focus: seen only by low-level keyboard hooks.
void GlobalKey(UINT vk, bool down);
// The window manager gives the keyboard focus to another program (the program's window gets a
// focus-out), and later back to the top-level `top` (a focus-in, then the keyboard as it is by
// then). KeyboardBack alone is the end of another program's grab of the keyboard, as when a window
// manager's shortcut ends, with the focus where it was. Keys pressed meanwhile: GlobalKey.
void FocusAway();
void FocusBack(HWND top);
void KeyboardBack();

// Clock: real time until TakeClock; then time moves only through AdvanceClock, which also runs
// the timers that fall due (each in its own pump).
void TakeClock();
void AdvanceClock(unsigned ms);
uint64_t Now();

// Pumps the calling thread's messages until nothing is left to do: no input, no posted message,
// no paint and no due timer.
void RunUntilIdle();
// Runs `step` the next time a message loop (the main one or a nested modal one) goes idle. Steps
// run one per idle point, in the order posted.
void PostIdleStep(std::function<void()> step);

// The composed virtual screen.
COLORREF ScreenPixel(int x, int y);
std::vector<uint32_t> ScreenPixels(RECT r);  // 0x00RRGGBB
// PNG screenshots (of the whole screen or one window, non-client area included); relative paths go
// under $TINTORA_SCREENSHOTS (build/screenshots). Returns the path written, or "" on failure.
std::string SaveScreenshot(const std::string& name);
std::string SaveWindowScreenshot(HWND hwnd, const std::string& name);

// What the backend was asked to do, for assertions: the clipboard, the last beep, the cursor.
std::string ClipboardText(bool primary = false);
void SetClipboardText(const std::string& utf8, bool primary = false);
unsigned LastBeep();

}  // namespace w32::headless

namespace w32::headless {

// Pumps messages (and idle steps; with a taken clock, the clock jumps to the next timer) until
// `done` returns true; false when it has not after `timeoutMs` of real time. The watchdog for
// every wait in a test.
bool RunUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000);
// A pixel of a window's client area as last painted into its top-level's back buffer
// (CLR_INVALID outside it), whether or not the window is visible on the screen.
COLORREF WindowPixel(HWND hwnd, int x, int y);
// The display goes away, as when the X server dies: the next pump ends the program.
void LoseDisplay();

}  // namespace w32::headless
