// The framework's common dialogs: CColorDialog over the platform's ChooseColorA.
//
// DoModal runs ChooseColorA on m_cc with a hook of the framework in front of the caller's own (if
// any), so that m_hWnd names the running dialog and SetCurrentColor can reach it; the hook, the
// flags and m_hWnd are put back when the dialog ends.
#include <afxdlgs.h>

#include <vector>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

namespace {

// Colour dialogs of this thread that are running (nested ones stack up) and the dialog about to
// start, which the hook binds to its window at WM_INITDIALOG.
struct Running {
    HWND hwnd;
    CColorDialog* dlg;
    LPCCHOOKPROC userHook;
};
thread_local std::vector<Running> t_running;
thread_local Running t_starting{nullptr, nullptr, nullptr};

UINT_PTR CALLBACK ColorHook(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG && t_starting.dlg) {
        Running r = t_starting;
        t_starting = Running{nullptr, nullptr, nullptr};
        r.hwnd = hDlg;
        r.dlg->m_hWnd = hDlg;
        t_running.push_back(r);
        if (r.userHook) return r.userHook(hDlg, msg, wp, lp);
        return TRUE;  // the dialog's default focus
    }
    for (auto it = t_running.rbegin(); it != t_running.rend(); ++it)
        if (it->hwnd == hDlg) return it->userHook ? it->userHook(hDlg, msg, wp, lp) : 0;
    return 0;
}

}  // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cc{} {
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = clrInit;
    m_cc.Flags = dwFlags;
    if (clrInit != 0) m_cc.Flags |= CC_RGBINIT;
    m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
    static COLORREF colors[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    };
    return colors;
}

INT_PTR CColorDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : NULL;
    if (!owner) {
        CWnd* pMain = AfxGetMainWnd();
        owner = pMain ? pMain->GetSafeHwnd() : NULL;
    }
    m_cc.hwndOwner = owner;

    DWORD savedFlags = m_cc.Flags;
    LPCCHOOKPROC savedHook = m_cc.lpfnHook;
    Running outer = t_starting;
    t_starting = Running{nullptr, this, (savedFlags & CC_ENABLEHOOK) ? savedHook : nullptr};
    m_cc.Flags |= CC_ENABLEHOOK;
    m_cc.lpfnHook = ColorHook;

    BOOL ok = ::ChooseColorA(&m_cc);

    for (auto it = t_running.begin(); it != t_running.end(); ++it)
        if (it->dlg == this) {
            t_running.erase(it);
            break;
        }
    t_starting = outer;
    m_cc.Flags = savedFlags;
    m_cc.lpfnHook = savedHook;
    m_hWnd = NULL;
    m_nModalResult = ok ? IDOK : IDCANCEL;
    return m_nModalResult;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SendMessageA(m_hWnd, ::RegisterWindowMessageA(SETRGBSTRINGA), 0, (LPARAM)clr);
        return;
    }
    // Before the dialog runs: it opens on this colour.
    m_cc.rgbResult = clr;
    m_cc.Flags |= CC_RGBINIT;
}
