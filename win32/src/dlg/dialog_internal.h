// The dialog manager's internal pieces: parsed templates, per-dialog state, the template builder the
// message box uses.
#pragma once

#include <windows.h>

#include "res/resources.h"

#include <string>
#include <vector>

namespace w32::dlg {

struct ItemTemplate {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    res::SzOrOrd cls;
    res::SzOrOrd text;
    const BYTE* creationData = nullptr;  // points at the size word; null when there is none
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    res::SzOrOrd menu;
    res::SzOrOrd cls;
    std::u16string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 1;
    std::u16string face;
    std::vector<ItemTemplate> items;
};

// Parses a DLGTEMPLATE or DLGTEMPLATEEX of at most `size` bytes; false when any part (the item
// count included) runs past the end.
bool ParseTemplate(const BYTE* data, size_t size, DialogTemplate& out);

// One record of dialog init data.
struct InitRecord {
    WORD id = 0;
    WORD message = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};
// Parses dialog init data; false when a record runs past the end (nothing is returned then).
bool ParseInitData(const BYTE* data, size_t size, std::vector<InitRecord>& out);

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

// Writes an in-memory extended template, DWORD aligned, for dialogs the platform builds itself.
class TemplateWriter {
public:
    void Header(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, const char* title,
                WORD pointSize, const char* face);
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id, WORD classAtom,
              const char* text);
    const BYTE* Data() const { return reinterpret_cast<const BYTE*>(buf_.data()); }
    size_t Size() const { return bytes_; }

private:
    void Align();
    void Put(const void* p, size_t n);
    void PutWord(WORD w) { Put(&w, 2); }
    void PutDword(DWORD d) { Put(&d, 4); }
    void PutString(const char* utf8);
    std::vector<DWORD> buf_;  // DWORD storage keeps the template aligned
    size_t bytes_ = 0;
    size_t countOffset_ = 0;
};

}  // namespace w32::dlg
