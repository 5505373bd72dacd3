// Common dialogs: the colour dialog.
#pragma once

#include <windows.h>

typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagCHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 entries, read when the dialog opens and written back on OK
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} CHOOSECOLORA, *LPCHOOSECOLORA;
typedef CHOOSECOLORA CHOOSECOLOR;
typedef LPCHOOSECOLORA LPCHOOSECOLOR;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// Extended error codes (CommDlgExtendedError).
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007

// Runs the colour dialog modally over hwndOwner. TRUE when the user pressed OK (rgbResult holds
// the colour, lpCustColors the custom colours); FALSE on Cancel, closing or an error
// (CommDlgExtendedError tells which; 0 when the user cancelled).
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc);
#define ChooseColor ChooseColorA
DWORD WINAPI CommDlgExtendedError(void);

// The dialog could not be created (also: an owner that is not a window).
#define CDERR_DIALOGFAILURE 0xFFFF

// Registered messages of the colour dialog (RegisterWindowMessageA): SETRGBSTRING sets the
// dialog's colour while it runs (lParam = the COLORREF); COLOROKSTRING goes to the hook before OK
// closes the dialog (a non-zero answer keeps it open); HELPMSGSTRING goes to the owner when the
// Help button is pressed (lParam = the CHOOSECOLORA).
#define SETRGBSTRINGA "commdlg_SetRGBColor"
#define COLOROKSTRINGA "commdlg_ColorOK"
#define HELPMSGSTRINGA "commdlg_help"
#define SETRGBSTRING SETRGBSTRINGA
#define COLOROKSTRING COLOROKSTRINGA
#define HELPMSGSTRING HELPMSGSTRINGA
