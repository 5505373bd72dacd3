// The registry: a read-only HKEY_CLASSES_ROOT that tells which program shows web pages.
//
// Nothing is stored. Each opening of a key looks up the desktop's default web browser the way the
// XDG "mime apps" rules do (the first mimeapps.list or defaults.list that names an installed
// desktop entry for http, else for text/html) and turns that entry's Exec line into a command line
// of this platform, with "%1" standing for the address. So the view follows the desktop's choice
// without a cache to go stale, and a key handle only remembers its path.
#include "base/ascii.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Key {
    std::string path;  // lower-case, relative to HKEY_CLASSES_ROOT, "" for the root itself
};

std::mutex g_mutex;
std::set<Key*>& OpenKeys() {
    static auto* s = new std::set<Key*>;
    return *s;
}

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string(fallback);
}

std::string HomeDir() {
    return Env("HOME", "");
}

std::vector<std::string> SplitList(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        if (!cur.empty()) out.push_back(cur);
    return out;
}

// The value of key `name` in section `section` of a desktop-style INI file, with the string escapes
// (\s \n \t \r \\) resolved; empty when missing.
std::string ReadEntry(const std::string& file, const std::string& section, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        if (!inSection) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string k = line.substr(0, eq);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        if (k != name) continue;
        size_t v = eq + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        std::string out;
        for (size_t i = v; i < line.size(); ++i) {
            if (line[i] != '\\' || i + 1 == line.size()) {
                out += line[i];
                continue;
            }
            char c = line[++i];
            out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
        return out;
    }
    return {};
}

// One argument of an Exec value, and whether any of it was written in double quotes.
struct ExecArg {
    std::string text;
    bool quoted = false;
};

// Splits an Exec value into arguments: blanks separate, double quotes group, and inside quotes a
// backslash escapes the next character.
std::vector<ExecArg> SplitExec(const std::string& exec) {
    std::vector<ExecArg> out;
    ExecArg cur;
    bool have = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                cur.text += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur.text += c;
            }
        } else if (c == '"') {
            quoted = have = cur.quoted = true;
        } else if (c == ' ' || c == '\t') {
            if (have) out.push_back(cur);
            cur = ExecArg();
            have = false;
        } else {
            cur.text += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

// One argument as the command-line splitter reads it back unchanged: quoted only when it has to be,
// with the backslashes before a quote doubled.
std::string QuoteArgument(const std::string& a) {
    if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) return a;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, '\\');
    return out + "\"";
}

// The command line of a desktop entry's Exec value: field codes for files and addresses become
// "%1" (added at the end when the entry has none), the others are dropped. An entry with such a
// field code inside a quoted argument gives none: the Desktop Entry rules forbid it, and an
// address put there would land inside another program's text (a shell's `-c "... %u"` above all).
std::string CommandFromExec(const std::string& exec) {
    std::string line;
    bool placed = false;
    for (const ExecArg& arg : SplitExec(exec)) {
        std::string a;
        bool isTarget = false;
        const std::string& t = arg.text;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '%' || i + 1 == t.size()) {
                a += t[i];
                continue;
            }
            char code = t[++i];
            if (code == '%') {
                a += '%';
            } else if (std::strchr("fFuU", code)) {
                if (arg.quoted) return {};
                if (t.size() == 2) {
                    isTarget = true;
                } else {
                    a += "%1";
                }
                placed = true;
            }
        }
        if (!isTarget && a.empty()) continue;  // a dropped field code
        if (!line.empty()) line += ' ';
        line += isTarget ? std::string("\"%1\"") : QuoteArgument(a);
    }
    if (line.empty()) return {};
    if (!placed) line += " \"%1\"";
    return line;
}

// The default web browser's command line, or "" when the desktop names none that is installed.
std::string BrowserCommand() {
    std::string home = HomeDir();
    std::string configHome = Env("XDG_CONFIG_HOME", (home + "/.config").c_str());
    std::string dataHome = Env("XDG_DATA_HOME", (home + "/.local/share").c_str());
    std::vector<std::string> dataDirs = SplitList(Env("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':');

    std::vector<std::string> lists = {configHome + "/mimeapps.list"};
    for (const std::string& d : SplitList(Env("XDG_CONFIG_DIRS", "/etc/xdg"), ':'))
        lists.push_back(d + "/mimeapps.list");
    lists.push_back(dataHome + "/applications/mimeapps.list");
    for (const std::string& d : dataDirs) lists.push_back(d + "/applications/mimeapps.list");
    for (const std::string& d : dataDirs) lists.push_back(d + "/applications/defaults.list");

    std::vector<std::string> appDirs = {dataHome + "/applications"};
    for (const std::string& d : dataDirs) appDirs.push_back(d + "/applications");

    for (const char* type : {"x-scheme-handler/http", "text/html"}) {
        for (const std::string& list : lists) {
            for (const std::string& id : SplitList(ReadEntry(list, "Default Applications", type), ';')) {
                if (id.find('/') != std::string::npos) continue;  // an id never names a path
                for (const std::string& dir : appDirs) {
                    std::string exec = ReadEntry(dir + "/" + id, "Desktop Entry", "Exec");
                    if (exec.empty()) continue;
                    std::string cmd = CommandFromExec(exec);
                    if (!cmd.empty()) return cmd;
                }
            }
        }
    }
    return {};
}

// Whether the key exists, and its default value.
bool LookUp(const std::string& path, std::string* value) {
    if (path.empty()) {
        *value = "";
        return true;
    }
    static const char* const kHandlerKeys[] = {".htm",
                                               ".html",
                                               "htmlfile",
                                               "htmlfile\\shell",
                                               "htmlfile\\shell\\open",
                                               "htmlfile\\shell\\open\\command"};
    bool known = false;
    for (const char* k : kHandlerKeys) known = known || path == k;
    if (!known) return false;
    std::string cmd = BrowserCommand();
    if (cmd.empty()) return false;
    if (path == ".htm" || path == ".html")
        *value = "htmlfile";
    else if (path == "htmlfile\\shell\\open\\command")
        *value = cmd;
    else
        *value = "";
    return true;
}

// The path of hKey, or false when hKey is no open key.
bool PathOf(HKEY hKey, std::string* path) {
    if (hKey == HKEY_CLASSES_ROOT) {
        *path = "";
        return true;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    Key* k = reinterpret_cast<Key*>(hKey);
    if (!OpenKeys().count(k)) return false;
    *path = k->path;
    return true;
}

std::string Join(const std::string& base, LPCSTR sub) {
    std::string s = sub ? w32::AsciiLower(std::string(sub)) : std::string();
    while (!s.empty() && s.back() == '\\') s.pop_back();
    if (s.empty()) return base;
    return base.empty() ? s : base + "\\" + s;
}

}  // namespace

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::string base, value;
    if (!PathOf(hKey, &base)) return ERROR_INVALID_HANDLE;
    std::string path = Join(base, lpSubKey);
    if (!LookUp(path, &value)) return ERROR_FILE_NOT_FOUND;
    auto* k = new Key{path};
    std::lock_guard<std::mutex> lock(g_mutex);
    OpenKeys().insert(k);
    *phkResult = reinterpret_cast<HKEY>(k);
    return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
    std::string base, value;
    if (!PathOf(hKey, &base)) return ERROR_INVALID_HANDLE;
    if (!LookUp(Join(base, lpSubKey), &value)) return ERROR_FILE_NOT_FOUND;
    LONG need = LONG(value.size() + 1);
    if (!lpData) {
        if (lpcbData) *lpcbData = need;
        return ERROR_SUCCESS;
    }
    if (!lpcbData) return ERROR_INVALID_PARAMETER;
    LONG have = *lpcbData;
    *lpcbData = need;
    if (have < need) return ERROR_MORE_DATA;
    std::memcpy(lpData, value.c_str(), size_t(need));
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_mutex);
    Key* k = reinterpret_cast<Key*>(hKey);
    if (!OpenKeys().erase(k)) return ERROR_INVALID_HANDLE;
    delete k;
    return ERROR_SUCCESS;
}
