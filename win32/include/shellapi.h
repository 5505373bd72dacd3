// Shell: ShellExecute and friends.
#pragma once

#include <windows.h>

// Opens or runs lpFile with the desktop (documented signature); a result above 32 means success.
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd);
