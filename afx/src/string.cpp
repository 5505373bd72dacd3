// CString. The text is UTF-8; searches and case changes walk it one character at a time, so a
// byte inside a multibyte character is never taken for an ASCII character.
#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Returns the byte length of the UTF-8 character that starts with c, judged by the lead byte
// alone. 0x00–0x7F give 1, 0xC0–0xDF give 2, 0xE0–0xEF give 3, 0xF0–0xF7 give 4, and 0x80–0xBF and
// 0xF8–0xFF give 1. For example, 0xE2 gives 3; the following bytes are not checked here.
int AfxCharLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xF0 && c <= 0xF7) return 4;
    if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;  // a stray continuation byte counts as one character
}

namespace {

// Steps over the character at i without running past the end.
size_t NextChar(const std::string& s, size_t i) {
    // The clamp keeps a cut-off final character from stepping past the end: for "a\xE2" (size 2)
    // at i = 1, n is 3 and the result is 2, not 4.
    size_t n = (size_t)AfxCharLength((unsigned char)s[i]);
    return std::min(s.size(), i + n);
}

bool IsSpace(unsigned char c) {
    // Space plus tab, line feed, vertical tab, form feed and carriage return (0x09–0x0D), the same
    // set as C isspace in the "C" locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Converts n UTF-16 code units to UTF-8. A high–low surrogate pair becomes one code point, e.g.
// 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes; an unpaired
// surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const WCHAR* p, size_t n) {
    std::string out;
    // The reservation covers the all-ASCII case; longer output grows the string as needed.
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = p[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Encodes by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise
        // four, each continuation byte carrying six bits under the 0x80 marker.
        if (cp < 0x80) {
            out += (char)cp;
        } else if (cp < 0x800) {
            out += (char)(0xC0 | (cp >> 6));
            out += (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += (char)(0xE0 | (cp >> 12));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        } else {
            out += (char)(0xF0 | (cp >> 18));
            out += (char)(0x80 | ((cp >> 12) & 0x3F));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Decodes UTF-8 into UTF-16 one character at a time, putting U+FFFD in place of malformed input
// instead of failing. Example: "\xC3\xA9" gives (0x03 << 6) | 0x29 = 0xE9.
std::u16string Utf8ToUtf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        int n = AfxCharLength(c);
        uint32_t cp;
        // A lone byte above 0x7F, or a sequence cut off by the end of the string, yields one
        // U+FFFD and advances a single byte.
        if (n == 1 || i + n > s.size()) {
            cp = c < 0x80 ? c : 0xFFFD;
            n = 1;
        } else {
            // The payload mask of the lead byte depends on length: five bits for two-byte, four
            // for three-byte, three for four-byte sequences.
            cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
            for (int k = 1; k < n; ++k) {
                unsigned char t = (unsigned char)s[i + k];
                if ((t & 0xC0) != 0x80) {
                    cp = 0xFFFD;
                    // Only the k bytes read so far are consumed, so the byte that broke the
                    // sequence is decoded again as the start of the next character.
                    n = k;
                    break;
                }
                cp = (cp << 6) | (t & 0x3F);
            }
        }
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 − 0x10000 = 0xF600, giving
        // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += (char16_t)(0xD800 + (cp >> 10));
            out += (char16_t)(0xDC00 + (cp & 0x3FF));
        } else {
            out += (char16_t)cp;
        }
        i += (size_t)n;
    }
    return out;
}

}  // namespace

// A pointer value accepted by IS_INTRESOURCE is a string resource ID, not text, so it is loaded
// with LoadString; a null pointer leaves the string empty.
CString::CString(LPCTSTR psz) {
    if (psz && IS_INTRESOURCE(psz))
        LoadString((UINT)(ULONG_PTR)psz);
    else if (psz)
        m_str = psz;
}

// Copies exactly nLength bytes, embedded zero bytes included; a null pointer or a non-positive
// length gives an empty string.
CString::CString(LPCTSTR pch, int nLength) {
    if (pch && nLength > 0) m_str.assign(pch, (size_t)nLength);
}

// Repeats the single byte ch; a count of zero or less gives an empty string.
CString::CString(TCHAR ch, int nRepeat) {
    if (nRepeat > 0) m_str.assign((size_t)nRepeat, ch);
}

// Counts code units up to the terminating zero, then converts the UTF-16 text to UTF-8.
CString::CString(const WCHAR* pwsz) {
    if (pwsz) {
        size_t n = 0;
        while (pwsz[n]) ++n;
        m_str = Utf16ToUtf8(pwsz, n);
    }
}

// Unlike the constructor, a null pointer empties a string that already holds text.
CString& CString::operator=(LPCTSTR psz) {
    if (psz && IS_INTRESOURCE(psz))
        LoadString((UINT)(ULONG_PTR)psz);
    else if (psz)
        m_str = psz;  // assign() copes with psz pointing into m_str
    else
        m_str.clear();
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    m_str.assign(1, ch);
    return *this;
}

// Goes through the WCHAR constructor, so a null pointer empties the string.
CString& CString::operator=(const WCHAR* pwsz) {
    *this = CString(pwsz);
    return *this;
}

// nIndex is a byte offset, not a character index; an index out of range returns 0 instead of
// failing.
TCHAR CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength()) return 0;
    return m_str[(size_t)nIndex];
}

// An index out of range is ignored.
void CString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength()) m_str[(size_t)nIndex] = ch;
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.m_str + b.m_str);
}
// A null C-string operand counts as empty, so the result is a copy of the CString operand.
CString operator+(const CString& a, LPCTSTR b) {
    return CString(b ? a.m_str + b : a.m_str);
}
CString operator+(LPCTSTR a, const CString& b) {
    return CString(a ? std::string(a) + b.m_str : b.m_str);
}
CString operator+(const CString& a, TCHAR b) {
    return CString(a.m_str + b);
}
CString operator+(TCHAR a, const CString& b) {
    return CString(std::string(1, a) + b.m_str);
}

// A null psz compares as the empty string; the sign comes from a byte-by-byte strcmp.
int CString::Compare(LPCTSTR psz) const {
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

// Case-insensitive comparison through the platform's lstrcmpiA; null counts as empty.
int CString::CompareNoCase(LPCTSTR psz) const {
    return ::lstrcmpiA(m_str.c_str(), psz ? psz : "");
}

// The count is measured from the clamped start: for "hello", Mid(2) is Mid(2, 3) = "llo" and
// Mid(-2) is Mid(-2, 5), the whole string.
CString CString::Mid(int nFirst) const {
    return Mid(nFirst, GetLength() - std::max(nFirst, 0));
}

// Start and count are byte offsets clamped to the string. A start at or past the end gives an
// empty string, and the count is cut to what remains: "hello".Mid(3, 10) = "lo".
CString CString::Mid(int nFirst, int nCount) const {
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    if (nFirst >= GetLength()) return CString();
    nCount = std::min(nCount, GetLength() - nFirst);
    return CString(m_str.substr((size_t)nFirst, (size_t)nCount));
}

CString CString::Left(int nCount) const {
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_str.substr(0, (size_t)nCount));
}

// The count is clamped to [0, length], so the substr start of size − n never goes below zero.
CString CString::Right(int nCount) const {
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_str.substr(m_str.size() - (size_t)nCount));
}

// strspn stops at the first byte outside the set or at an embedded zero byte, and that span is
// returned as a prefix; a null set gives an empty result.
CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
    size_t n = std::strspn(m_str.c_str(), pszCharSet ? pszCharSet : "");
    return Left((int)n);
}

// Prefix up to the first byte found in the set; a null set matches nothing, so the prefix runs to
// the first zero byte.
CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
    size_t n = std::strcspn(m_str.c_str(), pszCharSet ? pszCharSet : "");
    return Left((int)n);
}

void CString::MakeUpper() {
    // Only single-byte ASCII letters change; every byte of a multibyte character is >= 0x80.
    for (char& c : m_str)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
}

// As in MakeUpper, bytes of multibyte characters are at least 0x80 and never fall in 'A'..'Z'.
void CString::MakeLower() {
    for (char& c : m_str)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
}

// Records each character's offset and byte length, then appends the characters in reverse order,
// so multibyte characters keep their byte order: "a\xC3\xA9" becomes "\xC3\xA9a".
void CString::MakeReverse() {
    std::string out;
    out.reserve(m_str.size());
    size_t i = 0;
    std::vector<std::pair<size_t, size_t>> chars;
    while (i < m_str.size()) {
        size_t next = NextChar(m_str, i);
        chars.emplace_back(i, next - i);
        i = next;
    }
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(m_str, it->first, it->second);
    m_str = std::move(out);
}

// Compares only the first byte of each character, so a byte inside a multibyte character is never
// matched; returns how many bytes were changed.
int CString::Replace(TCHAR chOld, TCHAR chNew) {
    int count = 0;
    for (size_t i = 0; i < m_str.size(); i = NextChar(m_str, i)) {
        if (m_str[i] == chOld) {
            m_str[i] = chNew;
            ++count;
        }
    }
    return count;
}

// A null or empty pszOld replaces nothing; a null pszNew deletes the matches.
int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
    if (!pszOld || !*pszOld) return 0;
    std::string from(pszOld), to(pszNew ? pszNew : "");
    int count = 0;
    std::string out;
    size_t i = 0;
    while (i < m_str.size()) {
        // Matches start only on character boundaries and do not overlap, scanning left to right:
        // replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
        if (m_str.compare(i, from.size(), from) == 0) {
            out += to;
            i += from.size();
            ++count;
        } else {
            size_t next = NextChar(m_str, i);
            out.append(m_str, i, next - i);
            i = next;
        }
    }
    // With no match, the built copy is dropped and m_str is left as it was.
    if (count) m_str = std::move(out);
    return count;
}

int CString::Remove(TCHAR ch) {
    int count = 0;
    std::string out;
    for (size_t i = 0; i < m_str.size();) {
        size_t next = NextChar(m_str, i);
        // Only one-byte characters can match, so a ch value equal to a byte inside a multibyte
        // character removes nothing.
        if (next - i == 1 && m_str[i] == ch)
            ++count;
        else
            out.append(m_str, i, next - i);
        i = next;
    }
    m_str = std::move(out);
    return count;
}

// The position is a byte offset clamped to [0, length]; the new byte length is returned.
int CString::Insert(int nIndex, TCHAR ch) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert((size_t)nIndex, 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    // A null psz inserts nothing but still returns the length.
    if (psz) m_str.insert((size_t)nIndex, std::string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    nIndex = std::max(nIndex, 0);
    // std::string::erase cuts nCount to the bytes that remain, so a count past the end removes
    // everything up to the end.
    if (nCount > 0 && nIndex < GetLength()) m_str.erase((size_t)nIndex, (size_t)nCount);
    return GetLength();
}

void CString::TrimLeft() {
    size_t i = 0;
    while (i < m_str.size() && IsSpace((unsigned char)m_str[i])) ++i;
    m_str.erase(0, i);
}

void CString::TrimLeft(TCHAR chTarget) {
    size_t i = 0;
    while (i < m_str.size() && m_str[i] == chTarget) ++i;
    m_str.erase(0, i);
}

void CString::TrimLeft(LPCTSTR pszTargets) {
    size_t i = 0;
    while (i < m_str.size() && pszTargets && std::strchr(pszTargets, m_str[i]) && m_str[i]) ++i;
    m_str.erase(0, i);
}

void CString::TrimRight() {
    // Trailing ASCII white space; bytes of multibyte characters are never white space.
    size_t n = m_str.size();
    while (n > 0 && IsSpace((unsigned char)m_str[n - 1])) --n;
    m_str.resize(n);
}

void CString::TrimRight(TCHAR chTarget) {
    size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == chTarget) --n;
    m_str.resize(n);
}

void CString::TrimRight(LPCTSTR pszTargets) {
    size_t n = m_str.size();
    while (n > 0 && pszTargets && m_str[n - 1] && std::strchr(pszTargets, m_str[n - 1])) --n;
    m_str.resize(n);
}

int CString::Find(TCHAR ch, int nStart) const {
    // A start outside [0, length) returns −1; the result is a byte offset.
    if (nStart < 0 || nStart >= GetLength()) return -1;
    for (size_t i = (size_t)nStart; i < m_str.size(); i = NextChar(m_str, i))
        if (m_str[i] == ch) return (int)i;
    return -1;
}

int CString::Find(LPCTSTR pszSub, int nStart) const {
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    std::string sub(pszSub);
    // An empty pszSub matches at once at nStart, even when nStart equals the length.
    for (size_t i = (size_t)nStart; i + sub.size() <= m_str.size(); i = NextChar(m_str, i)) {
        if (m_str.compare(i, sub.size(), sub) == 0) return (int)i;
        if (i == m_str.size()) break;
    }
    return -1;
}

// Scans forward over every character and keeps the byte offset of the last match, −1 if there is
// none.
int CString::ReverseFind(TCHAR ch) const {
    int last = -1;
    for (size_t i = 0; i < m_str.size(); i = NextChar(m_str, i))
        if (m_str[i] == ch) last = (int)i;
    return last;
}

// Returns the byte offset of the first character whose first byte is in the set; a null set gives
// −1.
int CString::FindOneOf(LPCTSTR pszCharSet) const {
    if (!pszCharSet) return -1;
    for (size_t i = 0; i < m_str.size(); i = NextChar(m_str, i))
        if (std::strchr(pszCharSet, m_str[i])) return (int)i;
    return -1;
}

// Formats in two passes: the first vsnprintf, with no buffer, measures the output, and the second
// writes it. A null format or an encoding error leaves the string empty.
void CString::FormatV(LPCTSTR pszFormat, va_list args) {
    if (!pszFormat) {
        m_str.clear();
        return;
    }
    va_list copy;
    // The first pass consumes a va_list, so it works on a copy and args stays intact for the
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
        return;
    }
    // One extra byte holds the terminator that vsnprintf writes; it is then cut off so the length
    // is exactly n.
    std::string out((size_t)n + 1, '\0');
    std::vsnprintf(out.data(), out.size(), pszFormat, args);
    out.resize((size_t)n);
    m_str = std::move(out);
}

void CString::FormatImpl(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

// Loads into a 1024-byte stack buffer and copies the count that AfxLoadString returns; a result of
// zero or less empties the string and returns FALSE.
BOOL CString::LoadString(UINT nID) {
    char buf[1024];
    int n = AfxLoadString(nID, buf, sizeof(buf));
    if (n <= 0) {
        m_str.clear();
        return FALSE;
    }
    m_str.assign(buf, (size_t)n);
    return TRUE;
}

// Grows the string to at least nMinBufLength bytes, never shrinks it, and returns its writable
// storage. The pointer stays valid until the string next changes; ReleaseBuffer then sets the real
// length.
LPTSTR CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength > GetLength()) m_str.resize((size_t)nMinBufLength);
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // −1 takes the length up to the first zero byte the caller wrote; the min keeps ReleaseBuffer
    // from growing the string.
    if (nNewLength < 0) nNewLength = (int)std::strlen(m_str.c_str());
    m_str.resize(std::min((size_t)nNewLength, m_str.size()));
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    // A negative length gives an empty buffer.
    m_str.resize((size_t)std::max(nNewLength, 0));
    return m_str.data();
}

// The BSTR is allocated with an explicit length, so embedded zero bytes survive. The caller owns
// it and frees it with SysFreeString; a failed allocation throws a memory exception instead of
// returning null.
BSTR CString::AllocSysString() const {
    std::u16string w = Utf8ToUtf16(m_str);
    BSTR b = SysAllocStringLen(w.data(), (UINT)w.size());
    if (!b) AfxThrowMemoryException();
    return b;
}
