// Shell: ShellExecute and friends.
#pragma once

#include <windows.h>

// Opens or runs lpFile with the desktop (documented signature); a result above 32 means success.
// A file that is not there is also reported to the user in a message box owned by hwnd.
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd);

// The same with its arguments in a structure; SEE_MASK_FLAG_NO_UI leaves the message box out.
// Only the members up to hInstApp are read or written.
typedef struct _SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;
#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_FLAG_NO_UI 0x00000400
BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);

// Runs a command line (split into arguments as the platform's command-line rules do; no shell is
// involved). A result above 31 means success; 0, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_BAD_FORMAT (the file is no program) or ERROR_ACCESS_DENIED a failure.
UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

#define ERROR_BAD_FORMAT 11L
#define ERROR_NO_ASSOCIATION 1155L

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_DLLNOTFOUND 32
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
