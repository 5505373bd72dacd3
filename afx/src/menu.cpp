// CMenu: the menu wrapper (the system menu of a window). Kept apart so that only programs that use
// menus link the platform's menu functions.
#include "afximpl.h"

using afx_impl::State;

// Wraps menu handles, with CWnd::GetSystemMenu returning a window's system menu through
// CMenu::FromHandle. FromHandle gives back the registered wrapper for a handle, or a temporary one
// kept in the shared tempMenu map. Attach records a wrapper as the handle's owner in
// permanentMenu, and DestroyMenu destroys the menu only for that owner. The remaining methods pass
// m_hMenu to the matching platform call.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu) return NULL;
    auto& st = State();
    auto p = st.permanentMenu.find(hMenu);
    // A registered owner is preferred over a temporary; each handle gets at most one temporary,
    // which stays owned by tempMenu.
    if (p != st.permanentMenu.end()) return p->second;
    auto t = st.tempMenu.find(hMenu);
    if (t != st.tempMenu.end()) return t->second.get();
    auto m = std::make_unique<CMenu>();
    m->m_hMenu = hMenu;
    CMenu* raw = m.get();
    st.tempMenu.emplace(hMenu, std::move(m));
    return raw;
}

BOOL CMenu::Attach(HMENU hMenu) {
    // Refuses a second handle instead of replacing the first, so a CMenu keeps one menu until
    // Detach or DestroyMenu clears it.
    if (!hMenu || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    State().permanentMenu[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    if (h) {
        auto& perm = State().permanentMenu;
        auto it = perm.find(h);
        if (it != perm.end() && it->second == this) perm.erase(it);
    }
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    auto& perm = State().permanentMenu;
    auto it = perm.find(m_hMenu);
    // Ownership is checked before Detach erases the entry; a temporary wrapper, such as the one
    // for a system menu, only lets go and returns FALSE.
    bool owner = it != perm.end() && it->second == this;
    HMENU h = Detach();
    return owner ? ::DestroyMenu(h) : FALSE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
int CMenu::GetMenuItemCount() const {
    return ::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    char buf[256];
    int n = ::GetMenuStringA(m_hMenu, nIDItem, buf, (int)sizeof(buf), nFlags);
    // n is the number of characters copied, at most 255 with this buffer; zero or a negative
    // result leaves rString empty.
    rString = CString(buf, std::max(n, 0));
    return n;
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, AfxSafeHwnd(pWnd), lpRect);
}
