// DrawText layout. The text is first turned into paragraphs of characters (prefixes resolved,
// hard breaks split), then each paragraph is filled greedily: a line ends at the last break
// opportunity that fits, or, for a word longer than the box, at the last character that fits.
// Break opportunities are after a run of spaces and around wide (CJK) characters, except before
// closing and after opening punctuation. Spaces where a line wraps are not drawn.
#include "gdi/text/layout.h"

#include "gdi/text/utf8.h"

#include <algorithm>
#include <climits>

namespace w32::gdi::text {
namespace {

struct Item {
    char32_t cp;
    bool underline;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

bool IsClosing(char32_t c) {
    switch (c) {
        case U',':
        case U'.':
        case U';':
        case U':':
        case U'!':
        case U'?':
        case U')':
        case U']':
        case U'}':
        case U'，':
        case U'。':
        case U'、':
        case U'；':
        case U'：':
        case U'？':
        case U'！':
        case U'）':
        case U'》':
        case U'」':
        case U'』':
        case U'】':
        case U'〉':
        case U'”':
        case U'’':
        case U'…':
        case U'·':
        case U'〕':
        case U'］':
        case U'｝':
            return true;
        default:
            return false;
    }
}

bool IsOpening(char32_t c) {
    switch (c) {
        case U'(':
        case U'[':
        case U'{':
        case U'（':
        case U'《':
        case U'「':
        case U'『':
        case U'【':
        case U'〈':
        case U'“':
        case U'‘':
        case U'〔':
        case U'［':
        case U'｛':
            return true;
        default:
            return false;
    }
}

// May a line end between a and b?
bool CanBreak(char32_t a, char32_t b) {
    if (IsSpace(a)) return !IsSpace(b);
    if (IsSpace(b) || IsClosing(b) || IsOpening(a)) return false;
    return IsWideChar(a) || IsWideChar(b);
}

class Filler {
public:
    Filler(const Realized& font, UINT format, int width, int tabChars)
        : font_(font),
          width_(width),
          wrap_((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)),
          expandTabs_(format & DT_EXPANDTABS) {
        // A stop past the range of a coordinate is as good as none; kept there, a line of tabs
        // cannot reach the end of 64 bits.
        tabWidth_ = std::min<int64_t>(
            int64_t(std::max(1, tabChars)) * std::max(1, font.GetMetrics().aveCharWidth), INT_MAX);
    }

    int64_t Advance(char32_t cp, int64_t x) const {
        if (cp == U'\t' && expandTabs_) return tabWidth_ - (x % tabWidth_ + tabWidth_) % tabWidth_;
        return font_.Advance(cp);
    }

    void Fill(const std::vector<Item>& items, std::vector<LaidLine>& out) const {
        size_t n = items.size(), i = 0;
        do {
            size_t j = i, end = n, lastBreak = 0;
            bool wrapped = false;
            int64_t x = 0;
            while (j < n) {
                int64_t adv = Advance(items[j].cp, x);
                if (wrap_ && j > i && x + adv > width_) {
                    wrapped = true;
                    if (IsSpace(items[j].cp))
                        end = j;
                    else if (lastBreak > i)
                        end = lastBreak;
                    else
                        end = j;
                    break;
                }
                x += adv;
                ++j;
                if (j < n && CanBreak(items[j - 1].cp, items[j].cp)) lastBreak = j;
            }
            size_t stop = end;
            if (wrapped)
                while (stop > i && IsSpace(items[stop - 1].cp)) --stop;
            out.push_back(Build(items, i, stop));
            i = end;
            if (wrapped)
                while (i < n && IsSpace(items[i].cp)) ++i;
        } while (i < n);
    }

    LaidLine Build(const std::vector<Item>& items, size_t from, size_t to) const {
        LaidLine line;
        int64_t x = 0;
        for (size_t k = from; k < to; ++k) {
            int64_t adv = Advance(items[k].cp, x);
            line.chars.push_back({items[k].cp, x, adv, items[k].underline});
            x += adv;
        }
        line.width = x;
        return line;
    }

    // Cuts the line so that it and "..." fit in the box.
    void Ellipsize(LaidLine& line) const {
        if (line.width <= width_) return;
        int64_t dot = font_.Advance(U'.');
        size_t keep = 0;
        while (keep < line.chars.size() && line.chars[keep].x + line.chars[keep].advance + 3 * dot <= width_)
            ++keep;
        line.chars.resize(keep);
        int64_t x = keep ? line.chars.back().x + line.chars.back().advance : 0;
        for (int k = 0; k < 3; ++k, x += dot) line.chars.push_back({U'.', x, dot, false});
        line.width = x;
    }

private:
    const Realized& font_;
    int width_;
    bool wrap_, expandTabs_;
    int64_t tabWidth_;
};

}  // namespace

TextLayout LayoutText(const Realized& font, const char* s, size_t n, UINT format, int width, int tabChars) {
    bool prefixes = !(format & DT_NOPREFIX);
    bool single = format & DT_SINGLELINE;
    bool showUnderline = !(format & DT_HIDEPREFIX);

    // Only the last prefixed character is underlined, as for a mnemonic.
    int prefixCount = 0;
    if (prefixes) {
        for (size_t pos = 0; pos < n;) {
            char32_t c = DecodeUtf8(s, n, pos);
            if (c != U'&' || pos >= n) continue;
            size_t next = pos;
            char32_t d = DecodeUtf8(s, n, next);
            if (d == U'&')
                pos = next;
            else if (d != U'\r' && d != U'\n')
                ++prefixCount;
        }
    }

    std::vector<std::vector<Item>> paragraphs(1);
    int prefixSeen = 0;
    bool pending = false;
    for (size_t pos = 0; pos < n;) {
        char32_t c = DecodeUtf8(s, n, pos);
        if (prefixes && c == U'&') {
            if (pos < n && static_cast<unsigned char>(s[pos]) == '&') {
                ++pos;
                paragraphs.back().push_back({U'&', false});
            } else {
                pending = true;
            }
            continue;
        }
        if (!single && (c == U'\r' || c == U'\n')) {
            if (c == U'\r' && pos < n && s[pos] == '\n') ++pos;
            paragraphs.emplace_back();
            pending = false;
            continue;
        }
        bool underline = false;
        if (pending) {
            pending = false;
            underline = showUnderline && ++prefixSeen == prefixCount;
        }
        paragraphs.back().push_back({c, underline});
    }

    Filler filler(font, format, width, tabChars);
    TextLayout out;
    for (const auto& p : paragraphs) filler.Fill(p, out.lines);
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(format & DT_CALCRECT))
        for (auto& line : out.lines) filler.Ellipsize(line);
    for (const auto& line : out.lines) out.maxWidth = std::max(out.maxWidth, line.width);
    out.bytesUsed = n;
    return out;
}

}  // namespace w32::gdi::text
