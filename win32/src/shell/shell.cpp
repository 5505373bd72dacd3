// ShellExecuteA and WinExec. Documents and addresses open through the desktop's `xdg-open`;
// programs start from an argument vector. Nothing ever passes through a shell, so no text of a
// file name, address or parameter can change what runs.
#include <shellapi.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Starts argv[0] detached (double fork, so no zombie is left) and reports whether exec succeeded:
// 0 on success, else the errno of the failed exec or fork.
int SpawnDetached(const std::vector<std::string>& args, const char* directory) {
    if (args.empty()) return ENOENT;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return errno;
    pid_t child = fork();
    if (child < 0) {
        int e = errno;
        close(pipefd[0]);
        close(pipefd[1]);
        return e;
    }
    if (child == 0) {
        close(pipefd[0]);
        pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid();
        if (directory && *directory && chdir(directory) != 0) {
            int e = errno;
            (void)!write(pipefd[1], &e, sizeof e);
            _exit(127);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        int e = errno;
        (void)!write(pipefd[1], &e, sizeof e);
        _exit(127);
    }
    close(pipefd[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    while ((n = read(pipefd[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(pipefd[0]);
    return n == static_cast<ssize_t>(sizeof execError) ? execError : 0;
}

bool LooksLikeAddress(const std::string& s) {
    auto colon = s.find(':');
    if (colon == std::string::npos || colon < 2) return false;  // "C:" style is not a scheme
    for (size_t i = 0; i < colon; ++i) {
        char c = s[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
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

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
    if (!file || !*file) return Result(SE_ERR_FNF);
    std::string target = file;
    if (operation && *operation && std::strcmp(operation, "open") != 0) return Result(SE_ERR_NOASSOC);
    std::vector<std::string> args;
    if (!LooksLikeAddress(target)) {
        struct stat st {};
        if (stat(target.c_str(), &st) != 0) return Result(errno == ENOTDIR ? SE_ERR_PNF : SE_ERR_FNF);
        if (S_ISREG(st.st_mode) && access(target.c_str(), X_OK) == 0) {
            // A program: run it with its parameters.
            args.push_back(target);
            if (parameters) {
                for (auto& a : SplitCommandLine(parameters)) args.push_back(a);
            }
        }
    }
    if (args.empty()) args = {"xdg-open", target};
    int e = SpawnDetached(args, directory);
    if (e == 0) return Result(42);
    if (e == ENOENT) return Result(args[0] == "xdg-open" ? SE_ERR_NOASSOC : SE_ERR_FNF);
    if (e == EACCES) return Result(SE_ERR_ACCESSDENIED);
    if (e == ENOMEM) return Result(SE_ERR_OOM);
    return Result(SE_ERR_NOASSOC);
}

UINT WINAPI WinExec(LPCSTR cmdLine, UINT) {
    if (!cmdLine) return 0;
    auto args = SplitCommandLine(cmdLine);
    if (args.empty()) return ERROR_FILE_NOT_FOUND;
    int e = SpawnDetached(args, nullptr);
    if (e == 0) return 33;
    if (e == ENOENT) return ERROR_FILE_NOT_FOUND;
    if (e == ENOTDIR) return ERROR_PATH_NOT_FOUND;
    return 0;
}
