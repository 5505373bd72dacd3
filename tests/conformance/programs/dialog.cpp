// The dialog manager: the initial focus (WM_INITDIALOG returning TRUE or FALSE, a BM_CLICK sent
// from it), keyboard navigation through IsDialogMessage (Tab, arrows in a radio group, Enter, Esc,
// mnemonics with and without Alt), DM_GETDEFID and the default button as the focus moves.
#include "trace.h"

using namespace conf;

// Control IDs used by the template in main, by NameItems, Defaults and the key steps; IDOK and
// IDCANCEL come from the system headers.
enum { kEdit = 100, kAlpha = 101, kRadio1 = 201, kRadio2 = 202, kRadio3 = 203, kCheck = 301 };
// Holds one of the k* values on the next line; main stores its loop index in it, so inits[i] must
// describe the enumerator whose value is i.
static int g_init;  // what WM_INITDIALOG does
enum { kReturnTrue, kSetFocusReturnFalse, kClickReturnTrue, kClickReturnFalse };

static void NameItems(HWND dlg) {
    Name(dlg, "dlg");
    Name(GetDlgItem(dlg, kEdit), "edit");
    Name(GetDlgItem(dlg, kAlpha), "alpha");
    Name(GetDlgItem(dlg, IDOK), "ok");
    Name(GetDlgItem(dlg, IDCANCEL), "cancel");
    Name(GetDlgItem(dlg, kRadio1), "radio1");
    Name(GetDlgItem(dlg, kRadio2), "radio2");
    Name(GetDlgItem(dlg, kRadio3), "radio3");
    Name(GetDlgItem(dlg, kCheck), "check");
}

static INT_PTR CALLBACK DlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Naming runs before Trace so that the trace of WM_INITDIALOG itself already shows the item
    // names.
    if (msg == WM_INITDIALOG) NameItems(h);
    Trace(h, msg, wp, lp);
    if (msg == WM_INITDIALOG) {
        // Returning TRUE asks the dialog manager to set the initial focus, FALSE says the
        // procedure handled it; kClickReturnFalse returns FALSE without any SetFocus, so it
        // records where the BM_CLICK alone leaves the focus.
        switch (g_init) {
            case kReturnTrue:
                return TRUE;
            case kSetFocusReturnFalse:
                SetFocus(GetDlgItem(h, kCheck));
                return FALSE;
            case kClickReturnTrue:
                SendDlgItemMessageA(h, kAlpha, BM_CLICK, 0, 0);
                return TRUE;
            case kClickReturnFalse:
                SendDlgItemMessageA(h, kRadio2, BM_CLICK, 0, 0);
                return FALSE;
        }
    }
    // Every other message returns FALSE, leaving it to the dialog manager's default handling.
    return FALSE;
}

static void Defaults(HWND dlg, const char* step) {
    // The high word is DC_HASDEFID when a default ID is set, and the low word is that ID.
    LRESULT id = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    std::string styled;
    for (int item : {(int)kAlpha, (int)IDOK, (int)IDCANCEL}) {
        HWND b = GetDlgItem(dlg, item);
        // The button type is in the low four bits of the style, so this lists each of alpha, ok
        // and cancel drawn as the default button; several can be listed, and " none" is printed
        // when none is.
        if ((GetWindowLongA(b, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) styled += " " + N(b);
    }
    Out("%s: focus=%s DM_GETDEFID=%s%d defpush:%s radios=%d%d%d check=%d", step, N(GetFocus()).c_str(),
        HIWORD(id) == DC_HASDEFID ? "has " : "none ", (int)LOWORD(id),
        styled.empty() ? " none" : styled.c_str(), IsDlgButtonChecked(dlg, kRadio1),
        IsDlgButtonChecked(dlg, kRadio2), IsDlgButtonChecked(dlg, kRadio3), IsDlgButtonChecked(dlg, kCheck));
}

// Builds the message as the queue would deliver it, addressed to the focus window, and hands it
// straight to IsDialogMessageA; Pump then runs anything it posted before Defaults reads the state.
static void Key(HWND dlg, UINT msg, UINT key, const char* what) {
    MSG m = {};
    m.hwnd = GetFocus();
    m.message = msg;
    m.wParam = key;
    // A repeat count of 1; for WM_SYSCHAR, bit 29 is the context code that marks the Alt key as
    // down.
    m.lParam = msg == WM_SYSCHAR ? (1 | (1 << 29)) : 1;
    BOOL used = IsDialogMessageA(dlg, &m);
    Pump();
    Out("IsDialogMessage(%s) -> %d", what, used);
    Defaults(dlg, what);
}

int main() {
    Watchdog();
    RegisterTracedClass();
    SetFilter({WM_INITDIALOG, WM_COMMAND, WM_SETFOCUS, WM_NEXTDLGCTL, DM_SETDEFID});

    Template t(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 200, 120, "dialog");
    // Every item but radio2 and radio3 starts a group, so radio1 to radio3 form the only group
    // with several controls, the one the arrow keys move in; the tab stops in template order are
    // edit, alpha, ok, cancel, radio1 and check.
    t.Item(0x0081, "", kEdit, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 10, 10, 80, 12);
    t.Item(0x0080, "&Alpha", kAlpha, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 10, 40, 14);
    // OK is the only item created with BS_DEFPUSHBUTTON.
    t.Item(0x0080, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 30, 40, 14);
    t.Item(0x0080, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 50, 40, 14);
    t.Item(0x0080, "One", kRadio1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 10, 30, 60, 10);
    t.Item(0x0080, "Two", kRadio2, BS_AUTORADIOBUTTON, 10, 42, 60, 10);
    t.Item(0x0080, "Three", kRadio3, BS_AUTORADIOBUTTON, 10, 54, 60, 10);
    t.Item(0x0080, "&Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 10, 70, 60, 10);

    HWND main = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500, 400);
    const char* inits[] = {
        "WM_INITDIALOG returns TRUE", "WM_INITDIALOG sets the focus to check, returns FALSE",
        "WM_INITDIALOG clicks alpha, returns TRUE", "WM_INITDIALOG clicks radio2, returns FALSE"};
    for (int i = 0; i < 4; ++i) {
        Out("-- %s", inits[i]);
        g_init = i;
        // Modeless, so main drives the keys itself.
        HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), main, DlgProc, 0);
        Pump();
        Defaults(dlg, "after create");
        // Only the first variant runs the keyboard sequence; the other three report just the state
        // after creation.
        if (i == 0) {
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Key(dlg, WM_KEYDOWN, VK_DOWN, "Down");
            Key(dlg, WM_KEYDOWN, VK_DOWN, "Down");
            Key(dlg, WM_KEYDOWN, VK_DOWN, "Down");
            Key(dlg, WM_KEYDOWN, VK_UP, "Up");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            // Plain characters while a button has the focus, to see whether the &C and &A
            // mnemonics fire without Alt.
            Key(dlg, WM_CHAR, 'c', "char c");
            Key(dlg, WM_CHAR, 'a', "char a");
            Key(dlg, WM_KEYDOWN, VK_RETURN, "Enter on alpha");
            SetFocus(GetDlgItem(dlg, kEdit));
            // The same plain 'a', now with the edit control focused.
            Key(dlg, WM_CHAR, 'a', "char a in edit");
            Key(dlg, WM_SYSCHAR, 'c', "Alt+c in edit");
            // Alt+c may have moved the focus, so the edit control gets it back before Enter.
            SetFocus(GetDlgItem(dlg, kEdit));
            Key(dlg, WM_KEYDOWN, VK_RETURN, "Enter in edit");
            Key(dlg, WM_KEYDOWN, VK_ESCAPE, "Esc");
            // Moves the default ID to cancel so that the following Enter in edit shows which
            // WM_COMMAND ID is sent.
            Out("DM_SETDEFID(cancel) -> %d", (int)SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0));
            Defaults(dlg, "after DM_SETDEFID cancel");
            SetFocus(GetDlgItem(dlg, kEdit));
            Key(dlg, WM_KEYDOWN, VK_RETURN, "Enter in edit");
            Out("DM_SETDEFID(alpha) -> %d", (int)SendMessageA(dlg, DM_SETDEFID, kAlpha, 0));
            Defaults(dlg, "after DM_SETDEFID alpha");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Key(dlg, WM_KEYDOWN, VK_TAB, "Tab");
            Out("WM_NEXTDLGCTL(ok)");
            // With lParam TRUE, wParam is the control to focus.
            SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, IDOK), TRUE);
            Defaults(dlg, "after WM_NEXTDLGCTL ok");
            Out("WM_NEXTDLGCTL(next)");
            // With lParam FALSE and wParam 0, the focus moves to the next tab stop.
            SendMessageA(dlg, WM_NEXTDLGCTL, 0, FALSE);
            Defaults(dlg, "after WM_NEXTDLGCTL next");
            // edit is the first tab stop and radio1 the first item of its group, so these ask what
            // the previous item is before the first one.
            Out("GetNextDlgTabItem(edit, previous) = %s",
                N(GetNextDlgTabItem(dlg, GetDlgItem(dlg, kEdit), TRUE)).c_str());
            Out("GetNextDlgGroupItem(radio1, previous) = %s",
                N(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, kRadio1), TRUE)).c_str());
        }
        DestroyWindow(dlg);
    }
    DestroyWindow(main);
    return 0;
}
