// dialog declarations of the Win32-style platform: dialog templates, the dialog manager and the
// message box.
#pragma once

#include "win32/base.h"

// In-memory dialog templates. These structures are packed on 2-byte boundaries, as in a compiled
// resource; the variable-length parts (menu, class, title, font, item class and text) follow them
// as described by the platform's documentation.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef LPCDLGTEMPLATEA LPCDLGTEMPLATE;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATEA;

// Modeless dialogs: NULL on failure (a missing or malformed template, a control that cannot be
// created unless the template has DS_NOFAILCREATE).
// Dialog init data (RT_DLGINIT resource named like the template) is applied while the controls are
// created: LB_ADDSTRING/CB_ADDSTRING records are sent to their control, the record of a class-id item
// goes to the ActiveX factory. The indirect functions find it too when the template pointer lies in
// a dialog resource (a template loaded with LoadResource/LockResource). Template menus are ignored.
HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define CreateDialogA(hInst, name, parent, proc) CreateDialogParamA(hInst, name, parent, proc, 0)
#define CreateDialogIndirectA(hInst, tmpl, parent, proc) \
    CreateDialogIndirectParamA(hInst, tmpl, parent, proc, 0)
// Modal dialogs: the owner (the top-level window of hWndParent) is disabled while the dialog runs
// its own message loop, re-enabled and activated when it ends. Returns the EndDialog result, or -1
// when the dialog cannot be created.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxA(hInst, name, parent, proc) DialogBoxParamA(hInst, name, parent, proc, 0)
#define DialogBoxIndirectA(hInst, tmpl, parent, proc) DialogBoxIndirectParamA(hInst, tmpl, parent, proc, 0)
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);

// The dialog class "#32770" uses DefDlgProcA as its window procedure; a private dialog class must
// reserve DLGWINDOWEXTRA bytes and call DefDlgProcA for what it does not handle.
LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI IsDialogMessageA(HWND hDlg, struct MSG* lpMsg);
BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
LONG WINAPI GetDialogBaseUnits();
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);

// Message boxes: the platform's own Chinese buttons, a modal dialog over the owner's top-level
// window. Returns the id of the button chosen, 0 on failure. A NULL caption reads "错误".
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
BOOL WINAPI MessageBeep(UINT uType);

// The hook through which the framework creates ActiveX controls: the dialog manager calls it for
// every dialog item whose class name is a class id "{...}", with the item's rectangle in pixels
// (client coordinates of the dialog) and the item's dialog init data (NULL, 0 when there is none).
// When no factory is installed or it returns NULL, the item becomes an empty child window with the
// item's id, style and rectangle.
typedef HWND (*W32ACTIVEXFACTORY)(HWND parent, LPCSTR classIdText, int id, const RECT* rc, DWORD style,
                                  DWORD exStyle, const void* initData, DWORD initSize);
void W32SetActiveXFactory(W32ACTIVEXFACTORY f);

#define CreateDialog CreateDialogA
#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirect CreateDialogIndirectA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define DialogBox DialogBoxA
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirect DialogBoxIndirectA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA
#define GetDlgItemText GetDlgItemTextA
#define SetDlgItemText SetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA
#define MessageBox MessageBoxA
