// The test harness over the headless driver: a fresh display per test, injected input, the
// clock, pumps with a watchdog, and what a test reads back (screen and window pixels,
// screenshots, the clipboard). Injected input enters the driver's event queue, so everything
// above the display seam runs the same code as on X11.
#include "harness/headless.h"

#include "backend/headless/headless_backend.h"
#include "gdi/surface_dc.h"
#include "user/user_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace w32 {
namespace {

// Returns the installed headless backend. When no backend is installed, or the installed one is
// another kind, it first calls Reset with the header's default size, so any helper below can be a
// test's first call.
HeadlessBackend& H() {
    if (HasBackend())
        if (auto* h = dynamic_cast<HeadlessBackend*>(&GetBackend())) return *h;
    headless::Reset();
    return dynamic_cast<HeadlessBackend&>(GetBackend());
}

// Packs a COLORREF, which keeps red in its low byte, into the 0x00RRGGBB layout the backend
// stores. For example, RGB(1, 2, 171) becomes 0x000102AB.
uint32_t ToPixel(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
// The inverse of ToPixel. The top byte of the pixel is dropped.
COLORREF ToColor(uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Pumps until PumpOne reports nothing left. The cap of a million stops a message that keeps
// re-posting itself from hanging the test. Presents are flushed last, so the screen shows
// everything painted by the pumped messages.
void PumpAll() {
    for (int guard = 0; guard < 1000000; ++guard)
        if (!user::PumpOne()) break;
    user::FlushPresents();
}

// Adds ".png" only when the name has no extension. A relative name goes under the directory from
// the environment, or under build/screenshots when that is unset or empty, so "dlg" becomes
// "build/screenshots/dlg.png". A directory-creation error is swallowed; it shows up later as
// SavePng failing.
std::string ScreenshotPath(std::string name) {
    namespace fs = std::filesystem;
    if (fs::path(name).extension().empty()) name += ".png";
    fs::path p(name);
    if (p.is_relative()) {
        const char* dir = std::getenv("TINTORA_SCREENSHOTS");
        p = fs::path(dir && *dir ? dir : "build/screenshots") / p;
    }
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    return p.string();
}

}  // namespace

}  // namespace w32

namespace w32::headless {

// The old session is torn down while its backend is still installed, before the new backend
// replaces it.
void Reset(int width, int height) {
    if (HasBackend()) user::ResetSession();
    SetBackend(CreateHeadlessBackend(width, height));
}

void SetDesktop(const std::vector<uint32_t>& px, int w, int h) {
    H().SetDesktop(px, w, h);
}
void SetDesktopColor(COLORREF c) {
    H().FillDesktop(ToPixel(c));
}

// The event's coordinates are read back from the backend rather than copied from x and y, so the
// event carries whatever position the backend now holds.
void MovePointer(int x, int y) {
    auto& b = H();
    b.PlacePointer(x, y);
    Event e;
    e.type = EventType::PointerMove;
    b.GetCursorPos(e.x, e.y);
    b.Push(e);
}

// The physical button state is set before the event is queued, so key-state queries made while the
// event is handled already see it. Button 3 maps to right, 2 to middle, and anything else to left.
void Button(int button, bool down) {
    auto& b = H();
    b.SetPhysicalKey(button == 3 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON, down);
    Event e;
    e.type = down ? EventType::ButtonDown : EventType::ButtonUp;
    b.GetCursorPos(e.x, e.y);
    e.button = button;
    b.Push(e);
}

void Click(int x, int y, int button) {
    MovePointer(x, y);
    Button(button, true);
    Button(button, false);
}

void Wheel(int delta) {
    auto& b = H();
    Event e;
    e.type = EventType::Wheel;
    b.GetCursorPos(e.x, e.y);
    e.delta = delta;
    b.Push(e);
}

void DoubleClick(int x, int y) {
    Click(x, y);
    Click(x, y);
}

// The physical key state changes even when no one listens for global keys. Only the event is
// dropped in that case.
void GlobalKey(UINT vk, bool down) {
    auto& b = H();
    b.SetPhysicalKey(vk, down);
    if (!b.GlobalKeysOn()) return;  // nobody listens to keys of other programs
    Event e;
    e.type = down ? EventType::GlobalKeyDown : EventType::GlobalKeyUp;
    e.vk = vk;
    b.Push(e);
}

// The hook's copy is queued before the focused window's event, so a low-level hook sees the key
// first. The generic code (VK_CONTROL, not VK_LCONTROL) is then marked as physically down.
void Key(UINT vk, bool down) {
    // A low-level hook sees the modifiers with their left/right codes, as on a real keyboard.
    UINT global = vk == VK_CONTROL ? VK_LCONTROL : vk == VK_SHIFT ? VK_LSHIFT : vk == VK_MENU ? VK_LMENU : vk;
    GlobalKey(global, down);
    H().SetPhysicalKey(vk, down);
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.vk = vk;
    H().Push(e);
}

void Tap(UINT vk) {
    Key(vk, true);
    Key(vk, false);
}

// For example, {VK_CONTROL, 'C'} gives Ctrl down, C down, C up, Ctrl up.
void KeyChord(std::initializer_list<UINT> vks) {
    for (UINT vk : vks) Key(vk, true);
    for (auto it = std::rbegin(vks); it != std::rend(vks); ++it) Key(*it, false);
}

// Does nothing when no top-level has the focus. The focus-out names the window that had the focus,
// read before the focus is cleared.
void FocusAway() {
    auto& b = H();
    if (!b.FocusedTopLevel()) return;
    Event e;
    e.type = EventType::FocusOut;
    e.window = b.FocusedTopLevel();
    b.SetFocusedTopLevel(0);
    b.Push(e);
}

// Sends the keyboard as the backend holds it now, so keys changed through GlobalKey while the
// program was away are included.
void KeyboardBack() {
    auto& b = H();
    Event e;
    e.type = EventType::KeyboardState;
    e.window = b.FocusedTopLevel();
    b.QueryKeyboard(e.keyboard);
    b.Push(e);
}

// Focus-in comes before the keyboard state, so the window already has the focus when the keyboard
// snapshot arrives.
void FocusBack(HWND top) {
    auto& b = H();
    Event e;
    e.type = EventType::FocusIn;
    e.window = reinterpret_cast<uintptr_t>(top);
    b.SetFocusedTopLevel(e.window);
    b.Push(e);
    KeyboardBack();
}

// Queues text only. No key state changes.
void Type(const std::string& utf8) {
    Event e;
    e.type = EventType::Char;
    e.text = utf8;
    H().Push(e);
}

void TakeClock() {
    H().TakeClock();
}

// The target is fixed before any pumping. The clock then jumps to each timer due at or before the
// target, with a pump after each jump. Example: now 1000, ms 250, a timer every 100 ms due at
// 1100: the clock is set to 1100, pump, set to 1200, pump; the next due time, 1300, is past 1250,
// so the clock ends at 1250. A timer already due gets a pump without a clock change.
void AdvanceClock(unsigned ms) {
    auto& b = H();
    b.TakeClock();
    uint64_t target = b.NowMs() + ms;
    PumpAll();
    for (int guard = 0; guard < 1000000; ++guard) {
        uint64_t next = user::NextTimerDue();
        if (next > target) break;
        if (next > b.NowMs()) b.SetNow(next);
        PumpAll();
    }
    b.SetNow(target);
    PumpAll();
}

uint64_t Now() {
    return H().NowMs();
}

// Each round does one step in a fixed order: a message first, then a flush of presents, then one
// idle step. An idle step can queue new messages, so the loop starts again after each one. A taken
// clock is never moved here.
void RunUntilIdle() {
    auto& b = H();
    for (int guard = 0; guard < 1000000; ++guard) {
        if (user::PumpOne()) continue;
        user::FlushPresents();
        if (b.RunIdleStep()) continue;
        return;
    }
    std::fprintf(stderr, "headless: RunUntilIdle gave up: the loop never went idle\n");
}

void PostIdleStep(std::function<void()> step) {
    H().PostIdle(std::move(step));
}

// The timeout counts real steady-clock time even when the virtual clock is taken. The condition is
// checked again after the idle work, before any clock jump or wait. The wait is at most 10 ms and
// never longer than the time left: with 4995 of 5000 ms gone, it waits 5 ms.
bool RunUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    auto& b = H();
    uint64_t start = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    for (;;) {
        if (done()) return true;
        uint64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
        if (now - start >= timeoutMs) return false;
        if (user::PumpOne()) continue;
        user::FlushPresents();
        if (b.RunIdleStep()) continue;
        if (done()) return true;
        if (b.ClockTaken()) {
            // Let the virtual clock move to the next timer, if any.
            uint64_t next = user::NextTimerDue();
            // A value of UINT64_MAX means no timer is pending, so the loop falls through to a real
            // wait.
            if (next != UINT64_MAX) {
                if (next > b.NowMs()) b.SetNow(next);
                continue;
            }
        }
        b.Wait(int(std::min<uint64_t>(10, timeoutMs - (now - start))));
    }
}

// The flush makes the composed screen include the latest painting.
COLORREF ScreenPixel(int x, int y) {
    user::FlushPresents();
    return ToColor(H().Pixel(x, y));
}

// Pixels come out row by row, (right - left) per row. An empty or inverted rectangle gives an
// empty vector.
std::vector<uint32_t> ScreenPixels(RECT r) {
    user::FlushPresents();
    auto& b = H();
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(b.Pixel(x, y));
    return out;
}

std::string SaveScreenshot(const std::string& name) {
    user::FlushPresents();
    auto& b = H();
    int w = b.ScreenWidth(), h = b.ScreenHeight();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    b.ReadScreen(IRect{0, 0, w, h}, px.data());
    std::string path = ScreenshotPath(name);
    return gdi::SavePng(Surface{px.data(), w, h, w}, path) ? path : "";
}

// Copies the whole window rectangle, non-client area included, out of the top-level's back buffer
// from the window's origin in it. Pixels outside the buffer stay 0. A negative size allocates
// nothing and the loops do not run. An unknown handle, or a top-level without a buffer, gives "".
std::string SaveWindowScreenshot(HWND hwnd, const std::string& name) {
    user::FlushPresents();
    user::Wnd* w = user::FindRaw(hwnd);
    if (!w) return "";
    user::Wnd* top = user::TopLevelOf(w);
    if (!top->buffer) return "";
    POINT o = user::WindowOriginInTop(w);
    int ww = w->window.right - w->window.left, wh = w->window.bottom - w->window.top;
    std::vector<uint32_t> px(size_t(std::max(ww, 0)) * size_t(std::max(wh, 0)), 0);
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            int sx = o.x + x, sy = o.y + y;
            if (sx >= 0 && sy >= 0 && sx < top->buffer->width && sy < top->buffer->height)
                px[size_t(y) * ww + x] = top->buffer->pixels[size_t(sy) * top->buffer->width + sx];
        }
    std::string path = ScreenshotPath(name);
    return gdi::SavePng(Surface{px.data(), ww, wh, ww}, path) ? path : "";
}

// Coordinates are relative to the client origin. Nothing is flushed here: the value is read
// straight from the back buffer. The bounds check is made against the top-level's buffer.
COLORREF WindowPixel(HWND hwnd, int x, int y) {
    user::Wnd* w = user::FindRaw(hwnd);
    if (!w) return CLR_INVALID;
    user::Wnd* top = user::TopLevelOf(w);
    if (!top->buffer) return CLR_INVALID;
    POINT o = user::ClientOriginInTop(w);
    int sx = o.x + x, sy = o.y + y;
    if (sx < 0 || sy < 0 || sx >= top->buffer->width || sy >= top->buffer->height) return CLR_INVALID;
    return ToColor(top->buffer->pixels[size_t(sy) * top->buffer->width + sx]);
}

std::string ClipboardText(bool primary) {
    std::string t;
    H().GetClipboardText(t, primary);
    return t;
}

void SetClipboardText(const std::string& utf8, bool primary) {
    H().SetClipboardText(utf8, primary);
}

unsigned LastBeep() {
    return H().LastBeep();
}

// Only queues the event. The effect comes with the next pump.
void LoseDisplay() {
    Event e;
    e.type = EventType::DisplayLost;
    H().Push(e);
}

}  // namespace w32::headless
