// The dialog manager's internal pieces: per-dialog state, creation, the modal loop and focus
// movement. Templates themselves are read and written in dlg/template.h.
#pragma once

#include <windows.h>

#include "dlg/template.h"

namespace w32::dlg {

// State of one dialog window.
struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    int baseX = 6, baseY = 12;
    WORD defId = 0;
    HWND savedFocus = nullptr;
    bool modal = false;
    bool initializing = false;   // WM_INITDIALOG under way: the procedure decides the focus
    bool noIdleMessage = false;  // DS_NOIDLEMSG: the owner gets no WM_ENTERIDLE
    bool ended = false;
    bool destroyed = false;  // a modal dialog destroyed while its loop still runs
    INT_PTR result = 0;
    HWND owner = nullptr;  // the window a modal dialog disabled, re-enabled when it ends
    bool ownerDisabled = false;
};
// Ends the dialog's visible life: gives the owner back its input and activation, hides the dialog.
void Dismiss(HWND hDlg, DialogState* st);
// The state of a dialog, created with default values for windows that use DefDlgProcA without
// having been created by the dialog manager.
DialogState* State(HWND hDlg);
DialogState* FindState(HWND hDlg);
// Frees what the dialog manager keeps for a window (its state, the template's font) once the
// window is destroyed, whatever its window procedure: the window manager calls it after
// WM_NCDESTROY, as DefDlgProcA does on it.
void ForgetDialog(HWND hDlg);

// Creates a dialog from a template of known size; `initData` is its dialog init data (may be null).
HWND CreateFromTemplate(HINSTANCE hInst, const BYTE* tmpl, size_t size, HWND parent, DLGPROC proc,
                        LPARAM param, bool modal, const BYTE* initData, size_t initSize);
// Runs a created modal dialog's loop and destroys it; returns its result.
INT_PTR RunModal(HWND hDlg, HWND owner);

// Focus movement as the dialog manager does it: selects an edit's text, moves the default button.
void SetDialogFocus(HWND hDlg, HWND hCtl);
// The first control that takes the focus: the first visible, enabled WS_TABSTOP control.
HWND FirstTabItem(HWND hDlg);

}  // namespace w32::dlg
