// The display seam: everything the platform needs from a display, and nothing more.
//
// Two implementations exist: the X11 driver (a real display) and the headless driver (a virtual
// screen for tests). The window manager, GDI, dialogs and controls above this line are shared by
// both, so a headless test exercises the same code a user gets on X11.
//
// Coordinates are screen pixels. Pixels are 32-bit 0x00RRGGBB words (the X11 ZPixmap layout);
// COLORREF (0x00BBGGRR) is converted only where GDI touches a pixel buffer.
// Top-levels are identified by the platform's own id (the HWND value); the driver keeps its own
// native handle per id. All calls are made on the UI thread, except Wake(), which any thread may call.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w32 {

// A pixel buffer: a top-level's back buffer, a bitmap, a screen grab.
struct Surface {
    uint32_t* pixels = nullptr;  // 0x00RRGGBB, row-major
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
};

struct IRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

enum class WindowKind {
    Normal,     // a top-level with a caption: undecorated, draws its own frame
    Dialog,     // a dialog or owned window with a caption
    Utility,    // a captionless WS_POPUP (the magnifier): override-redirect
    PopupMenu,  // override-redirect
    Tooltip,    // override-redirect
};

struct TopLevelParams {
    uintptr_t id = 0;     // the platform's window id (HWND value)
    uintptr_t owner = 0;  // owner's id or 0 (WM_TRANSIENT_FOR on X11)
    WindowKind kind = WindowKind::Normal;
    IRect rect;  // window rectangle in screen coordinates, non-client area included
    bool topmost = false;
    bool resizable = true;  // false: the user cannot change the size (no sizing border)
    std::string title;      // UTF-8
};

// A cursor image: 32-bit ARGB-less mask pair as Windows gives it (AND/XOR, 1 bpp rows padded to
// 16 bits), or a standard shape.
enum class StdCursor { None, Arrow, IBeam, Hand, Wait, SizeAll, Cross };
struct CursorImage {
    StdCursor shape = StdCursor::Arrow;  // used when andMask is empty
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint8_t> andMask, xorMask;  // rows of ((width + 15) / 16) * 2 bytes
};

// An icon for the window manager (_NET_WM_ICON): ARGB pixels.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

enum class EventType {
    None,
    PointerMove,    // x, y (screen)
    ButtonDown,     // x, y, button (1 left, 2 middle, 3 right)
    ButtonUp,       // x, y, button
    Wheel,          // x, y, delta (120 per notch, positive away from the user)
    KeyDown,        // vk, scan, repeat, text (what the key types, for TranslateMessage); the window with
                    // the native keyboard focus is `window`. Modifiers come as VK_SHIFT/VK_CONTROL/VK_MENU.
    KeyUp,          // vk, scan
    Char,           // text (UTF-8), one or more characters
    Expose,         // window, rect (window coordinates)
    Configure,      // window, rect (screen): the window manager moved or resized it
    CloseRequest,   // window: the user asked to close it (WM_DELETE_WINDOW)
    FocusIn,        // window
    FocusOut,       // window
    Enter,          // window
    Leave,          // window
    Iconified,      // window
    Restored,       // window
    GlobalKeyDown,  // vk: a key pressed anywhere on the display (low-level hook source); modifiers
                    // come with their left/right codes (VK_LCONTROL ...), as a low-level hook sees them
    GlobalKeyUp,    // vk
    DisplayLost,    // the connection to the display is gone; the program must end
    KeyboardState,  // keyboard: the keyboard as it is now, sent whenever the keyboard comes back to the
                    // program (its window gets the focus, another client's grab of the keyboard ends), so
                    // that keys pressed or released meanwhile elsewhere are seen
};

// The keyboard and the pointer buttons as they are: which virtual keys are down (modifiers with
// both their left/right and their generic codes, mouse buttons as VK_LBUTTON ...), and which lock
// keys are on.
struct KeyboardSnapshot {
    std::bitset<256> down;
    unsigned locks = 0;  // kLockCaps | kLockNum | kLockScroll
};
constexpr unsigned kLockCaps = 1, kLockNum = 2, kLockScroll = 4;

struct Event {
    EventType type = EventType::None;
    uintptr_t window = 0;  // platform id of the top-level concerned, 0 when none
    int x = 0, y = 0;      // screen coordinates of the pointer
    int button = 0;
    int delta = 0;
    unsigned vk = 0;  // virtual-key code
    unsigned scan = 0;
    bool repeat = false;
    unsigned modifiers = 0;  // bit 0 shift, bit 1 control, bit 2 alt
    IRect rect;
    std::string text;
    KeyboardSnapshot keyboard;  // KeyboardState
    uint64_t timeMs = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // Screen.
    virtual int ScreenWidth() = 0;  // primary monitor
    virtual int ScreenHeight() = 0;
    virtual IRect VirtualScreen() = 0;  // all monitors
    // Copies the screen rectangle `r` into `out` (r.width * r.height pixels, row-major). Pixels
    // outside the screen are black. Returns false when the screen cannot be read at all.
    virtual bool ReadScreen(const IRect& r, uint32_t* out) = 0;
    virtual int BitsPerPixel() = 0;

    // Top-level windows.
    virtual bool CreateTopLevel(const TopLevelParams& p) = 0;
    virtual void DestroyTopLevel(uintptr_t id) = 0;
    virtual void ShowTopLevel(uintptr_t id, bool show) = 0;
    virtual void MoveTopLevel(uintptr_t id, const IRect& screenRect) = 0;
    virtual void SetTitle(uintptr_t id, const std::string& utf8) = 0;
    virtual void SetIcons(uintptr_t id, const std::vector<IconImage>& icons) = 0;
    virtual void SetTopmost(uintptr_t id, bool topmost) = 0;
    // Restacks the platform's top-levels; `topToBottom` lists every visible top-level.
    virtual void Restack(const std::vector<uintptr_t>& topToBottom) = 0;
    // The window's shape in window coordinates; an empty list removes the shape.
    virtual void SetShape(uintptr_t id, const std::vector<IRect>& rects) = 0;
    virtual void Iconify(uintptr_t id) = 0;
    virtual void Activate(uintptr_t id) = 0;  // ask for activation and keyboard focus
    // The user pressed on the self-drawn caption at (x, y): let the window manager move the
    // window. Returns false when the platform must move the window itself.
    virtual bool BeginMoveDrag(uintptr_t id, int x, int y) = 0;
    // Puts the part `dirty` (window coordinates) of the back buffer on the screen.
    virtual void Present(uintptr_t id, const Surface& backBuffer, const IRect& dirty) = 0;
    // Memory for a top-level's back buffer (width x height, stride = width) that the driver
    // can put on the screen without copying it, e.g. shared with the display server; freed when
    // the last copy of the pointer goes. Null: the caller keeps the pixels itself.
    virtual std::shared_ptr<uint32_t> AllocatePixels(uintptr_t id, int width, int height) {
        (void)id, (void)width, (void)height;
        return nullptr;
    }

    // Pointer and cursor.
    virtual void SetCursor(uintptr_t id, const CursorImage* cursor) = 0;  // null: no cursor
    virtual bool GetCursorPos(int& x, int& y) = 0;
    virtual void SetCursorPos(int x, int y) = 0;
    virtual void GrabPointer(uintptr_t id, bool grab) = 0;  // SetCapture / ReleaseCapture

    // Clipboard (UTF-8 text). `primary` selects the X PRIMARY selection; the headless driver keeps
    // both in memory.
    virtual void SetClipboardText(const std::string& utf8, bool primary) = 0;
    virtual bool GetClipboardText(std::string& utf8, bool primary) = 0;

    // Global keyboard: while enabled, GlobalKeyDown/Up events report keys pressed anywhere.
    // Enabling returns false when the driver cannot watch the keyboard at all (on a Wayland
    // session: no picture of the screen to pick from); the low-level keyboard hook then fails.
    virtual bool EnableGlobalKeys(bool enable) = 0;
    // The keyboard and pointer buttons at this moment, wherever the focus is (GetAsyncKeyState).
    // False when the display cannot say.
    virtual bool QueryKeyboard(KeyboardSnapshot& out) {
        out = KeyboardSnapshot{};
        return false;
    }

    virtual void Beep(unsigned type) = 0;

    // Event loop. PollEvent returns false when no event is pending. Wait blocks until an event is
    // pending, Wake() is called, or timeoutMs passes (-1: no limit).
    virtual bool PollEvent(Event& e) = 0;
    virtual void Wait(int timeoutMs) = 0;
    virtual void Wake() = 0;       // thread-safe
    virtual uint64_t NowMs() = 0;  // monotonic clock of the message loop
};

// The process-wide backend, chosen at first use: TINTORA_BACKEND=x11|headless; without it, X11
// when DISPLAY is set. With no display at all the program prints a message on stderr and exits
// with status 2.
Backend& GetBackend();
// True once a backend exists; GDI on memory DCs never needs one.
bool HasBackend();
// Tests replace the backend (for example with a fresh headless one) between cases.
void SetBackend(std::unique_ptr<Backend> backend);

// Drivers register a factory under their name ("x11", "headless") from a static object in their
// own source file, so the selector below depends on no driver. A factory returns null when its
// display cannot be opened.
using BackendFactory = std::unique_ptr<Backend> (*)();
struct BackendRegistrar {
    BackendRegistrar(const char* name, BackendFactory factory);
};

}  // namespace w32
