// Code-page conversion and the narrow string helpers. The ANSI code page of this platform is UTF-8,
// so the multibyte helpers walk UTF-8 sequences as characters.
#include "base/ascii.h"
#include "res/resources.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool KnownCodePage(UINT cp) {
    return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_UTF8;
}

// Length in bytes of the UTF-8 sequence that starts at p (1 for a stray or invalid byte), never
// past the terminating NUL.
size_t SequenceLength(const unsigned char* p) {
    unsigned c = p[0];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 1;
    return n;
}

// CharUpperA and CharLowerA: a single character packed into the pointer's low word comes back
// changed the same way; a string is changed in place.
template <char (*Change)(char)>
LPSTR ChangeCase(LPSTR s) {
    // Pointers whose high word is zero are taken as a character, not a string address.
    if (IS_INTRESOURCE(s)) {
        auto c = Change(char(reinterpret_cast<uintptr_t>(s)));
        // The cast goes through unsigned char so a byte above 0x7F comes back as 0x80..0xFF in the
        // low word and does not sign-extend into the pointer's high bits.
        return reinterpret_cast<LPSTR>(uintptr_t(static_cast<unsigned char>(c)));
    }
    for (char* p = s; *p; ++p) *p = Change(*p);
    return s;
}

}  // namespace

// Every code-page selector accepted by the converters below is handled as UTF-8.
UINT WINAPI GetACP() {
    return CP_UTF8;
}

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
    // A count of -1 means the input is NUL-terminated. A null source, other negative counts, a
    // zero count, or a nonzero output count with no buffer are all rejected before any work is
    // done.
    if (!KnownCodePage(CodePage) || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~DWORD(MB_ERR_INVALID_CHARS | MB_PRECOMPOSED)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminating NUL is counted and converted too, so the result includes the wide
    // terminator. With an explicit count, no terminator is added.
    size_t n = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    std::u16string w = w32::res::Utf8ToUtf16(lpMultiByteStr, n);
    // Each invalid byte becomes U+FFFD. For example, a lone 0xFF turns into the three bytes EF BF
    // BD when encoded back, so the sizes differ and the call fails. A real U+FFFD in the input
    // survives the round trip and passes.
    if (dwFlags & MB_ERR_INVALID_CHARS) {
        // Invalid input became U+FFFD: encoding the result back does not give the input.
        std::string back = w32::res::Utf16ToUtf8(w.data(), w.size());
        if (back.size() != n || std::memcmp(back.data(), lpMultiByteStr, n) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    }
    // A zero output count asks only for the needed length in UTF-16 units; nothing is written.
    if (cchWideChar == 0) return int(w.size());
    if (w.size() > size_t(cchWideChar)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, w.data(), w.size() * sizeof(WCHAR));
    return int(w.size());
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
    // This flag bit requests failure on unpaired surrogates instead of their replacement.
    const DWORD kErrInvalidChars = 0x80;
    if (!KnownCodePage(CodePage) || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // For UTF-8 the default-character arguments must both be null.
    if (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~DWORD(kErrInvalidChars | WC_NO_BEST_FIT_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t n = 0;
    if (cchWideChar < 0) {
        while (lpWideCharStr[n]) ++n;
        // The length counts the terminator, matching the multibyte side.
        ++n;
    } else {
        n = size_t(cchWideChar);
    }
    if (dwFlags & kErrInvalidChars) {
        for (size_t i = 0; i < n; ++i) {
            char16_t c = lpWideCharStr[i];
            // A high surrogate followed by a low one is a valid pair, and both units are skipped.
            // Any other surrogate unit fails the call; for example, {0xD83D, 0x0041} fails at
            // index 0.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
                lpWideCharStr[i + 1] <= 0xDFFF) {
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
        }
    }
    // The UTF-16 conversion never substitutes a default character, so this flag is always cleared.
    // Without the error flag, unpaired surrogates become U+FFFD instead.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
    std::string s = w32::res::Utf16ToUtf8(lpWideCharStr, n);
    // A zero output size returns the byte count needed without writing.
    if (cbMultiByte == 0) return int(s.size());
    if (s.size() > size_t(cbMultiByte)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, s.data(), s.size());
    return int(s.size());
}

int WINAPI lstrlenA(LPCSTR s) {
    return s ? int(std::strlen(s)) : 0;
}

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    return std::strcpy(dst, src);
}

LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max) {
    if (!dst || !src) return nullptr;
    // A non-positive max writes nothing, not even a terminator.
    if (max <= 0) return dst;
    size_t n = std::strlen(src);
    // This leaves room for max-1 bytes plus the NUL. Backing up over continuation bytes at src[n],
    // the first byte left out, drops a character that only partly fits. For example, "aé" (61 C3
    // A9) with max 3 gives room 2; src[2] is A9, so n becomes 1 and only "a" is copied.
    size_t room = size_t(max) - 1;
    if (n > room) {
        n = room;
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;  // keep characters whole
    }
    std::memcpy(dst, src, n);
    dst[n] = 0;
    return dst;
}

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
    if (!dst || !src) return nullptr;
    return std::strcat(dst, src);
}

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    // A null pointer sorts before any string, and two nulls compare equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    int r = std::strcmp(a, b);
    // The strcmp result is reduced to -1, 0 or 1.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return w32::AsciiCompareNoCase(a, b);
}

LPSTR WINAPI CharNextA(LPCSTR p) {
    if (!p) return nullptr;
    // At the terminator the pointer stays put.
    if (!*p) return const_cast<LPSTR>(p);
    return const_cast<LPSTR>(p + SequenceLength(reinterpret_cast<const unsigned char*>(p)));
}

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR cur) {
    // A cur at or before start returns start.
    if (!start || !cur || cur <= start) return const_cast<LPSTR>(start);
    const char* p = cur - 1;
    int steps = 0;
    // At most three continuation bytes are crossed (the most a four-byte sequence has), and never
    // past start.
    while (p > start && (static_cast<unsigned char>(*p) & 0xC0) == 0x80 && steps < 3) {
        --p;
        ++steps;
    }
    // Only step over the whole sequence when the lead byte really starts one that ends at `cur`.
    if (p + SequenceLength(reinterpret_cast<const unsigned char*>(p)) != cur) p = cur - 1;
    return const_cast<LPSTR>(p);
}

LPSTR WINAPI CharUpperA(LPSTR s) {
    return ChangeCase<w32::AsciiUpper<char>>(s);
}

LPSTR WINAPI CharLowerA(LPSTR s) {
    return ChangeCase<w32::AsciiLower<char>>(s);
}

// UTF-8 has no lead bytes in the double-byte sense.
BOOL WINAPI IsDBCSLeadByte(BYTE) {
    return FALSE;
}

int WINAPI wvsprintfA(LPSTR out, LPCSTR fmt, va_list args) {
    if (!out || !fmt) return 0;
    // Output is limited to 1024 bytes including the NUL. The returned length is clamped to 1023 so
    // it matches what was written when the text is cut.
    int n = std::vsnprintf(out, 1024, fmt, args);
    if (n < 0) {
        // On a formatting error an empty string is left.
        out[0] = 0;
        return 0;
    }
    return n > 1023 ? 1023 : n;
}

int wsprintfA(LPSTR out, LPCSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = wvsprintfA(out, fmt, args);
    va_end(args);
    return n;
}

DWORD WINAPI GetCurrentProcessId() {
    return DWORD(getpid());
}

DWORD WINAPI GetCurrentThreadId() {
    // This is the kernel thread id from gettid, not the pthread handle.
    return DWORD(syscall(SYS_gettid));
}

void WINAPI OutputDebugStringA(LPCSTR s) {
    // Debug text is written only when this environment variable is set; otherwise the call does
    // nothing.
    if (!s || !std::getenv("TINTORA_DEBUG")) return;
    std::fputs(s, stderr);
    std::fflush(stderr);
}
