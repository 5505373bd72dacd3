// The headless display: a virtual screen that composes a desktop picture and the presented
// images of the top-level windows in stacking order, an input queue fed by the test, and a
// clock that follows real time until a test takes it.
//
// Injected input is queued as backend events, exactly as the X11 driver queues what the server
// sends, so everything above the seam runs the same code. Idle steps run from Wait(): a message
// loop waits only when it has nothing to do, which is exactly "the loop went idle", whether it
// is the main loop or a nested modal one.
#include "backend/headless/headless_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace w32 {
namespace {

// Milliseconds of the steady clock, so the time never runs backward while the clock is not taken;
// TakeClock also seeds the virtual time from it.
uint64_t RealMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One top-level as the virtual screen composes it. The picture is iw x ih, which follows the
// rectangle clamped to the screen, or the size of the surface last presented, and so can differ
// from rect.
struct Win {
    IRect rect;
    bool visible = false;
    bool topmost = false;
    WindowKind kind = WindowKind::Normal;
    std::string title;
    std::vector<uint32_t> image;  // rect-sized
    int iw = 0, ih = 0;
    std::vector<IRect> shape;
    bool shaped = false;
};

class HeadlessDriver final : public HeadlessBackend {
public:
    // The desktop starts filled with one colour until a test calls SetDesktop or FillDesktop.
    HeadlessDriver(int w, int h) : width_(w), height_(h), desktop_(size_t(w) * size_t(h), 0x3A6EA5) {}

    const char* Name() const override { return "headless"; }
    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }
    IRect VirtualScreen() override { return IRect{0, 0, width_, height_}; }
    int BitsPerPixel() override { return 32; }

    bool ReadScreen(const IRect& r, uint32_t* out) override {
        int w = r.right - r.left, h = r.bottom - r.top;
        // An empty rectangle writes nothing: zero width or height returns true, an inverted one
        // false. For example {10,10,5,20} has w = -5, so the result is false.
        if (w <= 0 || h <= 0 || !out) return w >= 0 && h >= 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = Pixel(r.left + x, r.top + y);
        return true;
    }

    bool CreateTopLevel(const TopLevelParams& p) override {
        // operator[] reuses an existing entry, so a repeated id does not fail and keeps its
        // visibility, shape and picture. A new window stays hidden and out of stack_ until
        // ShowTopLevel.
        Win& w = wins_[p.id];
        w.rect = p.rect;
        w.kind = p.kind;
        w.topmost = p.topmost;
        w.title = p.title;
        Resize(w);
        return true;
    }
    void DestroyTopLevel(uintptr_t id) override {
        wins_.erase(id);
        stack_.erase(std::remove(stack_.begin(), stack_.end(), id), stack_.end());
    }
    void ShowTopLevel(uintptr_t id, bool show) override {
        if (auto* w = Get(id)) w->visible = show;
        // A newly shown window goes to the front of stack_, which is the top. Hiding leaves the id
        // in place, so a window shown again keeps its stacking position.
        if (show && std::find(stack_.begin(), stack_.end(), id) == stack_.end())
            stack_.insert(stack_.begin(), id);
    }
    void MoveTopLevel(uintptr_t id, const IRect& r) override {
        if (auto* w = Get(id)) {
            w->rect = r;
            Resize(*w);
        }
    }
    void SetTitle(uintptr_t id, const std::string& t) override {
        if (auto* w = Get(id)) w->title = t;
    }
    void SetIcons(uintptr_t, const std::vector<IconImage>& icons) override { iconCount_ = icons.size(); }
    void SetTopmost(uintptr_t id, bool t) override {
        if (auto* w = Get(id)) w->topmost = t;
    }
    // The order is replaced as a whole. A visible window left out of `order` is not drawn until
    // ShowTopLevel puts it back on top.
    void Restack(const std::vector<uintptr_t>& order) override { stack_ = order; }
    void SetShape(uintptr_t id, const std::vector<IRect>& rects) override {
        if (auto* w = Get(id)) {
            w->shape = rects;
            w->shaped = !rects.empty();
        }
    }
    // Only hides the window and records the id. No Iconified event is queued.
    void Iconify(uintptr_t id) override {
        if (auto* w = Get(id)) w->visible = false;
        iconified_ = id;
    }
    // Sets the focus at once, without queuing FocusIn.
    void Activate(uintptr_t id) override { focus_ = id; }
    bool BeginMoveDrag(uintptr_t, int, int) override { return false; }  // no window manager here
    void Present(uintptr_t id, const Surface& s, const IRect& d) override {
        Win* w = Get(id);
        if (!w || !s.pixels) return;
        // After a size change the whole surface is copied whatever `dirty` says, so the stored
        // picture is never partly stale.
        if (w->iw != s.width || w->ih != s.height) {
            w->iw = s.width;
            w->ih = s.height;
            w->image.assign(size_t(s.width) * size_t(s.height), 0);
            for (int y = 0; y < s.height; ++y)
                std::copy_n(s.pixels + size_t(y) * s.stride, s.width, w->image.data() + size_t(y) * s.width);
            return;
        }
        // The dirty rectangle is clipped to the surface. With rect 300x200 and dirty
        // {10,10,50,40}, rows 10 to 39 and columns 10 to 49 are copied. An inverted rectangle
        // copies nothing through max(0, r - l).
        int l = std::max(0, d.left), t = std::max(0, d.top), r = std::min(s.width, d.right),
            b = std::min(s.height, d.bottom);
        for (int y = t; y < b; ++y)
            std::copy_n(s.pixels + size_t(y) * s.stride + l, std::max(0, r - l),
                        w->image.data() + size_t(y) * w->iw + l);
    }

    void SetCursor(uintptr_t, const CursorImage* c) override {
        cursorShape_ = c ? c->shape : StdCursor::None;
    }
    bool GetCursorPos(int& x, int& y) override {
        x = px_;
        y = py_;
        return true;
    }
    void SetCursorPos(int x, int y) override {
        // Clamped like PlacePointer, so x = 5000 on a 1280-wide screen gives 1279. Unlike
        // PlacePointer, it also queues a PointerMove, as a real warp makes motion.
        px_ = std::clamp(x, 0, width_ - 1);
        py_ = std::clamp(y, 0, height_ - 1);
        Event e;
        e.type = EventType::PointerMove;
        e.x = px_;
        e.y = py_;
        Push(e);
    }
    void GrabPointer(uintptr_t id, bool grab) override { grab_ = grab ? id : 0; }

    void SetClipboardText(const std::string& t, bool primary) override {
        (primary ? primary_ : clipboard_) = t;
    }
    bool GetClipboardText(std::string& t, bool primary) override {
        const std::string& s = primary ? primary_ : clipboard_;
        // An empty text cannot be told from no text: both return false.
        if (s.empty()) return false;
        t = s;
        return true;
    }
    bool EnableGlobalKeys(bool e) override {
        globalKeys_ = e;
        // Always succeeds. Tests read the state back through GlobalKeysOn.
        return true;
    }
    bool QueryKeyboard(KeyboardSnapshot& out) override {
        // Takes the same lock as SetPhysicalKey, so a snapshot never shows a key change half made.
        std::lock_guard<std::mutex> lock(mutex_);
        out = keyboard_;
        return true;
    }
    void Beep(unsigned type) override {
        lastBeep_ = type;
        ++beeps_;
    }

    bool PollEvent(Event& e) override {
        // Events come out in the order pushed. The lock is needed because Push may run on another
        // thread.
        std::lock_guard<std::mutex> lock(mutex_);
        if (events_.empty()) return false;
        e = std::move(events_.front());
        events_.pop_front();
        return true;
    }
    void Wait(int timeoutMs) override {
        // An idle step runs in place of the wait, and Wait returns at once so the loop polls
        // again. idle_ is used without the lock.
        if (!idle_.empty()) {
            auto step = std::move(idle_.front());
            idle_.pop_front();
            step();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        auto ready = [&] { return woken_ || !events_.empty(); };
        // Once the clock is taken, only a zero timeout returns at once. Any other timeout blocks
        // until an event or a Wake, since timers cannot come due by waiting.
        if (clockTaken_) {
            // Virtual time does not pass by itself: only another thread can bring work now.
            if (timeoutMs != 0) cv_.wait(lock, ready);
        } else if (timeoutMs < 0) {
            cv_.wait(lock, ready);
        } else {
            cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        }
        // Cleared so that one Wake releases only one Wait. With a taken clock and timeout 0, it is
        // cleared without waiting.
        woken_ = false;
    }
    void Wake() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            woken_ = true;
        }
        cv_.notify_all();
    }
    // Both values are atomic because posting threads call this through Push.
    uint64_t NowMs() override { return clockTaken_ ? virtualNow_.load() : RealMs(); }

    // --- Test control.
    void Push(Event e) override {
        // The caller's timeMs is always overwritten. After SetNow(5000), a pushed event carries
        // 5000.
        e.timeMs = NowMs();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(e));
        }
        cv_.notify_all();
    }
    uint32_t Pixel(int x, int y) override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        // Walks from the top. The first visible window containing the point wins, and the desktop
        // shows only where none does.
        for (uintptr_t id : stack_) {
            Win* w = Get(id);
            if (!w || !w->visible) continue;
            if (x < w->rect.left || y < w->rect.top || x >= w->rect.right || y >= w->rect.bottom) continue;
            int lx = x - w->rect.left, ly = y - w->rect.top;
            if (w->shaped) {
                bool in = false;
                for (const IRect& r : w->shape)
                    if (lx >= r.left && lx < r.right && ly >= r.top && ly < r.bottom) in = true;
                // A point outside the shape falls through to the windows below.
                if (!in) continue;
            }
            // Inside the rectangle but outside the picture gives 0, not the desktop. For a window
            // at {100,100,400,300}, Pixel(150,120) reads image[20 * 300 + 50].
            if (lx < w->iw && ly < w->ih) return w->image[size_t(ly) * w->iw + lx];
            return 0;
        }
        return desktop_[size_t(y) * width_ + x];
    }
    void SetDesktop(const std::vector<uint32_t>& px, int w, int h) override {
        // The picture is laid at the top-left corner. Anything beyond w x h, or beyond px.size(),
        // becomes 0, and a larger picture is cropped.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                desktop_[size_t(y) * width_ + x] =
                    (x < w && y < h && size_t(y) * w + x < px.size()) ? px[size_t(y) * w + x] : 0;
    }
    void FillDesktop(uint32_t c) override { std::fill(desktop_.begin(), desktop_.end(), c); }
    void PlacePointer(int x, int y) override {
        px_ = std::clamp(x, 0, width_ - 1);
        py_ = std::clamp(y, 0, height_ - 1);
    }
    uintptr_t FocusedTopLevel() const override { return focus_; }
    void SetFocusedTopLevel(uintptr_t id) override { focus_ = id; }
    unsigned LastBeep() const override { return lastBeep_; }
    void TakeClock() override {
        // Only the first call seeds from real time; later calls keep the virtual time. Nothing
        // gives the clock back.
        if (!clockTaken_) virtualNow_ = RealMs();
        clockTaken_ = true;
    }
    // Accepts any value, including one earlier than now.
    void SetNow(uint64_t t) override { virtualNow_ = t; }
    bool ClockTaken() const override { return clockTaken_; }
    bool GlobalKeysOn() const override { return globalKeys_; }
    // The physical keyboard, changed as the test presses keys, wherever they go.
    void SetPhysicalKey(UINT vk, bool down) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& d = keyboard_.down;
        // vk & 0xFF keeps the index inside the 256-bit set.
        d.set(vk & 0xFF, down);
        auto pair = [&](UINT generic, UINT left, UINT right) {
            if (vk == generic) d.set(left, down);
            // The generic code is recomputed as left or right. Press VK_LSHIFT and then VK_RSHIFT,
            // release VK_LSHIFT, and VK_SHIFT stays down. Setting VK_SHIFT itself sets or clears
            // only the left key.
            if (vk == generic || vk == left || vk == right) d.set(generic, d.test(left) || d.test(right));
        };
        pair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
        pair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
        pair(VK_MENU, VK_LMENU, VK_RMENU);
        // Each down toggles, so a repeated down without an up toggles the lock again.
        if (down && vk == VK_CAPITAL) keyboard_.locks ^= kLockCaps;
        if (down && vk == VK_NUMLOCK) keyboard_.locks ^= kLockNum;
        if (down && vk == VK_SCROLL) keyboard_.locks ^= kLockScroll;
    }
    void PostIdle(std::function<void()> f) override { idle_.push_back(std::move(f)); }
    // Runs a step as Wait's idle branch does, but without waiting, so a test can drive steps
    // directly.
    bool RunIdleStep() override {
        if (idle_.empty()) return false;
        auto step = std::move(idle_.front());
        idle_.pop_front();
        step();
        return true;
    }

private:
    // The returned pointer stays valid until that id is erased, since std::map nodes do not move.
    Win* Get(uintptr_t id) {
        auto it = wins_.find(id);
        return it == wins_.end() ? nullptr : &it->second;
    }
    // The window's picture follows its size, up to what the screen can show (the platform's
    // buffers are no larger).
    void Resize(Win& w) {
        // Clamped to the screen. A rectangle 2000 wide on a 1280-wide screen gives iw = 1280, and
        // an inverted one gives 0.
        int nw = std::clamp(w.rect.right - w.rect.left, 0, width_),
            nh = std::clamp(w.rect.bottom - w.rect.top, 0, height_);
        if (nw == w.iw && nh == w.ih) return;
        std::vector<uint32_t> img(size_t(nw) * size_t(nh), 0);
        // Keeps the top-left overlap of the old picture and zero-fills the rest.
        for (int y = 0; y < std::min(nh, w.ih); ++y)
            std::copy_n(w.image.data() + size_t(y) * w.iw, std::min(nw, w.iw), img.data() + size_t(y) * nw);
        w.image.swap(img);
        w.iw = nw;
        w.ih = nh;
    }

    int width_, height_;
    std::vector<uint32_t> desktop_;
    std::vector<uintptr_t> stack_;  // top first
    // Guards events_, woken_ and keyboard_, the state that other threads touch.
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Event> events_;
    bool woken_ = false;
    std::atomic<bool> clockTaken_{false};  // NowMs is read by posting threads too
    std::atomic<uint64_t> virtualNow_{0};
    bool globalKeys_ = false;
    KeyboardSnapshot keyboard_;
    std::string clipboard_, primary_;
    std::deque<std::function<void()>> idle_;
    int px_ = 0, py_ = 0;
    unsigned lastBeep_ = 0xFFFFFFFF;
    int beeps_ = 0;
    uintptr_t focus_ = 0, grab_ = 0, iconified_ = 0;
    size_t iconCount_ = 0;
    StdCursor cursorShape_ = StdCursor::Arrow;
    std::map<uintptr_t, Win> wins_;
};

// Registered with the default 1280x1024 screen.
BackendRegistrar g_registrar("headless",
                             []() -> std::unique_ptr<Backend> { return CreateHeadlessBackend(); });

}  // namespace

HeadlessBackend::~HeadlessBackend() = default;

std::unique_ptr<HeadlessBackend> CreateHeadlessBackend(int width, int height) {
    // Raised to at least 1 so that width_ - 1 and height_ - 1, the upper bounds of the clamps in
    // SetCursorPos and PlacePointer, never fall below 0.
    return std::make_unique<HeadlessDriver>(std::max(1, width), std::max(1, height));
}

}  // namespace w32
