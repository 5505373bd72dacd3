// Shell: ShellExecute and friends.
#pragma once

#include <windows.h>

// Opens or runs lpFile with the desktop (documented signature); a result above 32 means success.
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd);

// Runs a command line (split into arguments as the platform's command-line rules do; no shell is
// involved). A result above 31 means success; 0, ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND a failure.
UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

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
