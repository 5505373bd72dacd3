// Private-profile (INI) files.
//
// A file is read whole into a list of lines that keep their exact bytes, line ending included.
// Lookups classify the lines (section header, key line, comment, blank) on the fly; a write edits
// only the lines it must and then replaces the file in one step: the new text goes into a
// temporary file in the same folder, is flushed to the disk and renamed over the old name. A
// failure at any point (read-only file, folder not writable, disk full) removes the temporary
// file and leaves the old one byte for byte as it was.
//
// Reading never writes and never blocks: a path that is a folder, a device or a pipe, or a file
// that cannot be read, reads as if it were missing.
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29L
#endif

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
    }
    return true;
}

enum class Kind { Blank, Comment, Section, Key };

// One line of the file. `raw` holds its exact bytes including the line ending (the last line may
// have none); the views point into `raw`.
struct Line {
    explicit Line(std::string r) : raw(std::move(r)) {}
    std::string raw;
    Kind kind = Kind::Blank;
    std::string_view name;   // section name or key name
    std::string_view value;  // key value (empty for a key line without '=')
};

void Classify(Line& line) {
    std::string_view text = line.raw;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    text = Trim(text);
    line.name = {};
    line.value = {};
    if (text.empty()) {
        line.kind = Kind::Blank;
    } else if (text.front() == ';') {
        line.kind = Kind::Comment;
    } else if (text.front() == '[') {
        line.kind = Kind::Section;
        std::string_view inner = text.substr(1);
        size_t close = inner.find(']');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        line.name = Trim(inner);
    } else {
        line.kind = Kind::Key;
        size_t eq = text.find('=');
        if (eq == std::string_view::npos) {
            line.name = text;
        } else {
            line.name = Trim(text.substr(0, eq));
            line.value = Trim(text.substr(eq + 1));
        }
    }
}

struct Profile {
    std::vector<Line> lines;
    std::string eol = "\n";  // the ending new lines get: the file's own style

    void Parse(const std::string& bytes) {
        lines.clear();
        size_t pos = 0;
        while (pos < bytes.size()) {
            size_t nl = bytes.find('\n', pos);
            size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
            lines.emplace_back(bytes.substr(pos, end - pos));
            pos = end;
        }
        // The views point into the strings, so classify once the vector has stopped moving them.
        for (Line& line : lines) Classify(line);
        for (const Line& line : lines) {
            if (!line.raw.empty() && line.raw.back() == '\n') {
                eol = line.raw.size() >= 2 && line.raw[line.raw.size() - 2] == '\r' ? "\r\n" : "\n";
                break;
            }
        }
    }

    std::string Text() const {
        std::string out;
        for (const Line& line : lines) out += line.raw;
        return out;
    }

    // Index of the first header of `section`, or -1.
    long FindSection(std::string_view section) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::Section && EqualNoCase(lines[i].name, section)) return (long)i;
        return -1;
    }

    // One past the last line of the section whose header is at `header`.
    size_t SectionEnd(long header) const {
        size_t i = (size_t)header + 1;
        while (i < lines.size() && lines[i].kind != Kind::Section) ++i;
        return i;
    }

    long FindKey(long header, std::string_view key) const {
        size_t end = SectionEnd(header);
        for (size_t i = (size_t)header + 1; i < end; ++i)
            if (lines[i].kind == Kind::Key && EqualNoCase(lines[i].name, key)) return (long)i;
        return -1;
    }

    void Insert(size_t at, std::string raw) {
        // The line before the new one must end, or the two would run together.
        if (at > 0) {
            std::string& prev = lines[at - 1].raw;
            if (prev.empty() || prev.back() != '\n') prev += eol;
        }
        lines.insert(lines.begin() + (long)at, Line(std::move(raw)));
        for (Line& line : lines) Classify(line);
    }

    void Erase(size_t first, size_t last) {
        lines.erase(lines.begin() + (long)first, lines.begin() + (long)last);
        for (Line& line : lines) Classify(line);
    }
};

// Reads a regular file whole. Anything else (missing, a folder, a device, unreadable) is false.
bool ReadRegularFile(const char* path, std::string& out, int* err = nullptr) {
    out.clear();
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (err) *err = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (err) *err = EISDIR;
        close(fd);
        return false;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (err) *err = errno;
            close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buf, (size_t)n);
    }
    close(fd);
    return true;
}

bool LoadProfile(const char* path, Profile& profile) {
    std::string bytes;
    if (!path || !*path || !ReadRegularFile(path, bytes)) return false;
    profile.Parse(bytes);
    return true;
}

// Values may be written in matching quotes, which reading removes.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Copies one string with the documented cut: the result is nSize - 1 when it did not fit.
DWORD CopyValue(std::string_view value, LPSTR out, DWORD nSize) {
    if (!out || nSize == 0) return 0;
    if (value.size() < nSize) {
        if (!value.empty()) memcpy(out, value.data(), value.size());
        out[value.size()] = 0;
        return (DWORD)value.size();
    }
    memcpy(out, value.data(), nSize - 1);
    out[nSize - 1] = 0;
    return nSize - 1;
}

// Copies a list of null-terminated names ending in one more null; a cut list ends in two nulls and
// the result is nSize - 2.
DWORD CopyList(const std::vector<std::string_view>& names, LPSTR out, DWORD nSize) {
    if (!out || nSize == 0) return 0;
    std::string list;
    for (std::string_view n : names) {
        list.append(n);
        list.push_back('\0');
    }
    if (list.size() + 1 <= nSize) {
        memcpy(out, list.data(), list.size());
        out[list.size()] = 0;
        return (DWORD)list.size();
    }
    if (nSize < 2) {
        out[0] = 0;
        return 0;
    }
    memcpy(out, list.data(), nSize - 2);
    out[nSize - 2] = 0;
    out[nSize - 1] = 0;
    return nSize - 2;
}

DWORD ErrorFromErrno(int e) {
    switch (e) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_WRITE_FAULT;
    }
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

// Replaces `path` with `text` in one step. `existing` describes the file being replaced (its
// mode and owner carry over), or is null for a new file.
bool ReplaceFile(const std::string& path, const std::string& text, const struct stat* existing) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    mode_t mode = existing ? (existing->st_mode & 07777) : 0666;

    static unsigned counter;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dir + "/." + base + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    if (existing) {
        // Keep the old file's owner and exact permissions (the umask applied to open).
        if (fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            // Only the owner or root may give a file away; the new file is then ours.
        }
        fchmod(fd, mode);
    }
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        SetLastError(ErrorFromErrno(err));
        return false;
    }
    // Make the rename itself durable.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool HasLineBreak(LPCSTR s) {
    return s && (strchr(s, '\n') || strchr(s, '\r'));
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    Profile profile;
    bool loaded = LoadProfile(lpFileName, profile);

    if (!lpAppName) {
        std::vector<std::string_view> names;
        for (const Line& line : profile.lines)
            if (line.kind == Kind::Section) names.push_back(line.name);
        return CopyList(names, lpReturnedString, nSize);
    }

    long header = profile.FindSection(Trim(lpAppName));
    if (!lpKeyName) {
        std::vector<std::string_view> names;
        if (header >= 0) {
            size_t end = profile.SectionEnd(header);
            for (size_t i = (size_t)header + 1; i < end; ++i)
                if (profile.lines[i].kind == Kind::Key) names.push_back(profile.lines[i].name);
        }
        return CopyList(names, lpReturnedString, nSize);
    }

    if (header >= 0) {
        long key = profile.FindKey(header, Trim(lpKeyName));
        if (key >= 0) {
            SetLastError(ERROR_SUCCESS);
            return CopyValue(Unquote(profile.lines[(size_t)key].value), lpReturnedString, nSize);
        }
    }
    SetLastError(loaded ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    std::string_view def = lpDefault ? lpDefault : "";
    while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
    return CopyValue(def, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    if (!lpAppName || !lpKeyName) return (UINT)nDefault;
    Profile profile;
    if (!LoadProfile(lpFileName, profile)) return (UINT)nDefault;
    long header = profile.FindSection(Trim(lpAppName));
    long key = header >= 0 ? profile.FindKey(header, Trim(lpKeyName)) : -1;
    if (key < 0) return (UINT)nDefault;
    std::string value(Unquote(profile.lines[(size_t)key].value));
    if (value.empty()) return (UINT)nDefault;
    // atoi's reading, without its undefined behaviour on overflow.
    long long n = strtoll(value.c_str(), nullptr, 10);
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return (UINT)(int)n;
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                       LPCSTR lpFileName) {
    // All three NULL asks to flush a cache; there is none.
    if (!lpAppName && !lpKeyName && !lpString) return TRUE;
    if (!lpAppName || !lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A line break in a name or value would add lines of its own to the file.
    if (HasLineBreak(lpAppName) || HasLineBreak(lpKeyName) || HasLineBreak(lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // Write through a symbolic link to the file it names, not over the link.
    std::string path = lpFileName;
    if (char* real = realpath(lpFileName, nullptr)) {
        path = real;
        free(real);
    }

    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    Profile profile;
    if (exists) {
        // A file without any write permission is read-only, also for the superuser.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        std::string bytes;
        int err = 0;
        if (!ReadRegularFile(path.c_str(), bytes, &err)) {
            SetLastError(ErrorFromErrno(err));
            return FALSE;
        }
        profile.Parse(bytes);
    }
    const std::string before = profile.Text();

    std::string_view section = Trim(lpAppName);
    long header = profile.FindSection(section);
    if (!lpKeyName) {
        if (header >= 0) profile.Erase((size_t)header, profile.SectionEnd(header));
    } else if (!lpString) {
        long key = header >= 0 ? profile.FindKey(header, Trim(lpKeyName)) : -1;
        if (key >= 0) profile.Erase((size_t)key, (size_t)key + 1);
    } else {
        std::string entry = std::string(Trim(lpKeyName)) + "=" + lpString;
        if (header < 0) {
            size_t at = profile.lines.size();
            if (at > 0) {
                profile.Insert(at, profile.eol);
                at = profile.lines.size();
            }
            profile.Insert(at, "[" + std::string(section) + "]" + profile.eol);
            profile.Insert(profile.lines.size(), entry + profile.eol);
        } else {
            long key = profile.FindKey(header, Trim(lpKeyName));
            if (key >= 0) {
                Line& line = profile.lines[(size_t)key];
                std::string ending;
                if (!line.raw.empty() && line.raw.back() == '\n')
                    ending = line.raw.size() >= 2 && line.raw[line.raw.size() - 2] == '\r' ? "\r\n" : "\n";
                line.raw = entry + ending;
                Classify(line);
            } else {
                // After the section's last non-blank line, so blank lines stay between sections.
                size_t at = profile.SectionEnd(header);
                while (at > (size_t)header + 1 && profile.lines[at - 1].kind == Kind::Blank) --at;
                profile.Insert(at, entry + profile.eol);
            }
        }
    }

    std::string after = profile.Text();
    if (after == before && (exists || after.empty())) {
        // Nothing to change (or nothing to delete in a missing file).
        return TRUE;
    }
    return ReplaceFile(path, after, exists ? &st : nullptr) ? TRUE : FALSE;
}
