// Spans, raster operations and span lists.
#include "gdi/raster.h"

#include <algorithm>

namespace w32::gdi {

// Combines pen p and destination d bit by bit over all 24 colour bits; an unknown code copies the
// pen. The final mask is needed because ~ also sets the top byte.
uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (rop) {
        case R2_BLACK:
            r = 0;
            break;
        case R2_NOTMERGEPEN:
            r = ~(p | d);
            break;
        case R2_MASKNOTPEN:
            r = ~p & d;
            break;
        case R2_NOTCOPYPEN:
            r = ~p;
            break;
        case R2_MASKPENNOT:
            r = p & ~d;
            break;
        case R2_NOT:
            r = ~d;
            break;
        case R2_XORPEN:
            r = p ^ d;
            break;
        case R2_NOTMASKPEN:
            r = ~(p & d);
            break;
        case R2_MASKPEN:
            r = p & d;
            break;
        case R2_NOTXORPEN:
            r = ~(p ^ d);
            break;
        case R2_NOP:
            r = d;
            break;
        case R2_MERGENOTPEN:
            r = ~p | d;
            break;
        case R2_MERGEPENNOT:
            r = p | ~d;
            break;
        case R2_MERGEPEN:
            r = p | d;
            break;
        case R2_WHITE:
            r = 0xFFFFFF;
            break;
        default:
            r = p;
            break;  // R2_COPYPEN
    }
    return r & 0xFFFFFF;
}

// The common codes are answered directly. Any other code is evaluated from its index byte, bits 16
// to 23 of the rop.
uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
        case SRCCOPY:
            return s & 0xFFFFFF;
        case PATCOPY:
            return p & 0xFFFFFF;
        case SRCAND:
            return s & d & 0xFFFFFF;
        case SRCPAINT:
            return (s | d) & 0xFFFFFF;
        case SRCINVERT:
            return (s ^ d) & 0xFFFFFF;
        case DSTINVERT:
            return ~d & 0xFFFFFF;
        case BLACKNESS:
            return 0;
        case WHITENESS:
            return 0xFFFFFF;
        default:
            break;
    }
    // Bit i of the index byte is the result for pattern bit 4, source bit 2 and destination bit 1
    // of i; evaluate the table for all 24 bits at once.
    unsigned index = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(index & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// Colour targets take the pixel as it is. Monochrome targets weigh R, G and B by 30, 59 and 11 per
// hundred and turn white from half intensity: pure green gives 255 * 59 = 15045 >= 12800, which is
// white, while pure red gives 7650, which is black.
uint32_t TargetPixel(const Target& t, COLORREF c) {
    uint32_t px = ToPixel(c & 0xFFFFFF);
    if (!t.mono) return px;
    unsigned sum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    return sum >= 128 * 100 ? 0xFFFFFF : 0;
}

// ok_ is false for a null DC or when GetTarget fails, and every painting method then draws
// nothing.
Painter::Painter(DcObject* dc) : dc_(dc), ok_(dc && GetTarget(dc, t_)) {}

// Bounds are half-open. With a box of [0, 100) columns, x range [-5, 50) becomes [0, 50).
bool Painter::ClipToBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const {
    if (!ok_) return false;
    x0 = std::max<int64_t>(x0, t_.box.left);
    y0 = std::max<int64_t>(y0, t_.box.top);
    x1 = std::min<int64_t>(x1, t_.box.right);
    y1 = std::min<int64_t>(y1, t_.box.bottom);
    return x0 < x1 && y0 < y1;
}

// Copy, invert and no-op avoid the per-pixel Rop2 call. Other codes strip the destination's top
// byte before combining.
void Painter::Span(int64_t y, int64_t x0, int64_t x1, uint32_t px, int rop) {
    ForEachPiece(y, x0, x1, [&](uint32_t* row, int a, int b) {
        switch (rop) {
            case R2_COPYPEN:
                std::fill(row + a, row + b, px);
                break;
            case R2_NOT:
                for (int x = a; x < b; ++x) row[x] = ~row[x] & 0xFFFFFF;
                break;
            case R2_NOP:
                break;
            default:
                for (int x = a; x < b; ++x) row[x] = Rop2(rop, px, row[x] & 0xFFFFFF);
        }
    });
}

// A null brush or BS_NULL draws nothing. Solid brushes, and pattern brushes with no pixels, paint
// one colour; a DC brush takes its colour from the DC state.
void Painter::BrushSpan(int64_t y, int64_t x0, int64_t x1, const BrushObject* brush, int rop) {
    if (!brush || brush->style == BS_NULL) return;
    if (brush->style != BS_PATTERN || brush->pattern.empty()) {
        COLORREF c = brush->dcBrush ? dc_->st.dcBrushColor : brush->color;
        Span(y, x0, x1, TargetPixel(t_, c), rop);
        return;
    }
    // The pattern is anchored at the brush origin, in device coordinates.
    int64_t ox = int64_t(dc_->originX) + dc_->st.brushOrg.x, oy = int64_t(dc_->originY) + dc_->st.brushOrg.y;
    // The double modulo keeps the row index in [0, patH) above the origin too: with patH 8 and y -
    // oy = -3, -3 % 8 is -3, and adding 8 gives 5.
    int64_t py = ((y - oy) % brush->patH + brush->patH) % brush->patH;
    const uint32_t* prow = brush->pattern.data() + size_t(py) * brush->patW;
    uint32_t fg = TargetPixel(t_, dc_->st.textColor), bg = TargetPixel(t_, dc_->st.bkColor);
    ForEachPiece(y, x0, x1, [&](uint32_t* row, int a, int b) {
        // The column phase is found once per clipped piece from its left edge, then stepped and
        // wrapped at patW.
        int64_t px = ((a - ox) % brush->patW + brush->patW) % brush->patW;
        for (int x = a; x < b; ++x) {
            uint32_t v = prow[px];
            // A monochrome pattern draws its black bits in the text colour and white in the background.
            if (brush->patMono)
                v = v ? bg : fg;
            else if (t_.mono)
                v = TargetPixel(t_, ToColorRef(v));
            // Pattern pixels go through the same R2_* operation as pen pixels.
            row[x] = Rop2(rop, v, row[x] & 0xFFFFFF);
            if (++px == brush->patW) px = 0;
        }
    });
}

// A span is cut to the row range and to [xmin, xmax). If it starts strictly after the row's last
// span, it is appended and the row stays sorted. A touching, overlapping or earlier span marks the
// list for Normalize.
void SpanList::Add(int64_t y, int64_t x0, int64_t x1) {
    if (y < y0_ || y >= y0_ + int64_t(rows_.size())) return;
    x0 = std::max(x0, xmin_);
    x1 = std::min(x1, xmax_);
    if (x0 >= x1) return;
    auto& row = rows_[size_t(y - y0_)];
    if (!row.empty() && row.back().second < x0) {
        row.emplace_back(x0, x1);
        return;
    }
    row.emplace_back(x0, x1);
    normalized_ = false;
}

// Sorts each row by left edge and merges overlapping or touching spans in place: [5,8), [0,3),
// [3,6) sorts to [0,3), [3,6), [5,8), which merges to [0,8).
void SpanList::Normalize() {
    if (normalized_) return;
    for (auto& row : rows_) {
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end());
        size_t n = 0;
        for (size_t i = 1; i < row.size(); ++i) {
            if (row[i].first <= row[n].second)
                row[n].second = std::max(row[n].second, row[i].second);
            else
                row[++n] = row[i];
        }
        row.resize(n + 1);
    }
    normalized_ = true;
}

// Both lists are normalized first, the other one in place. Each span is then cut by the other's
// sorted spans in turn: [0,10) minus [2,4) and [6,8) leaves [0,2), [4,6) and [8,10). Rows pair by
// index, so both lists must start at the same y.
void SpanList::Subtract(const SpanList& otherIn) {
    Normalize();
    SpanList& other = const_cast<SpanList&>(otherIn);
    other.Normalize();
    for (size_t i = 0; i < rows_.size() && i < other.rows_.size(); ++i) {
        if (other.rows_[i].empty() || rows_[i].empty()) continue;
        std::vector<std::pair<int64_t, int64_t>> out;
        for (auto [a, b] : rows_[i]) {
            for (auto [c, d] : other.rows_[i]) {
                if (d <= a || c >= b) continue;
                if (c > a) out.emplace_back(a, c);
                a = std::max(a, d);
                if (a >= b) break;
            }
            if (a < b) out.emplace_back(a, b);
        }
        rows_[i].swap(out);
    }
}

bool SpanList::Empty() const {
    for (auto& r : rows_)
        if (!r.empty()) return false;
    return true;
}

// Normalizing first means overlapping spans paint each pixel once, which matters for XOR and NOT.
void SpanList::Paint(Painter& p, uint32_t px, int rop) {
    Normalize();
    for (size_t i = 0; i < rows_.size(); ++i)
        for (auto [a, b] : rows_[i]) p.Span(y0_ + int64_t(i), a, b, px, rop);
}

void SpanList::PaintBrush(Painter& p, const BrushObject* brush, int rop) {
    Normalize();
    for (size_t i = 0; i < rows_.size(); ++i)
        for (auto [a, b] : rows_[i]) p.BrushSpan(y0_ + int64_t(i), a, b, brush, rop);
}

}  // namespace w32::gdi
