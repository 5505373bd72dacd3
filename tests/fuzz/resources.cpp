// The resource loader on made-up modules: a compiled resource image built from the input (any
// types, ids and data) or the input itself as an image, then every loader on what it holds:
// FindResource/LoadResource, LoadString with any buffer, LoadImage/LoadBitmap, and
// dialog templates created, painted and destroyed.
//
// Checks: loaders stay inside their buffers and the GDI objects (fonts, bitmaps, brushes, pens,
// regions, DCs) come back to their count once everything is destroyed.
#include <windows.h>

#include "fuzz_util.h"
#include "harness/headless.h"
#include "res/resources.h"

#include <cstring>
#include <vector>

namespace hl = w32::headless;

namespace {

// Types the built images and the probe loop use; the switch below handles 2, 5, 6, 12 and 14, and
// for the others it only reads their bytes.
const WORD kTypes[] = {1 /*RT_CURSOR*/,        2 /*RT_BITMAP*/,      3 /*RT_ICON*/,
                       4 /*RT_MENU*/,          5 /*RT_DIALOG*/,      6 /*RT_STRING*/,
                       12 /*RT_GROUP_CURSOR*/, 14 /*RT_GROUP_ICON*/, 240 /*RT_DLGINIT*/};

// Little-endian: 0x1234 is pushed as 0x34, then 0x12.
void PutWord(std::vector<uint8_t>& v, WORD w) {
    v.push_back(uint8_t(w)), v.push_back(uint8_t(w >> 8));
}
void PutDword(std::vector<uint8_t>& v, DWORD d) {
    PutWord(v, LOWORD(d)), PutWord(v, HIWORD(d));
}
// Appends one entry whose header size is 32: two DWORD sizes (8), then type and name each as
// 0xFFFF plus an ordinal (8), then one DWORD, two WORDs and two DWORDs (4 + 4 + 8).
void PutEntry(std::vector<uint8_t>& v, WORD type, WORD name, const std::string& data) {
    PutDword(v, DWORD(data.size()));
    PutDword(v, 32);
    PutWord(v, 0xFFFF), PutWord(v, type);
    PutWord(v, 0xFFFF), PutWord(v, name);
    PutDword(v, 0);      // data version
    PutWord(v, 0x1030);  // memory flags
    PutWord(v, 0x0804);  // language
    PutDword(v, 0), PutDword(v, 0);
    // Zero padding follows so the next entry starts on a 4-byte boundary; 5 data bytes get 3 bytes
    // of padding.
    v.insert(v.end(), data.begin(), data.end());
    while (v.size() % 4) v.push_back(0);
}

// Reports only WM_INITDIALOG as handled, so the dialog's default handling deals with every other
// message.
INT_PTR CALLBACK QuietProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

// Sums the live counts of six GDI object kinds; the sum taken before a run must equal the one
// taken after it.
DWORD Objects() {
    DWORD n = 0;
    for (int t : {OBJ_PEN, OBJ_BRUSH, OBJ_DC, OBJ_FONT, OBJ_BITMAP, OBJ_REGION}) n += W32GetGdiObjectCount(t);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UseHeadlessDisplay();
    hl::Reset(640, 480);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int moduleTag;
    // The HMODULE is the address of a static, so it has the same value on every run.
    HMODULE module = reinterpret_cast<HMODULE>(&moduleTag);
    fuzz::Reader in(data, size);
    // Counted before anything is loaded, so the final check compares against the state before this
    // input.
    const DWORD objects = Objects();

    std::vector<uint8_t> image;
    std::vector<std::pair<WORD, WORD>> entries;  // (type, id)
    // The low bit of the first byte decides between using the rest of the input as a raw image and
    // building an image from entries.
    if (in.Byte() & 1) {
        std::string raw = in.Rest();
        image.assign(raw.begin(), raw.end());
    } else {
        image.assign(32, 0);
        // A 32-byte leading entry with data size 0, header size 32, and type and name each written
        // as 0xFFFF then ordinal 0, in the same layout PutEntry writes.
        image[4] = 32, image[8] = image[9] = 0xFF, image[12] = image[13] = 0xFF;
        // At most 8 entries, each taking a type byte, an id, a length and that many data bytes,
        // until the input runs out.
        while (!in.empty() && entries.size() < 8) {
            WORD type = kTypes[in.Byte() % (sizeof kTypes / sizeof *kTypes)];
            WORD id = WORD(in.Int(1, 4));
            // Length is U16 modulo 2048, capped by the bytes left: 5000 gives 904, and with only
            // 100 bytes left it becomes 100.
            size_t n = std::min<size_t>(in.U16() % 2048, in.left());
            std::string bytes;
            for (size_t i = 0; i < n; ++i) bytes += char(in.Byte());
            PutEntry(image, type, id, bytes);
            entries.emplace_back(type, id);
        }
    }
    if (!w32::res::RegisterImage(module, image.data(), image.size())) return 0;
    // Raw images, and built images with no entries, are probed with every type and ids 1 to 4,
    // which makes 36 pairs.
    if (entries.empty())
        for (WORD t : kTypes)
            for (WORD id = 1; id <= 4; ++id) entries.emplace_back(t, id);

    for (auto [type, id] : entries) {
        LPCSTR name = MAKEINTRESOURCEA(id);
        HRSRC r = FindResourceA(module, name, MAKEINTRESOURCEA(type));
        if (!r) continue;
        DWORD bytes = SizeofResource(module, r);
        const uint8_t* p = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
        // The volatile sum forces a read of every byte SizeofResource reports, so a size that runs
        // past the data shows up under the sanitizers.
        volatile uint8_t sum = 0;
        for (DWORD i = 0; p && i < bytes; ++i) sum = uint8_t(sum + p[i]);
        switch (type) {
            case 6:
                // Block id holds strings (id - 1) * 16 through (id - 1) * 16 + 15; k takes 0, 5,
                // 10 and 15, and want equals k, so id 2 with k 5 asks for string 21 into a
                // 5-character buffer.
                for (UINT k = 0; k < 16; k += 5) {
                    char buf[40];
                    std::memset(buf, 0x7f, sizeof buf);
                    int want = int(k % 20);
                    int n = LoadStringA(module, (id - 1u) * 16 + k, buf, want);
                    // With want 0 only a non-negative count is required; otherwise the count must
                    // leave room for the terminator.
                    fuzz::Check(n >= 0 && (want == 0 || n < want), "a string fits its buffer");
                    // Bytes from want onward must keep the 0x7f fill, so with want 0 the whole
                    // buffer must stay untouched.
                    for (int i = want; i < int(sizeof buf); ++i)
                        fuzz::Check(buf[i] == 0x7f, "a string stays in its buffer");
                }
                break;
            case 2:
                if (HBITMAP b = LoadBitmapA(module, name)) DeleteObject(b);
                if (HANDLE b = LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
                    DeleteObject(b);
                break;
            case 14:
                // Odd ids ask for 32-pixel icons and even ids for 16-pixel ones (16 << 1 versus 16
                // << 0).
                if (HANDLE i = LoadImageA(module, name, IMAGE_ICON, 16 << (id & 1), 16 << (id & 1), 0))
                    DestroyIcon((HICON)i);
                break;
            case 12:
                if (HANDLE c = LoadImageA(module, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE))
                    DestroyCursor((HCURSOR)c);
                break;
            case 5:
                // A modeless dialog with no owner: running the queue after showing it lets it
                // paint, and running it after DestroyWindow lets destruction finish before objects
                // are counted.
                if (HWND dlg = CreateDialogParamA(module, name, nullptr, QuietProc, 0)) {
                    ShowWindow(dlg, SW_SHOW);
                    hl::RunUntilIdle();
                    DestroyWindow(dlg);
                    hl::RunUntilIdle();
                }
                break;
            default:
                break;
        }
    }
    w32::res::UnregisterModule(module);
    // Every handle created in the loop was destroyed, so the sum must match the one taken at the
    // start.
    fuzz::Check(Objects() == objects, "loaded and destroyed resources leave no GDI object behind");
    return 0;
}
