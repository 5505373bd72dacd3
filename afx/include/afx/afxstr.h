// CString: the framework's narrow string. Text is in the ANSI code page, which is UTF-8 here.
//
// Lengths and indexes count bytes (TCHARs), as the documented class does in a multibyte build.
// The searching and case operations walk the text as multibyte characters: a search for an ASCII
// character never stops inside a multibyte sequence, and MakeUpper/MakeLower change only the
// ASCII letters, leaving every multibyte character as it is.
#pragma once

#include <oleauto.h>
#include <windows.h>

#include <cstdarg>
#include <string>
#include <type_traits>

class CString;

namespace afx_detail {
// Arguments of the printf-style members: a CString is passed as its text, everything else as is.
template <class T>
inline decltype(auto) FormatArg(const T& v) {
    if constexpr (std::is_same_v<T, CString>)
        return static_cast<LPCTSTR>(v);
    else
        return v;
}
}  // namespace afx_detail

class CString {
public:
    CString() = default;
    CString(const CString& s) = default;
    CString(CString&& s) noexcept = default;
    // A MAKEINTRESOURCE value loads that string resource (the documented shortcut).
    CString(LPCTSTR psz);
    CString(LPCTSTR pch, int nLength);
    CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}
    explicit CString(TCHAR ch, int nRepeat = 1);
    CString(const WCHAR* pwsz);  // UTF-16 to UTF-8
    CString(const std::string& s) : m_str(s) {}

    CString& operator=(const CString& s) = default;
    CString& operator=(CString&& s) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(TCHAR ch);
    CString& operator=(const WCHAR* pwsz);

    int GetLength() const { return (int)m_str.size(); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(LPCTSTR psz) {
        if (psz) m_str += psz;
        return *this;
    }
    CString& operator+=(TCHAR ch) {
        m_str += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, TCHAR b);
    friend CString operator+(TCHAR a, const CString& b);

    // Byte-wise comparison (strcmp), and ASCII case-insensitive comparison (_mbsicmp).
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();  // reverses characters, keeping each multibyte sequence intact
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR pszTargets);
    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR pszTargets);

    // Index of the first / last occurrence, or -1.
    int Find(TCHAR ch) const { return Find(ch, 0); }
    int Find(TCHAR ch, int nStart) const;
    int Find(LPCTSTR pszSub) const { return Find(pszSub, 0); }
    int Find(LPCTSTR pszSub, int nStart) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // printf semantics. A CString argument is passed as its text.
    template <class... Args>
    void Format(LPCTSTR pszFormat, const Args&... args) {
        FormatImpl(pszFormat, afx_detail::FormatArg(args)...);
    }
    template <class... Args>
    void Format(UINT nFormatID, const Args&... args) {
        CString fmt;
        fmt.LoadString(nFormatID);
        FormatImpl(fmt.m_str.c_str(), afx_detail::FormatArg(args)...);
    }
    void FormatV(LPCTSTR pszFormat, va_list args);

    // Loads a string resource of the resource module (the framework's own strings as fallback).
    BOOL LoadString(UINT nID);

    // Direct access to the buffer. GetBuffer makes room for at least nMinBufLength bytes plus a
    // terminating zero; ReleaseBuffer(-1) takes the length from the terminating zero.
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBuffer() { return GetBuffer(0); }
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra() { m_str.shrink_to_fit(); }
    LPTSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

    // A new BSTR holding the text as UTF-16; the caller frees it with SysFreeString.
    BSTR AllocSysString() const;

private:
    void FormatImpl(LPCTSTR pszFormat, ...);
    std::string m_str;
};

inline bool operator==(const CString& a, const CString& b) {
    return a.Compare(b) == 0;
}
inline bool operator==(const CString& a, LPCTSTR b) {
    return a.Compare(b) == 0;
}
inline bool operator==(LPCTSTR a, const CString& b) {
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b) {
    return a.Compare(b) != 0;
}
inline bool operator!=(const CString& a, LPCTSTR b) {
    return a.Compare(b) != 0;
}
inline bool operator!=(LPCTSTR a, const CString& b) {
    return b.Compare(a) != 0;
}
inline bool operator<(const CString& a, const CString& b) {
    return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, LPCTSTR b) {
    return a.Compare(b) < 0;
}
inline bool operator>(const CString& a, const CString& b) {
    return a.Compare(b) > 0;
}
inline bool operator>(const CString& a, LPCTSTR b) {
    return a.Compare(b) > 0;
}
inline bool operator<=(const CString& a, const CString& b) {
    return a.Compare(b) <= 0;
}
inline bool operator>=(const CString& a, const CString& b) {
    return a.Compare(b) >= 0;
}

// Loads string nID: the resource module first, then the framework's own strings. Returns the
// length copied (0 when the string exists nowhere), as LoadString does.
int AfxLoadString(UINT nID, LPTSTR pszBuf, UINT nMaxBuf = 256);

// Byte length of the UTF-8 character that starts with lead byte c (1 for a stray byte).
int AfxCharLength(unsigned char c);
