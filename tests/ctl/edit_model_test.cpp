// Editing rules of the single-line edit, without a window.
#include "ctl/edit_model.h"

#include <gtest/gtest.h>

using w32::ctl::EditModel;

namespace {

EditModel With(const std::string& text) {
    EditModel m;
    m.SetText(text);
    return m;
}

}  // namespace

TEST(EditModel, SetSelClampsSnapsAndFollowsTheDocumentedSpecialValues) {
    // "中" is three bytes (2..4): positions inside it snap back to its start.
    struct Case {
        long start, end;
        size_t anchor, caret;
    } cases[] = {
        {0, -1, 0, 8},   // end -1: the end of the text
        {2, 5, 2, 5},    // the whole of "中"
        {6, 1, 6, 1},    // start after end: the caret goes to `end`
        {3, 100, 2, 8},  // past the end
        {4, 6, 2, 6},    // inside "中"
        {-5, 1, 8, 1},   // a negative start other than -1 means the end
    };
    for (const Case& c : cases) {
        EditModel m = With("ab中def");
        m.SetSel(c.start, c.end);
        EXPECT_EQ(m.Anchor(), c.anchor) << c.start << "," << c.end;
        EXPECT_EQ(m.Caret(), c.caret) << c.start << "," << c.end;
    }
    EditModel m = With("abc");
    m.SetSel(1, 2);
    m.SetSel(-1, 0);  // start -1: deselect, the caret stays
    EXPECT_EQ(m.Anchor(), 2u);
    EXPECT_EQ(m.Caret(), 2u);
}

TEST(EditModel, CaretStepsOverWholeUtf8Characters) {
    EditModel m = With("a中😀b");  // 1 + 3 + 4 + 1 bytes
    std::vector<size_t> forward;
    for (size_t p = 0; p < m.Text().size(); p = m.NextChar(p)) forward.push_back(p);
    EXPECT_EQ(forward, (std::vector<size_t>{0, 1, 4, 8}));
    EXPECT_EQ(m.PrevChar(9), 8u);
    EXPECT_EQ(m.PrevChar(8), 4u);
    EXPECT_EQ(m.PrevChar(4), 1u);
    m.MoveTo(9, false);
    EXPECT_TRUE(m.DeleteBack());
    EXPECT_TRUE(m.DeleteBack());  // the emoji goes as a whole
    EXPECT_EQ(m.Text(), "a中");
    m.MoveTo(0, false);
    EXPECT_TRUE(m.DeleteForward());
    EXPECT_TRUE(m.DeleteForward());
    EXPECT_EQ(m.Text(), "");
    EXPECT_FALSE(m.DeleteForward());
    EXPECT_FALSE(m.DeleteBack());
}

TEST(EditModel, WordMovesAndDoubleClickWord) {
    EditModel m = With("RGB(255, 128) #FF8000");
    struct Case {
        size_t from, next, prev;
    } cases[] = {
        {0, 3, 0},     // "RGB" -> "(" ; at start stays
        {3, 4, 0},     // "(" is punctuation, then "255"
        {4, 7, 3},     // "255" -> ","
        {7, 9, 4},     // ", " -> "128"
        {14, 15, 12},  // "#" -> "FF8000"
        {21, 21, 15},  // end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.NextWord(c.from), c.next) << c.from;
        EXPECT_EQ(m.PrevWord(c.from), c.prev) << c.from;
    }
    m.SelectWordAt(17);
    EXPECT_EQ(m.Selected(), "FF8000");
    m.SelectWordAt(5);
    EXPECT_EQ(m.Selected(), "255");
    m.SelectWordAt(100);  // past the end: the last word
    EXPECT_EQ(m.Selected(), "FF8000");
}

TEST(EditModel, ReplaceCutsAtTheLimitOnACharacterBoundaryAndAtTheFirstLineBreak) {
    struct Case {
        const char* start;
        size_t limit;
        const char* insert;
        const char* expect;
        bool cut;
    } cases[] = {
        {"abc", 5, "xyz", "abcxy", true},
        {"abc", 5, "中", "abc", true},      // 3 bytes do not fit in 2: nothing
        {"abc", 6, "中文", "abc中", true},  // one whole character
        {"abc", 100, "one\r\ntwo", "abcone", false},
        {"abc", 100, "\nx", "abc", false},  // nothing before the break
        {"abc", 3, "", "abc", false},
    };
    for (const Case& c : cases) {
        EditModel m = With(c.start);
        m.SetLimit(c.limit);
        m.SetSel(-2, -1);
        bool cut = false;
        m.ReplaceSel(c.insert, true, false, &cut);
        EXPECT_EQ(m.Text(), c.expect) << c.start << " + " << c.insert;
        EXPECT_EQ(cut, c.cut) << c.start << " + " << c.insert;
    }
    // A replacement frees the room of the selection it replaces.
    EditModel m = With("abcde");
    m.SetLimit(5);
    m.SetSel(1, 4);
    m.ReplaceSel("XYZW", true, false);
    EXPECT_EQ(m.Text(), "aXYZe");
}

TEST(EditModel, UndoRestoresAndASecondUndoRedoes) {
    EditModel m = With("hello");
    EXPECT_FALSE(m.CanUndo());
    m.MoveTo(5, false);
    for (char c : std::string(" you"))
        m.ReplaceSel(std::string(1, c), true, true);  // one typing run: one undo step
    EXPECT_EQ(m.Text(), "hello you");
    EXPECT_TRUE(m.Modified());
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.Text(), "hello");
    EXPECT_TRUE(m.Undo());
    EXPECT_EQ(m.Text(), "hello you");
    // Moving the caret ends the run: the next typing is a step of its own.
    m.MoveTo(0, false);
    m.ReplaceSel(">", true, true);
    m.Undo();
    EXPECT_EQ(m.Text(), "hello you");
    // Setting the text forgets the undo copy.
    m.SetText("new");
    EXPECT_FALSE(m.CanUndo());
    EXPECT_FALSE(m.Undo());
    EXPECT_FALSE(m.Modified());
}
