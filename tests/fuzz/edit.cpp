// The edit control under a user's hands: its styles, a text limit, clipboard text pasted in,
// typing, keys with Shift and Ctrl, selections set by messages, cut, copy, replace and undo.
//
// Checks: the text the control reports agrees with its length, the selection lies in
// the text, and a destroyed control leaves no GDI object behind.
#include <windows.h>

#include "fuzz_util.h"
#include "harness/headless.h"

#include <cstring>
#include <vector>

namespace hl = w32::headless;

namespace {

// Keys picked by a byte modulo the table's 18 entries; the letters can be tapped with Ctrl held,
// as the modifier byte decides.
const UINT kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP,   VK_DOWN, VK_HOME, VK_END, VK_DELETE, VK_BACK, VK_RETURN,
                      VK_TAB,  VK_PRIOR, VK_NEXT, 'A',     'C',     'V',    'X',       'Z',     VK_INSERT};

}  // namespace

// Runs once before any input, from libFuzzer or the replay driver, so every input starts on the
// same headless display.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UseHeadlessDisplay();
    hl::Reset(400, 300);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    // Counted before any window exists, so the final check covers both the dialog parent and the
    // edit control.
    const DWORD objects = W32GetGdiObjectCount(0);

    // The three base styles are always set; any mix of the masked bits is allowed, even
    // contradictory ones such as ES_UPPERCASE with ES_LOWERCASE or ES_CENTER with ES_RIGHT.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER |
                  (in.U16() & (ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_READONLY | ES_NUMBER |
                               ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE | ES_CENTER | ES_RIGHT |
                               ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL));
    HWND parent = CreateWindowExA(0, "#32770", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    // Width and height may be zero; once the input runs out, Reader yields zeros and empty
    // strings, so a short input still makes a control.
    HWND edit = CreateWindowExA(0, "EDIT", in.Str(60).c_str(), style, 5, 5, in.Int(0, 290), in.Int(0, 190),
                                parent, (HMENU)1, nullptr, nullptr);
    // Fail aborts, so the code below can rely on a real control.
    if (!edit) fuzz::Fail("the edit control is created");
    SetFocus(edit);
    if (in.Byte() & 1) SendMessageA(edit, EM_LIMITTEXT, in.Int(0, 300), 0);

    // Stops after 24 operations or when the input is used up, whichever comes first.
    for (int op = 0; op < 24 && !in.empty(); ++op) {
        switch (in.Byte() % 10) {
            case 0:
                hl::SetClipboardText(in.Str(120));
                SendMessageA(edit, WM_PASTE, 0, 0);
                break;
            case 1:
                hl::Type(in.Str(40));
                break;
            case 2: {
                UINT vk = kKeys[in.Byte() % (sizeof kKeys / sizeof *kKeys)];
                uint8_t mods = in.Byte();
                if (mods & 1) hl::Key(VK_SHIFT, true);
                if (mods & 2) hl::Key(VK_CONTROL, true);
                hl::Tap(vk);
                if (mods & 2) hl::Key(VK_CONTROL, false);
                if (mods & 1) hl::Key(VK_SHIFT, false);
                break;
            }
            case 3:
                // Subtracting 8 from a U16 gives -8 to 65527, so negative positions such as -1 and
                // positions past the text's end are both sent.
                SendMessageA(edit, EM_SETSEL, WPARAM(int(in.U16()) - 8), LPARAM(int(in.U16()) - 8));
                break;
            case 4:
                SendMessageA(edit, in.Byte() & 1 ? WM_UNDO : EM_UNDO, 0, 0);
                break;
            case 5:
                SendMessageA(edit, (in.Byte() & 1) ? WM_CUT : WM_COPY, 0, 0);
                break;
            case 6:
                SendMessageA(edit, EM_REPLACESEL, in.Byte() & 1, (LPARAM)in.Str(60).c_str());
                break;
            case 7:
                SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)in.Str(80).c_str());
                break;
            case 8: {
                // A click or a drag somewhere in the control.
                RECT r;
                GetWindowRect(edit, &r);
                // Offsets from -3 reach outside the control, so a press can start on the parent or
                // its border.
                int x = r.left + in.Int(-3, 300), y = r.top + in.Int(-3, 200);
                hl::MovePointer(x, y);
                hl::Button(1, true);
                hl::MovePointer(x + in.Int(-100, 100), y + in.Int(-40, 40));
                hl::Button(1, false);
                break;
            }
            default:
                SendMessageA(edit, in.Byte() & 1 ? WM_CLEAR : EM_EMPTYUNDOBUFFER, 0, 0);
                break;
        }
        // Pending messages are handled first, so the checks see the control's settled state.
        hl::RunUntilIdle();

        int len = GetWindowTextLengthA(edit);
        // Two bytes beyond the text are filled with 0x7f; with len 5 the buffer holds 7, the call
        // may use 6, and buf[5] must then be the null it wrote.
        std::vector<char> buf(size_t(len) + 2, '\x7f');
        int got = GetWindowTextA(edit, buf.data(), len + 1);
        fuzz::Check(got == len && buf[size_t(len)] == '\0', "the text agrees with its length");
        // A null byte pasted or typed inside the text would make strlen shorter than the reported
        // length.
        fuzz::Check(std::strlen(buf.data()) == size_t(len), "the text holds no null");
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        fuzz::Check(start <= end && end <= DWORD(len), "the selection lies in the text");
        int lines = int(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
        fuzz::Check(lines >= 1, "at least one line");
    }
    // Destroying the parent takes the child edit with it; the idle run lets queued cleanup finish
    // before the GDI count.
    DestroyWindow(parent);
    hl::RunUntilIdle();
    fuzz::Check(W32GetGdiObjectCount(0) == objects, "a destroyed edit control leaves no GDI object behind");
    return 0;
}
