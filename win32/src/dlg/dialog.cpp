// The dialog manager: dialog templates become a "#32770" window with its controls.
//
// A template (DLGTEMPLATE or DLGTEMPLATEEX) is first parsed completely and bounds-checked into a
// DialogTemplate (dlg/template.cpp); only a template that parsed cleanly creates any window. Creation then
// follows the documented order: the dialog window (hidden), its font (DS_SETFONT) and base units, WM_SETFONT
// to the dialog, the controls in template order (each gets WM_SETFONT; items whose class is a class id go
// through the ActiveX factory with their dialog init data), WM_INITDIALOG with the first tab stop, and
// finally showing the dialog when the template says WS_VISIBLE. DefDlgProcA calls the dialog procedure kept
// at DWLP_DLGPROC and supplies the default dialog behaviour; modal dialogs run a nested message loop
// (RunModal) until EndDialog.
#include "dlg/dialog_internal.h"

#include "user/lifecycle.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#ifndef CB_ADDSTRING
#define CB_ADDSTRING 0x0143
#endif

namespace w32::dlg {
namespace {

// Set through W32SetActiveXFactory; while it is null, every class-id item becomes an empty
// placeholder window.
W32ACTIVEXFACTORY g_activeXFactory = nullptr;
const char kEmptyControlClass[] = "W32EmptyControl";

// Allocated once and never deleted, so the map still exists when windows are destroyed during
// static destruction.
std::unordered_map<HWND, std::unique_ptr<DialogState>>& States() {
    static auto* m = new std::unordered_map<HWND, std::unique_ptr<DialogState>>;
    return *m;
}

// Runs at static initialisation, before any dialog can be created. The "#32770" class routes its
// messages to DefDlgProcA and reserves DLGWINDOWEXTRA bytes for the DWLP_DLGPROC and
// DWLP_MSGRESULT slots.
struct ClassRegistrar {
    ClassRegistrar() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
        wc.lpfnWndProc = DefDlgProcA;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.lpszClassName = "#32770";
        RegisterClassA(&wc);
        WNDCLASSA ec{};
        ec.style = CS_GLOBALCLASS;
        ec.lpfnWndProc = DefWindowProcA;
        ec.lpszClassName = kEmptyControlClass;
        RegisterClassA(&ec);
    }
} g_classRegistrar;

}  // namespace

// Lookup only: unlike State, this never creates an entry, so it returns null for windows that are
// not dialogs.
DialogState* FindState(HWND hDlg) {
    auto it = States().find(hDlg);
    return it == States().end() ? nullptr : it->second.get();
}

// Frees the font only when the dialog created it. A font set by WM_SETFONT belongs to whoever sent
// it.
void ForgetDialog(HWND hDlg) {
    auto it = States().find(hDlg);
    if (it == States().end()) return;
    DialogState* st = it->second.get();
    if (st->ownsFont && st->font) DeleteObject(st->font);
    st->font = nullptr;
    st->ownsFont = false;
    // A modal loop still running learns of the destruction through the flag, and forgets the
    // state when it ends.
    if (st->modal)
        st->destroyed = true;
    else
        States().erase(it);
}

// The window manager reports every window that goes, so that dialogs whose class procedure never
// calls DefDlgProcA are forgotten too.
const bool g_forgetsGoneDialogs = (user::AddWindowGoneHandler(ForgetDialog), true);

// Creates the state on demand with the system base units, so messages handled by DefDlgProcA work
// even for windows this file did not create. CreateFromTemplate overwrites the whole entry with
// its own values.
DialogState* State(HWND hDlg) {
    auto& m = States();
    auto it = m.find(hDlg);
    if (it != m.end()) return it->second.get();
    auto s = std::make_unique<DialogState>();
    LONG units = GetDialogBaseUnits();
    s->baseX = LOWORD(units);
    s->baseY = HIWORD(units);
    auto* raw = s.get();
    m.emplace(hDlg, std::move(s));
    return raw;
}

namespace {

// Base units of a font: the average width of the Latin letters and the cell height.
bool FontBaseUnits(HFONT font, int& bx, int& by) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    SIZE sz{};
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    bool ok = GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, alphabet, 52, &sz);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    if (!ok || tm.tmHeight <= 0 || sz.cx <= 0) return false;
    // The 52-letter extent divided by 26 is twice the average letter width, so adding 1 and
    // halving rounds it: an extent of 319 gives 12, then 13 / 2 = 6.
    bx = int((sz.cx / 26 + 1) / 2);
    by = int(tm.tmHeight);
    return true;
}

// Only these predefined class ordinals are recognised; any other ordinal makes the item fail.
const char* AtomClassName(WORD atom) {
    switch (atom) {
        case 0x0080:
            return "Button";
        case 0x0081:
            return "Edit";
        case 0x0082:
            return "Static";
        case 0x0083:
            return "ListBox";
        case 0x0084:
            return "ScrollBar";
        case 0x0085:
            return "ComboBox";
        default:
            return nullptr;
    }
}

std::string Utf8(const std::u16string& s) {
    return res::Utf16ToUtf8(s.data(), s.size());
}

RECT MapRect(const DialogState& st, int x, int y, int cx, int cy) {
    RECT r;
    // Horizontal dialog units are quarters of baseX and vertical ones eighths of baseY: with units
    // 6 and 12, x = 10 maps to 15 pixels. Width and height are scaled on their own, so an item's
    // pixel size does not depend on where it sits.
    r.left = MulDiv(x, st.baseX, 4);
    r.top = MulDiv(y, st.baseY, 8);
    r.right = r.left + MulDiv(cx, st.baseX, 4);
    r.bottom = r.top + MulDiv(cy, st.baseY, 8);
    return r;
}

// A static's picture named by an ordinal: the control loads it from the dialog's module when it
// knows how; otherwise the dialog manager hands it the image.
void GiveStaticImage(HWND ctl, HINSTANCE hInst, DWORD style, WORD ord) {
    // The platform's own static loads its picture itself (a bitmap when it is first shown).
    WNDCLASSA system{};
    // Passing a null instance asks for the system's class, so a static subclassed or registered
    // under the same name still gets its image from here.
    if (GetClassInfoA(nullptr, "Static", &system) &&
        (WNDPROC)GetWindowLongPtrA(ctl, GWLP_WNDPROC) == system.lpfnWndProc)
        return;
    DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON) {
        // An image the control already holds is kept, so nothing is loaded twice.
        if (SendMessageA(ctl, STM_GETICON, 0, 0)) return;
        if (HICON icon = LoadIconA(hInst, MAKEINTRESOURCEA(ord)))
            SendMessageA(ctl, STM_SETICON, (WPARAM)icon, 0);
    } else if (type == SS_BITMAP) {
        if (SendMessageA(ctl, STM_GETIMAGE, IMAGE_BITMAP, 0)) return;
        if (HBITMAP bm = LoadBitmapA(hInst, MAKEINTRESOURCEA(ord))) {
            HGDIOBJ prev = (HGDIOBJ)SendMessageA(ctl, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bm);
            // The bitmap the control gives back is replaced and deleted, unless the control
            // returns the one just set.
            if (prev && prev != bm) DeleteObject(prev);
        }
    }
}

bool IsPushButton(HWND ctl) {
    DWORD type = DWORD(GetWindowLongA(ctl, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void SetButtonType(HWND ctl, DWORD type) {
    DWORD style = DWORD(GetWindowLongA(ctl, GWL_STYLE));
    if ((style & BS_TYPEMASK) == type) return;
    // Skipped when the type already matches, so no needless repaint happens; the TRUE argument
    // redraws the button.
    SendMessageA(ctl, BM_SETSTYLE, (style & ~DWORD(BS_TYPEMASK)) | type, TRUE);
}

HWND CreateItem(HWND hDlg, HINSTANCE hInst, const DialogTemplate& t, const ItemTemplate& it,
                const DialogState& st, const std::vector<InitRecord>& init) {
    RECT rc = MapRect(st, it.x, it.y, it.cx, it.cy);
    // WS_EX_NOPARENTNOTIFY means the dialog gets no WM_PARENTNOTIFY when the control is created or
    // destroyed.
    DWORD style = it.style | WS_CHILD;
    DWORD exStyle = it.exStyle | WS_EX_NOPARENTNOTIFY;
    std::string text;
    if (it.text.isOrd)
        text = "#" + std::to_string(it.text.ord);
    else
        text = Utf8(it.text.str);
    // Plain templates carry 16-bit ids, so the id is truncated; extended templates keep all 32
    // bits.
    HMENU idParam = reinterpret_cast<HMENU>(uintptr_t(t.extended ? it.id : DWORD(WORD(it.id))));
    if (!it.cls.isOrd && !it.cls.str.empty() && it.cls.str[0] == u'{') {
        // A class id: the framework's control container creates it, with its init data.
        std::string clsid = Utf8(it.cls.str);
        const void* data = nullptr;
        DWORD size = 0;
        // Init records are matched on the low 16 bits of the id, and only the first match becomes
        // the control's init data.
        for (const auto& r : init)
            if (r.id == WORD(it.id)) {
                data = r.data;
                size = r.size;
                break;
            }
        HWND h = nullptr;
        if (g_activeXFactory)
            h = g_activeXFactory(hDlg, clsid.c_str(), int(it.id), &rc, style, exStyle, data, size);
        // The placeholder keeps the dialog alive when no factory exists or the factory refuses. It
        // gets neither WM_SETFONT nor string init records.
        if (!h)
            h = CreateWindowExA(exStyle, kEmptyControlClass, "", style, rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, hDlg, idParam, hInst, nullptr);
        return h;
    }
    std::string cls;
    if (it.cls.isOrd) {
        const char* name = AtomClassName(it.cls.ord);
        if (!name) {
            // Unknown ordinals fail here; CreateFromTemplate then skips the item or fails the
            // whole dialog.
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        cls = name;
    } else {
        cls = Utf8(it.cls.str);
    }
    HWND h = CreateWindowExA(exStyle, cls.c_str(), text.c_str(), style, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, hDlg, idParam, hInst, const_cast<BYTE*>(it.creationData));
    if (!h) return nullptr;
    if (st.font) SendMessageA(h, WM_SETFONT, (WPARAM)st.font, FALSE);
    // An ordinal caption on a static names a picture resource, not text.
    if (it.text.isOrd && cls.size() == 6 && lstrcmpiA(cls.c_str(), "Static") == 0)
        GiveStaticImage(h, hInst, style, it.text.ord);
    for (const auto& r : init) {
        if (r.id != WORD(it.id)) continue;
        // Only string-adding records are applied at this point; init records with any other
        // message are ignored.
        if (r.message == LB_ADDSTRING || r.message == CB_ADDSTRING) {
            // The text of a string record is NUL-terminated within the record (or ends with it).
            std::string s(reinterpret_cast<const char*>(r.data), r.size);
            // Cuts the copy at its first NUL, so trailing bytes in the record are not sent.
            s = s.c_str();
            SendMessageA(h, r.message, 0, (LPARAM)s.c_str());
        }
    }
    return h;
}

void PlaceTopLevel(const DialogTemplate& t, HWND owner, RECT& wr) {
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Example: a 300x200 window on a 1024x768 screen, with no visible owner, is centred at 362,
    // 284.
    if (t.style & DS_CENTER) {
        RECT ref = area;
        if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &ref);
        wr.left = ref.left + ((ref.right - ref.left) - w) / 2;
        wr.top = ref.top + ((ref.bottom - ref.top) - h) / 2;
    } else if (owner && !(t.style & DS_ABSALIGN)) {
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        wr.left += o.x;
        wr.top += o.y;
    }
    // Keep the window on the screen, its caption reachable.
    if (area.right > 0 && area.bottom > 0) {
        // Right and bottom edges are pulled in first and left and top edges last, so a window
        // larger than the screen ends up at the top left with its caption showing.
        if (wr.left + w > area.right) wr.left = area.right - w;
        if (wr.top + h > area.bottom) wr.top = area.bottom - h;
        if (wr.left < area.left) wr.left = area.left;
        if (wr.top < area.top) wr.top = area.top;
    }
    wr.right = wr.left + w;
    wr.bottom = wr.top + h;
}

}  // namespace

HWND CreateFromTemplate(HINSTANCE hInst, const BYTE* tmpl, size_t size, HWND parent, DLGPROC proc,
                        LPARAM param, bool modal, const BYTE* initData, size_t initSize) {
    DialogTemplate t;
    // A template that does not parse creates no window at all.
    if (!ParseTemplate(tmpl, size, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<InitRecord> init;
    if (initData && !ParseInitData(initData, initSize, init)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    // A DS_CONTROL dialog becomes a captionless child that joins its parent's tab order.
    if (style & DS_CONTROL) {
        style &= ~DWORD(WS_CAPTION | WS_SYSMENU);
        style |= WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    bool child = (style & WS_CHILD) != 0;
    HWND owner = parent;
    // A top-level dialog is owned by the parent's root window, never by a child control.
    if (!child && owner) owner = GetAncestor(owner, GA_ROOT);

    // Font and base units come first: they size the dialog itself.
    DialogState st;
    LONG units = GetDialogBaseUnits();
    st.baseX = LOWORD(units);
    st.baseY = HIWORD(units);
    if (t.hasFont) {
        std::string face = Utf8(t.face);
        // Converts points to pixels at 96 DPI; the negative value asks for character height. For
        // example, 8 points gives -11.
        int height = -MulDiv(t.pointSize, 96, 72);
        HFONT font = CreateFontA(height, 0, 0, 0, t.weight, t.italic, FALSE, FALSE, t.charset, 0, 0, 0, 0,
                                 face.c_str());
        if (font) {
            st.font = font;
            st.ownsFont = true;
            int bx, by;
            if (FontBaseUnits(font, bx, by)) {
                st.baseX = bx;
                st.baseY = by;
            }
        }
    }

    RECT client = MapRect(st, t.x, t.y, t.cx, t.cy);
    RECT wr = client;
    // WS_VISIBLE is stripped here and at creation, so the dialog stays hidden until its controls
    // exist and WM_INITDIALOG has run.
    AdjustWindowRectEx(&wr, style & ~DWORD(WS_VISIBLE), FALSE, exStyle);
    // The template places the window; the frame grows around the client size.
    OffsetRect(&wr, client.left - wr.left, client.top - wr.top);
    if (!child) PlaceTopLevel(t, owner, wr);

    std::string cls = t.cls.isOrd ? std::string() : Utf8(t.cls.str);
    // An ordinal of 0, or an empty name, selects the standard "#32770" class.
    LPCSTR clsName = t.cls.isOrd ? (t.cls.ord ? MAKEINTRESOURCEA(t.cls.ord) : "#32770")
                                 : (cls.empty() ? "#32770" : cls.c_str());
    std::string title = Utf8(t.title);
    HWND hDlg = CreateWindowExA(exStyle, clsName, title.c_str(), style & ~DWORD(WS_VISIBLE), wr.left, wr.top,
                                wr.right - wr.left, wr.bottom - wr.top, child ? parent : owner, nullptr,
                                hInst, nullptr);
    // The font is freed here because no state entry owns it yet.
    if (!hDlg) {
        if (st.ownsFont) DeleteObject(st.font);
        return nullptr;
    }
    // This changes the class, so every later "#32770" window without a cursor also shows the
    // arrow.
    if (!GetClassLongPtrA(hDlg, GCLP_HCURSOR) && clsName && !IS_INTRESOURCE(clsName) &&
        std::strcmp(clsName, "#32770") == 0)
        SetClassLongPtrA(hDlg, GCLP_HCURSOR, (LONG_PTR)LoadCursorA(nullptr, IDC_ARROW));
    // Messages sent during CreateWindowExA arrive before the procedure is stored, so they get only
    // default processing.
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, (LONG_PTR)proc);
    // Copying st moves ownership of the font to the map entry, which ForgetDialog later releases.
    DialogState* state = State(hDlg);
    *state = st;
    state->modal = modal;
    state->noIdleMessage = (t.style & DS_NOIDLEMSG) != 0;

    if (state->font) SendMessageA(hDlg, WM_SETFONT, (WPARAM)state->font, FALSE);
    for (const auto& it : t.items) {
        HWND ctl = CreateItem(hDlg, hInst, t, it, *state, init);
        if (!ctl) {
            if (t.style & DS_NOFAILCREATE) continue;
            DestroyWindow(hDlg);
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Creating a control can destroy the dialog; the state may then already be erased, so the
        // function returns before touching it.
        if (!IsWindow(hDlg)) return nullptr;
        // The first control that reports itself as a default push button supplies the default id.
        if (!state->defId && (SendMessageA(ctl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            state->defId = WORD(GetDlgCtrlID(ctl));
    }

    HWND first = FirstTabItem(hDlg);
    // While this flag is set, RestoreFocus leaves the focus alone. The state is then looked up
    // again, because the procedure may have destroyed the dialog.
    state->initializing = true;
    LRESULT setDefaultFocus = SendMessageA(hDlg, WM_INITDIALOG, (WPARAM)first, param);
    if (DialogState* s1 = FindState(hDlg)) s1->initializing = false;
    // A nonzero WM_INITDIALOG result asks the dialog manager to focus the first tab stop.
    if (setDefaultFocus) {
        if (!IsWindow(hDlg)) return nullptr;
        // The procedure may have changed the controls: take the first tab stop now.
        first = FirstTabItem(hDlg);
        if (first) SetDialogFocus(hDlg, first);
    }
    if (!IsWindow(hDlg)) return nullptr;
    DialogState* s2 = FindState(hDlg);
    // The focus the procedure chose is saved, so RunModal can restore it once the dialog is shown.
    if (s2 && GetFocus() && IsChild(hDlg, GetFocus())) s2->savedFocus = GetFocus();
    // A modal dialog is shown by RunModal instead, after its owner has been disabled.
    if (!modal && (t.style & WS_VISIBLE)) ShowWindow(hDlg, SW_SHOWNORMAL);
    return hDlg;
}

void Dismiss(HWND hDlg, DialogState* st) {
    // The owner comes back before the dialog goes, so that it takes the activation.
    if (st->ownerDisabled && IsWindow(st->owner)) EnableWindow(st->owner, TRUE);
    st->ownerDisabled = false;
    if (!IsWindow(hDlg) || !IsWindowVisible(hDlg)) return;
    // A control's focus goes to the dialog itself, so that the control loses it before the
    // dialog hides and the window activated next names the dialog.
    if (st->ended && IsChild(hDlg, GetFocus())) SetFocus(hDlg);
    bool wasActive = GetActiveWindow() == hDlg;
    SetWindowPos(hDlg, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A modeless dialog has no recorded owner, so the window's own owner is used.
    HWND owner = st->owner ? st->owner : GetWindow(hDlg, GW_OWNER);
    if (wasActive && owner && IsWindow(owner)) SetActiveWindow(owner);
}

INT_PTR RunModal(HWND hDlg, HWND owner) {
    DialogState* st = FindState(hDlg);
    if (!st) return -1;
    st->owner = owner;
    // The active window's modes (its mouse capture above all) end as the dialog box comes up.
    HWND active = GetActiveWindow();
    // WM_CANCELMODE can run code that destroys the dialog, so the state is fetched again before
    // use.
    if (active && active != hDlg) SendMessageA(active, WM_CANCELMODE, 0, 0);
    if (!IsWindow(hDlg) || !(st = FindState(hDlg))) return -1;
    // The owner is disabled only if it is enabled now, and the flag records this so that Dismiss
    // re-enables only what was disabled here.
    if (owner && owner != hDlg && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        st->ownerDisabled = true;
    }
    // If EndDialog ran during WM_INITDIALOG, the dialog is never shown.
    if (!st->ended) {
        ShowWindow(hDlg, SW_SHOWNORMAL);
        SetActiveWindow(hDlg);
        if (st->savedFocus && IsWindow(st->savedFocus) && IsChild(hDlg, st->savedFocus) &&
            GetFocus() != st->savedFocus)
            SetFocus(st->savedFocus);
    }
    MSG msg;
    bool quit = false;
    int quitCode = 0;
    while ((st = FindState(hDlg)) && !st->ended && !st->destroyed) {
        // WM_ENTERIDLE goes to the owner only when the queue is empty and the template lacks
        // DS_NOIDLEMSG.
        if (owner && !st->noIdleMessage && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            SendMessageA(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, (LPARAM)hDlg);
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // On WM_QUIT the loop ends the dialog, and the quit message is posted again after cleanup
        // so that the outer loop also stops.
        if (got == 0) {
            quit = true;
            quitCode = int(msg.wParam);
            break;
        }
        if (got < 0) break;
        if (!IsDialogMessageA(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    st = FindState(hDlg);
    // A loop left by a quit, an error or destruction, without EndDialog, returns 0.
    INT_PTR result = st && st->ended ? st->result : 0;
    if (st) {
        Dismiss(hDlg, st);
        // A window that is already destroyed is not destroyed a second time.
        if (!st->destroyed && IsWindow(hDlg)) DestroyWindow(hDlg);
    }
    if (owner && IsWindow(owner) && !GetActiveWindow()) SetActiveWindow(owner);
    // The state is erased here because ForgetDialog only flags modal dialogs and does not erase
    // them.
    States().erase(hDlg);
    if (quit) PostQuitMessage(quitCode);
    return result;
}

void SetDialogFocus(HWND hDlg, HWND hCtl) {
    if (!hCtl || !IsWindow(hCtl)) return;
    LRESULT code = SendMessageA(hCtl, WM_GETDLGCODE, 0, 0);
    // The focused push button shows as the default one; elsewhere the dialog's default id does.
    HWND root = hDlg;
    DialogState* st = State(root);
    // When focus moves to a push button, that button is shown as the default and all others are
    // shown as normal. Otherwise the button whose id equals defId is shown as the default.
    bool focusIsButton = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsPushButton(hCtl);
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LRESULT cc = c == hCtl ? code : SendMessageA(c, WM_GETDLGCODE, 0, 0);
        if (!(cc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) || !IsPushButton(c)) continue;
        bool shouldBeDefault = focusIsButton ? c == hCtl : (st->defId && GetDlgCtrlID(c) == st->defId);
        SetButtonType(c, shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    }
    SetFocus(hCtl);
    // Controls that report DLGC_HASSETSEL, such as edits, have all their text selected when they
    // gain focus.
    if (code & DLGC_HASSETSEL) SendMessageA(hCtl, EM_SETSEL, 0, -1);
}

}  // namespace w32::dlg

using namespace w32::dlg;

void W32SetActiveXFactory(W32ACTIVEXFACTORY f) {
    w32::dlg::g_activeXFactory = f;
}

LONG WINAPI GetDialogBaseUnits() {
    // The system font's units: a crisp 12-pixel face whose Latin letters average 6 pixels.
    static LONG units = [] {
        int bx = 6, by = 12;
        HFONT sys = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        HDC dc = sys ? CreateCompatibleDC(nullptr) : nullptr;
        if (dc) {
            HGDIOBJ old = SelectObject(dc, sys);
            TEXTMETRICA tm{};
            SIZE sz{};
            if (GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 &&
                GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz) &&
                sz.cx > 0) {
                bx = int((sz.cx / 26 + 1) / 2);
                by = int(tm.tmHeight);
            }
            if (old) SelectObject(dc, old);
            DeleteDC(dc);
        }
        return LONG(MAKELONG(bx, by));
    }();
    return units;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT r) {
    // Works only for windows with dialog state. Each edge is scaled on its own, unlike MapRect,
    // which scales the size.
    DialogState* st = FindState(hDlg);
    if (!st || !r) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    r->left = MulDiv(r->left, st->baseX, 4);
    r->right = MulDiv(r->right, st->baseX, 4);
    r->top = MulDiv(r->top, st->baseY, 8);
    r->bottom = MulDiv(r->bottom, st->baseY, 8);
    return TRUE;
}

namespace {

// The template and its dialog init data: a named template from a module, or an in-memory one.
// For an in-memory template that lies inside a registered dialog resource (the framework loads
// templates itself), the resource's size bounds the parse and its init data is found by name.
struct TemplateSource {
    const BYTE* data = nullptr;
    size_t size = 0;
    const BYTE* init = nullptr;
    size_t initSize = 0;
};

// The init data resource shares the dialog resource's name, whether that name is an id or a
// string.
void AddInitData(HMODULE module, const w32::res::Entry* e, TemplateSource& src) {
    LPCSTR name;
    std::string s;
    if (e->nameIsId) {
        name = MAKEINTRESOURCEA(e->nameId);
    } else {
        s = w32::res::Utf16ToUtf8(e->nameName.data(), e->nameName.size());
        name = s.c_str();
    }
    if (const w32::res::Entry* i = w32::res::Find(module, RT_DLGINIT, name)) {
        src.init = i->data;
        src.initSize = i->size;
    }
}

bool FromName(HINSTANCE hInst, LPCSTR name, TemplateSource& src) {
    // A null instance means the executable's own module.
    HMODULE module = hInst ? hInst : GetModuleHandleA(nullptr);
    const w32::res::Entry* e = w32::res::Find(module, RT_DIALOG, name);
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    src.data = e->data;
    src.size = e->size;
    AddInitData(module, e, src);
    return true;
}

void FromPointer(LPCDLGTEMPLATEA tmpl, TemplateSource& src) {
    src.data = reinterpret_cast<const BYTE*>(tmpl);
    const w32::res::Entry* e = w32::res::FindByAddress(tmpl);
    // Type 5 is RT_DIALOG. The parse is bounded by the bytes left from the pointer to the end of
    // the resource.
    if (e && e->typeIsId && e->typeId == 5) {
        src.size = e->size - size_t(src.data - e->data);
        AddInitData(e->module, e, src);
    } else {
        // A caller-built template: its extent is the caller's promise, as on the documented platform.
        src.size = size_t(1) << 20;
    }
}

// An owner handle that names no window: the function fails with zero, not -1, as documented.
bool BadOwner(HWND parent) {
    // A null parent is allowed; only a non-null handle that names no window fails.
    if (!parent || IsWindow(parent)) return false;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return true;
}

// A modal dialog is owned by the top-level window of the given parent.
HWND ModalOwner(HWND parent) {
    if (!parent) return nullptr;
    HWND root = GetAncestor(parent, GA_ROOT);
    return root ? root : parent;
}

}  // namespace

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    TemplateSource src;
    if (!FromName(hInstance, lpTemplateName, src)) return nullptr;
    return CreateFromTemplate(hInstance, src.data, src.size, hWndParent, lpDialogFunc, dwInitParam, false,
                              src.init, src.initSize);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (!lpTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    TemplateSource src;
    FromPointer(lpTemplate, src);
    return CreateFromTemplate(hInstance, src.data, src.size, hWndParent, lpDialogFunc, dwInitParam, false,
                              src.init, src.initSize);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    TemplateSource src;
    // An invalid owner is checked before anything else and returns 0; a missing template returns
    // -1.
    if (BadOwner(hWndParent)) return 0;
    if (!FromName(hInstance, lpTemplateName, src)) return -1;
    HWND owner = ModalOwner(hWndParent);
    HWND hDlg = CreateFromTemplate(hInstance, src.data, src.size, owner, lpDialogFunc, dwInitParam, true,
                                   src.init, src.initSize);
    if (!hDlg) return -1;
    return RunModal(hDlg, owner);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (!hDialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (BadOwner(hWndParent)) return 0;
    TemplateSource src;
    FromPointer(hDialogTemplate, src);
    HWND owner = ModalOwner(hWndParent);
    HWND hDlg = CreateFromTemplate(hInstance, src.data, src.size, owner, lpDialogFunc, dwInitParam, true,
                                   src.init, src.initSize);
    if (!hDlg) return -1;
    return RunModal(hDlg, owner);
}

// Sets the result and hides the dialog, but does not destroy it; the modal loop or the caller does
// that.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogState* st = FindState(hDlg);
    if (!st || !IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    st->ended = true;
    st->result = nResult;
    // The dialog disappears at once, modal or not; a modal one's loop then wakes and destroys it.
    Dismiss(hDlg, st);
    // Posting WM_NULL wakes GetMessageA, so the modal loop sees the ended flag and exits.
    if (st->modal) PostMessageA(hDlg, WM_NULL, 0, 0);
    return TRUE;
}

namespace {

// For these messages the procedure's return value is the reply itself, not a flag that says to
// read DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
    switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
            return true;
        default:
            return false;
    }
}

void RestoreFocus(HWND hDlg, DialogState* st) {
    // While WM_INITDIALOG runs the focus is the procedure's; once the dialog ends it stays on it.
    if (st->initializing || st->ended) return;
    HWND target = st->savedFocus;
    if (!target || !IsWindow(target) || !IsChild(hDlg, target) || !IsWindowEnabled(target))
        target = FirstTabItem(hDlg);
    if (target) SetDialogFocus(hDlg, target);
}

LRESULT DefaultProcessing(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: {
            HDC dc = (HDC)wp;
            // The brush comes from WM_CTLCOLORDLG, which passes through the dialog procedure
            // first; the button-face brush is the fallback.
            HBRUSH br = (HBRUSH)SendMessageA(hDlg, WM_CTLCOLORDLG, wp, (LPARAM)hDlg);
            if (!br) br = GetSysColorBrush(COLOR_BTNFACE);
            RECT rc;
            GetClientRect(hDlg, &rc);
            FillRect(dc, &rc, br);
            return 1;
        }
        case WM_CTLCOLORDLG: {
            // A brush from DefWindowProcA is used as it is; only when there is none are the
            // button-face colours set.
            LRESULT r = DefWindowProcA(hDlg, msg, wp, lp);
            if (r) return r;
            SetBkColor((HDC)wp, GetSysColor(COLOR_BTNFACE));
            SetTextColor((HDC)wp, GetSysColor(COLOR_WINDOWTEXT));
            return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
        }
        case WM_ACTIVATE: {
            DialogState* st = State(hDlg);
            // Deactivation saves the focused child and activation restores it, so the focus
            // survives switching windows.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(hDlg, f)) st->savedFocus = f;
            } else {
                RestoreFocus(hDlg, st);
            }
            return 0;
        }
        case WM_SHOWWINDOW:
            // Hiding the dialog saves the focused child, in the same way deactivation does.
            if (!wp) {
                HWND f = GetFocus();
                if (f && IsChild(hDlg, f)) State(hDlg)->savedFocus = f;
            }
            return DefWindowProcA(hDlg, msg, wp, lp);
        case WM_SETFOCUS:
            RestoreFocus(hDlg, State(hDlg));
            return 0;
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(hDlg, IDCANCEL);
            // A disabled Cancel button turns close into a beep. With no Cancel control, IDCANCEL
            // is still posted, with a null handle.
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return 0;
            }
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
            return 0;
        }
        case WM_NEXTDLGCTL: {
            HWND target;
            // A nonzero LOWORD of lParam means wParam is the control itself. Otherwise a nonzero
            // wParam moves focus to the previous tab stop and zero moves it to the next.
            if (LOWORD(lp)) {
                target = (HWND)wp;
            } else {
                HWND f = GetFocus();
                if (f && !IsChild(hDlg, f)) f = nullptr;
                target = GetNextDlgTabItem(hDlg, f, wp != 0);
            }
            if (target) SetDialogFocus(hDlg, target);
            return 0;
        }
        case DM_GETDEFID: {
            DialogState* st = State(hDlg);
            // DC_HASDEFID in the high word marks that a default id exists.
            return st->defId ? MAKELRESULT(st->defId, DC_HASDEFID) : 0;
        }
        case DM_SETDEFID: {
            DialogState* st = State(hDlg);
            WORD old = st->defId;
            st->defId = WORD(wp);
            HWND focus = GetFocus();
            bool focusIsButton =
                focus && IsChild(hDlg, focus) &&
                (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
            // While a push button has the focus, that button stays shown as the default; only
            // otherwise do the button styles follow the new id.
            if (!focusIsButton) {
                HWND oldBtn = old ? GetDlgItem(hDlg, old) : nullptr;
                HWND newBtn = st->defId ? GetDlgItem(hDlg, st->defId) : nullptr;
                if (oldBtn && oldBtn != newBtn && IsPushButton(oldBtn)) SetButtonType(oldBtn, BS_PUSHBUTTON);
                if (newBtn && IsPushButton(newBtn)) SetButtonType(newBtn, BS_DEFPUSHBUTTON);
            }
            return TRUE;
        }
        case WM_GETFONT: {
            DialogState* st = FindState(hDlg);
            return st ? (LRESULT)st->font : 0;
        }
        case WM_SETFONT: {
            DialogState* st = State(hDlg);
            // Setting the same font again does nothing. A new font frees the old one only if the
            // dialog owned it, and the new font is never owned.
            if ((HFONT)wp != st->font) {
                if (st->ownsFont && st->font) DeleteObject(st->font);
                st->font = (HFONT)wp;
                st->ownsFont = false;
            }
            return 0;
        }
        case WM_NCDESTROY:
            // The state goes with the window, and for modal dialogs it only gets the destroyed
            // flag.
            ForgetDialog(hDlg);
            return DefWindowProcA(hDlg, msg, wp, lp);
        default:
            return DefWindowProcA(hDlg, msg, wp, lp);
    }
}

}  // namespace

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    if (proc) {
        // DWLP_MSGRESULT is reset before each call, so a reply left by an earlier message is never
        // returned.
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(hDlg, msg, wp, lp);
        if (r) {
            if (ReturnsDirectly(msg)) return r;
            return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
        }
        // If the procedure returns 0 but has destroyed the window, default processing is skipped.
        if (!IsWindow(hDlg)) return 0;
    }
    return DefaultProcessing(hDlg, msg, wp, lp);
}
