// Text layout and drawing with any flags, fonts, rectangles and text: DrawTextA, DrawTextExA (any
// tab length and margins, DT_MODIFYSTRING included) and ExtTextOutA (any options, clip rectangle
// and advances), into a small bitmap.
//
// Checks: nothing reads or writes outside its buffers (the sanitizers), DT_MODIFYSTRING stays
// inside the documented four extra characters, and drawing leaves no GDI object behind.
#include <windows.h>

#include "fuzz_util.h"

#include <cstring>
#include <vector>

namespace {

const char* const kFaces[] = {"宋体", "SimSun", "MS Shell Dlg", "System", "DejaVu Sans", "No Such Face", ""};

RECT AnyRect(fuzz::Reader& in) {
    // Mostly near the bitmap, sometimes anywhere.
    if (in.Byte() & 1) return RECT{LONG(in.U32()), LONG(in.U32()), LONG(in.U32()), LONG(in.U32())};
    return RECT{in.Int(-40, 80), in.Int(-40, 60), in.Int(-40, 200), in.Int(-40, 120)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UseHeadlessDisplay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    const DWORD objects = W32GetGdiObjectCount(0);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 48);
        ReleaseDC(nullptr, screen);
        HGDIOBJ oldBmp = SelectObject(dc, bmp);

        int height = in.Int(-300, 300);
        int width = (in.Byte() & 3) == 0 ? in.Int(-100, 100) : 0;
        int weight = in.Int(0, 1000);
        BYTE flags = in.Byte();
        const char* face = kFaces[in.Byte() % (sizeof kFaces / sizeof *kFaces)];
        HFONT font = CreateFontA(height, width, in.Int(-3600, 3600), 0, weight, flags & 1, flags & 2,
                                 flags & 4, in.Byte(), 0, 0, 0, 0, face);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, (flags & 8) ? OPAQUE : TRANSPARENT);
        SetTextAlign(dc, in.U16());

        for (int op = 0; op < 4 && !in.empty(); ++op) {
            uint8_t kind = in.Byte() % 3;
            UINT format = in.U32();
            RECT rc = AnyRect(in);
            std::string text = in.Str(200);
            int count = (in.Byte() & 3) ? -1 : int(text.size());
            if (format & DT_MODIFYSTRING) count = -1;  // the documented use: a terminated string
            // Room for the ellipsis DT_MODIFYSTRING may add, then a guard.
            std::vector<char> buf(text.size() + 1 + 4 + 8, '\x7e');
            std::memcpy(buf.data(), text.c_str(), text.size() + 1);
            const size_t guard = text.size() + 1 + 4;
            if (kind == 0) {
                DrawTextA(dc, buf.data(), count, &rc, format);
            } else if (kind == 1) {
                DRAWTEXTPARAMS p{sizeof p, int(in.U32()), int(in.U32() % 100000) - 50000,
                                 int(in.U32() % 100000) - 50000, 0};
                if (in.Byte() & 1) p.iTabLength = in.Int(-2, 40);
                DrawTextExA(dc, buf.data(), count, &rc, format, (in.Byte() & 3) ? &p : nullptr);
            } else {
                std::vector<INT> dx(text.size());
                for (INT& d : dx) d = in.Int(-50, 50);
                UINT options = in.U16();
                ExtTextOutA(dc, in.Int(-100, 100), in.Int(-100, 100), options,
                            (in.Byte() & 1) ? &rc : nullptr, buf.data(), UINT(text.size()),
                            (in.Byte() & 1) ? dx.data() : nullptr);
                SIZE sz;
                GetTextExtentPoint32A(dc, buf.data(), int(text.size()), &sz);
            }
            for (size_t i = guard; i < buf.size(); ++i)
                fuzz::Check(buf[i] == '\x7e', "drawing stays inside the text buffer");
        }
        SelectObject(dc, oldFont);
        DeleteObject(font);
        SelectObject(dc, oldBmp);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    fuzz::Check(W32GetGdiObjectCount(0) == objects, "drawing text leaves no GDI object behind");
    return 0;
}
