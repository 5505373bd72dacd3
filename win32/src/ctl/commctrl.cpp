// InitCommonControls: the common control classes register themselves when the library loads, so
// there is nothing left to do here; the entry points exist for programs that call them.
#include <commctrl.h>

void WINAPI InitCommonControls() {}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    return TRUE;
}
