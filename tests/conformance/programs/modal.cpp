// Message boxes and modal dialogs, nested: the owner's enabled state, the capture and
// WM_CANCELMODE when they open, and the focus and active window inside and after them. Each step
// runs from a message posted to the main window before the modal loop starts, so it runs inside
// that loop once the box is up.
#include "trace.h"

using namespace conf;

static HWND g_main, g_child;
static LPCDLGTEMPLATEA g_tmpl;
// Each step runs once the box or dialog it works in is up: a dialog may be shown only when its
// loop first goes idle, so the steps start when a message box is about to be activated (WH_CBT)
// or from the dialog's own WM_SHOWWINDOW.
static int g_showStep;  // posted when the next dialog is shown
static bool g_started[5];

static void Start(int step) {
    if (g_started[step]) return;
    g_started[step] = true;
    PostMessageA(g_main, WM_APP, step, 0);
}
static void Activating(HWND, const std::string& name) {
    if (name == "box1") Start(1);
    if (name == "box2") Start(3);
}
static bool g_cancelAtOnce;  // the dialog ends itself as soon as it starts

static void Enabled(const char* what) {
    Out("%s: main enabled=%d child enabled=%d", what, IsWindowEnabled(g_main), IsWindowEnabled(g_child));
}

static INT_PTR CALLBACK DlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        Name(h, "dlg");
        Name(GetDlgItem(h, IDOK), "dlg.ok");
        if (g_cancelAtOnce) PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    }
    Trace(h, msg, wp, lp);
    if (msg == WM_SHOWWINDOW && wp && g_showStep) Start(g_showStep);
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        EndDialog(h, 42);
        return TRUE;
    }
    return FALSE;
}

static LRESULT Handle(HWND h, UINT msg, WPARAM wp, LPARAM, bool* handled) {
    if (h != g_main || msg != WM_APP) return 0;
    *handled = true;
    switch (wp) {
        case 1: {  // inside box1
            HWND box1 = FindWindowA(nullptr, "box1");
            State("inside box1");
            Enabled("inside box1");
            Out("box1 owner=%s", N(GetWindow(box1, GW_OWNER)).c_str());
            Out("SetCapture(main) inside box1 -> %s", N(SetCapture(g_main)).c_str());
            State("after SetCapture inside box1");
            g_showStep = 2;
            INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), g_tmpl, box1, DlgProc, 0);
            Out("DialogBoxIndirectParam over box1 -> %d", (int)r);
            State("after dialog over box1");
            Enabled("after dialog over box1");
            Out("box1 enabled=%d", IsWindowEnabled(box1));
            PostMessageA(box1, WM_COMMAND, IDCANCEL, 0);
            break;
        }
        case 2: {  // inside the dialog over box1
            HWND box1 = FindWindowA(nullptr, "box1");
            State("inside dlg");
            Enabled("inside dlg");
            Out("box1 enabled=%d", IsWindowEnabled(box1));
            int r = MessageBoxA(FindWindowA(nullptr, "dlg"), "nested", "box2", MB_YESNO);
            Out("MessageBox over dlg -> %d", r);
            State("after box2");
            PostMessageA(FindWindowA(nullptr, "dlg"), WM_COMMAND, IDCANCEL, 0);
            break;
        }
        case 3: {  // inside box2, over the dialog over box1
            State("inside box2");
            Out("dlg enabled=%d box1 enabled=%d", IsWindowEnabled(FindWindowA(nullptr, "dlg")),
                IsWindowEnabled(FindWindowA(nullptr, "box1")));
            PostMessageA(FindWindowA(nullptr, "box2"), WM_COMMAND, IDNO, 0);
            break;
        }
        case 4: {  // inside a dialog owned by main directly
            State("inside dlg over main");
            Enabled("inside dlg over main");
            PostMessageA(FindWindowA(nullptr, "dlg"), WM_COMMAND, IDCANCEL, 0);
            break;
        }
    }
    return 0;
}

int main() {
    Watchdog();
    RegisterTracedClass();
    TheHandler() = Handle;
    NameByCaption({"box1", "box2", "dlg"});
    OnActivate() = Activating;
    SetFilter({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE, WM_CANCELMODE, WM_CAPTURECHANGED,
               WM_INITDIALOG, WM_COMMAND, WM_APP});

    Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 120, 60, "dlg");
    t.Item(0x0080, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 30, 40, 14);
    g_tmpl = t.Get();

    g_main = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    g_child = Create("child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, g_main, 1);
    SetFocus(g_child);
    SetCapture(g_child);
    State("start");

    Out("MessageBox box1 over child, child has the capture");
    int r = MessageBoxA(g_child, "text", "box1", MB_OKCANCEL);
    Out("MessageBox box1 -> %d", r);
    State("after box1");
    Enabled("after box1");

    Out("DialogBox over main, main has the capture");
    SetCapture(g_main);
    g_showStep = 4;
    INT_PTR d = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), g_tmpl, g_main, DlgProc, 0);
    Out("DialogBoxIndirectParam over main -> %d", (int)d);
    State("after dlg over main");
    Enabled("after dlg over main");

    Out("DialogBox with an owner that is not a window (its messages not traced)");
    std::vector<UINT> filter = Mute();
    SetLastError(0);
    g_cancelAtOnce = true;
    g_showStep = 0;
    d = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), g_tmpl, (HWND)(INT_PTR)0x5678, DlgProc, 0);
    Out("DialogBoxIndirectParam -> %d error=%lu", (int)d, (unsigned long)GetLastError());
    Unmute(filter);
    DestroyWindow(g_main);
    State("end");
    return 0;
}
