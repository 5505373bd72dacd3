// The single-line edit on the headless display: notifications, selection, the clipboard.
#include "ctl_fixture.h"

#include <functional>

using namespace ctltest;

namespace {

DWORD SelStart(HWND e) {
    DWORD s = 0, t = 0;
    SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
    return s;
}

DWORD SelEnd(HWND e) {
    DWORD s = 0, t = 0;
    SendMessageA(e, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
    return t;
}

void Type(const std::string& s) {
    w32::headless::Type(s);
    w32::headless::RunUntilIdle();
}

struct EditCase {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<UINT> expect;
    const char* text;
};

}  // namespace

TEST_F(ControlsTest, EditNotificationsForEachUserAction) {
    const EditCase cases[] = {
        {"click gives focus", ES_AUTOHSCROLL, [](HWND e) { Click(e, 5, 5); }, {EN_SETFOCUS}, ""},
        {"typing",
         ES_AUTOHSCROLL,
         [](HWND e) {
             SetFocus(e);
             Idle();
             ControlsTest::log().clear();
             Type("ab");
         },
         {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE},
         "ab"},
        {"backspace and delete",
         ES_AUTOHSCROLL,
         [](HWND e) {
             SetWindowTextA(e, "abc");
             SetFocus(e);
             SendMessageA(e, EM_SETSEL, 1, 1);
             Idle();
             ControlsTest::log().clear();
             Tap(VK_BACK);
             Tap(VK_DELETE);
             Tap(VK_BACK);  // nothing left before the caret: no change
         },
         {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE},
         "c"},
        {"limit",
         ES_AUTOHSCROLL,
         [](HWND e) {
             SendMessageA(e, EM_LIMITTEXT, 3, 0);
             SetFocus(e);
             Idle();
             ControlsTest::log().clear();
             Type("abcd");
         },
         {EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_MAXTEXT},
         "abc"},
        {"no autohscroll stops at the width",
         0,
         [](HWND e) {
             SetFocus(e);
             Idle();
             Type("0123456789012345678901234567890123456789");
             ControlsTest::log().clear();
             Type("x");
         },
         {EN_MAXTEXT},
         nullptr},
        {"autohscroll scrolls",
         ES_AUTOHSCROLL,
         [](HWND e) {
             SetFocus(e);
             Idle();
             Type("0123456789012345678");
             ControlsTest::log().clear();
             Type("9");
         },
         {EN_UPDATE, EN_HSCROLL, EN_CHANGE},
         "01234567890123456789"},
        {"WM_SETTEXT",
         ES_AUTOHSCROLL,
         [](HWND e) { SetWindowTextA(e, "set"); },
         {EN_UPDATE, EN_CHANGE},
         "set"},
        {"read-only refuses typing",
         ES_AUTOHSCROLL | ES_READONLY,
         [](HWND e) {
             SetFocus(e);
             Idle();
             ControlsTest::log().clear();
             Type("x");
             Tap(VK_BACK);
         },
         {},
         ""},
        {"focus leaves",
         ES_AUTOHSCROLL,
         [](HWND e) {
             SetFocus(e);
             Idle();
             ControlsTest::log().clear();
             SetFocus(GetParent(e));
             Idle();
         },
         {EN_KILLFOCUS},
         ""},
    };
    for (const EditCase& c : cases) {
        // 20 characters of the 6-pixel font fill the 124-pixel client less its margins.
        HWND e = Child("Edit", "", c.style | WS_BORDER | WS_TABSTOP, 10, 10, 126, 22, 300);
        Clear();
        c.act(e);
        EXPECT_EQ(Commands(), c.expect) << c.name;
        if (c.text) {
            EXPECT_EQ(Text(e), c.text) << c.name;
        }
        for (const Note& n : Only(WM_COMMAND)) EXPECT_EQ(n.id, 300) << c.name;
        DestroyWindow(e);
        Idle();
    }
}

TEST_F(ControlsTest, EditKeyboardSelectionCopyAndPasteRoundTrip) {
    HWND e = Child("Edit", "hello world", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 301);
    SetFocus(e);
    Tap(VK_HOME);
    for (int i = 0; i < 5; ++i) Chord({VK_SHIFT, VK_RIGHT});
    EXPECT_EQ(SelStart(e), 0u);
    EXPECT_EQ(SelEnd(e), 5u);
    Chord({VK_CONTROL, 'C'});
    EXPECT_EQ(w32::headless::ClipboardText(), "hello");
    EXPECT_EQ(w32::headless::ClipboardText(true), "hello");  // and the primary selection
    Tap(VK_END);
    Chord({VK_CONTROL, 'V'});
    EXPECT_EQ(Text(e), "hello worldhello");
    // Ctrl+Shift+Left selects the last word; Ctrl+X cuts it, Ctrl+Z brings it back.
    Chord({VK_CONTROL, VK_SHIFT, VK_LEFT});
    EXPECT_EQ(SelStart(e), 6u);
    Chord({VK_CONTROL, 'X'});
    EXPECT_EQ(Text(e), "hello ");
    EXPECT_EQ(w32::headless::ClipboardText(), "worldhello");
    Chord({VK_CONTROL, 'Z'});
    EXPECT_EQ(Text(e), "hello worldhello");
    Chord({VK_CONTROL, 'A'});
    EXPECT_EQ(SelStart(e), 0u);
    EXPECT_EQ(SelEnd(e), 16u);

    // A multi-line clipboard pastes its first line; the limit cuts what does not fit.
    w32::headless::SetClipboardText("中文\r\nsecond");
    Chord({VK_CONTROL, 'V'});
    EXPECT_EQ(Text(e), "中文");
    SendMessageA(e, EM_LIMITTEXT, 8, 0);
    Clear();
    SendMessageA(e, WM_PASTE, 0, 0);  // 6 + 6 bytes do not fit in 8: one character more would split
    EXPECT_EQ(Text(e), "中文");
    EXPECT_EQ(Commands(), (std::vector<UINT>{EN_MAXTEXT}));
    SendMessageA(e, EM_LIMITTEXT, 0, 0);
    EXPECT_GT(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);

    // Clipboard content that is not text (the display's clipboard offers no text) is ignored.
    w32::headless::SetClipboardText("");
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "中文");
}

TEST_F(ControlsTest, EditCaretMovesByWholeCharactersAndTheMouseSelects) {
    HWND e = Child("Edit", "a中b word", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 302);
    SetFocus(e);
    Tap(VK_HOME);
    Tap(VK_RIGHT);
    Tap(VK_RIGHT);
    EXPECT_EQ(SelEnd(e), 4u);  // after the three bytes of "中"
    Chord({VK_SHIFT, VK_LEFT});
    EXPECT_EQ(SelStart(e), 1u);
    EXPECT_EQ(SelEnd(e), 4u);
    // Typed text replaces the selection, whatever its script.
    Type("文😀");
    EXPECT_EQ(Text(e), "a文😀b word");
    EXPECT_EQ(SelEnd(e), 8u);

    // Drag from the start of the text to the right of "a中b" (1 + 2 + 1 cells of 6 pixels, plus
    // the 2-pixel margin).
    SetWindowTextA(e, "a中b word");
    Press(e, 2, 8);
    MoveTo(e, 2 + 24, 8);
    Release();
    EXPECT_EQ(SelStart(e), 0u);
    EXPECT_EQ(SelEnd(e), 5u);
    EXPECT_EQ(w32::headless::ClipboardText(true), "a中b");
    // A double-click selects the word under the pointer.
    DoubleClick(e, 2 + 6 * 6 + 3, 8);
    EXPECT_EQ(SelStart(e), 6u);
    EXPECT_EQ(SelEnd(e), 10u);
}

// The X convention: a middle click pastes the PRIMARY selection at the pointer, not the clipboard.
TEST_F(ControlsTest, EditMiddleClickPastesThePrimarySelectionWhereItPoints) {
    HWND e = Child("Edit", "hello world", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 305);
    HWND ro = Child("Edit", "fixed", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 10, 40, 200, 22, 306);
    w32::headless::SetClipboardText("CLIP");
    w32::headless::SetClipboardText("中", true);
    auto middleClick = [](HWND w, int x) {
        POINT p = Screen(w, x, 8);
        w32::headless::MovePointer(p.x, p.y);
        w32::headless::Button(2, true);
        w32::headless::Button(2, false);
        Idle();
    };
    middleClick(e, 2 + 5 * 6 + 1);  // just right of "hello"
    EXPECT_EQ(Text(e), "hello中 world");
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(SelStart(e), 8u);
    EXPECT_EQ(SelEnd(e), 8u);
    EXPECT_EQ(w32::headless::ClipboardText(), "CLIP");
    middleClick(ro, 4);
    EXPECT_EQ(Text(ro), "fixed");
    EXPECT_EQ(GetFocus(), ro);
}

TEST_F(ControlsTest, EditTabSelectionAndDialogCode) {
    HWND e = Child("Edit", "abc", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 303);
    EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    // What the dialog manager sends when Tab brings the focus.
    SendMessageA(e, EM_SETSEL, 0, -1);
    EXPECT_EQ(SelStart(e), 0u);
    EXPECT_EQ(SelEnd(e), 3u);
    // WS_BORDER lives in the non-client area.
    RECT wr, cr;
    GetWindowRect(e, &wr);
    GetClientRect(e, &cr);
    EXPECT_EQ(cr.right, (wr.right - wr.left) - 2);
    EXPECT_EQ(cr.bottom, (wr.bottom - wr.top) - 2);
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    SendMessageA(e, EM_REPLACESEL, TRUE, (LPARAM) "xyz");
    EXPECT_EQ(Text(e), "xyz");
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "abc");
}

TEST_F(ControlsTest, EditContextMenuCopies) {
    HWND e = Child("Edit", "copy me", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 200, 22, 304);
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, 4);
    Idle();
    w32::headless::SetClipboardText("before");
    // The menu runs its own loop: choose "复制(&C)" by its mnemonic once it is up.
    bool menuShown = false;
    w32::headless::PostIdleStep([&] {
        menuShown = FindWindowA("#32768", nullptr) != nullptr;
        if (menuShown) w32::headless::Tap('C');
    });
    POINT pt = Screen(e, 20, 8);
    w32::headless::MovePointer(pt.x, pt.y);
    w32::headless::Button(3, true);
    w32::headless::Button(3, false);
    Idle();
    ASSERT_TRUE(menuShown) << "the right click opened no popup menu";
    EXPECT_EQ(w32::headless::ClipboardText(), "copy");
    EXPECT_EQ(Text(e), "copy me");
}

TEST_F(ControlsTest, EditStylesFilterWhatIsTypedAndCopied) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* text;
    } cases[] = {
        {ES_NUMBER, "a1b2", "12"},
        {ES_UPPERCASE, "abc", "ABC"},
        {ES_LOWERCASE, "AbC", "abc"},
        {ES_PASSWORD, "secret", "secret"},
    };
    for (const Case& c : cases) {
        HWND e = Child("Edit", "", ES_AUTOHSCROLL | WS_BORDER | c.style, 10, 10, 200, 22, 305);
        SetFocus(e);
        Idle();
        Type(c.typed);
        EXPECT_EQ(Text(e), c.text) << c.typed;
        // A password is never copied out.
        w32::headless::SetClipboardText("untouched");
        Chord({VK_CONTROL, 'A'});
        Chord({VK_CONTROL, 'C'});
        EXPECT_EQ(w32::headless::ClipboardText(), (c.style & ES_PASSWORD) ? "untouched" : c.text) << c.typed;
        DestroyWindow(e);
        Idle();
    }
}
