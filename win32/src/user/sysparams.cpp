// System metrics and colours of one classic desktop theme (the Windows 2000 standard scheme at
// 96 DPI), MessageBeep, global memory blocks and the clipboard.
#include "user/user_internal.h"

#include "gdi/object.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

using namespace w32;
using namespace w32::user;

// Fixed classic-theme values. Screen size comes from the backend, or 1280x1024 without one. The
// full-screen height subtracts one caption of 19; example: 1024 gives 1005. Maximized sizes add 8,
// twice the frame width of 4. Unknown indices give 0.
int WINAPI GetSystemMetrics(int i) {
    auto screenW = [] { return HasBackend() ? GetBackend().ScreenWidth() : 1280; };
    auto screenH = [] { return HasBackend() ? GetBackend().ScreenHeight() : 1024; };
    switch (i) {
        case SM_CXSCREEN:
            return screenW();
        case SM_CYSCREEN:
            return screenH();
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 19;
        case SM_CXFULLSCREEN:
            return screenW();
        case SM_CYFULLSCREEN:
            return screenH() - 19;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYSMCAPTION:
            return 15;
        case SM_CXSMSIZE:
            return 12;
        case SM_CYSMSIZE:
            return 14;
        case SM_CXMENUSIZE:
        case SM_CYMENUSIZE:
            return 18;
        case SM_CXMINIMIZED:
            return 160;
        case SM_CYMINIMIZED:
            return 24;
        case SM_CXMAXIMIZED:
            return screenW() + 8;
        case SM_CYMAXIMIZED:
            return screenH() + 8;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        case SM_XVIRTUALSCREEN:
            return HasBackend() ? GetBackend().VirtualScreen().left : 0;
        case SM_YVIRTUALSCREEN:
            return HasBackend() ? GetBackend().VirtualScreen().top : 0;
        case SM_CXVIRTUALSCREEN: {
            if (!HasBackend()) return screenW();
            IRect v = GetBackend().VirtualScreen();
            return v.right - v.left;
        }
        case SM_CYVIRTUALSCREEN: {
            if (!HasBackend()) return screenH();
            IRect v = GetBackend().VirtualScreen();
            return v.bottom - v.top;
        }
        case SM_CMONITORS:
            return 1;
        case 19:
            return 1;  // SM_MOUSEPRESENT
        case 43:
            return 3;  // SM_CMOUSEBUTTONS
        case 23:
            return 0;  // SM_SWAPBUTTON
        default:
            return 0;
    }
}

namespace {

// Indexed by COLOR_* value from 0 to 30; GetSysColor and GetSysColorBrush check that range.
const COLORREF kColors[31] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // (unused)
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

}  // namespace

// Out-of-range indices return 0, which is black.
DWORD WINAPI GetSysColor(int i) {
    return (i >= 0 && i < 31) ? kColors[i] : 0;
}

// One cached brush per index, created again if its handle is no longer found by gdi::Lookup.
HBRUSH WINAPI GetSysColorBrush(int i) {
    if (i < 0 || i >= 31) return nullptr;
    static HBRUSH brushes[31] = {};
    // The brushes are stock objects: DeleteObject leaves them alone.
    if (!brushes[i] || !gdi::Lookup(brushes[i])) {
        brushes[i] = CreateSolidBrush(kColors[i]);
        if (gdi::Object* o = gdi::Lookup(brushes[i])) o->stock = true;
    }
    return brushes[i];
}

BOOL WINAPI MessageBeep(UINT type) {
    GetBackend().Beep(type);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Global memory: the handle is the block's address, so GMEM_FIXED callers may use it directly.

namespace {
// Maps each live block's address to the size that was requested, guarded by the mutex.
struct Blocks {
    std::mutex mutex;
    std::map<void*, size_t> live;
};
Blocks& B() {
    static Blocks b;
    return b;
}
}  // namespace

// Flags are ignored: every block is zero-filled and fixed. A zero-byte request allocates 1 byte
// but records size 0, so GlobalSize reports 0 and SetClipboardData rejects it.
HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes) {
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    (void)flags;
    std::lock_guard<std::mutex> lock(B().mutex);
    B().live[p] = bytes;
    return p;
}

// No lock count is kept; the handle itself is the pointer.
LPVOID WINAPI GlobalLock(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(B().mutex);
    if (!B().live.count(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

BOOL WINAPI GlobalUnlock(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(B().mutex);
    if (!B().live.count(h)) SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;  // no lock count remains
}

// Returns null on success and the handle itself when it is not a live block.
HGLOBAL WINAPI GlobalFree(HGLOBAL h) {
    if (!h) return nullptr;
    std::lock_guard<std::mutex> lock(B().mutex);
    auto it = B().live.find(h);
    if (it == B().live.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return h;
    }
    B().live.erase(it);
    std::free(h);
    return nullptr;
}

// Returns 0 for an unknown handle.
size_t WINAPI GlobalSize(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(B().mutex);
    auto it = B().live.find(h);
    return it == B().live.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
// Clipboard: CF_TEXT over the display's clipboard. Data given to SetClipboardData belongs to
// the system from then on; data handed out by GetClipboardData stays the system's too.

namespace w32::user {
void ResetClipboard() {
    if (S().clipData) GlobalFree(S().clipData);
    S().clipData = nullptr;
    S().clipOpen = false;
    S().clipOwner = nullptr;
}
}  // namespace w32::user

// Only one open at a time, whatever the window. A null window is allowed. clipChanged restarts as
// false.
BOOL WINAPI OpenClipboard(HWND h) {
    if (S().clipOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (h && !IsWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    S().clipOpen = true;
    S().clipChanged = false;
    S().clipOwner = h;
    return TRUE;
}

// Frees the held block but leaves the backend's clipboard text as it was.
BOOL WINAPI EmptyClipboard() {
    if (!S().clipOpen) {
        SetLastError(1418);  // ERROR_CLIPBOARD_NOT_OPEN
        return FALSE;
    }
    if (S().clipData) GlobalFree(S().clipData);
    S().clipData = nullptr;
    S().clipChanged = true;
    return TRUE;
}

// Takes ownership of `mem` and frees the previously held block unless it is the same one. Example:
// an 8-byte block holding "abc" and a NUL sends "abc"; 8 bytes with no NUL send all 8.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE mem) {
    if (!S().clipOpen) {
        SetLastError(1418);
        return nullptr;
    }
    if ((format != CF_TEXT && format != CF_OEMTEXT) || !mem || !GlobalSize(mem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (S().clipData && S().clipData != mem) GlobalFree(S().clipData);
    S().clipData = mem;
    S().clipChanged = true;
    // The text ends at the first NUL or at the block's end, whichever comes first.
    const char* p = static_cast<const char*>(mem);
    size_t n = strnlen(p, GlobalSize(mem));
    GetBackend().SetClipboardText(std::string(p, n), false);
    return mem;
}

// Each call allocates a fresh copy and frees the previously held block, so a handle from an
// earlier SetClipboardData or GetClipboardData is freed by this call.
HANDLE WINAPI GetClipboardData(UINT format) {
    if (!S().clipOpen) {
        SetLastError(1418);
        return nullptr;
    }
    if (format != CF_TEXT && format != CF_OEMTEXT) return nullptr;
    std::string text;
    if (!GetBackend().GetClipboardText(text, false)) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!h) return nullptr;
    std::memcpy(h, text.c_str(), text.size() + 1);
    if (S().clipData) GlobalFree(S().clipData);
    S().clipData = h;
    return h;
}

// Leaves the clipboard owner as it was.
BOOL WINAPI CloseClipboard() {
    if (!S().clipOpen) {
        SetLastError(1418);
        return FALSE;
    }
    S().clipOpen = false;
    return TRUE;
}

// Works whether or not the clipboard is open, and asks the backend every time.
BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT && format != CF_OEMTEXT) return FALSE;
    std::string text;
    return GetBackend().GetClipboardText(text, false) ? TRUE : FALSE;
}

// An owner window that no longer exists reads as null.
HWND WINAPI GetClipboardOwner() {
    return S().clipOwner && IsWindow(S().clipOwner) ? S().clipOwner : nullptr;
}

// A null string sets the primary selection to empty text.
void W32SetPrimarySelection(LPCSTR utf8) {
    GetBackend().SetClipboardText(utf8 ? utf8 : "", true);
}

// Truncates to fit and always NUL-terminates, but returns the full length. Example: size 4 and
// text "hello" write "hel" and return 5. A null buffer only queries the length.
int W32GetPrimarySelection(LPSTR buffer, int size) {
    std::string text;
    if (!GetBackend().GetClipboardText(text, true)) text.clear();
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::copy_n(text.data(), n, buffer);
        buffer[n] = '\0';
    }
    return int(std::min<size_t>(text.size(), INT_MAX));
}
