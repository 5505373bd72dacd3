// Shared by the conformance programs: a plain-text trace on stdout in which windows appear under
// names the program gives them, messages under their documented names, and nothing that depends on
// handle values, timing or the screen. Written against the documented API only, so the same source
// builds with this platform's headers and with MinGW-w64's.
#pragma once

// windows.h first: MinGW's commctrl.h and commdlg.h need its types.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace conf {

inline void Out(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fputc('\n', stdout);
    fflush(stdout);
}

// Window names.
struct Named {
    HWND hwnd;
    std::string name;
};
inline std::vector<Named>& Names() {
    static std::vector<Named> names;
    return names;
}
inline void Name(HWND h, const char* name) {
    for (auto& n : Names())
        if (n.hwnd == h) {
            n.name = name;
            return;
        }
    Names().push_back({h, name});
}
// The name the next window created by Create takes, from its first message on.
inline const char*& PendingName() {
    static const char* pending = nullptr;
    return pending;
}
inline std::string N(HWND h) {
    if (!h) return "null";
    for (auto& n : Names())
        if (n.hwnd == h) return n.name;
    return "other";
}

// Message names: only messages a program lists in its filter are traced.
struct MsgInfo {
    UINT msg;
    const char* name;
    char wp;  // how wParam and lParam print: 'h' window, 'n' number, 'x' hex, 'k' key, '-' not at all
    char lp;
};
#define CONF_MSG(m, w, l) \
    { m, #m, w, l }
inline const MsgInfo* FindMsg(UINT msg) {
    static const MsgInfo table[] = {
        CONF_MSG(WM_CREATE, '-', '-'),         CONF_MSG(WM_DESTROY, '-', '-'),
        CONF_MSG(WM_NCDESTROY, '-', '-'),      CONF_MSG(WM_SIZE, 'n', 'x'),
        CONF_MSG(WM_ACTIVATE, 'n', 'h'),       CONF_MSG(WM_SETFOCUS, 'h', '-'),
        CONF_MSG(WM_KILLFOCUS, 'h', '-'),      CONF_MSG(WM_ENABLE, 'n', '-'),
        CONF_MSG(WM_PAINT, '-', '-'),          CONF_MSG(WM_CLOSE, '-', '-'),
        CONF_MSG(WM_ERASEBKGND, '-', '-'),     CONF_MSG(WM_SHOWWINDOW, 'n', 'n'),
        CONF_MSG(WM_ACTIVATEAPP, 'n', '-'),    CONF_MSG(WM_CANCELMODE, '-', '-'),
        CONF_MSG(WM_MOUSEACTIVATE, 'h', '-'),  CONF_MSG(WM_CHILDACTIVATE, '-', '-'),
        CONF_MSG(WM_NEXTDLGCTL, '-', 'n'),     CONF_MSG(WM_NCACTIVATE, 'n', '-'),
        CONF_MSG(WM_GETDLGCODE, 'k', '-'),     CONF_MSG(WM_KEYDOWN, 'k', '-'),
        CONF_MSG(WM_KEYUP, 'k', '-'),          CONF_MSG(WM_CHAR, 'k', '-'),
        CONF_MSG(WM_SYSKEYDOWN, 'k', '-'),     CONF_MSG(WM_SYSCHAR, 'k', '-'),
        CONF_MSG(WM_INITDIALOG, 'h', 'n'),     CONF_MSG(WM_COMMAND, 'x', 'h'),
        CONF_MSG(WM_SYSCOMMAND, 'x', '-'),     CONF_MSG(WM_TIMER, 'n', '-'),
        CONF_MSG(WM_HSCROLL, 'x', 'h'),        CONF_MSG(WM_VSCROLL, 'x', 'h'),
        CONF_MSG(WM_LBUTTONDOWN, 'x', 'x'),    CONF_MSG(WM_LBUTTONUP, 'x', 'x'),
        CONF_MSG(WM_MOUSEMOVE, 'x', 'x'),      CONF_MSG(WM_PARENTNOTIFY, 'x', '-'),
        CONF_MSG(WM_CAPTURECHANGED, '-', 'h'), CONF_MSG(WM_NOTIFY, 'n', '-'),
        CONF_MSG(WM_USER, 'n', 'n'),           CONF_MSG(WM_APP, 'n', 'n'),
        CONF_MSG(DM_SETDEFID, 'n', '-'),       CONF_MSG(DM_GETDEFID, '-', '-'),
        CONF_MSG(BM_CLICK, '-', '-'),          CONF_MSG(BM_SETSTYLE, 'x', 'n'),
        CONF_MSG(BM_SETSTATE, 'n', '-'),       CONF_MSG(BM_SETCHECK, 'n', '-'),
    };
    for (const auto& m : table)
        if (m.msg == msg) return &m;
    return nullptr;
}
#undef CONF_MSG

inline std::string Param(char how, ULONG_PTR v) {
    char buf[64];
    switch (how) {
        case 'h':
            return N((HWND)v);
        case 'n':
            snprintf(buf, sizeof buf, "%lld", (long long)(LONG_PTR)v);
            return buf;
        case 'x':
            snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)v);
            return buf;
        case 'k':
            snprintf(buf, sizeof buf, "vk%u", (unsigned)v);
            return buf;
    }
    return "";
}

// The program's filter: the messages it traces, printed at the start so the trace says what it
// leaves out.
struct Filter {
    std::vector<UINT> msgs;
    bool Has(UINT m) const {
        for (UINT x : msgs)
            if (x == m) return true;
        return false;
    }
};
inline Filter& TheFilter() {
    static Filter f;
    return f;
}
inline void SetFilter(std::initializer_list<UINT> msgs) {
    TheFilter().msgs = msgs;
    std::string line = "filter:";
    for (UINT m : msgs) {
        const MsgInfo* info = FindMsg(m);
        line += " ";
        line += info ? info->name : "?";
    }
    Out("%s", line.c_str());
}

// Stops and restarts tracing without printing the filter again.
inline std::vector<UINT> Mute() {
    std::vector<UINT> saved = TheFilter().msgs;
    TheFilter().msgs.clear();
    return saved;
}
inline void Unmute(const std::vector<UINT>& saved) {
    TheFilter().msgs = saved;
}

inline std::string Describe(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    const MsgInfo* info = FindMsg(msg);
    std::string s = "  " + N(h) + " " + (info ? info->name : "?");
    if (info && info->wp != '-') s += " " + Param(info->wp, wp);
    if (info && info->lp != '-') s += " " + Param(info->lp, (ULONG_PTR)lp);
    return s;
}

inline void Trace(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (TheFilter().Has(msg)) Out("%s", Describe(h, msg, wp, lp).c_str());
}

// The input state after a step.
inline void State(const char* step) {
    Out("%s: focus=%s active=%s capture=%s", step, N(GetFocus()).c_str(), N(GetActiveWindow()).c_str(),
        N(GetCapture()).c_str());
}

// A window class whose procedure traces what it receives and leaves the rest to DefWindowProc; a
// program may hook in its own handling.
typedef LRESULT (*Handler)(HWND, UINT, WPARAM, LPARAM, bool* handled);
inline Handler& TheHandler() {
    static Handler h = nullptr;
    return h;
}
inline LRESULT CALLBACK TracedProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (PendingName() && N(h) == "other") {
        Name(h, PendingName());
        PendingName() = nullptr;
    }
    Trace(h, msg, wp, lp);
    if (TheHandler()) {
        bool handled = false;
        LRESULT r = TheHandler()(h, msg, wp, lp, &handled);
        if (handled) return r;
    }
    return DefWindowProcA(h, msg, wp, lp);
}
inline const char* kClass = "ConfWnd";
inline void RegisterTracedClass() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TracedProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
}
inline HWND Create(const char* name, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
                   int id = 0, DWORD exStyle = 0, const char* cls = nullptr) {
    PendingName() = name;
    HWND hwnd = CreateWindowExA(exStyle, cls ? cls : kClass, name, style, x, y, w, h, parent,
                                (HMENU)(INT_PTR)id, GetModuleHandleA(nullptr), nullptr);
    PendingName() = nullptr;
    if (!hwnd) Out("CreateWindowEx(%s) failed error=%lu", name, (unsigned long)GetLastError());
    Name(hwnd, name);
    return hwnd;
}

// Handles every message waiting, without waiting for more.
inline void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// A program that hangs (a modal box nobody closes) ends with a line saying so.
inline void Watchdog(int seconds = 30) {
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        Out("watchdog: timed out");
        std::_Exit(3);
    }).detach();
}

// In-memory dialog templates (the documented DLGTEMPLATE layout: WORD arrays with UTF-16 strings,
// items on DWORD boundaries).
class Template {
public:
    Template(DWORD style, short cx, short cy, const char* title) {
        Dword(style);
        Dword(0);
        countAt_ = words_.size();
        Word(0);
        Word(10);
        Word(10);
        Word(cx);
        Word(cy);
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
    }
    // Predefined classes: 0x0080 button, 0x0081 edit, 0x0082 static, 0x0083 list box.
    void Item(WORD atom, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(x);
        Word(y);
        Word(cx);
        Word(cy);
        Word(id);
        Word(0xFFFF);
        Word(atom);
        Text(text);
        Word(0);
        words_[countAt_]++;
    }
    LPCDLGTEMPLATEA Get() const { return (LPCDLGTEMPLATEA)words_.data(); }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const char* ascii) {
        for (const char* p = ascii; *p; ++p) Word((WORD)(unsigned char)*p);
        Word(0);
    }
    void Align() {
        if (words_.size() % 2) Word(0);
    }
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// Names every window created with one of the given captions after its caption, from its first
// message on (message boxes and dialogs the program does not create itself), through a WH_CBT hook.
inline std::vector<std::string>& Captions() {
    static std::vector<std::string> captions;
    return captions;
}
// Called when a window named by caption is about to be activated.
typedef void (*ActivateHandler)(HWND, const std::string& name);
inline ActivateHandler& OnActivate() {
    static ActivateHandler handler = nullptr;
    return handler;
}
inline LRESULT CALLBACK NamingHook(int code, WPARAM wp, LPARAM lp) {
    // A message box may get its caption only after it is created: it is named again when it is
    // about to be activated.
    std::string title;
    if (code == HCBT_CREATEWND) {
        LPCSTR name = ((CBT_CREATEWNDA*)lp)->lpcs->lpszName;
        if (name && !IS_INTRESOURCE(name)) title = name;
    } else if (code == HCBT_ACTIVATE && N((HWND)wp) == "other") {
        char buf[64] = "";
        GetWindowTextA((HWND)wp, buf, sizeof buf);
        title = buf;
    }
    for (const auto& c : Captions())
        if (!title.empty() && c == title) Name((HWND)wp, title.c_str());
    if (code == HCBT_ACTIVATE && OnActivate()) OnActivate()((HWND)wp, N((HWND)wp));
    return CallNextHookEx(nullptr, code, wp, lp);
}
inline HHOOK NameByCaption(std::initializer_list<const char*> captions) {
    for (const char* c : captions) Captions().push_back(c);
    return SetWindowsHookExA(WH_CBT, NamingHook, nullptr, GetCurrentThreadId());
}

// Pixels: an FNV-1a hash of a DIB section's rows, and ASCII pictures with one letter a colour.
inline unsigned Hash(const void* data, size_t size) {
    unsigned h = 2166136261u;
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

}  // namespace conf
