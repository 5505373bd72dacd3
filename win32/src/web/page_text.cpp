// Page text for the WebBrowser control.
//
// The HTML is read in one pass: markup is skipped, elements whose contents are never shown are
// jumped over to their end tag, and visible characters go through a small writer that collapses
// blanks and turns block boundaries into line breaks. Nothing is interpreted beyond that: no
// scripts, no styles, no images.
#include "web/page_text.h"
#include "base/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include <iconv.h>

namespace w32::web {
namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// Position of `needle` (lower case) in `hay` at or after `from`, ignoring ASCII case.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && AsciiLower(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += kReplacement;
    } else if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Well-formed UTF-8 is copied; every byte that does not start a valid sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // byte order mark
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        size_t len = c < 0x80                   ? 1
                     : (c >= 0xC2 && c <= 0xDF) ? 2
                     : (c >= 0xE0 && c <= 0xEF) ? 3
                     : (c >= 0xF0 && c <= 0xF4) ? 4
                                                : 0;
        bool ok = len != 0 && i + len <= s.size();
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char d = (unsigned char)s[i + k];
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

std::string Convert(std::string_view body, const char* from) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == (iconv_t)-1) return SanitizeUtf8(body);
    std::string out;
    out.reserve(body.size() * 3 / 2);
    char* in = const_cast<char*>(body.data());
    size_t inLeft = body.size();
    char buf[4096];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, size_t(o - buf));
        if (r != (size_t)-1) continue;
        if (errno == E2BIG) continue;
        out += kReplacement;
        if (errno != EILSEQ) break;  // a sequence cut off at the end
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    return out;
}

// The value after "charset" (then optional blanks, '=' and a quote) in `s`, lower case.
std::string CharsetValue(std::string_view s, size_t at) {
    size_t i = at + 7;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size() || s[i] != '=') return "";
    ++i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '"' || s[i] == '\'')) ++i;
    std::string v;
    while (i < s.size() && v.size() < 40) {
        char c = AsciiLower(s[i]);
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
              c == ':'))
            break;
        v += c;
        ++i;
    }
    return v;
}

struct Entity {
    const char* name;
    uint32_t cp;
};
const Entity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},     {"copy", 0xA9},    {"reg", 0xAE},      {"trade", 0x2122}, {"middot", 0xB7},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"laquo", 0xAB},   {"raquo", 0xBB},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"bull", 0x2022},
    {"yen", 0xA5},     {"times", 0xD7},   {"divide", 0xF7},   {"deg", 0xB0},     {"euro", 0x20AC},
    {"sect", 0xA7},    {"para", 0xB6},    {"plusmn", 0xB1},   {"ensp", ' '},     {"emsp", ' '},
    {"thinsp", ' '},
};

// Decodes the character reference at s[i] == '&' into `out`; returns the position after it, or
// i + 1 with a literal '&' when it is not a reference.
size_t Reference(std::string_view s, size_t i, std::string& out) {
    // References are short: look for the ';' nearby only, so a page full of '&' stays linear.
    size_t semi = s.substr(0, std::min(s.size(), i + 13)).find(';', i + 1);
    if (semi == std::string_view::npos) {
        out += '&';
        return i + 1;
    }
    std::string_view body = s.substr(i + 1, semi - i - 1);
    if (body.size() >= 2 && body[0] == '#') {
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string_view digits = body.substr(hex ? 2 : 1);
        uint32_t cp = 0;
        bool ok = !digits.empty();
        for (char c : digits) {
            int d = (c >= '0' && c <= '9')                                  ? c - '0'
                    : (hex && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f') ? AsciiLower(c) - 'a' + 10
                                                                            : -1;
            if (d < 0)
                ok = false;
            else if (cp <= 0x10FFFF)
                cp = cp * (hex ? 16 : 10) + uint32_t(d);
        }
        if (!ok) {
            out += '&';
            return i + 1;
        }
        AppendUtf8(out, cp);
        return semi + 1;
    }
    for (const Entity& e : kEntities) {
        if (body == e.name) {
            AppendUtf8(out, e.cp);
            return semi + 1;
        }
    }
    out += '&';
    return i + 1;
}

// Collects visible text: blanks become one pending space, block boundaries pending line breaks,
// and both are written only before the next visible character, so nothing trails.
class Writer {
public:
    void Blank() { space_ = true; }
    // `lines` 1 ends the line, 2 leaves one empty line; `add` lets <br> accumulate.
    void Break(int lines, bool add = false) {
        breaks_ = std::min(2, add ? breaks_ + lines : std::max(breaks_, lines));
        space_ = false;
    }
    void Visible(std::string_view utf8) {
        if (!out_.empty()) {
            if (breaks_ > 0)
                out_.append(size_t(breaks_), '\n');
            else if (space_)
                out_ += ' ';
        }
        breaks_ = 0;
        space_ = false;
        out_.append(utf8);
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
    bool space_ = false;
    int breaks_ = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// End of the tag starting at s[i] == '<': the position after its '>', quotes respected.
size_t TagEnd(std::string_view s, size_t i) {
    char quote = 0;
    for (size_t j = i + 1; j < s.size(); ++j) {
        char c = s[j];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j + 1;
        }
    }
    return s.size();
}

int BreakLines(const std::string& name) {
    static const char* const kParagraphs[] = {"p",     "h1", "h2", "h3",         "h4",  "h5", "h6",
                                              "table", "ul", "ol", "blockquote", "pre", "hr", "dl"};
    static const char* const kLines[] = {"div",     "li",      "tr",       "dt",     "dd",
                                         "section", "article", "header",   "footer", "nav",
                                         "form",    "center",  "address",  "body",   "main",
                                         "aside",   "caption", "fieldset", "figure", "figcaption"};
    for (const char* n : kParagraphs)
        if (name == n) return 2;
    for (const char* n : kLines)
        if (name == n) return 1;
    return 0;
}

}  // namespace

std::string DeclaredCharset(std::string_view contentType, std::string_view body) {
    size_t at = FindNoCase(contentType, "charset", 0);
    if (at != std::string_view::npos) {
        std::string v = CharsetValue(contentType, at);
        if (!v.empty()) return v;
    }
    std::string_view head = body.substr(0, std::min<size_t>(body.size(), 8192));
    for (size_t m = FindNoCase(head, "<meta", 0); m != std::string_view::npos;
         m = FindNoCase(head, "<meta", m + 5)) {
        size_t end = TagEnd(head, m);
        std::string_view tag = head.substr(m, end - m);
        for (size_t c = FindNoCase(tag, "charset", 0); c != std::string_view::npos;
             c = FindNoCase(tag, "charset", c + 7)) {
            std::string v = CharsetValue(tag, c);
            if (!v.empty()) return v;
        }
    }
    return "";
}

std::string DecodeToUtf8(std::string_view body, std::string_view charset) {
    static const char* const kGb[] = {"gb2312",      "gbk",    "gb18030",  "x-gbk",      "cp936",  "ms936",
                                      "windows-936", "euc-cn", "csgb2312", "gb_2312-80", "chinese"};
    static const char* const kLatin[] = {"iso-8859-1",   "iso8859-1", "latin1",  "l1",
                                         "windows-1252", "cp1252",    "x-cp1252"};
    std::string cs = AsciiLower(std::string(charset));
    for (const char* n : kGb)
        if (cs == n) return Convert(body, "GB18030");
    for (const char* n : kLatin)
        if (cs == n) return Convert(body, "WINDOWS-1252");
    return SanitizeUtf8(body);
}

namespace {

// Finds end tags and the body start for skipped elements. Searches only move forward, so each
// needle is searched afresh only after the place it was last found: a page with thousands of
// unclosed <head> tags costs one scan, not thousands.
class Finder {
public:
    explicit Finder(std::string_view s) : s_(s) {}
    size_t Next(const std::string& needle, size_t from) {
        auto it = found_.find(needle);
        if (it != found_.end() && (it->second == std::string_view::npos || it->second >= from))
            return it->second;
        size_t at = FindNoCase(s_, needle, from);
        found_[needle] = at;
        return at;
    }

private:
    std::string_view s_;
    std::map<std::string, size_t> found_;
};

}  // namespace

std::string HtmlToText(std::string_view s) {
    Writer w;
    Finder finder(s);
    std::string chunk;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '<' && i + 1 < s.size() &&
            (IsAlpha(s[i + 1]) || s[i + 1] == '/' || s[i + 1] == '!' || s[i + 1] == '?')) {
            if (s.compare(i, 4, "<!--") == 0) {
                size_t end = s.find("-->", i + 4);
                i = end == std::string_view::npos ? s.size() : end + 3;
                continue;
            }
            size_t end = TagEnd(s, i);
            if (s[i + 1] == '!' || s[i + 1] == '?') {
                i = end;
                continue;
            }
            bool closing = s[i + 1] == '/';
            size_t n = i + (closing ? 2 : 1);
            std::string name;
            while (n < s.size() && (IsAlpha(s[n]) || (s[n] >= '0' && s[n] <= '9')))
                name += AsciiLower(s[n++]);
            i = end;
            if (!closing && (name == "script" || name == "style" || name == "template" || name == "head" ||
                             name == "title")) {
                size_t close = finder.Next("</" + name, i);
                if (close != std::string_view::npos) {
                    i = TagEnd(s, close);
                } else if (name == "head") {
                    // An unclosed head ends where the body starts; without one, only the tag goes.
                    size_t body = finder.Next("<body", i);
                    if (body != std::string_view::npos) i = body;
                } else if (name != "title") {
                    i = s.size();  // an unterminated script or style hides the rest
                }
                continue;
            }
            if (name == "br") {
                w.Break(1, true);
            } else if (int lines = BreakLines(name)) {
                w.Break(lines);
            } else if (name == "td" || name == "th" || name == "img") {
                w.Blank();
            }
            continue;
        }
        if (IsBlank(c)) {
            w.Blank();
            ++i;
            continue;
        }
        chunk.clear();
        if (c == '&') {
            i = Reference(s, i, chunk);
            if (chunk == " ") {
                w.Blank();
                continue;
            }
        } else {
            chunk += c;
            ++i;
        }
        w.Visible(chunk);
    }
    return w.Take();
}

}  // namespace w32::web
