// The text, selection and undo state of a single-line edit control, without any window, so the
// editing rules can be tested on their own.
//
// Positions are byte offsets into the UTF-8 text (the "characters" of the narrow API) and always
// lie on character boundaries: every operation snaps what it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace w32::ctl {

class EditModel {
public:
    static constexpr size_t kDefaultLimit = 30000;

    const std::string& Text() const { return text_; }
    size_t Anchor() const { return anchor_; }
    size_t Caret() const { return caret_; }
    size_t SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    std::string Selected() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

    size_t Limit() const { return limit_; }
    void SetLimit(size_t limit) { limit_ = limit; }
    bool CanUndo() const { return canUndo_; }
    void EmptyUndo() {
        canUndo_ = false;
        typing_ = false;
    }
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

    // Replaces the whole text (WM_SETTEXT): no limit, no undo, caret at the start.
    void SetText(std::string_view text);
    // EM_SETSEL: start -1 removes the selection and keeps the caret; end -1 (or past the end)
    // means the end of the text. The caret goes to `end`.
    void SetSel(long start, long end);
    // Caret movement; `extend` keeps the anchor (Shift).
    void MoveTo(size_t pos, bool extend);
    size_t SnapToChar(size_t pos) const;
    size_t NextChar(size_t pos) const;
    size_t PrevChar(size_t pos) const;
    size_t NextWord(size_t pos) const;  // start of the next word (Ctrl+Right)
    size_t PrevWord(size_t pos) const;  // start of this or the previous word (Ctrl+Left)
    void SelectWordAt(size_t pos);      // double-click

    // Replaces the selection with `s`, cut at its first line break and then to what fits in the
    // limit (whole characters). Returns false when nothing changed. `cut` tells whether
    // something had to be dropped to fit. `typing` merges consecutive typed characters into one
    // undo step.
    bool ReplaceSel(std::string_view s, bool undoable, bool typing, bool* cut = nullptr);
    // Backspace and Delete: the selection, or one character before / after the caret.
    bool DeleteBack();
    bool DeleteForward();
    // Swaps the text with the undo copy, so a second undo redoes.
    bool Undo();
    // Ends a typing run, so the next typed character starts a new undo step.
    void BreakTyping() { typing_ = false; }

private:
    void Snapshot();
    int ClassAt(size_t pos) const;  // 0 space, 1 punctuation, 2 word character

    std::string text_;
    size_t anchor_ = 0, caret_ = 0;
    size_t limit_ = kDefaultLimit;
    std::string undoText_;
    size_t undoAnchor_ = 0, undoCaret_ = 0;
    bool canUndo_ = false;
    bool typing_ = false;
    bool modified_ = false;
};

}  // namespace w32::ctl
