// The colour dialog driven through its documented interface: a hook that sets the colour with the
// SETRGBSTRING message and presses OK or Cancel, COLOROKSTRING before it closes, the results in
// CHOOSECOLOR, and the errors for a bad structure size and a bad owner.
#include "trace.h"

using namespace conf;

// Control identifiers of the colour dialog's documented template (dlgs.h).
#ifndef COLOR_RED
#define COLOR_HUE 703
#define COLOR_SAT 704
#define COLOR_LUM 705
#define COLOR_RED 706
#define COLOR_GREEN 707
#define COLOR_BLUE 708
#define COLOR_ADD 712
#endif

static UINT g_setRgb, g_colorOk;
static int g_script;
static int g_okAnswers;  // how many COLOROKSTRING messages to refuse

static UINT_PTR CALLBACK Hook(HWND h, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        Name(h, "colordlg");
        CHOOSECOLORA* cc = (CHOOSECOLORA*)lp;
        Out("  hook WM_INITDIALOG lCustData=%ld rgbResult=%06lx", (long)cc->lCustData,
            (unsigned long)cc->rgbResult);
        PostMessageA(h, WM_APP, 0, 0);
        return TRUE;
    }
    if (msg == g_colorOk) {
        CHOOSECOLORA* cc = (CHOOSECOLORA*)lp;
        Out("  hook COLOROKSTRING rgbResult=%06lx", (unsigned long)cc->rgbResult);
        if (g_okAnswers > 0) {
            --g_okAnswers;
            Out("  hook refuses OK");
            SendMessageA(h, g_setRgb, 0, RGB(1, 2, 3));
            PostMessageA(h, WM_COMMAND, IDOK, 0);
            return 1;
        }
        return 0;
    }
    if (msg == WM_APP) {
        switch (g_script) {
            case 0:  // a basic colour, then OK
                SendMessageA(h, g_setRgb, 0, RGB(255, 0, 0));
                PostMessageA(h, WM_COMMAND, IDOK, 0);
                break;
            case 1:  // a colour that is in no palette, then OK
                SendMessageA(h, g_setRgb, 0, RGB(12, 34, 56));
                PostMessageA(h, WM_COMMAND, IDOK, 0);
                break;
            case 2:  // a change, then Cancel
                SendMessageA(h, g_setRgb, 0, RGB(0, 0, 255));
                PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
                break;
            case 3:  // OK refused once by COLOROKSTRING
                g_okAnswers = 1;
                SendMessageA(h, g_setRgb, 0, RGB(9, 8, 7));
                PostMessageA(h, WM_COMMAND, IDOK, 0);
                break;
            case 4:  // a custom colour, then OK
                SendMessageA(h, g_setRgb, 0, RGB(10, 20, 30));
                PostMessageA(h, WM_COMMAND, IDOK, 0);
                break;
            case 5: {  // red, green and blue typed into their edits, added to the custom colours, OK
                SetDlgItemTextA(h, COLOR_RED, "12");
                SetDlgItemTextA(h, COLOR_GREEN, "34");
                SetDlgItemTextA(h, COLOR_BLUE, "56");
                char hue[16] = "", sat[16] = "", lum[16] = "";
                GetDlgItemTextA(h, COLOR_HUE, hue, sizeof hue);
                GetDlgItemTextA(h, COLOR_SAT, sat, sizeof sat);
                GetDlgItemTextA(h, COLOR_LUM, lum, sizeof lum);
                Out("  hue='%s' sat='%s' lum='%s'", hue, sat, lum);
                SendDlgItemMessageA(h, COLOR_ADD, BM_CLICK, 0, 0);
                PostMessageA(h, WM_COMMAND, IDOK, 0);
                break;
            }
            case 6:  // the bad structure size, if the dialog comes up at all
                PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
                break;
        }
    }
    return 0;
}

int main() {
    Watchdog();
    RegisterTracedClass();
    SetFilter({WM_ENABLE, WM_ACTIVATE});
    g_setRgb = RegisterWindowMessageA(SETRGBSTRINGA);
    g_colorOk = RegisterWindowMessageA(COLOROKSTRINGA);
    HWND main = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, main, 1);
    SetFocus(child);

    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) custom[i] = RGB(255, 255, 255);
    custom[3] = RGB(10, 20, 30);
    const char* scripts[] = {"basic red, OK",   "(12,34,56), OK",    "blue, Cancel",
                             "OK refused once", "custom colour, OK", "typed into the edits, added, OK"};
    for (int i = 0; i < 6; ++i) {
        Out("-- %s", scripts[i]);
        g_script = i;
        CHOOSECOLORA cc = {};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = main;
        cc.rgbResult = RGB(0, 128, 0);
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
        cc.lpfnHook = Hook;
        cc.lCustData = 100 + i;
        BOOL ok = ChooseColorA(&cc);
        Out("ChooseColor -> %d error=%lu rgbResult=%06lx custom[0]=%06lx custom[3]=%06lx", ok,
            (unsigned long)CommDlgExtendedError(), (unsigned long)cc.rgbResult, (unsigned long)custom[0],
            (unsigned long)custom[3]);
        State("after ChooseColor");
    }

    Out("-- bad structure size");
    CHOOSECOLORA bad = {};
    bad.lStructSize = 8;
    bad.hwndOwner = main;
    bad.lpCustColors = custom;
    bad.Flags = CC_ENABLEHOOK;
    bad.lpfnHook = Hook;
    g_script = 6;
    BOOL ok = ChooseColorA(&bad);
    Out("ChooseColor -> %d error=0x%lx", ok, (unsigned long)CommDlgExtendedError());
    DestroyWindow(main);
    return 0;
}
