// kernel declarations of the Win32-style platform: modules, resources, string helpers and code
// page conversion, process and thread ids.
//
// Modules: an HMODULE/HINSTANCE is the load base address of an ELF object (the executable or a
// shared library), as dladdr reports it. GetModuleHandleA(NULL) is the executable. Paths are POSIX
// paths with '/' as separator.
//
// Resources: every module that embeds a compiled resource file registers it at load time
// (W32RegisterResources); FindResourceA and the Load* functions below read those files.
#pragma once

#include "win32/base.h"

#include <cstdarg>

#ifdef __cplusplus
extern "C" {
#endif
// Called by the generated registrar of each module that embeds resources: module is the address of
// the module's __dso_handle, data/size the embedded .res file (which must stay mapped).
void W32RegisterResources(const void* module, const unsigned char* data, unsigned long size);
#ifdef __cplusplus
}
#endif

// Resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_DLGINCLUDE MAKEINTRESOURCEA(17)
#define RT_HTML MAKEINTRESOURCEA(23)
#define RT_MANIFEST MAKEINTRESOURCEA(24)
// Dialog initialisation data (the framework's DLGINIT records), named like the dialog it serves.
#define RT_DLGINIT MAKEINTRESOURCEA(240)

// LoadImageA flags.
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

// Standard bitmaps of LoadBitmapA(NULL, ...) are not provided.

// Modules.
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Finds exported C symbols (extern "C"); names of C++ functions are mangled and not found.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// The platform's Windows directory: the folder "windows" beside the platform library. It holds the
// platform module "winhlp32.exe" (LoadLibraryA of its path works whether or not a file exists
// there), which carries the hand cursor as cursor resource 106.
UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize);

// Files. GetFileAttributesA: FILE_ATTRIBUTE_DIRECTORY for a folder; FILE_ATTRIBUTE_READONLY for a
// file or folder this process cannot change (no write permission bit at all, also for the
// superuser, or a write the system refuses); FILE_ATTRIBUTE_NORMAL for a file with neither.
// INVALID_FILE_ATTRIBUTES when it does not exist or cannot be reached (GetLastError says why).
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);

// Resources. An HRSRC stays valid while its module is loaded; LoadResource returns the data itself
// (no copy), so FreeResource has nothing to do.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL WINAPI FreeResource(HGLOBAL hResData);

// String table entries, converted from UTF-16 to UTF-8. Returns the number of bytes copied, not
// counting the terminating NUL; the text is cut at a character boundary to fit cchBufferMax - 1
// bytes. 0 when the string does not exist or the buffer is NULL or empty.
int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
// Icons and cursors loaded by these functions are shared: loading the same resource again returns
// the same handle, and the caller must not destroy it. A NULL instance gives the standard icons
// (IDI_*) and cursors (IDC_*).
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
// A new bitmap each call (the caller deletes it); 1, 4, 8, 24 and 32-bit DIB resources.
HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
// IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR from a module's resources; cx/cy of 0 mean the image's
// own size for bitmaps and, with LR_DEFAULTSIZE, the system's size for icons. LR_LOADFROMFILE is
// not supported (NULL, ERROR_INVALID_PARAMETER).
HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);

// Code pages. CP_ACP and CP_OEMCP are UTF-8 on this platform.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_FLAGS 1004L
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar);
UINT WINAPI GetACP();

// String helpers. Lengths are in bytes; CharNextA/CharPrevA step over whole UTF-8 characters.
int WINAPI lstrlenA(LPCSTR lpString);
LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2);
int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
LPSTR WINAPI CharNextA(LPCSTR lpsz);
LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
LPSTR WINAPI CharUpperA(LPSTR lpsz);
LPSTR WINAPI CharLowerA(LPSTR lpsz);
BOOL WINAPI IsDBCSLeadByte(BYTE TestChar);
// printf-style formatting into a buffer of at least 1024 bytes (the documented limit); no
// floating point. Returns the number of bytes stored, not counting the NUL.
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);

// Process and thread.
DWORD WINAPI GetCurrentProcessId();
DWORD WINAPI GetCurrentThreadId();
// Writes the text to standard error when TINTORA_DEBUG is set in the environment.
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);

#define lstrlen lstrlenA
#define lstrcpy lstrcpyA
#define lstrcpyn lstrcpynA
#define lstrcat lstrcatA
#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA
#define wsprintf wsprintfA
#define LoadString LoadStringA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#define LoadBitmap LoadBitmapA
#define LoadImage LoadImageA
#define LoadLibrary LoadLibraryA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
#define GetFileAttributes GetFileAttributesA
#define FindResource FindResourceA
#define GetWindowsDirectory GetWindowsDirectoryA
#define CharNext CharNextA
#define CharPrev CharPrevA
#define OutputDebugString OutputDebugStringA

// Registry: a read-only HKEY_CLASSES_ROOT, built afresh at each opening from the desktop's default
// web browser (the XDG "mimeapps.list" choice for http or text/html and its desktop entry). It
// holds ".htm" (default value "htmlfile") and "htmlfile\shell\open\command" (the browser's command
// line with "%1" in place of the address); every other key is missing (ERROR_FILE_NOT_FOUND).
typedef DWORD REGSAM;
typedef LONG* PLONG;
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define KEY_QUERY_VALUE 0x0001
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define ERROR_MORE_DATA 234L
LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// The default value of sub-key lpSubKey of hKey (hKey itself when lpSubKey is NULL or empty), with
// *lpcbData the buffer size in bytes in and the size of the value with its NUL out.
LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
LONG WINAPI RegCloseKey(HKEY hKey);
#define RegOpenKeyEx RegOpenKeyExA
#define RegQueryValue RegQueryValueA
