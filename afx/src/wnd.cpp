// CWnd: window objects bound to handles, the framework's window procedure with its per-message
// exception handler, message-map dispatch and the reflection of control notifications.
//
// A window object gets its handle in one of three ways: CreateEx (the creation hook attaches the
// object before WM_NCCREATE and subclasses the window to AfxWndProc), SubclassWindow (an existing
// window, e.g. a dialog item bound by DDX_Control), or Attach (a handle holder without
// subclassing). AfxWndProc finds the object in the permanent map and calls WindowProc, which
// looks the message up in the message maps and otherwise passes it to DefWindowProc: the window
// procedure the window had before it was subclassed.
#include "afximpl.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace afx_impl {

// Returns the calling thread's state (handle maps, creation hook, current message, call depth),
// built on first use in each thread.
ThreadState& State() {
    // Never destroyed: objects with static storage (the application object, global GDI
    // wrappers) still reach the maps while the program exits, after thread-local objects are gone.
    alignas(ThreadState) thread_local unsigned char storage[sizeof(ThreadState)];
    thread_local ThreadState* state = nullptr;
    // Placement new into raw storage registers no destructor, so the state outlives the
    // destruction of thread-local objects.
    if (!state) state = new (storage) ThreadState;
    return *state;
}

namespace {
// Runs for each CBT event on this thread while the hook is installed. The first HCBT_CREATEWND
// after HookWindowCreate arrives before the window gets any message; the pending object is
// attached and the window subclassed to AfxWndProc at that point, so WM_NCCREATE and WM_CREATE
// already reach the object's handlers.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    ThreadState& st = State();
    if (code == HCBT_CREATEWND && st.pWndInit) {
        HWND hWnd = (HWND)wParam;
        CWnd* pWnd = st.pWndInit;
        st.pWndInit = NULL;  // only the first window created belongs to the object
        pWnd->Attach(hWnd);
        pWnd->PreSubclassWindow();
        WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
        // If the class already uses AfxWndProc, nothing is saved: m_pfnSuper stays null, so
        // DefWindowProc goes to ::DefWindowProcA and not back into AfxWndProc.
        if (old != &AfxWndProc) pWnd->m_pfnSuper = old;
    }
    // Every event, claimed or not, is passed on to the next hook.
    return ::CallNextHookEx(st.hHookCreate, code, wParam, lParam);
}
}  // namespace

// Installs the CBT hook once per thread and marks pWnd as the object for the next window created
// on this thread. UnhookWindowCreate must follow once the creating call returns.
void HookWindowCreate(CWnd* pWnd) {
    ThreadState& st = State();
    if (!st.hHookCreate)
        st.hHookCreate = ::SetWindowsHookExA(WH_CBT, &CbtFilterHook, NULL, ::GetCurrentThreadId());
    st.pWndInit = pWnd;
}

// Removes the hook and clears any unclaimed object, so a later window on this thread is not bound
// to it. Returns TRUE when the hook took the object, which is the case when pWndInit is already
// null.
BOOL UnhookWindowCreate() {
    ThreadState& st = State();
    if (st.hHookCreate) {
        ::UnhookWindowsHookEx(st.hHookCreate);
        st.hHookCreate = NULL;
    }
    BOOL attached = st.pWndInit == NULL;
    st.pWndInit = NULL;
    return attached;
}

}  // namespace afx_impl

using afx_impl::State;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These objects, like wndTop above, only carry the special z-order handles for the insert-after
// argument of SetWindowPos; they are never attached, so they are in neither handle map.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// These messages reach CWnd handlers that first offer them to the child control the message
// concerns (reflection) and otherwise call Default.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd) {}

// Only the object registered for the handle in the permanent map acts here; temporary wrappers and
// stack objects that merely hold a handle leave the window alone.
CWnd::~CWnd() {
    // A window whose object goes away must not keep calling into it: destroy the window (as the
    // documented framework does) when this object owns it.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // For a subclassed window, DestroyWindow leads to WM_NCDESTROY, which AfxCallWndProc uses
        // to detach the object, so m_hWnd is null at the next check. An object bound with Attach
        // alone sees no such message and is detached here.
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        if (m_hWnd) Detach();
    }
}

// Finds only objects bound by Attach, SubclassWindow or the creation hook; returns null for a null
// or unknown handle.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return NULL;
    auto& perm = State().permanentWnd;
    auto it = perm.find(hWnd);
    return it == perm.end() ? NULL : it->second;
}

// For a handle with no permanent object, creates or reuses a temporary wrapper owned by the
// thread's temporary map. It stays valid until AfxDeleteTempObjects runs outside any handler, so
// callers must not keep it longer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return NULL;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    auto& temp = State().tempWnd;
    auto it = temp.find(hWnd);
    if (it != temp.end()) return it->second.get();
    auto w = std::make_unique<CWnd>();
    w->m_hWnd = hWnd;
    w->m_nFlags |= WF_TEMPORARY;
    CWnd* raw = w.get();
    temp.emplace(hWnd, std::move(w));
    return raw;
}

BOOL CWnd::Attach(HWND hWndNew) {
    // Fails for a null handle or when this object already holds a handle.
    if (!hWndNew || m_hWnd) return FALSE;
    auto& st = State();
    // A temporary wrapper of this handle is replaced by the permanent object.
    auto t = st.tempWnd.find(hWndNew);
    if (t != st.tempWnd.end()) {
        // It may still be referenced by a running handler: keep it until idle, detached.
        t->second->m_hWnd = NULL;
        st.retired.push_back(std::move(t->second));
        st.tempWnd.erase(t);
    }
    m_hWnd = hWndNew;
    // From here on, FromHandlePermanent and AfxWndProc resolve the handle to this object.
    st.permanentWnd[hWndNew] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        auto& perm = State().permanentWnd;
        auto it = perm.find(h);
        // Only an entry that points to this object is removed, so detaching a stale object cannot
        // unbind another object that now owns the handle.
        if (it != perm.end() && it->second == this) perm.erase(it);
    }
    m_hWnd = NULL;
    return h;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Refuses an invalid handle, a handle another object already owns, and an object that already
    // holds a handle.
    if (!hWnd || !::IsWindow(hWnd) || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
    // Attaching before swapping the window procedure means the first message AfxWndProc receives
    // already finds the object.
    Attach(hWnd);
    PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
    // The same guard as in the creation hook: AfxWndProc is never saved as the procedure to call
    // on.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // Fails if the parent has no child with nID.
    HWND hWndControl = ::GetDlgItem(AfxSafeHwnd(pParent), (int)nID);
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// Puts back the saved window procedure, if one was saved, before detaching, so later messages
// bypass AfxWndProc; returns the handle.
HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = NULL;
    }
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Without a class name, a class is registered (once per combination) with double-click
    // messages, the arrow cursor and the system window colour; COLOR_WINDOW + 1 is the platform's
    // convention for using a system colour as a class brush.
    if (!cs.lpszClass)
        cs.lpszClass =
            AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    (void)pContext;
    // The result is always a child window; the control ID travels in the menu argument, and
    // pContext is not used.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, AfxSafeHwnd(pParentWnd),
                    (HMENU)(UINT_PTR)nID, NULL);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, AfxSafeHwnd(pParentWnd),
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // An object owns at most one window at a time.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    std::memset(&cs, 0, sizeof(cs));
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // A refusal still calls PostNcDestroy, the same final call a destroyed window gets, so objects
    // that clean up there also do so when creation never happens.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The hook is armed right before CreateWindowExA and removed right after, so only the window
    // this call creates can be bound to the object.
    afx_impl::HookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx,
                                  cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    afx_impl::UnhookWindowCreate();
    if (!hWnd) {
        // Creation failed after the hook attached the object: let go of the dead handle.
        if (m_hWnd) Detach();
        m_pfnSuper = NULL;
        return FALSE;
    }
    // When this path runs, messages sent during creation, WM_CREATE among them, went to the class
    // procedure and missed the object's handlers.
    if (m_hWnd != hWnd) {
        // The platform ran no creation hook: attach and subclass now.
        if (!m_hWnd) SubclassWindow(hWnd);
    }
    return TRUE;
}

// Returns FALSE without a handle. The object is unbound later, when WM_NCDESTROY passes through
// AfxCallWndProc.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// ---------------------------------------------------------------------------------------------
// Message processing.

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages for windows with no permanent object, including windows already detached, go
    // straight to the default procedure.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::AfxWndProcBase(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return AfxWndProc(hWnd, message, wParam, lParam);
}

namespace {
// The thread object that reports exceptions: the application, or a plain thread object for
// programs (and tests) without one.
CWinThread* ExceptionHandler() {
    // The AfxGetThread result when there is one, else a single static fallback built on first use.
    if (CWinThread* pThread = AfxGetThread()) return pThread;
    static CWinThread s_thread;
    return &s_thread;
}
}  // namespace

// Wraps one message dispatch. It records the message so that Default and the reflection helpers
// can reach it, counts nesting so AfxDeleteTempObjects waits, turns exceptions into reports, and
// unbinds the object on WM_NCDESTROY.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    afx_impl::ThreadState& st = State();
    // A handler that sends a message re-enters here; the outer message is saved and restored, so
    // Default in the outer handler still sees its own message.
    afx_impl::CurrentMessage saved = st.current;
    st.current = {hWnd, message, wParam, lParam};
    // While the depth is above zero, temporary wrappers are not deleted.
    ++st.callDepth;
    LRESULT lResult = 0;
    // The per-message exception handler: an exception that leaves a handler is reported, deleted,
    // and the message counts as handled; the message loop goes on.
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
        lResult = ExceptionHandler()->ProcessWndProcException(e, &msg);
        // The thrower heap-allocates this exception; it is deleted here once reported.
        e->Delete();
    } catch (const std::bad_alloc&) {
        // An allocation failure of the C++ library: reported like the framework's own.
        CMemoryException e(FALSE, AFX_IDS_MEMORY_EXCEPTION);
        MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
        lResult = ExceptionHandler()->ProcessWndProcException(&e, &msg);
    } catch (const std::exception&) {
        CException e(FALSE);
        MSG msg = {hWnd, message, wParam, lParam, 0, {0, 0}};
        lResult = ExceptionHandler()->ProcessWndProcException(&e, &msg);
    }
    --st.callDepth;
    st.current = saved;
    if (message == WM_NCDESTROY) {
        // The window is gone: the object lets go of it and may clean up after itself.
        if (CWnd::FromHandlePermanent(hWnd) == pWnd) {
            // The main window is gone: the thread forgets it, and its message loop (if one is
            // running) ends.
            if (CWinThread* pThread = AfxGetThread()) {
                if (pThread->m_pMainWnd == pWnd) {
                    pThread->m_pMainWnd = NULL;
                    if (pThread->m_bRunning) ::PostQuitMessage(0);
                }
            }
            pWnd->Detach();
            pWnd->m_pfnSuper = NULL;
            // PostNcDestroy comes last because it may delete the object; nothing touches pWnd
            // after it.
            pWnd->PostNcDestroy();
        }
    }
    return lResult;
}

// Message-map handlers go first; a message none of them takes goes to DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The platform requires the saved procedure to be called through CallWindowProcA, not
    // directly.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message this thread is dispatching right now, the innermost one, so it has a meaning
// only while a handler runs.
LRESULT CWnd::Default() {
    const afx_impl::CurrentMessage& cur = State().current;
    return DefWindowProc(cur.message, cur.wParam, cur.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    BOOL handled = FALSE;
    // WM_COMMAND and WM_NOTIFY go through command routing; a WM_COMMAND that is handled reports a
    // result of 1.
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            lResult = 1;
            handled = TRUE;
        }
    } else if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // A null NMHDR is left unhandled.
        if (pNMHDR && OnNotify(wParam, lParam, &lResult)) handled = TRUE;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The seven colour messages share one message-map key.
        AFX_CTLCOLOR ctl = {(HWND)lParam, (HDC)wParam, message - WM_CTLCOLORMSGBOX};
        // The type is the offset from WM_CTLCOLORMSGBOX, e.g. WM_CTLCOLORSTATIC gives 6, which is
        // CTLCOLOR_STATIC; the handler gets a pointer to the AFX_CTLCOLOR as lParam.
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_CTLCOLOR, 0, 0))
            handled = e->pfn(this, e, wParam, (LPARAM)&ctl, &lResult);
    } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0)) {
        // Any other message is handled only if the map has an entry for it, and the entry's return
        // value decides whether it counts as handled.
        handled = e->pfn(this, e, wParam, lParam, &lResult);
    }
    // pResult may be null.
    if (pResult) *pResult = lResult;
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    // A control handle in lParam marks a control notification; without one, the message came from
    // a menu or an accelerator.
    if (hWndCtrl) {
        // The control object sees its own notification first.
        LRESULT lResult = 0;
        if (CWnd* pChild = FromHandlePermanent(hWndCtrl))
            if (pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
    } else {
        nCode = 0;  // menus and accelerators both route as plain commands
    }
    // The notification code goes in the low word and zero in the high word, so commands and
    // WM_NOTIFY routes (high word WM_NOTIFY) use different keys.
    return OnCmdMsg(nID, (int)MAKELONG(nCode, 0), NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    (void)wParam;
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // A notification from a window owned by an object is first offered to that object; if the
    // object takes it, the parent's handlers are skipped.
    if (pNMHDR->hwndFrom) {
        if (CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom))
            if (pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    }
    UINT nID = (UINT)pNMHDR->idFrom;
    return OnCmdMsg(nID, (int)MAKELONG(pNMHDR->code, WM_NOTIFY), pNMHDR, pResult);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Handlers may write a result even when the caller passes no pointer, so a local takes its
    // place.
    LRESULT dummy = 0;
    if (!pResult) pResult = &dummy;
    switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_PARENTNOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_COMPAREITEM: {
            // Reflected messages are looked up under WM_REFLECT_BASE plus the original message,
            // which keeps them apart from messages the control receives itself.
            const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, 0, 0);
            return e ? e->pfn(this, e, wParam, lParam, pResult) : FALSE;
        }
        case WM_COMMAND: {
            int nCode = HIWORD(wParam);
            // Reflected commands use ID 0 because the handler belongs to the control itself; the
            // high word marks the reflection.
            if (CCmdTarget::OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, pResult)) {
                *pResult = 1;
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            NMHDR* pNMHDR = (NMHDR*)lParam;
            return CCmdTarget::OnCmdMsg(0, (int)MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), pNMHDR,
                                        pResult);
        }
        default:
            if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
                const AFX_MSGMAP_ENTRY* e =
                    FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
                if (!e) return FALSE;
                AFX_CTLCOLOR ctl = {(HWND)lParam, (HDC)wParam, message - WM_CTLCOLORMSGBOX};
                return e->pfn(this, e, wParam, (LPARAM)&ctl, pResult);
            }
            return FALSE;
    }
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    // A child without a permanent object does not get the message.
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd ? pWnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

// Passes the message this thread is dispatching right now, the parent's, to this object as a child
// notification.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const afx_impl::CurrentMessage& cur = State().current;
    return OnChildNotify(cur.message, cur.wParam, cur.lParam, pResult);
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The control colours itself first (ON_WM_CTLCOLOR_REFLECT).
    LRESULT lResult = 0;
    // A reflected handler that returns a non-zero brush wins; zero falls through to the default
    // brush.
    if (pWnd && pWnd != this && pWnd->SendChildNotifyLastMsg(&lResult) && lResult) return (HBRUSH)lResult;
    HBRUSH hbr = (HBRUSH)Default();
    // The application's dialog colours: the dialog itself, its statics and its buttons.
    CWinApp* pApp = AfxGetApp();
    // The application's colours apply only when it has set a dialog brush and this object is a
    // CDialog, and only for the dialog background, message boxes, statics and buttons.
    if (pApp && pApp->m_hbrDlgBk && IsKindOf(RUNTIME_CLASS(CDialog)) &&
        (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN ||
         nCtlColor == CTLCOLOR_MSGBOX)) {
        pDC->SetBkColor(pApp->m_crDlgBk);
        pDC->SetTextColor(pApp->m_crDlgText);
        return pApp->m_hbrDlgBk;
    }
    return hbr;
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    (void)nIDCtl;
    // Menus have no control window to reflect to, so owner-drawn menu items go straight to
    // Default.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // MEASUREITEMSTRUCT carries no window handle, so the child is found by its control ID.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        if (CWnd* pChild = GetDlgItem(nIDCtl))
            if (pChild->SendChildNotifyLastMsg()) return;
    }
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    // A null pScrollBar goes straight to Default.
    if (pScrollBar && reinterpret_cast<CWnd*>(pScrollBar)->SendChildNotifyLastMsg()) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    if (pScrollBar && reinterpret_cast<CWnd*>(pScrollBar)->SendChildNotifyLastMsg()) return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam) {
    // Only WM_CREATE and WM_DESTROY notifications carry the child's handle in lParam; for mouse
    // notifications lParam holds coordinates, so those are not reflected.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) && ReflectLastMsg((HWND)lParam))
        return;
    Default();
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    (void)pMsg;
    return FALSE;
}

// Runs DoDataExchange in the given direction. A CUserException from a failed validation makes it
// return FALSE; other exceptions reach the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The user has been told what is wrong (Fail put the focus on the control).
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Window operations.

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // An unchanged style returns FALSE and skips SetWindowPos.
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLongA(hWnd, GWL_STYLE, (LONG)dwNewStyle);
    // nFlags, such as SWP_FRAMECHANGED, are added to flags that keep size, position, z-order and
    // activation, so the call only makes the window apply the new style.
    if (nFlags)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLongA(hWnd, GWL_EXSTYLE, (LONG)dwNewStyle);
    if (nFlags)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// A RECT is laid out as two POINTs, top-left then bottom-right, so each corner is converted in
// turn.
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

// A child window is centred over its parent's client area; a top-level window is centred over its
// owner's window rectangle, or over the screen when it has no owner.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : NULL;
    if (!hCenter) hCenter = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    CRect rcArea;
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(hCenter, &rcArea);
    } else if (hCenter) {
        ::GetWindowRect(hCenter, &rcArea);
    } else {
        rcArea.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    }
    CRect rc;
    GetWindowRect(&rc);
    // For a window 200 pixels wide in an area from 0 to 800, x = 400 − 100 = 300.
    int x = (rcArea.left + rcArea.right) / 2 - rc.Width() / 2;
    int y = (rcArea.top + rcArea.bottom) / 2 - rc.Height() / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // A top-level window is clamped so its top-left corner stays on screen: x lies between 0
        // and the screen width minus the window width.
        x = std::max(0, std::min(x, (int)::GetSystemMetrics(SM_CXSCREEN) - rc.Width()));
        y = std::max(0, std::min(y, (int)::GetSystemMetrics(SM_CYSCREEN) - rc.Height()));
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns a wrapper from CDC::FromHandle; it must be paired with ReleaseDC.
CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC() {
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}
CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags) {
    return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)AfxSafeHandle(prgnClip), flags));
}

int CWnd::ReleaseDC(CDC* pDC) {
    HDC hDC = AfxSafeHdc(pDC);
    if (!hDC) return 0;
    // A temporary wrapper is dropped with the DC, so the next DC with the same handle starts clean.
    auto& st = State();
    // The wrapper is looked up before the handle is released.
    auto it = st.tempDC.find(hDC);
    int result = ::ReleaseDC(m_hWnd, hDC);
    // Only the wrapper passed in is retired; a different wrapper stored for the same handle is
    // left in place.
    if (it != st.tempDC.end() && it->second.get() == pDC) {
        // The caller may still hold pDC until idle; keep the object but detached.
        pDC->m_hDC = pDC->m_hAttribDC = NULL;
        st.retired.push_back(std::move(it->second));
        st.tempDC.erase(it);
    }
    return result;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) {
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::GetWindowText(CString& rString) const {
    // GetWindowTextLengthA can overstate the length, so the count actually copied becomes the
    // final length; the extra byte holds the terminator.
    int n = ::GetWindowTextLengthA(m_hWnd);
    LPTSTR buf = rString.GetBufferSetLength(n + 1);
    int got = ::GetWindowTextA(m_hWnd, buf, n + 1);
    rString.ReleaseBuffer(std::max(0, got));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND h = ::GetDlgItem(m_hWnd, nID);
    rString.Empty();
    if (!h) return 0;
    // tmp is never attached, so it is not in the permanent map and its destructor leaves the
    // window alone; its handle is cleared before it leaves scope.
    CWnd tmp(h);
    tmp.GetWindowText(rString);
    tmp.m_hWnd = NULL;
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), bSigned ? "%d" : "%u", nValue);
    SetDlgItemText(nID, buf);
}

// The text is trimmed and must parse completely: " 42 " gives 42, while "4x" or an empty field
// gives 0 and sets *lpTrans to FALSE.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    s.TrimLeft();
    s.TrimRight();
    char* end = nullptr;
    long long v = bSigned ? std::strtoll(s, &end, 10) : (long long)std::strtoull(s, &end, 10);
    BOOL ok = !s.IsEmpty() && end && *end == '\0';
    if (lpTrans) *lpTrans = ok;
    return ok ? (UINT)v : 0;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    while (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    // The result may be a temporary wrapper.
    return CWnd::FromHandle(h);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    // Depth-first: with bDeep, each child gets the message before its own children, and a stack
    // wrapper carries the recursion.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        ::SendMessageA(h, message, wParam, lParam);
        if (bDeep) {
            CWnd tmp(h);
            tmp.SendMessageToDescendants(message, wParam, lParam, TRUE);
            tmp.m_hWnd = NULL;
        }
    }
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // A null caption uses the application name.
    if (!lpszCaption) lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// ---------------------------------------------------------------------------------------------
// Temporary objects and the pre-translation walk.

void AFXAPI AfxDeleteTempObjects() {
    afx_impl::ThreadState& st = State();
    if (st.callDepth > 0) return;  // a handler on the stack may still hold a temporary object
    // Each map is moved out before its objects are destroyed, so the thread's maps are already
    // empty while destructors run. Handles are cleared first, so no wrapper releases a handle it
    // never owned.
    auto wnds = std::move(st.tempWnd);
    for (auto& [h, w] : wnds) w->m_hWnd = NULL;
    wnds.clear();
    auto gdis = std::move(st.tempGdi);
    for (auto& [k, g] : gdis) g->m_hObject = NULL;
    gdis.clear();
    auto dcs = std::move(st.tempDC);
    for (auto& [h, dc] : dcs) dc->m_hDC = dc->m_hAttribDC = NULL;
    dcs.clear();
    // Retired wrappers, already detached, are freed here too.
    st.retired.clear();
    auto menus = std::move(st.tempMenu);
    for (auto& [h, m] : menus) m->m_hMenu = NULL;
    menus.clear();
}

// Returns TRUE as soon as the PreTranslateMessage of one window takes the message.
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg) {
    // Offer the message to its window and then to each ancestor up to the top-level window.
    for (HWND h = pMsg->hwnd; h;) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        // Stops at a destroyed window or at the first window without WS_CHILD, the top-level one.
        if (!::IsWindow(h) || !(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
        h = ::GetParent(h);
    }
    return FALSE;
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // One class per combination, named after it, registered once for the process.
    static thread_local std::map<std::string, std::unique_ptr<std::string>> names;
    char name[96];
    std::snprintf(name, sizeof(name), "Afx:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground,
                  (void*)hIcon);
    auto it = names.find(name);
    if (it != names.end()) return it->second->c_str();
    WNDCLASSA wc;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (!::GetClassInfoA(hInst, name, &wc)) {
        std::memset(&wc, 0, sizeof(wc));
        wc.style = nClassStyle;
        // The class procedure is DefWindowProcA; windows made through CreateEx are subclassed to
        // AfxWndProc, which keeps DefWindowProcA as the procedure to call on.
        wc.lpfnWndProc = &::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        // A failed registration returns null and caches nothing, so the next call tries again.
        if (!::RegisterClassA(&wc)) return NULL;
    }
    // The name lives in its own heap string that is never erased, so the returned pointer stays
    // valid for the life of the thread.
    auto stored = std::make_unique<std::string>(name);
    LPCTSTR result = stored->c_str();
    names.emplace(name, std::move(stored));
    return result;
}
