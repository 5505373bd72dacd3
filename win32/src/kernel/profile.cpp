// Private-profile (INI) files.
//
// A file is read whole and kept as its exact bytes; lookups walk its lines and classify them
// (section header, key line, comment, blank) on the fly, so a file costs its own size in memory
// and nothing per line. The text of an unchanged file is kept between calls (TextCache). A write
// edits only the lines it must and then replaces the file in one step, under a lock that orders
// it with other writers (FolderLock): the new text goes into a temporary file in the same folder,
// is flushed to the disk and renamed over the old name. A failure at any point (read-only file,
// folder not writable, disk full) removes the temporary file and leaves the old one byte for
// byte as it was.
//
// Reading never writes and never blocks: a path that is a folder, a device or a pipe, or a file
// that cannot be read, reads as if it were missing.
#include <windows.h>

#include "base/ascii.h"
#include "kernel/profile_internal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w32::kernel {
std::atomic<unsigned long> g_profileFileReads{0};
}  // namespace w32::kernel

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

enum class Kind { Blank, Comment, Section, Key };

// One line of a file's text: [begin, end) with its line ending (the last line may have none); the
// views point into the text.
struct Line {
    size_t begin = 0, end = 0;
    Kind kind = Kind::Blank;
    std::string_view name;   // section name or key name
    std::string_view value;  // key value (empty for a key line without '=')
};

// The line of `text` that starts at `at`, classified.
Line LineAt(std::string_view text, size_t at) {
    Line line;
    line.begin = at;
    const void* nl = memchr(text.data() + at, '\n', text.size() - at);
    line.end = nl ? size_t((const char*)nl - text.data()) + 1 : text.size();
    std::string_view body = text.substr(at, line.end - at);
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    body = Trim(body);
    if (body.empty()) {
        line.kind = Kind::Blank;
    } else if (body.front() == ';') {
        line.kind = Kind::Comment;
    } else if (body.front() == '[') {
        line.kind = Kind::Section;
        std::string_view inner = body.substr(1);
        size_t close = inner.find(']');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        line.name = Trim(inner);
    } else {
        line.kind = Kind::Key;
        size_t eq = body.find('=');
        if (eq == std::string_view::npos) {
            line.name = body;
        } else {
            line.name = Trim(body.substr(0, eq));
            line.value = Trim(body.substr(eq + 1));
        }
    }
    return line;
}

// Calls `f(line)` for each line from `at` on until it returns false.
template <typename F>
void ForLines(std::string_view text, size_t at, F f) {
    while (at < text.size()) {
        Line line = LineAt(text, at);
        if (!f(line)) return;
        at = line.end;
    }
}

// Where a section lives in the text: its first header, the end of its last non-blank line and its
// end (the next header or the end of the text).
struct SectionSpan {
    bool found = false;
    Line header;
    size_t lastFilled = 0, end = 0;
};

// The first section of that name: the one reads and writes use.
SectionSpan FindSection(std::string_view text, std::string_view section) {
    SectionSpan span;
    ForLines(text, 0, [&](const Line& line) {
        if (!span.found) {
            if (line.kind == Kind::Section && w32::AsciiEqualNoCase(line.name, section)) {
                span.found = true;
                span.header = line;
                span.lastFilled = span.end = line.end;
            }
            return true;
        }
        if (line.kind == Kind::Section) return false;
        span.end = line.end;
        if (line.kind != Kind::Blank) span.lastFilled = line.end;
        return true;
    });
    return span;
}

// The key's line in the section, or false.
bool FindKey(std::string_view text, const SectionSpan& span, std::string_view key, Line& out) {
    bool found = false;
    if (!span.found) return false;
    ForLines(text.substr(0, span.end), span.header.end, [&](const Line& line) {
        if (line.kind == Kind::Key && w32::AsciiEqualNoCase(line.name, key)) {
            out = line;
            found = true;
        }
        return !found;
    });
    return found;
}

// The line ending new lines get: the file's own style, "\n" when it has none yet.
std::string LineEnding(std::string_view text) {
    size_t nl = text.find('\n');
    return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

// Reads a regular file whole. Anything else (missing, a folder, a device, unreadable) is false.
bool ReadRegularFile(const char* path, std::string& out, int* err = nullptr, struct stat* stat = nullptr) {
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
    if (st.st_size > 0) out.reserve(size_t(st.st_size));
    if (stat) *stat = st;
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

// The text of the files read last, kept while the file is unchanged: a caller that grows its
// buffer until a long value fits asks for the same value many times, and each call must not cost
// a read of the whole file. A file counts as unchanged while the folder entry names the same file
// (device and inode) with the same size, modification and change times. A file changed within
// the last moment is read again each time: file times may be coarser than the writes that change
// them, so a rewrite in place at the same size could otherwise keep its old times.
class TextCache {
public:
    // The text of the file, or null when it cannot be read as a regular file.
    std::shared_ptr<const std::string> Get(const char* path) {
        struct stat st;
        if (::stat(path, &st) == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            for (size_t i = 0; i < entries_.size(); ++i) {
                if (entries_[i].path == path && Same(entries_[i].st, st)) {
                    std::rotate(entries_.begin(), entries_.begin() + long(i), entries_.begin() + long(i) + 1);
                    return entries_.front().text;
                }
            }
        }
        auto text = std::make_shared<std::string>();
        if (!ReadRegularFile(path, *text, nullptr, &st)) return nullptr;
        ++w32::kernel::g_profileFileReads;
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        if (Settled(st, now)) {
            std::lock_guard<std::mutex> lock(mutex_);
            entries_.insert(entries_.begin(), Entry{path, st, text});
            if (entries_.size() > kEntries) entries_.pop_back();
        }
        return text;
    }

    void Forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }

private:
    static constexpr size_t kEntries = 4;
    struct Entry {
        std::string path;
        struct stat st;
        std::shared_ptr<const std::string> text;
    };

    static bool SameTime(const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
    static bool Same(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
    }
    // True when the file's times are older than the clock's tick by a safe margin.
    static bool Settled(const struct stat& st, const struct timespec& now) {
        auto ns = [](const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
        const int64_t margin = 100 * 1000000;  // well above any kernel's timestamp tick
        int64_t latest = std::max(ns(st.st_mtim), ns(st.st_ctim));
        return ns(now) - latest > margin;
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
};

TextCache& Cache() {
    static TextCache* cache = new TextCache;  // outlives every static destructor that might read
    return *cache;
}

// The last value looked up, so that asking again does not scan the file again.
struct LastLookup {
    std::mutex mutex;
    std::shared_ptr<const std::string> text;
    std::string section, key;
    bool found = false;
    size_t offset = 0, size = 0;
};

LastLookup& Last() {
    static LastLookup* last = new LastLookup;
    return *last;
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

    static std::atomic<unsigned> counter;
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

namespace {

// The value of a key (quotes not yet removed), or false when the file, section or key is missing.
bool LookUp(const std::shared_ptr<const std::string>& text, std::string_view section, std::string_view key,
            std::string_view& value) {
    LastLookup& last = Last();
    std::lock_guard<std::mutex> lock(last.mutex);
    if (last.text != text || last.section != section || last.key != key) {
        last.text = text;
        last.section = section;
        last.key = key;
        last.found = false;
        Line line;
        if (FindKey(*text, FindSection(*text, section), key, line)) {
            last.found = true;
            // An empty value may view nothing at all (a key line without '=').
            last.offset = line.value.empty() ? 0 : size_t(line.value.data() - text->data());
            last.size = line.value.size();
        }
    }
    if (last.found) value = std::string_view(*text).substr(last.offset, last.size);
    return last.found;
}

void ForgetTexts() {
    Cache().Forget();
    LastLookup& last = Last();
    std::lock_guard<std::mutex> lock(last.mutex);
    last.text.reset();
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    std::shared_ptr<const std::string> text;
    if (lpFileName && *lpFileName) text = Cache().Get(lpFileName);
    std::string_view all = text ? std::string_view(*text) : std::string_view();

    if (!lpAppName) {
        std::vector<std::string_view> names;
        ForLines(all, 0, [&](const Line& line) {
            if (line.kind == Kind::Section) names.push_back(line.name);
            return true;
        });
        return CopyList(names, lpReturnedString, nSize);
    }

    if (!lpKeyName) {
        std::vector<std::string_view> names;
        SectionSpan span = FindSection(all, Trim(lpAppName));
        if (span.found) {
            ForLines(all.substr(0, span.end), span.header.end, [&](const Line& line) {
                if (line.kind == Kind::Key) names.push_back(line.name);
                return true;
            });
        }
        return CopyList(names, lpReturnedString, nSize);
    }

    std::string_view value;
    if (text && LookUp(text, Trim(lpAppName), Trim(lpKeyName), value)) {
        SetLastError(ERROR_SUCCESS);
        return CopyValue(Unquote(value), lpReturnedString, nSize);
    }
    SetLastError(text ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    std::string_view def = lpDefault ? lpDefault : "";
    while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
    return CopyValue(def, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    if (!lpAppName || !lpKeyName || !lpFileName || !*lpFileName) return (UINT)nDefault;
    std::shared_ptr<const std::string> text = Cache().Get(lpFileName);
    std::string_view found;
    if (!text || !LookUp(text, Trim(lpAppName), Trim(lpKeyName), found)) return (UINT)nDefault;
    std::string value(Unquote(found));
    if (value.empty()) return (UINT)nDefault;
    // atoi's reading, without its undefined behaviour on overflow.
    long long n = strtoll(value.c_str(), nullptr, 10);
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    return (UINT)(int)n;
}

namespace {

// Holds the profile lock of a folder: an exclusive flock on the folder itself. Writes replace the
// file by renaming a new one over it, so a lock on the file would be left on the old inode while
// the next writer opens the new one; the folder stays the same object across the rename and
// leaves nothing behind. Every profile write in the folder takes it, in this process and in
// others (flock locks belong to the open file, so threads exclude each other too). Readers do not
// take it: the rename shows them either the whole old file or the whole new one. A folder that
// cannot be opened for reading is written without the lock.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir) {
        fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The text with [first, last) replaced by `with`.
std::string Splice(std::string_view text, size_t first, size_t last, std::string_view with) {
    std::string out;
    out.reserve(text.size() - (last - first) + with.size());
    out.append(text.substr(0, first));
    out.append(with);
    out.append(text.substr(last));
    return out;
}

// The text with a new line inserted at `at` (the start of a line or the end of the text); the
// line before it gets an ending first if it has none.
std::string InsertLine(std::string_view text, size_t at, const std::string& line, const std::string& eol) {
    std::string with = line;
    if (at > 0 && text[at - 1] != '\n') with = eol + with;
    return Splice(text, at, at, with);
}

}  // namespace

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                       LPCSTR lpFileName) {
    // All three NULL asks to flush the cache: writes go to the disk at once, so only the texts
    // kept for reading are dropped.
    if (!lpAppName && !lpKeyName && !lpString) {
        ForgetTexts();
        return TRUE;
    }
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

    // Read, edit and replace under the folder's lock, so that concurrent writers of other keys
    // each see the file with the others' changes.
    FolderLock lock(FolderOf(path));
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    std::string before;
    if (exists) {
        // A file without any write permission is read-only, also for the superuser.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        int err = 0;
        if (!ReadRegularFile(path.c_str(), before, &err)) {
            SetLastError(ErrorFromErrno(err));
            return FALSE;
        }
    }
    const std::string eol = LineEnding(before);

    std::string_view section = Trim(lpAppName);
    SectionSpan span = FindSection(before, section);
    std::string after;
    if (!lpKeyName) {
        after = span.found ? Splice(before, span.header.begin, span.end, "") : before;
    } else if (!lpString) {
        Line key;
        after = FindKey(before, span, Trim(lpKeyName), key) ? Splice(before, key.begin, key.end, "") : before;
    } else {
        std::string entry = std::string(Trim(lpKeyName)) + "=" + lpString;
        Line key;
        if (!span.found) {
            // A new section goes last, after an empty line.
            after = before;
            if (!after.empty()) after = InsertLine(after, after.size(), eol, eol);
            after =
                InsertLine(after, after.size(), "[" + std::string(section) + "]" + eol + entry + eol, eol);
        } else if (FindKey(before, span, Trim(lpKeyName), key)) {
            std::string_view old = std::string_view(before).substr(key.begin, key.end - key.begin);
            std::string ending;
            if (!old.empty() && old.back() == '\n')
                ending = old.size() >= 2 && old[old.size() - 2] == '\r' ? "\r\n" : "\n";
            after = Splice(before, key.begin, key.end, entry + ending);
        } else {
            // After the section's last non-blank line, so blank lines stay between sections.
            after = InsertLine(before, span.lastFilled, entry + eol, eol);
        }
    }

    if (after == before && (exists || after.empty())) {
        // Nothing to change (or nothing to delete in a missing file).
        return TRUE;
    }
    bool ok = ReplaceFile(path, after, exists ? &st : nullptr);
    ForgetTexts();
    return ok ? TRUE : FALSE;
}
