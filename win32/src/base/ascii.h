// ASCII case folding, the same under every C locale: only 'A'-'Z' and 'a'-'z' change case; every
// other value, the bytes of UTF-8 sequences included, stays as it is. Class names, profile keys,
// resource names, registry paths and web headers all compare this way.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace w32 {

template <std::integral C>
constexpr C AsciiLower(C c) {
    return c >= C('A') && c <= C('Z') ? C(c - 'A' + 'a') : c;
}

template <std::integral C>
constexpr C AsciiUpper(C c) {
    return c >= C('a') && c <= C('z') ? C(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}

inline std::string AsciiUpper(std::string s) {
    for (char& c : s) c = AsciiUpper(c);
    return s;
}

inline std::u16string AsciiUpper(std::u16string s) {
    for (char16_t& c : s) c = AsciiUpper(c);
    return s;
}

// Compares as unsigned bytes after folding to lower case: negative, zero or positive, a shorter
// text first when it is the start of the other (as a terminating NUL would order it).
constexpr int AsciiCompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && AsciiCompareNoCase(a, b) == 0;
}

constexpr bool AsciiStartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && AsciiEqualNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace w32
