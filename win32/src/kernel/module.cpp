// Modules: the executable and shared libraries of the process, named by their load base address.
//
// LoadLibraryA opens ELF objects with dlopen and counts references; GetModuleHandleA and
// GetModuleFileNameA walk the objects the dynamic linker has loaded. One module has no file: the
// platform's "winhlp32.exe" in the platform's Windows directory, which only carries resources.
#include "base/ascii.h"
#include "res/resources.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Each entry is keyed by the module's load base. LoadLibraryA adds one to refs per call, and
// FreeLibrary subtracts one and erases the entry at zero.
struct LoadedModule {
    void* handle = nullptr;  // dlopen handle; null for the help module
    int refs = 0;
};

// Guards Loaded(). GetProcAddress holds it only long enough to read a handle, then calls dlsym
// without it.
std::mutex g_mutex;
// The map is created once and never deleted, so calls made during static destruction still find
// it.
std::map<HMODULE, LoadedModule>& Loaded() {
    static auto* m = new std::map<HMODULE, LoadedModule>;
    return *m;
}

// A page-aligned block whose address names the help module.
alignas(4096) const char g_winhlp32Image[16] = "winhlp32";

// The base is the page-aligned start of the lowest loadable segment. Callers treat an empty path
// as the executable itself.
struct ObjectInfo {
    HMODULE base = nullptr;
    std::string path;
};

// Every loaded ELF object with its load base (the address dladdr reports as dli_fbase).
template <class F>
void ForEachObject(F f) {
    // The callback has no captures so it can convert to the plain function pointer dl_iterate_phdr
    // takes; f reaches it through the void* argument instead.
    struct Ctx {
        F* f;
    } ctx{&f};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) -> int {
            auto* c = static_cast<Ctx*>(data);
            // Starts at the largest value so any PT_LOAD address is lower; an object with no
            // loadable segment leaves it unchanged.
            uintptr_t lowest = UINTPTR_MAX;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
                    lowest = info->dlpi_phdr[i].p_vaddr;
            if (lowest == UINTPTR_MAX) return 0;
            long page = sysconf(_SC_PAGESIZE);
            // The result is rounded down to a page. For example, dlpi_addr 0x7f0000000000 with a
            // lowest p_vaddr of 0x1234 and 4096-byte pages gives 0x7f0000001000.
            uintptr_t base = (info->dlpi_addr + lowest) & ~uintptr_t(page - 1);
            ObjectInfo o;
            o.base = reinterpret_cast<HMODULE>(base);
            o.path = info->dlpi_name ? info->dlpi_name : "";
            // Returning 1 stops the walk at the first object the callback accepts.
            return (*c->f)(o) ? 1 : 0;
        },
        &ctx);
}

// The executable's path, or "" when the system cannot give it whole (a path deeper than the
// system's limit): a cut path would name another file.
std::string ExePath() {
    char buf[PATH_MAX + 1];
    // readlink writes no terminator. The buffer has one byte to spare, so a result that fills it
    // counts as possibly cut and is refused.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || size_t(n) >= sizeof buf) return {};
    return std::string(buf, size_t(n));
}

std::string RealPath(const std::string& p) {
    char buf[PATH_MAX];
    // A path that cannot be resolved is returned unchanged.
    if (realpath(p.c_str(), buf)) return buf;
    return p;
}

std::string BaseName(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Computed once. It is the folder of the library that holds PlatformModule plus "/windows": for
// example /opt/a/lib/libw32.so gives /opt/a/lib/windows, and "./windows" when dladdr gives
// nothing.
std::string WindowsDirectory() {
    static std::string dir = [] {
        Dl_info info{};
        std::string lib;
        if (dladdr(reinterpret_cast<void*>(&w32::res::PlatformModule), &info) && info.dli_fname)
            lib = RealPath(info.dli_fname);
        size_t slash = lib.rfind('/');
        std::string folder = slash == std::string::npos ? std::string(".") : lib.substr(0, slash);
        return folder + "/windows";
    }();
    return dir;
}

std::string Winhlp32Path() {
    return WindowsDirectory() + "/winhlp32.exe";
}

// Matches ASCII case-insensitively on the bare name with or without ".exe", or on the full path.
bool NamesWinhlp32(LPCSTR name) {
    if (w32::AsciiEqualNoCase(name, "winhlp32.exe") || w32::AsciiEqualNoCase(name, "winhlp32")) return true;
    return w32::AsciiEqualNoCase(name, Winhlp32Path());
}

// Derives the base from the object's dynamic section through dladdr. This is the same dli_fbase
// the ForEachObject bases are described to match, so LoadLibraryA handles compare equal to them.
HMODULE BaseOfHandle(void* handle) {
    struct link_map* lm = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return nullptr;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(lm->l_ld), &info) || !info.dli_fbase) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// On a null or short buffer, nothing is written and the size needed including the terminator is
// returned; otherwise the length without it. For "abc", size 3 returns 4 and size 4 copies and
// returns 3.
UINT CopyOut(const std::string& s, LPSTR buf, UINT size) {
    if (!buf || size <= s.size()) return UINT(s.size() + 1);
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return UINT(s.size());
}

}  // namespace

namespace w32::res {
HMODULE Winhlp32Module() {
    return reinterpret_cast<HMODULE>(const_cast<char*>(g_winhlp32Image));
}
}  // namespace w32::res

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) {
        // Resolved on the first call only. If dlopen fails, it stays null for the rest of the
        // process.
        static HMODULE exe = [] {
            HMODULE h = nullptr;
            void* self = dlopen(nullptr, RTLD_NOW);
            if (self) h = BaseOfHandle(self);
            return h;
        }();
        return exe;
    }
    // The help module is found only while a LoadLibraryA of it is still counted.
    if (NamesWinhlp32(lpModuleName)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (Loaded().count(w32::res::Winhlp32Module())) return w32::res::Winhlp32Module();
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string want = BaseName(lpModuleName);
    std::string exe = ExePath();
    HMODULE found = nullptr;
    // A name matches as given, with ".so", or as "lib" + name + ".so", so "foo" finds libfoo.so
    // but not libfoo.so.1. The first object that matches wins.
    ForEachObject([&](const ObjectInfo& o) {
        std::string name = BaseName(o.path.empty() ? exe : o.path);
        if (w32::AsciiEqualNoCase(name, want) || w32::AsciiEqualNoCase(name, want + ".so") ||
            w32::AsciiEqualNoCase(name, "lib" + want + ".so")) {
            found = o.base;
            return true;
        }
        return false;
    });
    if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    // Both null and the executable's base give the executable's path.
    if (!hModule || hModule == GetModuleHandleA(nullptr)) {
        path = ExePath();
    } else if (hModule == w32::res::Winhlp32Module()) {
        path = Winhlp32Path();
    } else {
        ForEachObject([&](const ObjectInfo& o) {
            if (o.base != hModule) return false;
            // Library paths are resolved through symbolic links.
            path = o.path.empty() ? ExePath() : RealPath(o.path);
            return true;
        });
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 10 characters with nSize 5 copies 4 characters plus the terminator and returns 5.
    if (path.size() >= nSize) {
        // Cut to the buffer, terminated, and report the buffer size as the documentation says.
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The help module has no file to open; it is only counted.
    if (NamesWinhlp32(lpLibFileName)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        Loaded()[w32::res::Winhlp32Module()].refs++;
        return w32::res::Winhlp32Module();
    }
    // RTLD_LOCAL keeps its symbols out of global lookup, so GetProcAddress must use this handle.
    void* handle = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Closing here stops a module whose base cannot be found from keeping the reference dlopen
    // took.
    HMODULE base = BaseOfHandle(handle);
    if (!base) {
        dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // The first load creates the entry with no handle and no references.
    auto& m = Loaded()[base];
    if (m.handle)
        dlclose(handle);  // dlopen counted it already; keep one handle per module
    else
        m.handle = handle;
    m.refs++;
    return base;
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Loaded().find(hLibModule);
    if (it == Loaded().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // At zero the stored dlopen handle is released. The help module stores none and is only
    // erased.
    if (--it->second.refs == 0) {
        if (it->second.handle) dlclose(it->second.handle);
        Loaded().erase(it);
    }
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    const DWORD kProcNotFound = 127;
    // Lookups by ordinal fail with code 127, as do all lookups in the help module.
    if (!lpProcName || IS_INTRESOURCE(lpProcName) || hModule == w32::res::Winhlp32Module()) {
        SetLastError(kProcNotFound);
        return nullptr;
    }
    void* handle = nullptr;
    bool temporary = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = Loaded().find(hModule);
        if (it != Loaded().end()) handle = it->second.handle;
    }
    if (!handle) {
        // Modules not loaded through LoadLibraryA get a handle just for this call. RTLD_NOLOAD
        // never loads anything new, and the handle is closed right after dlsym.
        if (!hModule || hModule == GetModuleHandleA(nullptr)) {
            handle = dlopen(nullptr, RTLD_NOW);
        } else {
            std::string path;
            ForEachObject([&](const ObjectInfo& o) {
                if (o.base != hModule) return false;
                path = o.path;
                return true;
            });
            if (!path.empty()) handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        }
        temporary = handle != nullptr;
    }
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(handle, lpProcName);
    if (temporary) dlclose(handle);
    if (!sym) {
        SetLastError(kProcNotFound);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

// Uses CopyOut's rules: a short buffer returns the size needed, including the terminator.
UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
    return CopyOut(WindowsDirectory(), lpBuffer, uSize);
}

UINT WINAPI GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) {
    // The system folder is "system32" inside the Windows folder, with the same buffer rules.
    return CopyOut(WindowsDirectory() + "/system32", lpBuffer, uSize);
}
