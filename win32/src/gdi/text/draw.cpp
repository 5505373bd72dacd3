// Text output and measurement on device contexts: TextOutA, ExtTextOutA, DrawTextA/ExA,
// GetTextExtentPoint32A, GetTextExtentExPointA, GetTextMetricsA, GetTextFaceA, GetCharWidth32A.
//
// A run of text (one TextOut, or one line of DrawText) is composed into a single 1-bit mask that
// covers only what can be seen (the run's ink, cut to the caller's clip rectangle and to the
// DC's drawable area), with underline and strike-out spans set in the same mask, and then painted
// with one DrawMonoMask call. Positions are computed in 64 bits, so any int coordinate is safe.
#include <windows.h>

#include "gdi/dc.h"
#include "gdi/text/face.h"
#include "gdi/text/font.h"
#include "gdi/text/layout.h"
#include "gdi/text/utf8.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace w32::gdi;
using namespace w32::gdi::text;

namespace {

// A half-open rectangle in 64 bits. Intersect may produce an inverted box, for example left 10 and
// right 5, which Empty then reports as empty.
struct Box {
    int64_t left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
    Box Intersect(const Box& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
};

// Widening to 64 bits lets later offsets and sums of int coordinates go past the int range without
// overflowing.
Box ToBox(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

bool FitsInt(int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}

// The part of logical space the DC can draw into; false when it draws nowhere.
bool DrawableBox(DcObject* dc, Box& out) {
    // The target box is in surface coordinates. Subtracting the surface position of logical (0,0)
    // turns it into logical coordinates: with SurfaceX(dc, 0) = 100, a box left of 100 becomes
    // logical 0.
    Target t;
    if (!GetTarget(dc, t) || t.clip.empty()) return false;
    int64_t ox = SurfaceX(dc, 0), oy = SurfaceY(dc, 0);
    out = {t.box.left - ox, t.box.top - oy, t.box.right - ox, t.box.bottom - oy};
    return !out.Empty();
}

// A 1-bit canvas over a box of logical space.
class Mask {
public:
    // Its callers build a mask only from a box already cut to the drawable area, so the width and
    // height fit in int. The pitch rounds each row up to whole bytes: width 13 gives 2 bytes.
    explicit Mask(const Box& b)
        : box_(b),
          w_(int(b.right - b.left)),
          h_(int(b.bottom - b.top)),
          pitch_((w_ + 7) / 8),
          bits_(size_t(pitch_) * h_, 0) {}

    // ORs a glyph whose top-left pixel is at logical (gx, gy).
    void Blit(const Glyph& g, int64_t gx, int64_t gy) {
        // dx and dy are the glyph's offset inside the mask. Rows r0..r1 and columns c0..c1 are the
        // part of the glyph that lands inside it.
        int64_t dx = gx - box_.left, dy = gy - box_.top;
        // Compared in 64 bits: a glyph far off the box must not wrap into it.
        int64_t r0 = std::max<int64_t>(0, -dy), r1 = std::min<int64_t>(g.height, h_ - dy);
        int64_t c0 = std::max<int64_t>(0, -dx), c1 = std::min<int64_t>(g.width, w_ - dx);
        if (r0 >= r1 || c0 >= c1) return;
        for (int64_t r = r0; r < r1; ++r) {
            const uint8_t* src = g.bits.data() + size_t(r) * g.pitch;
            uint8_t* dst = bits_.data() + size_t(dy + r) * pitch_;
            // When a glyph row is entirely inside the mask it is copied a byte at a time. For
            // example, dx = 11 gives base 1 and shift 3: each source byte goes into dst[1+k]
            // shifted right by 3, and its low 3 bits spill into dst[2+k] shifted left by 5.
            if (c0 == 0 && c1 == g.width) {
                // Whole row visible: shift source bytes into place.
                int shift = int(dx & 7);
                int64_t base = dx >> 3;
                for (int k = 0; k < g.pitch; ++k) {
                    uint8_t b = src[k];
                    // The padding bits of the last source byte are masked off so they cannot set
                    // pixels past the glyph's width. For example, width 10 leaves 10 & 7 = 2 bits,
                    // giving mask 0xC0.
                    if (k == g.pitch - 1 && (g.width & 7)) b &= uint8_t(0xFF << (8 - (g.width & 7)));
                    if (!b) continue;
                    dst[base + k] |= uint8_t(b >> shift);
                    // The bounds check keeps the spill byte inside the current row.
                    if (shift && base + k + 1 < pitch_) dst[base + k + 1] |= uint8_t(b << (8 - shift));
                }
            } else {
                // A row clipped on the left or right is copied pixel by pixel, reading the source
                // most significant bit first.
                for (int64_t c = c0; c < c1; ++c)
                    if ((src[c >> 3] >> (7 - (c & 7))) & 1) Set(int(dx + c), int(dy + r));
            }
        }
    }

    // Sets every pixel of a box (logical coordinates).
    void Fill(Box b) {
        // Clipping to the mask box first keeps every Set index inside the buffer.
        b = b.Intersect(box_);
        if (b.Empty()) return;
        for (int64_t y = b.top; y < b.bottom; ++y)
            for (int64_t x = b.left; x < b.right; ++x) Set(int(x - box_.left), int(y - box_.top));
    }

    void Paint(DcObject* dc, COLORREF color) const {
        // A box whose origin lies outside the int range is not painted at all.
        if (!FitsInt(box_.left) || !FitsInt(box_.top)) return;
        DrawMonoMask(dc, int(box_.left), int(box_.top), bits_.data(), pitch_, w_, h_, color);
    }

private:
    // Bits are most significant first: x = 0 is bit 0x80 of the row's first byte.
    void Set(int x, int y) { bits_[size_t(y) * pitch_ + (x >> 3)] |= uint8_t(0x80 >> (x & 7)); }

    Box box_;
    int w_, h_, pitch_;
    std::vector<uint8_t> bits_;
};

// Cutting the box to the drawable area first keeps the LONG conversions within range.
void FillBox(DcObject* dc, Box b, COLORREF color) {
    Box drawable;
    if (!DrawableBox(dc, drawable)) return;
    b = b.Intersect(drawable);
    if (b.Empty()) return;
    FillRectLogical(dc, RECT{LONG(b.left), LONG(b.top), LONG(b.right), LONG(b.bottom)}, color);
}

struct RunStyle {
    bool underlineAll = false;
    bool strikeAll = false;
    bool glyphs = true;  // false: only the prefix underline (DT_PREFIXONLY)
    bool prefixUnderline = true;
};

// Paints one run whose cell starts at logical (x, top), cut to `clip` when given.
void PaintRun(DcObject* dc, const Realized& font, const std::vector<LaidChar>& chars, int64_t width,
              int64_t x, int64_t top, const Box* clip, COLORREF color, const RunStyle& style) {
    // Works in these steps: measure the ink bounds, cut them to the drawable area and the clip,
    // allocate a mask of just that size, blit the glyphs, fill the line spans, then paint once.
    const Metrics& m = font.GetMetrics();
    int64_t baseline = top + m.ascent;
    // Ink bounds: the cell, widened by glyphs that reach past it.
    Box ink{x, top, x + width, top + m.height};
    // When style.glyphs is false the vector is empty, so no glyph is looked up or blitted; prefix
    // underlines still come from `chars`.
    std::vector<const Glyph*> glyphs(style.glyphs ? chars.size() : 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const LaidChar& c = chars[i];
        const Glyph& g = *(glyphs[i] = &font.GetGlyph(c.cp));
        if (g.width && g.height) {
            // g.left is measured from the pen position and g.top upward from the baseline. With
            // baseline 20 and g.top 15, the glyph's top row is at y 5.
            int64_t gx = x + c.x + g.left, gy = baseline - g.top;
            ink = {std::min(ink.left, gx), std::min(ink.top, gy), std::max(ink.right, gx + g.width),
                   std::max(ink.bottom, gy + g.height)};
        }
    }
    Box drawable;
    if (!DrawableBox(dc, drawable)) return;
    Box vis = ink.Intersect(drawable);
    if (clip) vis = vis.Intersect(*clip);
    // Returning here avoids building a zero-sized mask when nothing is visible.
    if (vis.Empty()) return;

    Mask mask(vis);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = *glyphs[i];
        if (g.width && g.height) mask.Blit(g, x + chars[i].x + g.left, baseline - g.top);
    }
    int64_t uy = baseline + m.underlineOffset;
    // A font underline spans the whole run width, while a prefix underline covers only the marked
    // character's advance.
    if (style.underlineAll) mask.Fill({x, uy, x + width, uy + m.underlineThickness});
    if (style.prefixUnderline) {
        for (const LaidChar& c : chars)
            if (c.underline) mask.Fill({x + c.x, uy, x + c.x + c.advance, uy + m.underlineThickness});
    }
    if (style.strikeAll) {
        // The strike-out sits strikeOutOffset above the baseline and uses the underline's
        // thickness.
        int64_t sy = baseline - m.strikeOutOffset;
        mask.Fill({x, sy, x + width, sy + m.underlineThickness});
    }
    mask.Paint(dc, color);
}

// An unknown DC sets ERROR_INVALID_HANDLE. A font that cannot be realized returns false without
// setting an error.
bool Prepare(HDC hdc, DcObject*& dc, std::shared_ptr<const Realized>& font) {
    dc = LookupDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    font = RealizeFont(CurrentFont(dc));
    return font != nullptr;
}

// Callers count characters the UTF-8-aware way: every byte that is not a continuation byte
// starts one, and a stray continuation byte belongs to the character before it. lpDx arrays and
// lpnDx results have one entry per such character, never more than one per byte, so a caller
// that sized its array either by characters or by bytes is safe.
int AdvanceOfCharacter(const Realized& font, const char* s, size_t n, size_t& pos) {
    // The advance of the lead code point is added to that of each code point decoded from a
    // following continuation byte, so a stray continuation byte adds to the character before it.
    int adv = font.Advance(DecodeUtf8(s, n, pos));
    while (pos < n && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80)
        adv += font.Advance(DecodeUtf8(s, n, pos));
    return adv;
}

// Characters of a TextOut string with their pen positions; lpDx, when given, sets the advance
// of each character (as counted above).
std::vector<LaidChar> LayRun(const Realized& font, const char* s, size_t n, const INT* dx, int64_t& width) {
    std::vector<LaidChar> out;
    int64_t x = 0;
    size_t index = 0;  // characters counted the caller's way
    for (size_t pos = 0; pos < n;) {
        // Position 0 always starts a character, even when it holds a continuation byte, which
        // matches the counting rule described above.
        bool starts = pos == 0 || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80;
        char32_t cp = DecodeUtf8(s, n, pos);
        int adv = font.Advance(cp);
        // With lpDx, the first code point of each character takes the caller's value and the rest
        // of that character get 0. For example, "x" followed by a stray continuation byte gives x
        // the advance dx[0] and the stray byte 0.
        if (dx) adv = starts ? dx[index++] : 0;
        out.push_back({cp, x, adv, false});
        x += adv;
    }
    width = x;
    return out;
}

}  // namespace

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return FALSE;
    if (c > 0 && !lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The opaque rectangle is filled before the text and even when c is 0.
    if (lprect && (options & ETO_OPAQUE)) FillBox(dc, ToBox(*lprect), dc->st.bkColor);
    if (c == 0) return TRUE;

    int64_t width = 0;
    std::vector<LaidChar> chars = LayRun(*font, lpString, c, lpDx, width);
    const Metrics& m = font->GetMetrics();
    UINT align = dc->st.textAlign;
    int64_t rx = x, ry = y;
    // With TA_UPDATECP the current position replaces the x and y arguments.
    if (align & TA_UPDATECP) rx = dc->st.pos.x, ry = dc->st.pos.y;
    int64_t left = rx;
    // TA_CENTER's bits cover TA_RIGHT as well, so this switch picks one of left, right or centre.
    // For example, width 50, x 100 and TA_CENTER give left 75.
    switch (align & TA_CENTER) {
        case TA_RIGHT:
            left = rx - width;
            break;
        case TA_CENTER:
            left = rx - width / 2;
            break;
        default:
            break;
    }
    int64_t top = ry;
    // With ascent 12 and y 30, TA_BASELINE gives top 18; TA_TOP uses y as the top unchanged.
    switch (align & TA_BASELINE) {
        case TA_BASELINE:
            top = ry - m.ascent;
            break;
        case TA_BOTTOM:
            top = ry - m.height;
            break;
        default:
            break;
    }
    Box clipBox;
    const Box* clip = nullptr;
    if (lprect && (options & ETO_CLIPPED)) clipBox = ToBox(*lprect), clip = &clipBox;

    // The background covers the advance cell rather than the ink, and is filled before the glyphs
    // so the text paints over it.
    if (dc->st.bkMode == OPAQUE) {
        Box cell{left, top, left + width, top + m.height};
        if (clip) cell = cell.Intersect(*clip);
        FillBox(dc, cell, dc->st.bkColor);
    }
    RunStyle style;
    style.underlineAll = font->Underline();
    style.strikeAll = font->StrikeOut();
    PaintRun(dc, *font, chars, width, left, top, clip, dc->st.textColor, style);

    // Left alignment moves the current position right by the width, right alignment moves it left,
    // and centred text leaves it in place. Only x changes, clamped to the int range.
    if (align & TA_UPDATECP) {
        int64_t nx = rx;
        if ((align & TA_CENTER) == TA_LEFT)
            nx = rx + width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            nx = rx - width;
        dc->st.pos.x = LONG(std::clamp<int64_t>(nx, INT_MIN, INT_MAX));
    }
    return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    // Negative counts are rejected here because ExtTextOutA takes an unsigned count.
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

int WINAPI DrawTextExA(HDC hdc, LPSTR lpchText, int cchText, LPRECT lprc, UINT format,
                       LPDRAWTEXTPARAMS lpdtp) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return 0;
    if (!lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    // A negative cchText means the text is NUL-terminated and is measured with strlen.
    if (lpchText) n = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);

    // With DT_TABSTOP the second byte of the format is the tab length, not flags.
    int tabChars = 8;
    // The byte is cleared afterwards so it is not read as flags such as DT_NOCLIP (0x100). For
    // example, DT_TABSTOP | (4 << 8) gives tab stops every 4 characters.
    if (format & DT_TABSTOP) {
        tabChars = int((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    int leftMargin = 0, rightMargin = 0;
    if (lpdtp) {
        // iTabLength overrides the tab length only when it is positive. The margins shrink the box
        // from both sides.
        if (lpdtp->iTabLength > 0) tabChars = lpdtp->iTabLength;
        leftMargin = lpdtp->iLeftMargin;
        rightMargin = lpdtp->iRightMargin;
    }
    Box rc = ToBox(*lprc);
    rc.left += leftMargin;
    rc.right -= rightMargin;
    // Margins wider than the rectangle give a width of 0 instead of a negative one.
    int boxWidth = int(std::clamp<int64_t>(rc.right - rc.left, 0, INT_MAX));

    TextLayout layout = LayoutText(*font, lpchText ? lpchText : "", n, format, boxWidth, tabChars);
    if (lpdtp) lpdtp->uiLengthDrawn = UINT(layout.bytesUsed);
    const Metrics& m = font->GetMetrics();
    int64_t lineHeight = m.height;
    int64_t total = lineHeight * int64_t(layout.lines.size());

    if (format & DT_CALCRECT) {
        lprc->right = LONG(std::clamp<int64_t>(rc.left + layout.maxWidth + rightMargin, INT_MIN, INT_MAX));
        lprc->bottom = LONG(std::clamp<int64_t>(rc.top + total, INT_MIN, INT_MAX));
        return int(std::min<int64_t>(total, INT_MAX));
    }

    int64_t top = rc.top;
    bool single = format & DT_SINGLELINE;
    // Vertical centring and bottom alignment apply only to single-line text.
    if (single && (format & DT_VCENTER))
        top = rc.top + (rc.bottom - rc.top - total) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rc.bottom - total;

    // The clip is the margin-reduced rectangle unless DT_NOCLIP is given.
    const Box* clip = (format & DT_NOCLIP) ? nullptr : &rc;
    RunStyle style;
    style.underlineAll = font->Underline();
    style.strikeAll = font->StrikeOut();
    style.glyphs = !(format & DT_PREFIXONLY);
    Box drawable;
    bool canDraw = DrawableBox(dc, drawable);
    for (size_t i = 0; canDraw && i < layout.lines.size(); ++i) {
        const LaidLine& line = layout.lines[i];
        int64_t y = top + int64_t(i) * lineHeight;
        // Lines run downward, so once a line starts below the drawable area or the clip, no later
        // line can show. Lines entirely above are skipped.
        if (y >= drawable.bottom || (clip && y >= clip->bottom)) break;
        if (y + lineHeight <= drawable.top || (clip && y + lineHeight <= clip->top)) continue;
        int64_t x = rc.left;
        // Alignment is worked out per line from that line's own width.
        if (format & DT_CENTER)
            x = rc.left + (rc.right - rc.left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rc.right - line.width;
        // With DT_PREFIXONLY no background is filled, since only underlines are drawn.
        if (dc->st.bkMode == OPAQUE && style.glyphs) {
            Box cell{x, y, x + line.width, y + lineHeight};
            if (clip) cell = cell.Intersect(*clip);
            FillBox(dc, cell, dc->st.bkColor);
        }
        PaintRun(dc, *font, line.chars, line.width, x, y, clip, dc->st.textColor, style);
    }
    // For vertically placed single lines, the height runs from rc.top to the end of the text. A
    // rectangle 100 high with 20 of text centred gives top rc.top + 40 and a result of 60.
    // Negative results are raised to 0.
    int64_t drawnHeight = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top + total - rc.top : total;
    return int(std::clamp<int64_t>(drawnHeight, 0, INT_MAX));
}

// No DRAWTEXTPARAMS are passed, so there are no margins and the tab length comes only from the
// format.
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    // Without DT_MODIFYSTRING the text is only read.
    return DrawTextExA(hdc, const_cast<LPSTR>(lpchText), cchText, lprc, format & ~UINT(DT_MODIFYSTRING),
                       nullptr);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return FALSE;
    if (!psizl || c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The height is always the font's line height, even for an empty string, whose width is 0.
    psizl->cx = c > 0 ? MeasureUtf8(*font, lpString, size_t(c)) : 0;
    psizl->cy = font->GetMetrics().height;
    return TRUE;
}

// Same behaviour as GetTextExtentPoint32A.
BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}

BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                  LPINT lpnDx, LPSIZE lpSize) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return FALSE;
    if (!lpSize || cchString < 0 || (cchString > 0 && !lpszString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t n = size_t(cchString);
    int64_t x = 0;
    int chars = 0, fit = 0;
    bool fitting = true;
    for (size_t pos = 0; pos < n;) {
        x += AdvanceOfCharacter(*font, lpszString, n, pos);
        // lpnDx receives the running extent after each character. Advances 5, 6 and 7 with
        // nMaxExtent 12 give 5, 11 and 18, and a fit of 2.
        if (lpnDx) lpnDx[chars] = int(std::min<int64_t>(x, INT_MAX));
        ++chars;
        // A negative nMaxExtent fits everything. After the first character that does not fit, no
        // later one counts.
        if (fitting && (nMaxExtent < 0 || x <= nMaxExtent))
            fit = chars;
        else
            fitting = false;
    }
    if (lpnFit) *lpnFit = fit;
    lpSize->cx = LONG(std::min<int64_t>(x, INT_MAX));
    lpSize->cy = font->GetMetrics().height;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return FALSE;
    if (!lptm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lptm = font->TextMetrics();
    return TRUE;
}

int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return 0;
    const std::string& name = font->FaceName();
    // A null buffer returns the size needed, including the terminator.
    if (!lpName) return int(name.size() + 1);
    if (c <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Truncation backs off to a lead byte so no partial UTF-8 sequence is copied. For example,
    // "Café" (5 bytes) with c = 5 gives n = 4, which lands on the second byte of é, so n becomes 3
    // and "Caf" is copied.
    size_t n = std::min(name.size(), size_t(c - 1));
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    std::memcpy(lpName, name.data(), n);
    lpName[n] = '\0';
    return int(n + 1);
}

BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    DcObject* dc;
    std::shared_ptr<const Realized> font;
    if (!Prepare(hdc, dc, font)) return FALSE;
    // 0x10FFFF is the highest Unicode code point. The buffer receives iLast - iFirst + 1 entries.
    if (!lpBuffer || iLast < iFirst || iLast > 0x10FFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT cp = iFirst; cp <= iLast; ++cp) lpBuffer[cp - iFirst] = font->Advance(char32_t(cp));
    return TRUE;
}

// Same behaviour as GetCharWidth32A.
BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}
