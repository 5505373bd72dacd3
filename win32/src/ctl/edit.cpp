// The "Edit" class, single line.
//
// The text, the selection and the undo copy live in an EditModel; this file adds the window:
// layout (a horizontal scroll offset that keeps the caret in view), painting, a caret drawn by the
// control itself and blinking on a timer, mouse and keyboard editing, the clipboard, the context
// menu and the parent notifications. A change made by the user or by EM_REPLACESEL/WM_SETTEXT
// is announced as EN_UPDATE (before the repaint), EN_HSCROLL when the view scrolled, then
// EN_CHANGE (after the repaint).
#include "base/ascii.h"
#include "ctl/ctl_common.h"
#include "ctl/edit_model.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace w32::ctl {
namespace {

// The message number is spelled out here and handled near the end of EditMessage; wParam 0
// restores '*'.
constexpr UINT kSetPasswordChar = 0x00CC;  // EM_SETPASSWORDCHAR
constexpr UINT_PTR kBlinkTimer = 1;
// Each tick toggles caretOn, so the caret is shown for one period and hidden for the next.
constexpr UINT kBlinkMs = 530;
// Pixels kept free of text at both sides of the client area; AvailWidth subtracts it twice and the
// paint clip rectangle excludes it.
constexpr int kMargin = 2;
// Context menu commands.
constexpr UINT kCmdUndo = WM_UNDO, kCmdCut = WM_CUT, kCmdCopy = WM_COPY, kCmdPaste = WM_PASTE,
               kCmdClear = WM_CLEAR, kCmdSelectAll = EM_SETSEL;

// Per-window state created by RunWithState at WM_NCCREATE and deleted after WM_NCDESTROY. bounds
// and xs are meaningful only while layoutValid is true; text, font, size and password-character
// changes clear that flag.
struct EditState {
    EditModel m;
    HFONT font = nullptr;
    // Drives caret drawing and, without ES_NOHIDESEL, whether the selection is shown.
    bool focus = false;
    bool caretOn = false;
    // True from a left-button press until button up, loss of focus or loss of capture;
    // WM_MOUSEMOVE extends the selection only while it is set.
    bool mouseSel = false;
    // Stays 0 without ES_AUTOHSCROLL.
    int scrollX = 0;  // pixels of text hidden at the left
    // Drawn once per character, not once per byte, when ES_PASSWORD is set.
    char passwordChar = '*';
    std::string pendingUtf8;  // a character arriving byte by byte through WM_CHAR
    // Layout cache: x of every character boundary of the displayed text.
    bool layoutValid = false;
    std::vector<size_t> bounds;  // byte offsets of the boundaries in the real text
    std::vector<int> xs;         // their x positions, 0 at the text start
    // Fallback height until Layout reads tmHeight from the selected font.
    int lineHeight = 12;
};

// Read from the window on each call; the state keeps no copy of the style.
DWORD EditStyle(HWND hwnd) {
    return Style(hwnd);
}

bool IsPassword(HWND hwnd) {
    return (EditStyle(hwnd) & ES_PASSWORD) != 0;
}

bool IsReadOnly(HWND hwnd) {
    return (EditStyle(hwnd) & ES_READONLY) != 0;
}

// Rebuilds bounds and xs from the current text. bounds holds every UTF-8 character start plus the
// end offset, and xs holds the pixel x of each one. E.g. "aé" gives bounds {0,1,3} and xs {0,
// width of a, width of aé}.
void Layout(HWND hwnd, EditState* st) {
    if (st->layoutValid) return;
    const std::string& text = st->m.Text();
    st->bounds.clear();
    for (size_t p = 0; p < text.size(); p = NextChar(text, p)) st->bounds.push_back(p);
    st->bounds.push_back(text.size());
    size_t nChars = st->bounds.size() - 1;
    // In password mode the measured string holds one password character per character, so its
    // indices are boundary indices rather than byte offsets.
    std::string shown = IsPassword(hwnd) ? std::string(nChars, st->passwordChar) : text;
    st->xs.assign(st->bounds.size(), 0);
    // A memory DC lets the layout run outside WM_PAINT. If the DC cannot be made, xs stays all
    // zeros but layoutValid is still set.
    HDC hdc = CreateCompatibleDC(nullptr);
    if (hdc) {
        HGDIOBJ old = SelectObject(hdc, FontOrDefault(st->font));
        TEXTMETRICA tm = {};
        if (GetTextMetricsA(hdc, &tm) && tm.tmHeight > 0) st->lineHeight = tm.tmHeight;
        if (nChars > 0) {
            std::vector<int> dx(nChars, 0);
            SIZE sz = {};
            // The partial extents returned by the call are taken as the x of each following
            // boundary; if the call fails, each prefix is measured on its own below.
            if (GetTextExtentExPointA(hdc, shown.c_str(), (int)shown.size(), INT_MAX, nullptr, dx.data(),
                                      &sz)) {
                for (size_t i = 0; i < nChars; ++i) st->xs[i + 1] = dx[i];
            } else {
                // One measurement per prefix.
                size_t byte = 0;
                for (size_t i = 0; i < nChars; ++i) {
                    // The prefix length is counted in bytes of `shown`: one byte per character in
                    // password mode, otherwise the byte offset of the next boundary in the real
                    // text.
                    byte = IsPassword(hwnd) ? i + 1 : st->bounds[i + 1];
                    GetTextExtentPoint32A(hdc, shown.c_str(), (int)byte, &sz);
                    st->xs[i + 1] = sz.cx;
                }
            }
        }
        SelectObject(hdc, old);
        DeleteDC(hdc);
    }
    st->layoutValid = true;
}

// The whole text width in pixels, which is the x of the end boundary.
int TextWidth(HWND hwnd, EditState* st) {
    Layout(hwnd, st);
    return st->xs.back();
}

int AvailWidth(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Client width minus both margins, never negative.
    return std::max<int>(0, rc.right - 2 * kMargin);
}

// x (client) where the text starts.
int TextOrigin(HWND hwnd, EditState* st) {
    int avail = AvailWidth(hwnd);
    int w = TextWidth(hwnd, st);
    DWORD align = EditStyle(hwnd) & (ES_CENTER | ES_RIGHT);
    int offset = 0;
    // Alignment applies only while the text fits; wider text starts at the left margin and
    // scrolling takes over. E.g. avail 100 and w 40 with ES_RIGHT give offset 60 and origin 62 -
    // scrollX.
    if (w < avail) {
        if (align == ES_CENTER)
            offset = (avail - w) / 2;
        else if (align == ES_RIGHT)
            offset = avail - w;
    }
    return kMargin + offset - st->scrollX;
}

// Index in bounds of the first boundary at or after byte pos. A pos inside a character rounds up
// to that character's end, and a pos past the end maps to the last boundary.
size_t BoundaryIndex(EditState* st, size_t pos) {
    auto it = std::lower_bound(st->bounds.begin(), st->bounds.end(), pos);
    if (it == st->bounds.end()) return st->bounds.size() - 1;
    return (size_t)(it - st->bounds.begin());
}

int XOfPos(HWND hwnd, EditState* st, size_t pos) {
    Layout(hwnd, st);
    return TextOrigin(hwnd, st) + st->xs[BoundaryIndex(st, pos)];
}

// The boundary nearest to client x.
size_t PosFromX(HWND hwnd, EditState* st, int x) {
    Layout(hwnd, st);
    int rel = x - TextOrigin(hwnd, st);
    // Midpoint test: x left of the middle of character i snaps to its start, otherwise the loop
    // moves on. E.g. a character spanning 10..20 splits at (10+20+1)/2 = 15, so rel 14 gives its
    // start and rel 15 its end.
    for (size_t i = 0; i + 1 < st->xs.size(); ++i) {
        if (rel < (st->xs[i] + st->xs[i + 1] + 1) / 2) return st->bounds[i];
    }
    return st->bounds.back();
}

// The character under client x (for a double-click).
size_t CharAtX(HWND hwnd, EditState* st, int x) {
    Layout(hwnd, st);
    int rel = x - TextOrigin(hwnd, st);
    // Returns the character whose right edge lies past rel. Past the end it picks the last
    // character, and 0 for empty text.
    for (size_t i = 0; i + 1 < st->xs.size(); ++i)
        if (rel < st->xs[i + 1]) return st->bounds[i];
    return st->bounds.size() > 1 ? st->bounds[st->bounds.size() - 2] : 0;
}

int TextTop(HWND hwnd, EditState* st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Centres the single line vertically; a client area shorter than the line puts the text at the
    // top.
    return std::max<int>(0, (rc.bottom - st->lineHeight) / 2);
}

// Scrolls so the caret is visible; returns true when the view moved.
bool ScrollToCaret(HWND hwnd, EditState* st) {
    int old = st->scrollX;
    // Without ES_AUTOHSCROLL the view never scrolls.
    if (!(EditStyle(hwnd) & ES_AUTOHSCROLL)) {
        st->scrollX = 0;
    } else {
        Layout(hwnd, st);
        int avail = AvailWidth(hwnd);
        int w = st->xs.back();
        int cx = st->xs[BoundaryIndex(st, st->m.Caret())];
        // A caret left of the view is brought to a quarter of the width from the left edge: cx 250
        // with avail 200 gives scrollX 200. A caret at or past the right edge scrolls just enough
        // to sit in the last column: cx 300 with avail 200 gives scrollX 101.
        if (cx - st->scrollX < 0)
            st->scrollX = std::max(0, cx - avail / 4);
        else if (cx - st->scrollX >= avail)
            st->scrollX = cx - avail + 1;
        // Never leave blank room at the right while text is hidden at the left.
        if (st->scrollX > 0 && w - st->scrollX < avail - 1) st->scrollX = std::max(0, w - avail + 1);
        // Text that fits never scrolls, which also lets the alignment in TextOrigin take effect.
        if (w < avail) st->scrollX = 0;
    }
    return st->scrollX != old;
}

// Showing the caret at once and restarting the timer, which SetTimer does for an existing id,
// keeps the caret visible while the user edits or moves.
void ResetBlink(HWND hwnd, EditState* st) {
    if (!st->focus) return;
    st->caretOn = true;
    SetTimer(hwnd, kBlinkTimer, kBlinkMs, nullptr);
}

// Selection or caret moved (no text change).
void Moved(HWND hwnd, EditState* st) {
    // EN_HSCROLL goes out before the repaint. The parent may destroy the window in response, so
    // `st` is used afterwards only if the window still exists.
    if (ScrollToCaret(hwnd, st)) {
        NotifyParent(hwnd, EN_HSCROLL);
        if (!IsWindow(hwnd)) return;
    }
    ResetBlink(hwnd, st);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void OfferPrimary(HWND hwnd, EditState* st) {
    if (!IsWindow(hwnd)) return;  // destroyed by the parent from a notification: `st` is gone
    // Password text is never offered. Without a selection the primary selection is left as it was.
    if (st->m.HasSelection() && !IsPassword(hwnd)) W32SetPrimarySelection(st->m.Selected().c_str());
}

// The text changed: keep the window manager's copy of the text in step, then notify.
void Changed(HWND hwnd, EditState* st) {
    // The layout must be invalidated before ScrollToCaret, which measures the new text.
    st->layoutValid = false;
    // Updates DefWindowProc's own copy of the text directly, so this control's WM_SETTEXT handler
    // is not entered again.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, (LPARAM)st->m.Text().c_str());
    bool scrolled = ScrollToCaret(hwnd, st);
    // The parent may destroy the control from any notification.
    NotifyParent(hwnd, EN_UPDATE);
    if (scrolled && IsWindow(hwnd)) NotifyParent(hwnd, EN_HSCROLL);
    if (!IsWindow(hwnd)) return;
    ResetBlink(hwnd, st);
    InvalidateRect(hwnd, nullptr, FALSE);
    // Paints at once, so EN_CHANGE follows a screen that already shows the new text.
    UpdateWindow(hwnd);
    NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection as the user does: the limit, and without ES_AUTOHSCROLL the width, may
// refuse part or all of it (EN_MAXTEXT).
bool UserReplace(HWND hwnd, EditState* st, const std::string& s, bool typing) {
    // Copies the whole EditModel, so rolling back restores everything ReplaceSel changed.
    EditModel before = st->m;
    bool cut = false;
    bool changed = st->m.ReplaceSel(s, true, typing, &cut);
    // Without ES_AUTOHSCROLL the text may not grow wider than the visible area. The new text is
    // measured, and if it is too wide the whole insertion is rolled back and reported as
    // EN_MAXTEXT.
    if (changed && !(EditStyle(hwnd) & ES_AUTOHSCROLL)) {
        st->layoutValid = false;
        if (TextWidth(hwnd, st) > AvailWidth(hwnd)) {
            st->m = before;
            st->layoutValid = false;
            changed = false;
            cut = true;
        }
    }
    if (cut) NotifyParent(hwnd, EN_MAXTEXT);
    if (changed)
        Changed(hwnd, st);
    else if (!s.empty())
        MessageBeep(0);
    return changed;
}

bool CopyToClipboard(HWND hwnd, const std::string& s) {
    if (!OpenClipboard(hwnd)) return false;
    EmptyClipboard();
    // Moveable memory holding the text plus its NUL. Once SetClipboardData succeeds the clipboard
    // owns the memory, so it is freed here only when that call fails.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
    bool ok = false;
    if (mem) {
        if (char* p = (char*)GlobalLock(mem)) {
            std::copy(s.begin(), s.end(), p);
            p[s.size()] = '\0';
            GlobalUnlock(mem);
            ok = SetClipboardData(CF_TEXT, mem) != nullptr;
        }
        if (!ok) GlobalFree(mem);
    }
    CloseClipboard();
    return ok;
}

// The clipboard's text, or false when it holds none.
bool ReadClipboard(HWND hwnd, std::string& out) {
    if (!IsClipboardFormatAvailable(CF_TEXT)) return false;
    if (!OpenClipboard(hwnd)) return false;
    bool ok = false;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        // The scan for the NUL is bounded by GlobalSize, so text without a terminator is not read
        // past its block.
        size_t size = GlobalSize(h);
        if (const char* p = (const char*)GlobalLock(h)) {
            size_t n = 0;
            while (n < size && p[n]) ++n;
            out.assign(p, n);
            GlobalUnlock(h);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}

void DoCopy(HWND hwnd, EditState* st) {
    // Password text never reaches the clipboard.
    if (st->m.HasSelection() && !IsPassword(hwnd)) CopyToClipboard(hwnd, st->m.Selected());
}

void DoClear(HWND hwnd, EditState* st) {
    if (IsReadOnly(hwnd) || !st->m.HasSelection()) return;
    // Every non-typing edit in this file calls BreakTyping before it replaces text.
    st->m.BreakTyping();
    if (st->m.ReplaceSel({}, true, false)) Changed(hwnd, st);
}

void DoPaste(HWND hwnd, EditState* st) {
    if (IsReadOnly(hwnd)) return;
    std::string s;
    if (!ReadClipboard(hwnd, s)) return;
    st->m.BreakTyping();
    UserReplace(hwnd, st, s, false);
}

bool DoUndo(HWND hwnd, EditState* st) {
    if (IsReadOnly(hwnd) || !st->m.Undo()) return false;
    Changed(hwnd, st);
    return true;
}

void SelectAll(HWND hwnd, EditState* st) {
    // An end of -1 selects up to the end of the text.
    st->m.SetSel(0, -1);
    Moved(hwnd, st);
    OfferPrimary(hwnd, st);
}

void ContextMenu(HWND hwnd, EditState* st, int x, int y) {
    // Focus is taken first, so the selection is drawn while the menu is open.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;  // destroyed by the parent on the focus notification
    // x and y both -1 means the menu was asked for from the keyboard, so it opens just below the
    // caret.
    if (x == -1 && y == -1) {
        POINT pt = {XOfPos(hwnd, st, st->m.Caret()), TextTop(hwnd, st) + st->lineHeight};
        ClientToScreen(hwnd, &pt);
        x = pt.x;
        y = pt.y;
    }
    bool ro = IsReadOnly(hwnd), pw = IsPassword(hwnd), sel = st->m.HasSelection();
    // Select All is greyed out when everything is already selected or the text is empty.
    bool all = st->m.SelStart() == 0 && st->m.SelEnd() == st->m.Text().size();
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    auto flag = [](bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); };
    AppendMenuA(menu, flag(st->m.CanUndo() && !ro), kCmdUndo, "撤消(&U)");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, flag(sel && !ro && !pw), kCmdCut, "剪切(&T)");
    AppendMenuA(menu, flag(sel && !pw), kCmdCopy, "复制(&C)");
    AppendMenuA(menu, flag(!ro && IsClipboardFormatAvailable(CF_TEXT)), kCmdPaste, "粘贴(&P)");
    AppendMenuA(menu, flag(sel && !ro), kCmdClear, "删除(&D)");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, flag(!st->m.Text().empty() && !all), kCmdSelectAll, "全选(&A)");
    // TPM_RETURNCMD returns the chosen id, 0 when the menu is dismissed, instead of posting
    // WM_COMMAND. Each id equals a message number, and the switch below sends that message to this
    // window, so menu commands go through the same handlers as keys and program requests.
    UINT cmd = (UINT)TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, hwnd,
        nullptr);
    DestroyMenu(menu);
    // The window may have been destroyed while the menu's modal loop ran.
    if (!IsWindow(hwnd)) return;
    switch (cmd) {
        case kCmdUndo:
            SendMessageA(hwnd, WM_UNDO, 0, 0);
            break;
        case kCmdCut:
            SendMessageA(hwnd, WM_CUT, 0, 0);
            break;
        case kCmdCopy:
            SendMessageA(hwnd, WM_COPY, 0, 0);
            break;
        case kCmdPaste:
            SendMessageA(hwnd, WM_PASTE, 0, 0);
            break;
        case kCmdClear:
            SendMessageA(hwnd, WM_CLEAR, 0, 0);
            break;
        // kCmdSelectAll is EM_SETSEL; wParam 0 with lParam -1 selects all the text.
        case kCmdSelectAll:
            SendMessageA(hwnd, EM_SETSEL, 0, -1);
            break;
        default:
            break;
    }
}

void KeyDown(HWND hwnd, EditState* st, UINT vk) {
    // A negative GetKeyState result means the key was down when this message was generated.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    EditModel& m = st->m;
    switch (vk) {
        case VK_LEFT:
        // In a single line, Up and Down act as Left and Right.
        case VK_UP:
            // With a selection and no modifier the arrow collapses the selection to its near end;
            // e.g. selection 2..5 with the caret at 5 and Left puts the caret at 2.
            if (m.HasSelection() && !shift && !ctrl)
                m.MoveTo(m.SelStart(), false);
            else
                m.MoveTo(ctrl ? m.PrevWord(m.Caret()) : m.PrevChar(m.Caret()), shift);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (m.HasSelection() && !shift && !ctrl)
                m.MoveTo(m.SelEnd(), false);
            else
                m.MoveTo(ctrl ? m.NextWord(m.Caret()) : m.NextChar(m.Caret()), shift);
            break;
        case VK_HOME:
            m.MoveTo(0, shift);
            break;
        case VK_END:
            m.MoveTo(m.Text().size(), shift);
            break;
        // Shift+Delete is Cut. The editing keys return early because Changed already scrolls and
        // repaints, so they skip the Moved call at the end.
        case VK_DELETE:
            if (shift) {
                SendMessageA(hwnd, WM_CUT, 0, 0);
            } else if (!IsReadOnly(hwnd)) {
                if (m.DeleteForward()) Changed(hwnd, st);
            }
            return;
        case VK_BACK:
            if (!IsReadOnly(hwnd) && m.DeleteBack()) Changed(hwnd, st);
            return;
        case VK_INSERT:
            // Ctrl+Insert copies and Shift+Insert pastes, as the Ctrl+C and Ctrl+V shortcuts do.
            if (ctrl)
                SendMessageA(hwnd, WM_COPY, 0, 0);
            else if (shift)
                SendMessageA(hwnd, WM_PASTE, 0, 0);
            return;
        case VK_APPS:
            ContextMenu(hwnd, st, -1, -1);
            return;
        case VK_F10:
            if (shift) ContextMenu(hwnd, st, -1, -1);
            return;
        default:
            // Other keys matter only with Ctrl alone; the letters arrive as uppercase virtual-key
            // codes.
            if (ctrl && !shift) {
                switch (vk) {
                    case 'A':
                        SelectAll(hwnd, st);
                        return;
                    case 'C':
                        SendMessageA(hwnd, WM_COPY, 0, 0);
                        return;
                    case 'X':
                        SendMessageA(hwnd, WM_CUT, 0, 0);
                        return;
                    case 'V':
                        SendMessageA(hwnd, WM_PASTE, 0, 0);
                        return;
                    case 'Z':
                        SendMessageA(hwnd, WM_UNDO, 0, 0);
                        return;
                    default:
                        break;
                }
            }
            // Unhandled keys return without calling Moved, so they neither repaint nor reset the
            // blink.
            return;
    }
    Moved(hwnd, st);
    // A selection extended with Shift is offered as the primary selection.
    if (shift) OfferPrimary(hwnd, st);
}

// Encodes one code point as UTF-8, e.g. 0xE9 becomes C3 A9; values from 0x110000 up append
// nothing.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// Sequence length from the lead byte; bytes below 0xC0 count as one byte.
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// WM_CHAR carries either a whole code point or, byte by byte, a UTF-8 sequence; a lead byte
// followed by something other than its continuation bytes was a code point of its own.
void Char(HWND hwnd, EditState* st, WPARAM wp) {
    unsigned c = (unsigned)wp;
    std::string out;
    bool consumed = false;
    // While a lead byte waits, a continuation byte (0x80..0xBF) joins it until the sequence is
    // complete. Anything else means the waiting byte was a code point of its own, which is
    // encoded, and the new value is then handled normally.
    if (!st->pendingUtf8.empty()) {
        if (c >= 0x80 && c <= 0xBF) {
            st->pendingUtf8 += (char)c;
            // Still incomplete: the rest arrives in later WM_CHAR messages.
            if (st->pendingUtf8.size() < Utf8Length((unsigned char)st->pendingUtf8[0])) return;
            out.swap(st->pendingUtf8);
            consumed = true;
        } else {
            AppendUtf8(out, (unsigned char)st->pendingUtf8[0]);
            st->pendingUtf8.clear();
        }
    }
    if (!consumed) {
        if (c < 0x20 || c == 0x7F) {
            // Control characters: the editing keys are handled from WM_KEYDOWN.
        } else if (c >= 0xC2 && c <= 0xF4) {
            st->pendingUtf8 = (char)c;
        } else {
            AppendUtf8(out, c);
        }
    }
    // Control characters and held-back lead bytes insert nothing.
    if (out.empty()) return;
    if (IsReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    DWORD style = EditStyle(hwnd);
    // ES_NUMBER refuses the whole insertion if any byte is not an ASCII digit, so every multi-byte
    // character is refused.
    if (style & ES_NUMBER) {
        for (char ch : out)
            if (ch < '0' || ch > '9') {
                MessageBeep(0);
                return;
            }
    }
    // Case conversion works byte by byte through the Ascii helpers.
    if (style & (ES_UPPERCASE | ES_LOWERCASE))
        for (char& ch : out) {
            if (style & ES_UPPERCASE) ch = w32::AsciiUpper(ch);
            if (style & ES_LOWERCASE) ch = w32::AsciiLower(ch);
        }
    // Typed text goes through the same limit and width checks as a paste.
    UserReplace(hwnd, st, out, true);
}

void Paint(HWND hwnd, EditState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool enabled = IsWindowEnabled(hwnd);
    bool ro = IsReadOnly(hwnd);
    // Read-only and disabled edits ask the parent with WM_CTLCOLORSTATIC and fall back to the
    // button face colour; editable ones use WM_CTLCOLOREDIT and the window colour.
    HBRUSH br = (ro || !enabled) ? CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE)
                                 : CtlColor(hwnd, hdc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    FillRect(hdc, &rc, br);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
    Layout(hwnd, st);
    // Set after CtlColor, so a disabled edit is grey whatever the parent chose.
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    // Transparent mode keeps the brush-filled background visible behind the glyphs.
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    int x0 = TextOrigin(hwnd, st);
    int y = TextTop(hwnd, st);
    // Text, selection and caret are all clipped to the band between the margins.
    RECT clip = {kMargin, 0, rc.right - kMargin, rc.bottom};
    const std::string& text = st->m.Text();
    size_t nChars = st->bounds.size() - 1;
    std::string shown = IsPassword(hwnd) ? std::string(nChars, st->passwordChar) : text;
    // Maps a byte offset in the real text to an offset in `shown`. In password mode each character
    // is one byte of `shown`, so the boundary index is that offset.
    auto shownOffset = [&](size_t pos) { return IsPassword(hwnd) ? BoundaryIndex(st, pos) : pos; };
    ExtTextOutA(hdc, x0, y, ETO_CLIPPED, &clip, shown.c_str(), (UINT)shown.size(), nullptr);
    // The selection shows only while the control has focus, unless ES_NOHIDESEL keeps it visible.
    bool showSel = st->m.HasSelection() && (st->focus || (EditStyle(hwnd) & ES_NOHIDESEL));
    // The selected range is painted over the normal text: filled with the highlight colour, then
    // its characters drawn again in the highlight text colour, clipped to that rectangle.
    if (showSel) {
        size_t s = st->m.SelStart(), e = st->m.SelEnd();
        RECT sel = {XOfPos(hwnd, st, s), y, XOfPos(hwnd, st, e), y + st->lineHeight};
        IntersectRect(&sel, &sel, &clip);
        FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
        COLORREF oldColor = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        size_t a = shownOffset(s), b = shownOffset(e);
        ExtTextOutA(hdc, XOfPos(hwnd, st, s), y, ETO_CLIPPED, &sel, shown.c_str() + a, (UINT)(b - a),
                    nullptr);
        SetTextColor(hdc, oldColor);
    }
    // The caret is a 1-pixel column inverted with DSTINVERT, so it shows against any background.
    // It is drawn only during the on half of the blink.
    if (st->focus && st->caretOn) {
        int cx = XOfPos(hwnd, st, st->m.Caret());
        RECT caret = {cx, y, cx + 1, y + st->lineHeight};
        if (cx >= 0 && cx < rc.right) PatBlt(hdc, caret.left, caret.top, 1, st->lineHeight, DSTINVERT);
    }
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

LRESULT EditMessage(HWND hwnd, EditState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE: {
            // The window name given to CreateWindow is the initial text; a null name gives empty
            // text.
            auto* cs = (CREATESTRUCTA*)lp;
            st->m.SetText(cs->lpszName ? cs->lpszName : "");
            st->layoutValid = false;
            return 0;
        }
        case WM_NCCALCSIZE:
            return NcCalcBorder(hwnd, wp, lp, 0);
        case WM_NCPAINT:
            NcPaintBorder(hwnd);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog manager for characters and arrow keys, so Tab and Enter stay with
            // the dialog. DLGC_HASSETSEL lets the dialog select all the text when focus arrives by
            // Tab.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            // Paint fills the whole client area itself with the CtlColor brush, so erasing here is
            // skipped.
            return 1;
        case WM_PAINT:
            return PaintWith(hwnd, st, Paint);
        case WM_SIZE:
            // A width change alters AvailWidth and the alignment, so the view is clamped again.
            st->layoutValid = false;
            ScrollToCaret(hwnd, st);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETFONT:
            // The font handle is not owned; it is only selected while the text is measured or
            // painted.
            st->font = (HFONT)wp;
            st->layoutValid = false;
            Layout(hwnd, st);
            ScrollToCaret(hwnd, st);
            if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return (LRESULT)st->font;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETTEXT:
            // Resets the view to the start, then sends the same EN_UPDATE and EN_CHANGE sequence
            // as a user edit.
            st->m.SetText(lp ? (const char*)lp : "");
            st->scrollX = 0;
            Changed(hwnd, st);
            return TRUE;
        case WM_GETTEXT: {
            // The buffer size wp includes the NUL, so at most wp-1 bytes are copied.
            if (wp == 0 || !lp) return 0;
            const std::string& t = st->m.Text();
            size_t n = std::min(t.size(), (size_t)wp - 1);
            while (n > 0 && n < t.size() && ((unsigned char)t[n] & 0xC0) == 0x80) --n;
            std::copy(t.begin(), t.begin() + n, (char*)lp);
            ((char*)lp)[n] = '\0';
            return (LRESULT)n;
        }
        case WM_GETTEXTLENGTH:
            // Length in bytes, not in characters.
            return (LRESULT)st->m.Text().size();
        case WM_SETFOCUS:
            st->focus = true;
            ResetBlink(hwnd, st);
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            st->focus = false;
            st->caretOn = false;
            // Stopping the timer and clearing caretOn hide the caret until focus returns.
            KillTimer(hwnd, kBlinkTimer);
            // Losing focus in the middle of a drag ends the drag and releases the mouse capture.
            if (st->mouseSel) {
                st->mouseSel = false;
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_TIMER:
            if (wp == kBlinkTimer) {
                // A tick that arrives after focus is gone stops the timer.
                if (!st->focus) {
                    KillTimer(hwnd, kBlinkTimer);
                    return 0;
                }
                st->caretOn = !st->caretOn;
                InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            }
            // Timers other than the blink timer go to DefWindowProc.
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;  // destroyed by the parent on the focus notification
            bool shift = (wp & MK_SHIFT) != 0;
            // Shift+click extends the selection and a plain click places the caret. The capture
            // keeps WM_MOUSEMOVE arriving while the pointer is dragged outside the window.
            st->m.MoveTo(PosFromX(hwnd, st, GET_X_LPARAM(lp)), shift);
            st->mouseSel = true;
            SetCapture(hwnd);
            Moved(hwnd, st);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (st->mouseSel && GetCapture() == hwnd) {
                size_t old = st->m.Caret();
                st->m.MoveTo(PosFromX(hwnd, st, GET_X_LPARAM(lp)), true);
                // Repaints only when the caret actually crossed a boundary.
                if (st->m.Caret() != old) Moved(hwnd, st);
            }
            return 0;
        case WM_LBUTTONUP:
            if (st->mouseSel) {
                st->mouseSel = false;
                if (GetCapture() == hwnd) ReleaseCapture();
                // The finished drag selection is offered as the primary selection.
                OfferPrimary(hwnd, st);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Another window taking the capture ends the drag without a button-up.
            if ((HWND)lp != hwnd) st->mouseSel = false;
            return 0;
        case WM_LBUTTONDBLCLK:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;  // destroyed by the parent on the focus notification
            // CharAtX picks the character under the pointer rather than the nearest boundary, so a
            // click on the right half of a word's last character still selects that word.
            st->m.SelectWordAt(CharAtX(hwnd, st, GET_X_LPARAM(lp)));
            Moved(hwnd, st);
            OfferPrimary(hwnd, st);
            return 0;
        case WM_MBUTTONDOWN: {
            // As everywhere on X: a middle click pastes the PRIMARY selection (the text last selected
            // in any program) where it points, and leaves the clipboard alone.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd) || IsReadOnly(hwnd)) return 0;
            // The first call, with no buffer, gives the length, and a negative answer counts as
            // empty. The second call fills a buffer with room for the NUL, and the clamp trims the
            // string to what was actually written.
            std::string s(size_t(std::max(0, W32GetPrimarySelection(nullptr, 0))), '\0');
            if (s.empty()) return 0;
            s.resize(
                size_t(std::clamp(W32GetPrimarySelection(s.data(), int(s.size()) + 1), 0, int(s.size()))));
            // The text is inserted at the clicked boundary, not at the old caret.
            st->m.MoveTo(PosFromX(hwnd, st, GET_X_LPARAM(lp)), false);
            st->m.BreakTyping();
            UserReplace(hwnd, st, s, false);
            return 0;
        }
        // Right button down only takes focus; the menu opens on button up.
        case WM_RBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;  // destroyed by the parent on the focus notification
            return 0;
        case WM_RBUTTONUP: {
            // WM_CONTEXTMENU carries screen coordinates.
            POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ClientToScreen(hwnd, &pt);
            SendMessageA(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, MAKELPARAM(pt.x, pt.y));
            return 0;
        }
        case WM_CONTEXTMENU:
            ContextMenu(hwnd, st, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return 0;
        case WM_KEYDOWN:
            KeyDown(hwnd, st, (UINT)wp);
            return 0;
        case WM_CHAR:
            Char(hwnd, st, wp);
            return 0;
        case WM_COPY:
            DoCopy(hwnd, st);
            return 0;
        case WM_CUT:
            // Cut is refused for read-only and password edits; otherwise it copies and then clears
            // the selection.
            if (!IsReadOnly(hwnd) && !IsPassword(hwnd) && st->m.HasSelection()) {
                DoCopy(hwnd, st);
                DoClear(hwnd, st);
            }
            return 0;
        case WM_CLEAR:
            DoClear(hwnd, st);
            return 0;
        case WM_PASTE:
            DoPaste(hwnd, st);
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            return DoUndo(hwnd, st) ? TRUE : FALSE;
        case EM_CANUNDO:
            return st->m.CanUndo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            st->m.EmptyUndo();
            return 0;
        case EM_GETSEL: {
            DWORD s = (DWORD)st->m.SelStart(), e = (DWORD)st->m.SelEnd();
            if (wp) *(DWORD*)wp = s;
            if (lp) *(DWORD*)lp = e;
            // The return value packs both offsets into 16-bit words. When either offset exceeds
            // 0xFFFF the result is -1, and only the wParam and lParam pointers carry the values.
            return (s > 0xFFFF || e > 0xFFFF) ? -1 : MAKELRESULT(s, e);
        }
        case EM_SETSEL:
            // Casting through int keeps -1 as -1 in a 64-bit WPARAM, so EM_SETSEL(0, -1) still
            // selects everything.
            st->m.SetSel((long)(int)wp, (long)(int)lp);
            Moved(hwnd, st);
            return 0;
        case EM_REPLACESEL: {
            std::string s = lp ? (const char*)lp : "";
            bool cut = false;
            st->m.BreakTyping();
            // wParam is the can-undo flag of EM_REPLACESEL. Program replacements skip the width
            // check and the beep done in UserReplace.
            bool changed = st->m.ReplaceSel(s, wp != 0, false, &cut);
            if (cut) NotifyParent(hwnd, EN_MAXTEXT);
            if (changed) Changed(hwnd, st);
            return 0;
        }
        case EM_LIMITTEXT:
            // A limit of 0 means the largest allowed, 0x7FFFFFFE bytes.
            st->m.SetLimit(wp == 0 ? 0x7FFFFFFE : (size_t)wp);
            return 0;
        case EM_GETLIMITTEXT:
            return (LRESULT)st->m.Limit();
        case EM_SETREADONLY: {
            DWORD style = Style(hwnd);
            // Only the style bit changes; Paint reads it fresh and switches to the
            // WM_CTLCOLORSTATIC colours.
            DWORD want = wp ? (style | ES_READONLY) : (style & ~(DWORD)ES_READONLY);
            if (want != style) SetWindowLongA(hwnd, GWL_STYLE, (LONG)want);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case EM_GETMODIFY:
            return st->m.Modified() ? TRUE : FALSE;
        case EM_SETMODIFY:
            st->m.SetModified(wp != 0);
            return 0;
        case EM_SCROLLCARET:
            Moved(hwnd, st);
            return TRUE;
        case EM_GETLINECOUNT:
            // A single line: one line in total, starting at offset 0.
            return 1;
        case EM_LINELENGTH:
            return (LRESULT)st->m.Text().size();
        case EM_LINEINDEX:
            return 0;
        case EM_GETLINE: {
            if (!lp) return 0;
            // The first WORD of the caller's buffer holds its capacity in bytes. No NUL is
            // appended, and the number of bytes copied is returned.
            WORD cap = *(WORD*)lp;
            size_t n = std::min<size_t>(cap, st->m.Text().size());
            std::copy(st->m.Text().begin(), st->m.Text().begin() + n, (char*)lp);
            return (LRESULT)n;
        }
        case EM_POSFROMCHAR: {
            // Offsets past the end clamp to the end, and SnapToChar moves the offset to a
            // character boundary. The low word is x as a signed 16-bit value and the high word is
            // the line's top.
            size_t pos = std::min<size_t>(wp, st->m.Text().size());
            return MAKELRESULT((WORD)(short)XOfPos(hwnd, st, st->m.SnapToChar(pos)), (WORD)TextTop(hwnd, st));
        }
        case EM_CHARFROMPOS:
            // The character offset goes in the low word; the line index in the high word is always
            // 0.
            return MAKELRESULT((WORD)PosFromX(hwnd, st, GET_X_LPARAM(lp)), 0);
        case kSetPasswordChar:
            st->passwordChar = wp ? (char)wp : '*';
            st->layoutValid = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Every message passes through RunWithState, which creates and deletes the EditState; the
    // class cursor is the I-beam.
    return RunWithState<EditState>(hwnd, msg, wp, lp, IDC_IBEAM, EditMessage);
}

struct Registrar {
    // A static object registers "Edit" during static initialisation; CS_DBLCLKS is needed for
    // WM_LBUTTONDBLCLK to arrive.
    Registrar() { RegisterControlClass("Edit", EditProc, CS_DBLCLKS); }
} registrar;

}  // namespace
}  // namespace w32::ctl
