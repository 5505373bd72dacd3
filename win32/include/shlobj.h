// Shell folders: where a program keeps its per-user data, and creating folders with their parents.
#pragma once

#include <windows.h>

#include "oleauto.h"

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// The per-user application data folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config (the XDG base directory rules for configuration files).
#define CSIDL_APPDATA 0x001a
// Or-ed into the CSIDL: create the folder when it does not exist.
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

#define ERROR_FILE_EXISTS 80L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L

// Copies the folder's path (no trailing separator) into pszPath, a buffer of MAX_PATH characters.
// S_OK when the folder exists (or was created with CSIDL_FLAG_CREATE), S_FALSE when it does not
// exist (the path is still given), E_INVALIDARG for a folder id this platform does not know, E_FAIL
// when there is no such folder for this user (no home folder) or its path does not fit.
HRESULT WINAPI SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);

// Creates the folder pszPath (an absolute path) and every missing folder above it. ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS when it exists already, ERROR_BAD_PATHNAME for a relative path, or the
// reason it could not be created (ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ...). psa is not used.
int WINAPI SHCreateDirectoryExA(HWND hwnd, LPCSTR pszPath, const SECURITY_ATTRIBUTES* psa);

#define SHGetFolderPath SHGetFolderPathA
#define SHCreateDirectoryEx SHCreateDirectoryExA
