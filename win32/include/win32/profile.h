// Private-profile (INI) files: the documented GetPrivateProfile*/WritePrivateProfile* functions.
//
// Sections and keys match without regard to ASCII case; blanks around section names, key names
// and values are ignored. Every call reads the file anew (there is no cache). A write replaces the
// file in one step (a temporary file beside it, then a rename), so a failed or interrupted write
// never leaves a half-written file; it returns FALSE and the file keeps its old bytes.
#pragma once

#include "win32/base.h"

// Copies the value of lpKeyName in section lpAppName into lpReturnedString (at most nSize - 1
// characters and a terminating null) and returns the number of characters copied. A value that
// does not fit is cut and the result is nSize - 1. A missing file, section or key gives lpDefault
// (NULL counts as "", trailing blanks dropped). lpAppName NULL lists every section name, lpKeyName
// NULL every key of the section, each name null-terminated with one more null at the end; a list
// that does not fit is cut and the result is nSize - 2.
DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);

// The value as a decimal integer (leading blanks, an optional sign and the leading digits, as
// atoi reads it); nDefault when the key is missing.
UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// Sets lpKeyName=lpString in section lpAppName, creating the file and the section when missing and
// leaving every other line as it was. lpString NULL deletes the key; lpKeyName NULL deletes the
// whole section. Returns FALSE on failure (read-only file, folder not writable, disk full, ...),
// with the reason in GetLastError.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                       LPCSTR lpFileName);

#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define WritePrivateProfileString WritePrivateProfileStringA
