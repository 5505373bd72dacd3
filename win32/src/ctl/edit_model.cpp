/*
 * Implements the editing rules of EditModel: UTF-8 aware caret steps, word boundaries, selection
 * setting, and a single-level undo. Every position passes through SnapToChar, NextChar or
 * PrevChar, which skip continuation bytes, so anchor_ and caret_ stay on character starts. Edits
 * go through ReplaceSel. DeleteBack and DeleteForward first widen an empty selection by one
 * character and then call it. Snapshot copies the text and selection before an undoable edit, and
 * Undo swaps those copies back in.
 */
#include "ctl/edit_model.h"

#include <algorithm>

namespace w32::ctl {

namespace {
bool IsContinuation(unsigned char c) {
    // UTF-8 continuation bytes have the top two bits 10.
    return (c & 0xC0) == 0x80;
}
}  // namespace

size_t EditModel::SnapToChar(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    while (pos > 0 && IsContinuation((unsigned char)text_[pos])) --pos;
    return pos;
}

size_t EditModel::NextChar(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    // Steps at least one byte and then skips the rest of the character: for a two-byte character
    // at 0, pos 1 is a continuation byte, so the result is 2.
    ++pos;
    while (pos < text_.size() && IsContinuation((unsigned char)text_[pos])) ++pos;
    return pos;
}

size_t EditModel::PrevChar(size_t pos) const {
    if (pos == 0) return 0;
    pos = std::min(pos, text_.size());
    --pos;
    while (pos > 0 && IsContinuation((unsigned char)text_[pos])) --pos;
    return pos;
}

int EditModel::ClassAt(size_t pos) const {
    unsigned char c = (unsigned char)text_[pos];
    // Any byte of 0x80 or above counts as a word character, so non-ASCII letters join words. The
    // caller must pass pos below the text size.
    if (c == ' ' || c == '\t') return 0;
    if (c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return 2;
    return 1;
}

size_t EditModel::NextWord(size_t pos) const {
    pos = SnapToChar(pos);
    if (pos >= text_.size()) return text_.size();
    int cls = ClassAt(pos);
    // Skips the run of the starting class, then any spaces after it: in "ab, cd" from 0 the run
    // "ab" ends at 2, and ',' is not a space, so the result is 2.
    if (cls != 0)
        while (pos < text_.size() && ClassAt(pos) == cls) pos = NextChar(pos);
    while (pos < text_.size() && ClassAt(pos) == 0) pos = NextChar(pos);
    return pos;
}

size_t EditModel::PrevWord(size_t pos) const {
    pos = SnapToChar(pos);
    while (pos > 0 && ClassAt(PrevChar(pos)) == 0) pos = PrevChar(pos);
    if (pos == 0) return 0;
    int cls = ClassAt(PrevChar(pos));
    while (pos > 0 && ClassAt(PrevChar(pos)) == cls) pos = PrevChar(pos);
    return pos;
}

void EditModel::SelectWordAt(size_t pos) {
    typing_ = false;
    if (text_.empty()) {
        anchor_ = caret_ = 0;
        return;
    }
    pos = SnapToChar(pos);
    // A position at the end selects the run that holds the last character.
    if (pos >= text_.size()) pos = PrevChar(text_.size());
    int cls = ClassAt(pos);
    size_t start = pos, end = NextChar(pos);
    while (start > 0 && ClassAt(PrevChar(start)) == cls) start = PrevChar(start);
    while (end < text_.size() && ClassAt(end) == cls) end = NextChar(end);
    anchor_ = start;
    caret_ = end;
}

void EditModel::SetText(std::string_view text) {
    text_.assign(text);
    anchor_ = caret_ = 0;
    // New text clears the undo copy and the modified flag, so WM_SETTEXT content can't be undone.
    canUndo_ = false;
    typing_ = false;
    modified_ = false;
}

void EditModel::SetSel(long start, long end) {
    typing_ = false;
    if (start == -1) {
        anchor_ = caret_;
        return;
    }
    size_t n = text_.size();
    // Any negative value, other than a start of -1, means the end of the text.
    size_t s = start < 0 ? n : std::min((size_t)start, n);
    size_t e = end < 0 ? n : std::min((size_t)end, n);
    anchor_ = SnapToChar(s);
    caret_ = SnapToChar(e);
}

void EditModel::MoveTo(size_t pos, bool extend) {
    typing_ = false;
    caret_ = SnapToChar(pos);
    if (!extend) anchor_ = caret_;
}

void EditModel::Snapshot() {
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    canUndo_ = true;
}

bool EditModel::ReplaceSel(std::string_view s, bool undoable, bool typing, bool* cut) {
    if (cut) *cut = false;
    size_t nl = s.find_first_of("\r\n");
    if (nl != std::string_view::npos) s = s.substr(0, nl);
    size_t start = SelStart(), end = SelEnd();
    // Room is measured as if the selection were already removed: with limit 10, 8 bytes of text
    // and 3 selected, kept is 5 and room is 5.
    size_t kept = text_.size() - (end - start);
    size_t room = kept < limit_ ? limit_ - kept : 0;
    if (s.size() > room) {
        if (cut) *cut = true;
        // If s[room] is a continuation byte, the character straddles the limit, so the cut moves
        // back to that character's start.
        size_t n = room;
        while (n > 0 && n < s.size() && IsContinuation((unsigned char)s[n])) --n;
        s = s.substr(0, n);
    }
    // Nothing to insert into an empty selection changes nothing, and no undo snapshot is taken.
    if (s.empty() && start == end) return false;
    // Inside a typing run, only the first character snapshots, so one Undo removes the whole run.
    if (undoable && !(typing && typing_)) Snapshot();
    typing_ = typing;
    text_.replace(start, end - start, s);
    anchor_ = caret_ = start + s.size();
    modified_ = true;
    return true;
}

bool EditModel::DeleteBack() {
    if (!HasSelection()) {
        if (caret_ == 0) return false;
        anchor_ = PrevChar(caret_);
    }
    typing_ = false;
    // Typing is false, so each deletion is its own undo step.
    return ReplaceSel({}, true, false);
}

bool EditModel::DeleteForward() {
    if (!HasSelection()) {
        if (caret_ >= text_.size()) return false;
        anchor_ = NextChar(caret_);
    }
    typing_ = false;
    return ReplaceSel({}, true, false);
}

bool EditModel::Undo() {
    if (!canUndo_) return false;
    // Swapping rather than copying keeps the replaced state, so a second Undo restores it.
    std::swap(text_, undoText_);
    std::swap(anchor_, undoAnchor_);
    std::swap(caret_, undoCaret_);
    typing_ = false;
    modified_ = true;
    return true;
}

}  // namespace w32::ctl
