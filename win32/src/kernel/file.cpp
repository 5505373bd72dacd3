// File attributes: what a program may ask of a file or folder before it uses it.
//
// The attributes come from the file's status: a folder has FILE_ATTRIBUTE_DIRECTORY; a file or
// folder that this process may not change has FILE_ATTRIBUTE_READONLY. Not changeable means no
// write permission bit at all (so it counts for the superuser too, as the profile functions treat
// such a file) or a write access the system refuses (permissions, a read-only file system).
#include <windows.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st;
    if (stat(lpFileName, &st) != 0) {
        SetLastError(errno == ENOENT   ? ERROR_FILE_NOT_FOUND
                     : errno == EACCES ? ERROR_ACCESS_DENIED
                                       : ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((st.st_mode & 0222) == 0 || access(lpFileName, W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    SetLastError(ERROR_SUCCESS);
    return attributes;
}
