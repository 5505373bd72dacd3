// Keyboard navigation in dialogs: IsDialogMessageA, tab and group order, mnemonics.
//
// The tab order is the creation order of the controls; a visible, enabled child with
// WS_EX_CONTROLPARENT (a child dialog such as a page) is not a stop itself, its controls take its
// place in the order. Each control says what keys it wants through WM_GETDLGCODE; the dialog
// manager handles the rest: Tab and Shift+Tab, the arrows within a group (WS_GROUP starts one),
// Enter (the focused push button, the default id, or IDOK), Esc (IDCANCEL) and mnemonics.
#include "base/ascii.h"
#include "dlg/dialog_internal.h"

#include <cctype>
#include <vector>

namespace w32::dlg {
namespace {

// A control counts when it and its parents below the dialog are visible and enabled; the dialog's
// own visibility does not matter, so the first tab stop is found while a dialog is still hidden
// (during WM_INITDIALOG and just after it).
bool Usable(HWND h) {
    return (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(h);
}

LONG StyleOf(HWND h) {
    return GetWindowLongA(h, GWL_STYLE);
}

bool IsControlParent(HWND h) {
    return (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
}

// The controls of a dialog in tab order, descending into visible, enabled control parents.
void Collect(HWND parent, std::vector<HWND>& out, int depth = 0) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (depth < 8 && IsControlParent(c) && Usable(c) && GetWindow(c, GW_CHILD))
            Collect(c, out, depth + 1);
        else
            out.push_back(c);
    }
}

bool IsTabStop(HWND h) {
    return Usable(h) && (StyleOf(h) & WS_TABSTOP);
}

HWND SendCommand(HWND hDlg, int id, HWND ctl) {
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)ctl);
    return ctl;
}

// The dialog that owns a message: `hDlg` itself or the innermost child dialog holding the control,
// so commands go to the dialog the control belongs to.
HWND CommandTarget(HWND hDlg, HWND ctl) {
    HWND p = ctl ? GetParent(ctl) : nullptr;
    return p && (p == hDlg || IsChild(hDlg, p)) ? p : hDlg;
}

// The mnemonic of a control text ("&x"), lower-cased ASCII, or 0.
int MnemonicOf(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        auto c = static_cast<unsigned char>(p[1]);
        return c < 0x80 ? AsciiLower(int(c)) : 0;
    }
    return 0;
}

// Finds the control whose mnemonic is `ch` (after the focus, wrapping) and acts on it.
bool ActivateMnemonic(HWND hDlg, int ch) {
    ch = AsciiLower(ch);
    if (!ch) return false;
    std::vector<HWND> all;
    Collect(hDlg, all);
    if (all.empty()) return false;
    HWND focus = GetFocus();
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == focus) start = i + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        HWND c = all[(start + k) % all.size()];
        if (!Usable(c)) continue;
        LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
        if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX)) continue;
        char text[256];
        GetWindowTextA(c, text, sizeof text);
        if (MnemonicOf(text) != ch) continue;
        if (code & DLGC_STATIC) {
            // A label passes the focus to the control that follows it.
            HWND next = GetNextDlgTabItem(hDlg, c, FALSE);
            if (next) SetDialogFocus(hDlg, next);
            return true;
        }
        if (code & DLGC_BUTTON || code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
            DWORD type = DWORD(StyleOf(c)) & BS_TYPEMASK;
            if (type == BS_GROUPBOX) {
                HWND next = GetNextDlgTabItem(hDlg, c, FALSE);
                if (next) SetDialogFocus(hDlg, next);
                return true;
            }
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetDialogFocus(hDlg, c);
            SendMessageA(c, BM_CLICK, 0, 0);
            return true;
        }
        SetDialogFocus(hDlg, c);
        return true;
    }
    return false;
}

// Tabbing into a group of radio buttons lands on the checked one.
HWND CheckedRadioOfGroup(HWND hDlg, HWND target) {
    if (!(SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return target;
    HWND h = target;
    for (int guard = 0; guard < 256; ++guard) {
        if ((SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
            SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return h;
        h = GetNextDlgGroupItem(hDlg, h, FALSE);
        if (!h || h == target) break;
    }
    return target;
}

int CharOfKey(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return AsciiLower(int(vk));
    return 0;
}

}  // namespace

HWND FirstTabItem(HWND hDlg) {
    std::vector<HWND> all;
    Collect(hDlg, all);
    for (HWND h : all)
        if (IsTabStop(h)) return h;
    return nullptr;
}

}  // namespace w32::dlg

using namespace w32::dlg;

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!hDlg || !IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> all;
    Collect(hDlg, all);
    if (all.empty()) return nullptr;
    long n = long(all.size());
    long at = -1;
    for (long i = 0; i < n; ++i)
        if (all[size_t(i)] == hCtl) at = i;
    long step = bPrevious ? -1 : 1;
    long pos = at < 0 ? (bPrevious ? n : -1) : at;
    for (long k = 0; k < n; ++k) {
        pos = ((pos + step) % n + n) % n;
        if (IsTabStop(all[size_t(pos)])) return all[size_t(pos)];
    }
    // No tab stop at all: the control itself (or the first usable one) keeps the focus.
    if (hCtl && at >= 0) return hCtl;
    for (HWND h : all)
        if (Usable(h)) return h;
    return nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!hDlg || !IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND parent = hCtl ? GetParent(hCtl) : hDlg;
    if (!parent) return nullptr;
    std::vector<HWND> sibs;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) sibs.push_back(c);
    if (sibs.empty()) return nullptr;
    long n = long(sibs.size());
    long at = 0;
    for (long i = 0; i < n; ++i)
        if (sibs[size_t(i)] == hCtl) at = i;
    // The group: from the nearest WS_GROUP at or before the control up to the next WS_GROUP.
    long first = at;
    while (first > 0 && !(StyleOf(sibs[size_t(first)]) & WS_GROUP)) --first;
    long last = at + 1;
    while (last < n && !(StyleOf(sibs[size_t(last)]) & WS_GROUP)) ++last;
    long size = last - first;
    long pos = at - first;
    for (long k = 1; k <= size; ++k) {
        long p = bPrevious ? ((pos - k) % size + size) % size : (pos + k) % size;
        HWND h = sibs[size_t(first + p)];
        if (Usable(h)) return h;
    }
    return hCtl;
}

BOOL WINAPI IsDialogMessageA(HWND hDlg, MSG* msg) {
    if (!hDlg || !msg || !IsWindow(hDlg)) return FALSE;
    if (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd)) return FALSE;
    HWND target = msg->hwnd;
    switch (msg->message) {
        case WM_KEYDOWN: {
            LRESULT code = SendMessageA(target, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
            if (code & DLGC_WANTMESSAGE) break;
            switch (msg->wParam) {
                case VK_TAB: {
                    if (code & DLGC_WANTTAB) break;
                    HWND focus = GetFocus();
                    if (focus && !IsChild(hDlg, focus)) focus = nullptr;
                    bool back = GetKeyState(VK_SHIFT) < 0;
                    HWND next = GetNextDlgTabItem(hDlg, focus, back);
                    if (next) SetDialogFocus(hDlg, CheckedRadioOfGroup(hDlg, next));
                    return TRUE;
                }
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) break;
                    HWND focus = GetFocus();
                    if (!focus || !IsChild(hDlg, focus)) break;
                    bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    HWND next = GetNextDlgGroupItem(hDlg, focus, back);
                    if (next && next != focus) {
                        SetDialogFocus(hDlg, next);
                        LRESULT nc = SendMessageA(next, WM_GETDLGCODE, 0, 0);
                        DWORD type = DWORD(GetWindowLongA(next, GWL_STYLE)) & BS_TYPEMASK;
                        if ((nc & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON)
                            SendMessageA(next, BM_CLICK, 0, 0);
                    }
                    return TRUE;
                }
                case VK_RETURN: {
                    HWND focus = GetFocus();
                    if (focus && IsChild(hDlg, focus)) {
                        LRESULT fc = SendMessageA(focus, WM_GETDLGCODE, 0, 0);
                        if (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                            if (IsWindowEnabled(focus))
                                SendCommand(CommandTarget(hDlg, focus), GetDlgCtrlID(focus), focus);
                            return TRUE;
                        }
                    }
                    LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
                    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                    HWND btn = GetDlgItem(hDlg, id);
                    if (btn && !IsWindowEnabled(btn)) {
                        MessageBeep(0);
                        return TRUE;
                    }
                    SendCommand(hDlg, id, btn);
                    return TRUE;
                }
                case VK_ESCAPE: {
                    HWND btn = GetDlgItem(hDlg, IDCANCEL);
                    if (btn && !IsWindowEnabled(btn)) {
                        MessageBeep(0);
                        return TRUE;
                    }
                    SendCommand(hDlg, IDCANCEL, btn);
                    return TRUE;
                }
                default:
                    break;
            }
            break;
        }
        case WM_CHAR: {
            LRESULT code = SendMessageA(target, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
            if (code & (DLGC_WANTMESSAGE | DLGC_WANTCHARS)) break;
            // The characters of keys the dialog manager handled never reach the controls.
            if (msg->wParam == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
            if (msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
            if (msg->wParam > ' ' && msg->wParam < 0x80 && ActivateMnemonic(hDlg, int(msg->wParam)))
                return TRUE;
            break;
        }
        case WM_SYSCHAR:
            if (msg->wParam < 0x80 && ActivateMnemonic(hDlg, int(msg->wParam))) return TRUE;
            break;
        case WM_SYSKEYDOWN:
            if (int ch = CharOfKey(msg->wParam)) {
                if (ActivateMnemonic(hDlg, ch)) return TRUE;
            }
            break;
        default:
            break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
