// The X11 display driver: every top-level window of the platform is one X11 window, presented from
// its back buffer; input, the selections, the global keyboard and the screen come from the X server.
//
// Shape of the driver:
//   - x11_backend.cpp: the connection, error handling, windows, presenting, the event loop;
//   - x11_input.cpp: keyboard (XKB, input method), pointer, cursors, the global keyboard (XInput2);
//   - x11_selection.cpp: CLIPBOARD and PRIMARY as owner and reader, the clipboard-manager hand-off;
//   - x11_convert.cpp: pure conversions (keysyms, cursor masks, text encodings);
//   - x11_owned.h: owners of what Xlib hands over (XFree'd memory, properties, images, shared
//     memory pictures);
//   - x11_portal.cpp, x11_overlay.cpp: Wayland sessions, where a screen pick works on a screenshot
//     from the desktop portal shown in a window of the driver's own.
// Everything runs on the UI thread except Wake(), which writes to an eventfd the loop also waits on.
// A lost connection is reported once as Event DisplayLost; a watchdog ends the process soon after in
// case the program does not end by itself.
#pragma once

#include "backend/backend.h"
#include "backend/x11/x11.h"
#include "backend/x11/x11_owned.h"
#include "backend/x11/x11_portal.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <bitset>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace w32::x11 {

// Copies the part `d` of `src` to the same place of `img`, in the image's pixel layout.
void CopyToImage(XImage* img, const Surface& src, const IRect& d);

class X11Backend final : public Backend {
public:
    // Takes over the connection and `wakeFd`, the eventfd that Wake() writes to.
    X11Backend(Display* dpy, int wakeFd);
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    const char* Name() const override { return "x11"; }

    int ScreenWidth() override;
    int ScreenHeight() override;
    IRect VirtualScreen() override;
    bool ReadScreen(const IRect& r, uint32_t* out) override;
    int BitsPerPixel() override;

    bool CreateTopLevel(const TopLevelParams& p) override;
    void DestroyTopLevel(uintptr_t id) override;
    void ShowTopLevel(uintptr_t id, bool show) override;
    void MoveTopLevel(uintptr_t id, const IRect& screenRect) override;
    void SetTitle(uintptr_t id, const std::string& utf8) override;
    void SetIcons(uintptr_t id, const std::vector<IconImage>& icons) override;
    void SetTopmost(uintptr_t id, bool topmost) override;
    void Restack(const std::vector<uintptr_t>& topToBottom) override;
    void SetShape(uintptr_t id, const std::vector<IRect>& rects) override;
    void Iconify(uintptr_t id) override;
    void Activate(uintptr_t id) override;
    bool BeginMoveDrag(uintptr_t id, int x, int y) override;
    void Present(uintptr_t id, const Surface& backBuffer, const IRect& dirty) override;
    std::shared_ptr<uint32_t> AllocatePixels(uintptr_t id, int width, int height) override;

    void SetCursor(uintptr_t id, const CursorImage* cursor) override;
    bool GetCursorPos(int& x, int& y) override;
    void SetCursorPos(int x, int y) override;
    void GrabPointer(uintptr_t id, bool grab) override;

    void SetClipboardText(const std::string& utf8, bool primary) override;
    bool GetClipboardText(std::string& utf8, bool primary) override;

    bool EnableGlobalKeys(bool enable) override;
    bool QueryKeyboard(KeyboardSnapshot& out) override;
    void Beep(unsigned type) override;

    bool PollEvent(Event& e) override;
    void Wait(int timeoutMs) override;
    void Wake() override;
    uint64_t NowMs() override;

    // True on a Wayland session (Xwayland): screen picks work on a portal screenshot.
    bool WaylandSession() const { return wayland_; }
    // The window showing the portal's picture while a pick is under way on such a session, or 0.
    Window PictureWindow() const { return frozen_ ? frozen_->xid : 0; }
    // For tests and tools: the X window of a top-level (0 when unknown), the connection.
    Window NativeWindow(uintptr_t id) const;
    Display* NativeDisplay() const { return dpy_; }
    bool UsesSharedMemory() const { return shm_; }

    // Called by the connection's IO error exit handler.
    void OnConnectionLost();

private:
    struct Win {
        uintptr_t id = 0;
        Window xid = 0;
        IRect rect;               // screen rectangle as last requested or reported
        std::deque<IRect> moves;  // rectangles requested and not yet confirmed by the server
        bool overrideRedirect = false;
        bool topmost = false;
        bool fixedSize = false;   // WM_NORMAL_HINTS pin the size: minimum = maximum
        bool wantMapped = false;  // the platform shows it
        bool mapped = false;      // MapNotify seen, no UnmapNotify since
        bool iconic = false;
        bool activateOnMap = false;  // activation asked for before the window was on the screen
        Window parent = 0;           // the window manager's frame, or the root
        XIC ic = nullptr;
        Cursor cursor = 0;
        ShmImage image;    // the shared copy of a back buffer that lives in ordinary memory
        IRect exposeRect;  // the union of an Expose series so far
    };

// Every atom the driver uses, interned in one round trip.
// clang-format off
#define TINTORA_X11_ATOMS(X) \
    X(WM_PROTOCOLS) X(WM_DELETE_WINDOW) X(WM_STATE) X(UTF8_STRING) X(_NET_WM_NAME) \
    X(_NET_WM_ICON_NAME) X(_NET_WM_ICON) X(_NET_WM_PID) X(_NET_WM_PING) X(_NET_WM_WINDOW_TYPE) \
    X(_NET_WM_WINDOW_TYPE_NORMAL) X(_NET_WM_WINDOW_TYPE_DIALOG) X(_NET_WM_WINDOW_TYPE_UTILITY) \
    X(_NET_WM_WINDOW_TYPE_POPUP_MENU) X(_NET_WM_WINDOW_TYPE_TOOLTIP) X(_NET_WM_STATE) \
    X(_NET_WM_STATE_ABOVE) X(_MOTIF_WM_HINTS) X(_NET_WM_MOVERESIZE) X(_NET_ACTIVE_WINDOW) \
    X(_NET_SUPPORTED) X(_NET_SUPPORTING_WM_CHECK) X(CLIPBOARD) X(TARGETS) X(TEXT) X(MULTIPLE) \
    X(TIMESTAMP) X(ATOM_PAIR) X(INCR) X(CLIPBOARD_MANAGER) X(SAVE_TARGETS) X(_TINTORA_SELECTION) \
    X(_TINTORA_TIME)
    // clang-format on

    struct Atoms {
#define TINTORA_X11_DECLARE_ATOM(name) Atom name = 0;
        TINTORA_X11_ATOMS(TINTORA_X11_DECLARE_ATOM)
#undef TINTORA_X11_DECLARE_ATOM
    };

    // Connection and loop.
    void Dispatch(XEvent& ev);
    void Push(Event e);
    // Reads events until `match` accepts one (copied to `out`) or `timeoutMs` passes; every other
    // event is dispatched as usual (queued for the platform, selection requests answered).
    bool WaitForEvent(const std::function<bool(const XEvent&)>& match, XEvent& out, int timeoutMs);
    void DrainWake();
    Time ServerTime(bool fresh = false);
    void NoteTime(Time t) {
        if (t != CurrentTime) lastTime_ = t;
    }

    // Windows.
    Win* Find(uintptr_t id) const;
    Win* FindX(Window xid) const;
    void SetNetWmState(Win& w);
    void SendRootMessage(Window about, Atom type, long l0, long l1 = 0, long l2 = 0, long l3 = 0,
                         long l4 = 0);
    bool WmSupports(Atom hint);
    bool EnsureImage(Win& w, int width, int height);
    void OnConfigure(Win& w, const XConfigureEvent& ev);
    void SetSizeHints(Win& w, bool position);
    long ReadWmState(Window xid);
    void UpdateScreenInfo();
    // The program's screen coordinates have the primary monitor's top-left at (0, 0); the server's
    // are the root's. Origin is where the program's (0, 0) lies on the root.
    struct Offset {
        int x, y;
    };
    Offset Origin();
    IRect ToOurs(IRect rootRect);
    IRect ToRoot(IRect screenRect);

    // Wayland sessions (x11_overlay.cpp): while the keyboard is watched, a screenshot from the
    // desktop portal covers the screen in a window of ours; the screen reads from that picture
    // and keys pressed on it are the global keys.
    struct Frozen {
        Picture picture;
        int screenW = 0, screenH = 0;  // the X screen the picture is spread over
        Window xid = 0;
        Pixmap pixmap = 0;
    };
    bool DetectWaylandSession();
    bool BeginFrozenPick();
    void EndFrozenPick();
    bool ReadFrozen(const IRect& r, uint32_t* out);
    void OnFrozenKey(const XKeyEvent& ev);
    bool ReadRoot(const IRect& r, uint32_t* out);

    // Input (x11_input.cpp).
    void InitInput();
    void FreeInput();
    void OnKey(Win& w, XKeyEvent& ev, bool press);
    void OnRawKey(XGenericEventCookie& cookie);
    void PushGlobalKey(unsigned keycode, bool press);
    void OnKeyboardBack(uintptr_t id);
    bool ReadKeyboard(KeyboardSnapshot& out, std::bitset<256>& keymap);
    unsigned VkOfKeycode(unsigned keycode, unsigned state);
    Cursor CursorFor(const CursorImage* cursor);
    void OpenInputMethod();
    // Gives the window its input context; false when there is no input method.
    bool EnsureIc(Win& w);

    // Selections (x11_selection.cpp).
    void OnSelectionRequest(const XSelectionRequestEvent& req);
    void OnSelectionClear(const XSelectionClearEvent& ev);
    bool ConvertSelection(int which, Window requestor, Atom target, Atom property);
    bool ReadSelection(Atom selection, Atom target, std::string& out);
    void HandOffClipboard();
    int SelectionIndex(Atom selection) const;

    Display* dpy_;
    int screen_;
    Window root_;
    Visual* visual_;
    int depth_;
    Colormap colormap_;
    GC gc_ = nullptr;
    Window helper_ = 0;  // unmapped: selections and timestamps
    int wakeFd_ = -1;
    bool lost_ = false;
    bool lostReported_ = false;
    Atoms atoms_;

    bool shm_ = false;
    // Back buffers that live in shared memory (AllocatePixels), by their first pixel.
    std::map<const uint32_t*, ShmImage*> segments_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int shmCompletion_ = -1;
    bool shape_ = false;
    int randrEvent_ = -1;
    bool randr15_ = false;
    int xiOpcode_ = -1;
    bool xiChecked_ = false;
    bool globalKeys_ = false;
    std::bitset<256> globalDown_;
    std::bitset<256> keysDown_;
    bool detectableRepeat_ = false;
    bool wayland_ = false;
    std::unique_ptr<Frozen> frozen_;

    int screenW_ = 0, screenH_ = 0;
    IRect primary_;  // on the root
    bool screenDirty_ = true;

    XIM im_ = nullptr;
    bool imTried_ = false;
    std::map<int, Cursor> stdCursors_;
    std::map<std::string, Cursor> imageCursors_;

    std::unordered_map<uintptr_t, std::unique_ptr<Win>> wins_;
    std::unordered_map<Window, Win*> byXid_;
    uintptr_t focused_ = 0;
    std::vector<Window> lastManagedOrder_;
    std::deque<Event> queue_;
    Time lastTime_ = CurrentTime;

    std::string selText_[2];  // 0 CLIPBOARD, 1 PRIMARY
    bool selOwned_[2] = {false, false};
    Time selTime_[2] = {CurrentTime, CurrentTime};
};

}  // namespace w32::x11
