// Shell folders: the per-user application data folder and folder creation with parents.
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder() {
    // HOME counts only when it is an absolute path; otherwise the password database entry is used,
    // and an empty result tells the caller that no home folder is known.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Maps an errno from mkdir to a Win32 error; anything unlisted, such as ENOENT or ENOTDIR, becomes
// ERROR_PATH_NOT_FOUND.
DWORD ErrorOf(int e) {
    switch (e) {
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        default:
            return ERROR_PATH_NOT_FOUND;
    }
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

HRESULT WINAPI SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
    if (!pszPath) return E_INVALIDARG;
    pszPath[0] = 0;
    // Only the application data folder, with or without CSIDL_FLAG_CREATE, is answered; pszPath
    // stays empty on every failure before the copy.
    if ((csidl & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA) return E_INVALIDARG;
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored.
    std::string folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        folder = config;
    } else {
        std::string home = HomeFolder();
        if (home.empty()) return E_FAIL;
        folder = home + "/.config";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The path and its terminator must fit in MAX_PATH bytes, so a 260-character path is refused.
    if (folder.size() >= MAX_PATH) return E_FAIL;
    std::memcpy(pszPath, folder.c_str(), folder.size() + 1);
    if (IsFolder(folder)) return S_OK;
    if (csidl & CSIDL_FLAG_CREATE) {
        int rc = SHCreateDirectoryExA(NULL, pszPath, NULL);
        // An existing folder counts as success here, since the caller only needs it to be present.
        return rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS ? S_OK : E_FAIL;
    }
    return S_FALSE;
}

int WINAPI SHCreateDirectoryExA(HWND, LPCSTR pszPath, const SECURITY_ATTRIBUTES*) {
    if (!pszPath || pszPath[0] != '/') return ERROR_BAD_PATHNAME;
    std::string path = pszPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // An existing folder returns at once, without creating anything or setting the last error.
    if (IsFolder(path)) return ERROR_ALREADY_EXISTS;
    // Every missing folder from the top down; the last one's result is the answer.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        std::string part = at == std::string::npos ? path : path.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(part))) {
            DWORD err = errno == EEXIST ? ERROR_PATH_NOT_FOUND : ErrorOf(errno);  // a file in the way
            SetLastError(err);
            return int(err);
        }
        if (at == std::string::npos) break;
    }
    SetLastError(ERROR_SUCCESS);
    return ERROR_SUCCESS;
}
