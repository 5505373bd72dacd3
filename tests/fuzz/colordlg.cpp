// The colour dialog driven through its modal loop: each idle point of the loop runs one step of
// the input (clicks and drags anywhere on the dialog, typing, keys, messages to its controls),
// with any flags and initial colours; the last steps close a dialog that is still open.
//
// Checks: ChooseColorA returns with the dialog gone, the custom colours stay inside their array,
// and no GDI object is left behind.
#include <commdlg.h>
#include <windows.h>

#include "fuzz_util.h"
#include "harness/headless.h"

#include <memory>

namespace hl = w32::headless;

namespace {

const UINT kKeys[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_SPACE,  VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                      VK_HOME, VK_END,    VK_BACK,   VK_DELETE, VK_F1,   '1',      'D',   'A'};

HWND Dialog() {
    return FindWindowA(nullptr, "颜色");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UseHeadlessDisplay();
    hl::Reset(800, 600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = std::make_shared<fuzz::Reader>(data, size);
    const DWORD objects = W32GetGdiObjectCount(0);

    COLORREF custom[16 + 4];
    for (int i = 0; i < 20; ++i) custom[i] = in->U32() & 0xFFFFFF;
    const COLORREF guard[4] = {custom[16], custom[17], custom[18], custom[19]};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = in->U32();
    cc.lpCustColors = custom;
    cc.Flags = in->U16() &
               (CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN | CC_SHOWHELP | CC_SOLIDCOLOR | CC_ANYCOLOR);

    const int steps = in->Int(1, 20);
    for (int s = 0; s < steps; ++s) {
        hl::PostIdleStep([in] {
            HWND dlg = Dialog();
            if (!dlg || in->empty()) return;
            RECT r;
            GetWindowRect(dlg, &r);
            int x = r.left + in->Int(0, std::max<int>(1, r.right - r.left)),
                y = r.top + in->Int(0, std::max<int>(1, r.bottom - r.top));
            switch (in->Byte() % 6) {
                case 0:
                    hl::Click(x, y);
                    break;
                case 1:
                    hl::MovePointer(x, y);
                    hl::Button(1, true);
                    hl::MovePointer(x + in->Int(-60, 60), y + in->Int(-60, 60));
                    hl::Button(1, false);
                    break;
                case 2:
                    hl::Type(in->Str(8));
                    break;
                case 3:
                    hl::Tap(kKeys[in->Byte() % (sizeof kKeys / sizeof *kKeys)]);
                    break;
                case 4:
                    hl::DoubleClick(x, y);
                    break;
                default:
                    // Text set straight into one of its controls.
                    if (HWND item = GetDlgItem(dlg, in->Int(1331, 1341) /* hue ... blue */))
                        SetWindowTextA(item, in->Str(6).c_str());
                    break;
            }
        });
    }
    // Closing, as a user would, until ChooseColorA returns: Esc and a click outside end a menu or a
    // drag the steps left open (also a menu whose dialog is already hidden, which gets no keys),
    // then the dialog is closed.
    auto done = std::make_shared<bool>(false);
    struct Closer {
        std::shared_ptr<bool> done;
        int tries = 0;
        void operator()() {
            if (*done || ++tries > 50) return;
            hl::Tap(VK_ESCAPE);
            hl::Click(799, 599);  // outside the dialog and any menu: closes a menu whose owner is hidden
            if (HWND dlg = Dialog()) PostMessageA(dlg, WM_CLOSE, 0, 0);
            hl::PostIdleStep(*this);
        }
    };
    hl::PostIdleStep(Closer{done});
    ChooseColorA(&cc);
    *done = true;
    hl::RunUntilIdle();
    for (int i = 0; i < 4; ++i)
        fuzz::Check(custom[16 + i] == guard[i], "custom colours stay inside their array");
    fuzz::Check(W32GetGdiObjectCount(0) == objects, "the colour dialog leaves no GDI object behind");
    return 0;
}
