// Framework internals shared by its source files: the per-thread state with the handle maps.
//
// Permanent maps hold the objects that own (or were attached to) a handle. Temporary objects
// wrap foreign handles for the caller of FromHandle; they never destroy the handle and are freed
// at idle time by the outermost message loop (never while a message handler is still running,
// since it may hold one of them). The state itself is never destroyed: objects with static storage
// duration still use it while the program exits.
#pragma once

#include <afxwin.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace afx_impl {

struct CurrentMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ThreadState {
    ThreadState() = default;

    std::unordered_map<HWND, CWnd*> permanentWnd;
    std::unordered_map<HGDIOBJ, CGdiObject*> permanentGdi;
    std::unordered_map<HDC, CDC*> permanentDC;
    std::unordered_map<HMENU, CMenu*> permanentMenu;

    std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWnd;
    std::map<std::pair<HGDIOBJ, const void*>, std::unique_ptr<CGdiObject>> tempGdi;
    std::unordered_map<HDC, std::unique_ptr<CDC>> tempDC;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> tempMenu;
    // Temporary objects replaced or released while a handler may still hold them; freed at idle.
    std::vector<std::unique_ptr<CObject>> retired;

    // The message being handled by the innermost AfxCallWndProc (for Default()).
    CurrentMessage current{};
    // How many window procedure calls of the framework are running on this thread.
    int callDepth = 0;
    // The object to attach to the next window created on this thread (CBT hook).
    CWnd* pWndInit = NULL;
    HHOOK hHookCreate = NULL;
};

ThreadState& State();

// Creates or finds the temporary wrapper of class T for a foreign GDI handle.
template <class T>
T* TempGdi(HGDIOBJ h) {
    if (!h) return NULL;
    ThreadState& st = State();
    auto perm = st.permanentGdi.find(h);
    if (perm != st.permanentGdi.end()) {
        if (T* p = dynamic_cast<T*>(perm->second)) return p;
    }
    static const char kind = 0;  // one key per wrapper class
    auto key = std::make_pair(h, static_cast<const void*>(&kind));
    auto it = st.tempGdi.find(key);
    if (it != st.tempGdi.end()) return static_cast<T*>(it->second.get());
    auto obj = std::make_unique<T>();
    obj->m_hObject = h;
    T* raw = obj.get();
    st.tempGdi.emplace(key, std::move(obj));
    return raw;
}

// Installs the creation hook and remembers pWnd as the object of the next window created.
void HookWindowCreate(CWnd* pWnd);
// Removes the hook; returns TRUE when the hook attached the object.
BOOL UnhookWindowCreate();

// Converts between UTF-8 and UTF-16.
std::u16string Utf8ToUtf16(const char* s);

}  // namespace afx_impl
