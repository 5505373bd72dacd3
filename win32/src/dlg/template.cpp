// Dialog templates in memory: the DLGTEMPLATE and DLGTEMPLATEEX layouts read into a parsed,
// bounds-checked form, dialog init data, and a writer of extended templates.
#include "dlg/template.h"

#include <cstring>

namespace w32::dlg {
namespace {

using res::Load;

// Rounds up to the next multiple of 4: 5 becomes 8 and 8 stays 8. Offsets passed in count from the
// template start, so this aligns to DWORDs relative to the template.
size_t AlignUp(size_t off) {
    return (off + 3) & ~size_t(3);
}

// Reads a DWORD-aligned item header position: offset relative to the template start.
bool ReadItem(const BYTE* base, size_t size, size_t& off, bool ex, ItemTemplate& it) {
    // Each item header starts on a DWORD boundary measured from the template start, so an item
    // after a title ending at offset 41 is read at offset 44.
    off = AlignUp(off);
    // The extended fixed part is helpId, exStyle and style (12 bytes), four shorts (8) and a DWORD
    // id, which makes 24. The classic one is style and exStyle (8), four shorts and a WORD id,
    // which makes 18.
    const size_t fixed = ex ? 24 : 18;
    // Testing off > size first keeps size - off from wrapping when alignment pushes off past the
    // end.
    if (off > size || size - off < fixed) return false;
    const BYTE* p = base + off;
    if (ex) {
        it.helpId = Load<DWORD>(p);
        it.exStyle = Load<DWORD>(p + 4);
        it.style = Load<DWORD>(p + 8);
        it.x = Load<short>(p + 12);
        it.y = Load<short>(p + 14);
        it.cx = Load<short>(p + 16);
        it.cy = Load<short>(p + 18);
        it.id = Load<DWORD>(p + 20);
    } else {
        it.style = Load<DWORD>(p);
        it.exStyle = Load<DWORD>(p + 4);
        it.x = Load<short>(p + 8);
        it.y = Load<short>(p + 10);
        it.cx = Load<short>(p + 12);
        it.cy = Load<short>(p + 14);
        it.id = Load<WORD>(p + 16);
    }
    const BYTE* q = p + fixed;
    const BYTE* end = base + size;
    // ReadSzOrOrd advances q past the class and then the text, and fails instead of stepping past
    // end.
    if (!res::ReadSzOrOrd(q, end, it.cls) || !res::ReadSzOrOrd(q, end, it.text)) return false;
    // The creation-data size word has to fit after the text.
    if (end - q < 2) return false;
    WORD extra = Load<WORD>(q);
    size_t skip;
    // An extended count excludes its own word, so 6 means skipping 8 bytes. A classic count
    // includes the word, so 6 means 6, and 0 or 1 still skips the word itself.
    if (ex) {
        skip = 2 + size_t(extra);
    } else {
        // The count of a classic item includes its own word.
        skip = extra >= 2 ? size_t(extra) : 2;
    }
    // All of the creation data has to lie inside the template.
    if (size_t(end - q) < skip) return false;
    it.creationData = extra ? q : nullptr;
    // The next call realigns off, so any padding before the following item is skipped there.
    off = size_t(q - base) + skip;
    return true;
}

}  // namespace

// t starts from its defaults, so fields the data does not carry (the extended font fields of a
// classic template, for example) keep them. After a failure, t can hold a partly filled template.
bool ParseTemplate(const BYTE* data, size_t size, DialogTemplate& t) {
    t = DialogTemplate{};
    // 18 bytes is the classic header. The extended header needs 26, which is checked once its
    // signature is seen.
    if (!data || size < 18) return false;
    const BYTE* end = data + size;
    const BYTE* p = data;
    WORD count;
    // Version word 1 followed by 0xFFFF marks the extended layout, and anything else is read as
    // classic. The extended help ID at offset 4 is not stored.
    if (Load<WORD>(data) == 1 && Load<WORD>(data + 2) == 0xFFFF) {
        if (size < 26) return false;
        t.extended = true;
        t.exStyle = Load<DWORD>(data + 8);
        t.style = Load<DWORD>(data + 12);
        count = Load<WORD>(data + 16);
        t.x = Load<short>(data + 18);
        t.y = Load<short>(data + 20);
        t.cx = Load<short>(data + 22);
        t.cy = Load<short>(data + 24);
        p = data + 26;
    } else {
        t.style = Load<DWORD>(data);
        t.exStyle = Load<DWORD>(data + 4);
        count = Load<WORD>(data + 8);
        t.x = Load<short>(data + 10);
        t.y = Load<short>(data + 12);
        t.cx = Load<short>(data + 14);
        t.cy = Load<short>(data + 16);
        p = data + 18;
    }
    res::SzOrOrd title;
    if (!res::ReadSzOrOrd(p, end, t.menu) || !res::ReadSzOrOrd(p, end, t.cls) ||
        !res::ReadSzOrOrd(p, end, title))
        return false;
    // A title given as an ordinal is refused, because only a string title can be kept.
    if (title.isOrd) return false;
    t.title = title.str;
    // The font block exists only when the style has DS_SETFONT. It holds the point size, then
    // (extended only) weight, italic and charset bytes, and then the face name.
    if (t.style & DS_SETFONT) {
        t.hasFont = true;
        if (end - p < 2) return false;
        t.pointSize = Load<WORD>(p);
        p += 2;
        if (t.extended) {
            if (end - p < 4) return false;
            t.weight = Load<WORD>(p);
            t.italic = p[2];
            t.charset = p[3];
            p += 4;
        }
        res::SzOrOrd face;
        if (!res::ReadSzOrOrd(p, end, face) || face.isOrd) return false;
        t.face = face.str;
    }
    // Every item needs at least its fixed part: a count the data cannot hold is refused up front.
    size_t off = size_t(p - data);
    // 100 extended items need at least 2400 bytes, so a 1000-byte template with that count is
    // refused before reserve sizes the vector.
    if (size_t(count) * (t.extended ? 24 : 18) > size) return false;
    t.items.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        ItemTemplate it;
        // Any unreadable item fails the whole template. Items read before it stay in t.items.
        if (!ReadItem(data, size, off, t.extended, it)) return false;
        t.items.push_back(std::move(it));
    }
    return true;
}

// A record is an id word, a message word and a DWORD byte count, followed by that many bytes.
// Records follow one another with no padding.
bool ParseInitData(const BYTE* data, size_t size, std::vector<InitRecord>& out) {
    out.clear();
    size_t off = 0;
    for (;;) {
        if (size - off < 2) return off == size;  // a list may end without its terminator at the end
        InitRecord r;
        r.id = Load<WORD>(data + off);
        // A zero id ends the list. Bytes after it are not examined.
        if (r.id == 0) return true;
        // The 8-byte record header has to fit.
        if (size - off < 8) {
            out.clear();
            return false;
        }
        r.message = Load<WORD>(data + off + 2);
        r.size = Load<DWORD>(data + off + 4);
        // Comparing against the bytes left after the header avoids computing off + 8 + size, which
        // could wrap for a huge count.
        if (r.size > size - off - 8) {
            out.clear();
            return false;
        }
        // r.data points into the caller's buffer, so a record is only usable while that buffer
        // lives.
        r.data = data + off + 8;
        out.push_back(r);
        off += 8 + r.size;
    }
}

void TemplateWriter::Align() {
    while (bytes_ % 4) Put("\0", 1);
}

void TemplateWriter::Put(const void* p, size_t n) {
    // need is the number of DWORDs covering the bytes written so far plus the new ones: 10 + 4
    // bytes need 4 DWORDs. resize zero-fills, so any padding bytes read as 0.
    size_t need = (bytes_ + n + 3) / 4;
    if (buf_.size() < need) buf_.resize(need, 0);
    std::memcpy(reinterpret_cast<BYTE*>(buf_.data()) + bytes_, p, n);
    bytes_ += n;
}

// A null string is written as an empty one, which is just the terminating zero word.
void TemplateWriter::PutString(const char* utf8) {
    std::u16string w = res::Utf8ToUtf16(utf8 ? utf8 : "", utf8 ? std::strlen(utf8) : 0);
    for (char16_t c : w) PutWord(WORD(c));
    PutWord(0);
}

// Header clears the buffer, so it must come before any Item. Each Item then patches the count
// whose position this call records.
void TemplateWriter::Header(DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
                            const char* title, WORD pointSize, const char* face) {
    buf_.clear();
    bytes_ = 0;
    // The version 1 and 0xFFFF signature that ParseTemplate recognises as the extended layout.
    PutWord(1);
    PutWord(0xFFFF);
    PutDword(0);
    PutDword(exStyle);
    PutDword(style);
    // Remembers where the item-count word lies so that each Item can increment it.
    countOffset_ = bytes_;
    PutWord(0);
    short xy[4] = {x, y, cx, cy};
    Put(xy, sizeof xy);
    PutWord(0);  // no menu
    PutWord(0);  // the default class
    PutString(title);
    // Uses the same DS_SETFONT condition as the parser. The weight is written as 400, italic as 0,
    // and charset as 1, which matches DialogTemplate's default.
    if (style & DS_SETFONT) {
        PutWord(pointSize);
        PutWord(400);
        BYTE italicCharset[2] = {0, 1};
        Put(italicCharset, 2);
        PutString(face);
    }
}

// Writes one aligned extended item with help ID 0, the class as an ordinal, the text, and an empty
// creation-data word. It then increments the header's item count.
void TemplateWriter::Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id,
                          WORD classAtom, const char* text) {
    Align();
    PutDword(0);
    PutDword(exStyle);
    PutDword(style);
    short xy[4] = {x, y, cx, cy};
    Put(xy, sizeof xy);
    PutDword(id);
    // 0xFFFF followed by a word is the ordinal form of the class.
    PutWord(0xFFFF);
    PutWord(classAtom);
    PutString(text);
    PutWord(0);
    WORD count;
    // The count lives at a byte offset inside DWORD storage, so it is read and rewritten with
    // memcpy rather than through a WORD pointer.
    std::memcpy(&count, reinterpret_cast<BYTE*>(buf_.data()) + countOffset_, 2);
    ++count;
    std::memcpy(reinterpret_cast<BYTE*>(buf_.data()) + countOffset_, &count, 2);
}

}  // namespace w32::dlg
