// ShellExecuteA, ShellExecuteExA and WinExec.
//
// "open" hands documents, folders and addresses to the desktop's opener, `xdg-open`, and counts as
// done only when the opener says so. A file starts as a program only when its content makes it
// one (an ELF executable, or a script naming its interpreter with "#!"): mode bits alone never
// make a document run, since files on many mounts and from many archives carry them all.
//
// Programs start with posix_spawn from an argument vector made beforehand: nothing but the spawn
// itself runs in the child before exec, no shell is involved, and a file the kernel cannot
// execute fails with ENOEXEC instead of being handed to /bin/sh. So no text of a file name,
// address or parameter can change what runs.
#include <elf.h>
#include <shellapi.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

extern char** environ;

namespace {

// How long ShellExecute waits for the opener's verdict. Openers hand the target to a program and
// exit at once; one still running after this is taken to be showing the target itself.
constexpr auto kOpenerVerdictWait = std::chrono::seconds(2);

HINSTANCE Result(INT_PTR code) {
    return reinterpret_cast<HINSTANCE>(code);
}

// Collects a child's exit status when it ends, so that no zombie is left.
void ReapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Starts args[0] (looked up on PATH when `searchPath` and it has no slash) in a session of its own,
// with `directory` as its working folder when given. Returns 0 and the process id, or the errno
// of the failed start (the exec's own error included: ENOENT, EACCES, ENOEXEC, E2BIG...).
int Spawn(const std::vector<std::string>& args, const char* directory, bool searchPath, pid_t* pid) {
    if (args.empty()) return ENOENT;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    int rc = 0;
    if (directory && *directory) rc = posix_spawn_file_actions_addchdir_np(&actions, directory);
    // The program starts with no blocked signals and the default handling of those this process
    // may ignore.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaddset(&defaults, s);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attr, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr, &defaults);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attr,
                                      POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc == 0) {
        rc = searchPath ? posix_spawnp(pid, argv[0], &actions, &attr, argv.data(), environ)
                        : posix_spawn(pid, argv[0], &actions, &attr, argv.data(), environ);
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// Whether `s` starts with a URI scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
// One letter is a drive ("C:"), not a scheme.
bool LooksLikeAddress(const std::string& s) {
    auto colon = s.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = s[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
}

// Whether an ELF image of this machine's class and byte order names a program interpreter, as a
// position-independent executable does and a shared library does not.
bool HasInterpreter(int fd) {
    using Ehdr = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;
    using Phdr = std::conditional_t<sizeof(void*) == 8, Elf64_Phdr, Elf32_Phdr>;
    Ehdr eh;
    if (pread(fd, &eh, sizeof eh, 0) != static_cast<ssize_t>(sizeof eh)) return false;
    if (eh.e_phentsize != sizeof(Phdr)) return false;
    for (unsigned i = 0; i < eh.e_phnum && i < 4096; ++i) {
        Phdr ph;
        if (pread(fd, &ph, sizeof ph, static_cast<off_t>(eh.e_phoff + i * sizeof ph)) !=
            static_cast<ssize_t>(sizeof ph))
            return false;
        if (ph.p_type == PT_INTERP) return true;
    }
    return false;
}

// Whether the regular file at `path` is a program by its content: a script that starts with "#!"
// and may be executed (without that permission it is a text like any other), or an ELF executable
// (a fixed-address one, or a position-independent one with an interpreter).
bool IsProgram(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char head[EI_NIDENT + 2] = {};
    ssize_t n = pread(fd, head, sizeof head, 0);
    bool program = false;
    if (n >= 2 && head[0] == '#' && head[1] == '!') {
        program = access(path.c_str(), X_OK) == 0;
    } else if (n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, ELFMAG, SELFMAG) == 0) {
        bool big = head[EI_DATA] == ELFDATA2MSB;
        unsigned type =
            big ? (head[EI_NIDENT] << 8 | head[EI_NIDENT + 1]) : (head[EI_NIDENT] | head[EI_NIDENT + 1] << 8);
        bool native =
            head[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
            head[EI_DATA] == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB);
        // Another machine's shared object is taken for a program: starting it fails as a bad format.
        program = type == ET_EXEC || (type == ET_DYN && (!native || HasInterpreter(fd)));
    }
    close(fd);
    return program;
}

// Splits a command line the way the platform's C runtime does: blanks separate arguments, double
// quotes group, a backslash escapes a quote.
std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> out;
    std::string cur;
    bool inQuotes = false, have = false;
    for (const char* p = line; *p; ++p) {
        char c = *p;
        if (c == '\\') {
            size_t slashes = 0;
            while (p[slashes] == '\\') ++slashes;
            if (p[slashes] == '"') {
                cur.append(slashes / 2, '\\');
                p += slashes;
                if (slashes % 2) {
                    cur += '"';
                } else {
                    inQuotes = !inQuotes;
                }
                have = true;
            } else {
                cur.append(slashes, '\\');
                p += slashes - 1;
                have = true;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
            have = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

// The result code of a program that could not be started.
INT_PTR StartError(int e) {
    switch (e) {
        case ENOENT:
            return SE_ERR_FNF;
        case ENOTDIR:
            return SE_ERR_PNF;
        case EACCES:
        case EPERM:
            return SE_ERR_ACCESSDENIED;
        case ENOEXEC:
            return ERROR_BAD_FORMAT;
        case ENOMEM:
            return SE_ERR_OOM;
        default:
            return 0;  // out of resources: E2BIG, EAGAIN, ...
    }
}

// Hands `target` (an address, or an absolute path) to the desktop's opener and waits a while for
// its verdict. xdg-open exits 0 when it opened the target, 1 on a syntax error, 2 when a file does
// not exist, 3 when no program for the target was found and 4 when opening failed.
INT_PTR OpenWithDesktop(const std::string& target) {
    pid_t pid = 0;
    int e = Spawn({"xdg-open", target}, nullptr, true, &pid);
    if (e == ENOENT) return SE_ERR_NOASSOC;  // no opener on this machine
    if (e != 0) return StartError(e);
    auto until = std::chrono::steady_clock::now() + kOpenerVerdictWait;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return 42;  // collected elsewhere: it started
        if (r == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 42;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return SE_ERR_FNF;
            return SE_ERR_NOASSOC;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ReapInBackground(pid);
    return 42;
}

// `file` as an absolute path: a relative one is taken in `directory` when given, else in the
// current folder. So a name that begins with '-' can never be read as an option.
std::string AbsolutePath(const std::string& file, const char* directory) {
    if (!file.empty() && file[0] == '/') return file;
    std::string base;
    if (directory && *directory) base = directory;
    if (base.empty() || base[0] != '/') {
        std::vector<char> cwd(4096);
        while (!getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) return {};
            cwd.resize(cwd.size() * 2);
        }
        base = base.empty() ? std::string(cwd.data()) : std::string(cwd.data()) + "/" + base;
    }
    return base + "/" + file;
}

// The shell's own word that a file is missing. Without an owner window the box belongs to the
// calling thread's active window, so that it is modal to the window the user acted in.
void ReportMissing(HWND hwnd, const std::string& file) {
    std::string text = "找不到“" + file + "”。\n请确定文件名是否正确，然后再试一次。";
    MessageBoxA(hwnd ? hwnd : GetActiveWindow(), text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

INT_PTR Execute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, bool ui) {
    if (!file || !*file) return SE_ERR_FNF;
    if (operation && *operation && std::strcmp(operation, "open") != 0) return SE_ERR_NOASSOC;
    std::string target = file;
    if (LooksLikeAddress(target)) return OpenWithDesktop(target);

    std::string path = AbsolutePath(target, directory);
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        int e = path.empty() ? ENOENT : errno;
        INT_PTR code = e == ENOTDIR ? SE_ERR_PNF : e == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF;
        // A bare name may be an address without its scheme rather than a file: only a missing
        // path is reported to the user.
        if (ui && code != SE_ERR_ACCESSDENIED && target.find('/') != std::string::npos)
            ReportMissing(hwnd, target);
        return code;
    }
    if (!S_ISREG(st.st_mode) || !IsProgram(path)) return OpenWithDesktop(path);

    // A program: run it with its parameters.
    std::vector<std::string> args = {path};
    if (parameters) {
        for (auto& a : SplitCommandLine(parameters)) args.push_back(a);
    }
    pid_t pid = 0;
    int e = Spawn(args, directory, false, &pid);
    if (e != 0) return StartError(e);
    ReapInBackground(pid);
    return 42;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT) {
    return Result(Execute(hwnd, operation, file, parameters, directory, true));
}

BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* info) {
    if (!info || info->cbSize != sizeof *info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    INT_PTR r = Execute(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory,
                        !(info->fMask & SEE_MASK_FLAG_NO_UI));
    info->hInstApp = Result(r);
    if (r > 32) return TRUE;
    SetLastError(r == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : r == 0 ? ERROR_NOT_ENOUGH_MEMORY : DWORD(r));
    return FALSE;
}

UINT WINAPI WinExec(LPCSTR cmdLine, UINT) {
    if (!cmdLine) return 0;
    auto args = SplitCommandLine(cmdLine);
    if (args.empty()) return ERROR_FILE_NOT_FOUND;
    pid_t pid = 0;
    int e = Spawn(args, nullptr, true, &pid);
    if (e == 0) {
        ReapInBackground(pid);
        return 33;
    }
    INT_PTR code = StartError(e);
    return code == SE_ERR_OOM ? 0 : static_cast<UINT>(code);
}
