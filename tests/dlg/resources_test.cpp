// The resource loader, modules and string helpers, against the resources embedded in this test
// (test.rc) and hand-made malformed copies of the compiled file.
#include <gtest/gtest.h>
#include <windows.h>

#include "dlg/dialog_internal.h"
#include "gdi/surface_dc.h"
#include "res/resources.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

HMODULE self() {
    return GetModuleHandleA(nullptr);
}

// The pixel at (x, y) of a bitmap, through a memory DC.
COLORREF bitmapPixel(HBITMAP bm, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

SIZE bitmapSize(HBITMAP bm) {
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    return SIZE{b.bmWidth, b.bmHeight};
}

TEST(Resources, FindByIdNumberStringAndType) {
    HRSRC a = FindResourceA(self(), MAKEINTRESOURCEA(100), RT_DIALOG);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "#100", MAKEINTRESOURCEA(5)), a);
    EXPECT_EQ(FindResourceA(self(), MAKEINTRESOURCEA(100), "#5"), a);
    EXPECT_GT(SizeofResource(self(), a), 100u);
    HGLOBAL g = LoadResource(self(), a);
    ASSERT_NE(g, nullptr);
    const auto* t = static_cast<const WORD*>(LockResource(g));
    EXPECT_EQ(t[0], 1);  // an extended template: version 1, signature 0xFFFF
    EXPECT_EQ(t[1], 0xFFFF);
    EXPECT_FALSE(FreeResource(g));

    HRSRC init = FindResourceA(self(), MAKEINTRESOURCEA(100), RT_DLGINIT);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(SizeofResource(self(), init), 42u);

    SetLastError(0);
    EXPECT_EQ(FindResourceA(self(), MAKEINTRESOURCEA(999), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(self(), MAKEINTRESOURCEA(100), RT_MENU), nullptr);
    EXPECT_EQ(FindResourceA(self(), "#x1", RT_DIALOG), nullptr);
    EXPECT_EQ(LoadResource(self(), reinterpret_cast<HRSRC>(&a)), nullptr);  // not a resource handle
}

TEST(Resources, LoadStringConvertsAndCutsAtCharacters) {
    struct Case {
        UINT id;
        int buffer;
        const char* text;
    } cases[] = {
        {1, 64, "确定"},    {2, 64, "Hello, 世界"}, {2, 11, "Hello, 世"},  // 10 bytes fit
        {2, 10, "Hello, "},                      // the cut falls inside 世: the whole character goes
        {2, 1, ""},         {17, 64, "第二块"},  // the second block of the table
        {18, 64, ""},                            // an empty entry reads as missing
        {3, 64, ""},                             // absent from an existing block
        {400, 64, ""},                           // no such block
    };
    for (const auto& c : cases) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        int n = LoadStringA(self(), c.id, buf, c.buffer);
        EXPECT_EQ(n, int(std::strlen(c.text))) << c.id << "/" << c.buffer;
        EXPECT_STREQ(buf, c.text) << c.id << "/" << c.buffer;
    }
    char buf[4] = "abc";
    EXPECT_EQ(LoadStringA(self(), 1, buf, 0), 0);
    EXPECT_STREQ(buf, "abc");
}

TEST(Resources, IconsPickTheBestSizeAndAreShared) {
    HICON icon = LoadIconA(self(), MAKEINTRESOURCEA(128));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(self(), MAKEINTRESOURCEA(128)), icon);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    EXPECT_TRUE(ii.fIcon);
    ASSERT_NE(ii.hbmColor, nullptr);
    EXPECT_EQ(bitmapSize(ii.hbmColor).cx, 32);
    EXPECT_EQ(bitmapPixel(ii.hbmColor, 5, 5) & 0xFFFFFF, RGB(0, 255, 0));  // the 32 x 32 image is green
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);

    struct Case {
        int size;
        COLORREF color;
        UINT flags;
    } cases[] = {{16, RGB(255, 0, 0), 0},
                 {48, RGB(0, 0, 255), 0},
                 {20, RGB(255, 0, 0), 0},
                 {44, RGB(0, 0, 255), 0},
                 {0, RGB(0, 255, 0), LR_DEFAULTSIZE},
                 {0, RGB(255, 0, 0), 0}};  // no size, no LR_DEFAULTSIZE: the first image (16)
    for (const auto& c : cases) {
        auto h = static_cast<HICON>(
            LoadImageA(self(), MAKEINTRESOURCEA(128), IMAGE_ICON, c.size, c.size, c.flags));
        ASSERT_NE(h, nullptr) << c.size;
        ASSERT_TRUE(GetIconInfo(h, &ii));
        EXPECT_EQ(bitmapPixel(ii.hbmColor, 1, 1) & 0xFFFFFF, c.color) << c.size;
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        DestroyIcon(h);
    }
    EXPECT_EQ(LoadIconA(self(), MAKEINTRESOURCEA(127)), nullptr);
}

TEST(Resources, BitmapsOfEightAndTwentyFourBits) {
    HBITMAP pal = LoadBitmapA(self(), MAKEINTRESOURCEA(129));
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(bitmapSize(pal).cx, 5);
    EXPECT_EQ(bitmapSize(pal).cy, 3);
    struct Px {
        int x, y;
        COLORREF c;
    } palPixels[] = {{0, 0, RGB(255, 0, 0)},     {1, 0, RGB(0, 255, 0)}, {2, 0, RGB(0, 0, 255)},
                     {3, 0, RGB(255, 255, 255)}, {4, 0, RGB(0, 0, 0)},   {0, 2, RGB(255, 255, 255)},
                     {4, 2, RGB(255, 0, 0)}};
    for (const auto& p : palPixels) EXPECT_EQ(bitmapPixel(pal, p.x, p.y), p.c) << p.x << "," << p.y;
    DeleteObject(pal);

    HBITMAP rgb = LoadBitmapA(self(), MAKEINTRESOURCEA(130));
    ASSERT_NE(rgb, nullptr);
    Px rgbPixels[] = {
        {0, 0, RGB(10, 20, 30)}, {2, 0, RGB(70, 80, 90)}, {0, 1, RGB(255, 0, 0)}, {2, 1, RGB(0, 0, 255)}};
    for (const auto& p : rgbPixels) EXPECT_EQ(bitmapPixel(rgb, p.x, p.y), p.c) << p.x << "," << p.y;
    DeleteObject(rgb);
    EXPECT_EQ(LoadBitmapA(self(), MAKEINTRESOURCEA(128)), nullptr);
}

TEST(Resources, StandardIconsAndCursors) {
    struct Case {
        LPCSTR id;
        int x, y;
        COLORREF color;  // a pixel of the picture drawn by win32/res/make_art.py
    } icons[] = {{IDI_HAND, 16, 16, RGB(255, 255, 255)},
                 {IDI_QUESTION, 8, 16, RGB(40, 96, 216)},
                 {IDI_EXCLAMATION, 16, 15, RGB(0, 0, 0)},
                 {IDI_ASTERISK, 16, 18, RGB(255, 255, 255)},
                 {IDI_APPLICATION, 16, 16, RGB(255, 255, 255)}};
    for (const auto& c : icons) {
        HICON h = LoadIconA(nullptr, c.id);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(LoadIconA(nullptr, c.id), h);
        ICONINFO ii{};
        ASSERT_TRUE(GetIconInfo(h, &ii));
        EXPECT_EQ(bitmapSize(ii.hbmColor).cx, 32);
        EXPECT_EQ(bitmapPixel(ii.hbmColor, c.x, c.y) & 0xFFFFFF, c.color)
            << reinterpret_cast<uintptr_t>(c.id);
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
    }
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(100)), nullptr);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorA(nullptr, IDC_IBEAM), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(5)), nullptr);
}

TEST(Modules, HelpModuleCarriesTheHandCursor) {
    char dir[MAX_PATH];
    UINT n = GetWindowsDirectoryA(dir, sizeof dir);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof dir);
    EXPECT_EQ(std::string(dir).substr(std::string(dir).size() - 8), "/windows");
    char tiny[4];
    EXPECT_EQ(GetWindowsDirectoryA(tiny, sizeof tiny), n + 1);  // the size needed, NUL included

    std::string path = std::string(dir) + "/winhlp32.exe";
    HMODULE help = LoadLibraryA(path.c_str());
    ASSERT_NE(help, nullptr);
    HCURSOR hand = LoadCursorA(help, MAKEINTRESOURCEA(106));
    ASSERT_NE(hand, nullptr);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(hand, &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(ii.xHotspot, 5u);
    EXPECT_EQ(ii.yHotspot, 0u);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    // What the display driver gets: AND and XOR masks with the finger tip as hot spot; the tip's
    // outline is black (AND 0, XOR 0), the finger inside white (AND 0, XOR 1), the corner clear.
    w32::CursorImage image;
    ASSERT_TRUE(w32::gdi::GetCursorImage(hand, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotX, 5);
    EXPECT_EQ(image.hotY, 0);
    ASSERT_EQ(image.andMask.size(), 32u * 4);
    ASSERT_EQ(image.xorMask.size(), 32u * 4);
    auto bit = [](const std::vector<uint8_t>& m, int x, int y) {
        return (m[size_t(y) * 4 + x / 8] >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(bit(image.andMask, 0, 0), 1);
    EXPECT_EQ(bit(image.xorMask, 0, 0), 0);
    EXPECT_EQ(bit(image.andMask, 5, 0), 0);
    EXPECT_EQ(bit(image.xorMask, 5, 0), 0);
    EXPECT_EQ(bit(image.andMask, 5, 1), 0);
    EXPECT_EQ(bit(image.xorMask, 5, 1), 1);
    // The help module holds the cursor and nothing of the platform's other resources.
    EXPECT_EQ(LoadIconA(help, IDI_HAND), nullptr);
    char name[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(help, name, sizeof name), path.size());
    EXPECT_EQ(path, name);
    EXPECT_EQ(GetModuleHandleA("winhlp32.exe"), help);
    EXPECT_EQ(GetProcAddress(help, "WinMain"), nullptr);
    EXPECT_TRUE(FreeLibrary(help));
    EXPECT_FALSE(FreeLibrary(help));
}

TEST(Modules, ExecutableAndLibraries) {
    HMODULE exe = GetModuleHandleA(nullptr);
    ASSERT_NE(exe, nullptr);
    char buf[PATH_MAX];
    ssize_t len = readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(len, 0);
    buf[len] = 0;
    char name[PATH_MAX];
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), DWORD(len));
    EXPECT_STREQ(name, buf);
    EXPECT_EQ(GetModuleFileNameA(exe, name, sizeof name), DWORD(len));
    // A buffer too small: cut, terminated, the buffer size returned.
    char small[5];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(buf, 4));

    HMODULE lib = GetModuleHandleA("libwin32.so");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(lib, exe);
    EXPECT_EQ(GetModuleHandleA("win32"), lib);
    // Exports are C symbols (the C++ API's names are mangled).
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(lib, "W32RegisterResources")),
              reinterpret_cast<void*>(&W32RegisterResources));
    EXPECT_EQ(GetProcAddress(lib, "NoSuchFunction"), nullptr);
    HMODULE again = LoadLibraryA("libwin32.so");
    EXPECT_EQ(again, lib);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(LoadLibraryA("/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(GetModuleHandleA("libnothing.so"), nullptr);
}

TEST(Strings, CodePageConversionTable) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"确定", u"确定"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
    };
    for (const auto& c : cases) {
        WCHAR w[16];
        int n = MultiByteToWideChar(CP_ACP, 0, c.utf8, -1, w, 16);
        EXPECT_EQ(n, int(c.utf16.size() + 1)) << c.utf8;
        EXPECT_EQ(std::u16string(w), c.utf16);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.utf8, -1, nullptr, 0), n);
        char back[16];
        int m = WideCharToMultiByte(CP_UTF8, 0, c.utf16.c_str(), -1, back, 16, nullptr, nullptr);
        EXPECT_EQ(m, int(std::strlen(c.utf8) + 1));
        EXPECT_STREQ(back, c.utf8);
    }
    WCHAR w[4];
    // Invalid input: replaced by default, refused with MB_ERR_INVALID_CHARS.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", 2, w, 4), 2);
    EXPECT_EQ(w[1], u'\xFFFD');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, w, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE7\xA1", 2, w, 4), 2);  // a cut sequence
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", 6, w, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(1234, 0, "a", 1, w, 4), 0);
    char out[2];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"确", 1, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Strings, MultibyteHelpersStepOverWholeCharacters) {
    const char* s = "a确b";
    EXPECT_EQ(CharNextA(s), s + 1);
    EXPECT_EQ(CharNextA(s + 1), s + 4);
    EXPECT_EQ(CharNextA(s + 5), s + 5);  // at the end it stays
    EXPECT_EQ(CharPrevA(s, s + 4), s + 1);
    EXPECT_EQ(CharPrevA(s, s + 1), s);
    EXPECT_EQ(CharPrevA(s, s), s);
    char buf[8];
    EXPECT_STREQ(lstrcpynA(buf, "a确定", 5), "a确");
    EXPECT_STREQ(lstrcpynA(buf, "a确定", 4), "a");
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcmpiA("Tintora", "tINTORA"), 0);
    EXPECT_LT(lstrcmpA("abc", "abd"), 0);
    char fmt[1024];
    EXPECT_EQ(wsprintfA(fmt, "%s=%d", "x", 42), 4);
    EXPECT_STREQ(fmt, "x=42");
}

// A string changes in place (multibyte characters untouched); a character packed into the pointer's
// low word comes back changed the same way.
TEST(Strings, CharUpperAndCharLowerChangeAsciiLettersInPlaceOrPacked) {
    char text[] = "Mix确[@]`{z}";
    EXPECT_EQ(CharUpperA(text), text);
    EXPECT_STREQ(text, "MIX确[@]`{Z}");
    EXPECT_EQ(CharLowerA(text), text);
    EXPECT_STREQ(text, "mix确[@]`{z}");
    auto packed = [](char c) { return reinterpret_cast<LPSTR>(uintptr_t(static_cast<unsigned char>(c))); };
    EXPECT_EQ(CharUpperA(packed('q')), packed('Q'));
    EXPECT_EQ(CharLowerA(packed('Q')), packed('q'));
    EXPECT_EQ(CharUpperA(packed('{')), packed('{'));
    EXPECT_EQ(CharLowerA(packed('\xC9')), packed('\xC9'));
}

// Hand-made malformed copies of the compiled test resources, each in a buffer of exactly its size so
// that the address sanitizer reports any read past the end.
class MalformedResources : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(TEST_RES_FILE, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(image_.size(), 64u);
    }
    void TearDown() override { w32::res::UnregisterModule(fake()); }

    static HMODULE fake() {
        static char token;
        return reinterpret_cast<HMODULE>(&token);
    }
    bool registerCopy(const std::vector<unsigned char>& bytes) {
        held_.push_back(std::make_unique<std::vector<unsigned char>>(bytes));
        return w32::res::RegisterImage(fake(), held_.back()->data(), held_.back()->size());
    }
    // The offset of the header of the resource (type, name) in the image.
    size_t entryOffset(WORD type, WORD name) {
        size_t off = 0;
        while (off + 32 <= image_.size()) {
            DWORD dataSize, headerSize;
            std::memcpy(&dataSize, &image_[off], 4);
            std::memcpy(&headerSize, &image_[off + 4], 4);
            WORD t[4];
            std::memcpy(t, &image_[off + 8], 8);
            if (t[0] == 0xFFFF && t[1] == type && t[2] == 0xFFFF && t[3] == name) return off;
            off += headerSize + ((dataSize + 3) & ~3u);
        }
        ADD_FAILURE() << "no resource " << type << "/" << name;
        return 0;
    }
    template <class T>
    void patch(std::vector<unsigned char>& v, size_t at, T value) {
        std::memcpy(&v[at], &value, sizeof value);
    }

    std::vector<unsigned char> image_;
    std::vector<std::unique_ptr<std::vector<unsigned char>>> held_;
};

TEST_F(MalformedResources, CutImagesAndBadHeadersAreRefused) {
    ASSERT_TRUE(registerCopy(image_));
    EXPECT_NE(FindResourceA(fake(), MAKEINTRESOURCEA(100), RT_DIALOG), nullptr);
    w32::res::UnregisterModule(fake());

    std::vector<unsigned char> cutHeader(image_.begin(), image_.begin() + 20);
    EXPECT_FALSE(registerCopy(cutHeader));
    std::vector<unsigned char> cutData(image_.begin(), image_.end() - 9);  // inside the last string block
    EXPECT_FALSE(registerCopy(cutData));
    EXPECT_EQ(FindResourceA(fake(), MAKEINTRESOURCEA(100), RT_DIALOG), nullptr);

    std::vector<unsigned char> tooBig = image_;
    patch<DWORD>(tooBig, entryOffset(5, 100), 0x7FFFFFF0);  // data size beyond the end
    EXPECT_FALSE(registerCopy(tooBig));
    std::vector<unsigned char> badHeader = image_;
    patch<DWORD>(badHeader, entryOffset(5, 100) + 4, 0xFFFFFFF0);  // header size beyond the end
    EXPECT_FALSE(registerCopy(badHeader));
    std::vector<unsigned char> noMarker = image_;
    patch<DWORD>(noMarker, 4, 40);  // not a resource file
    EXPECT_FALSE(registerCopy(noMarker));

    // Every cut of the image parses without reading outside it; only cuts at entry ends pass.
    for (size_t n = 0; n < image_.size(); n += 3) {
        std::vector<unsigned char> part(image_.begin(), image_.begin() + long(n));
        w32::res::RegisterImage(fake(), part.data(), part.size());
        w32::res::UnregisterModule(fake());
    }
    EXPECT_EQ(FindResourceA(fake(), MAKEINTRESOURCEA(100), RT_DIALOG), nullptr);
}

TEST_F(MalformedResources, BadContentsFailWithTheDocumentedValues) {
    std::vector<unsigned char> v = image_;
    // The dialog claims more items than its data holds.
    patch<WORD>(v, entryOffset(5, 100) + 32 + 16, 400);
    // A string of the first block claims more characters than the block holds.
    patch<WORD>(v, entryOffset(6, 1) + 32 + 8, 600);  // the length of string 2
    // The dialog init data of dialog 100 claims a record larger than itself.
    patch<DWORD>(v, entryOffset(240, 100) + 32 + 4, 4000);
    // The group icon claims more images than it lists, the bitmap an absurd width.
    patch<WORD>(v, entryOffset(14, 128) + 32 + 4, 900);
    patch<LONG>(v, entryOffset(2, 129) + 32 + 4, 100000);
    ASSERT_TRUE(registerCopy(v));

    EXPECT_EQ(CreateDialogParamA(fake(), MAKEINTRESOURCEA(100), nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(DialogBoxParamA(fake(), MAKEINTRESOURCEA(100), nullptr, nullptr, 0), -1);
    char buf[32];
    EXPECT_EQ(LoadStringA(fake(), 1, buf, sizeof buf), 2 * 3);  // the first string is still whole
    EXPECT_EQ(LoadStringA(fake(), 2, buf, sizeof buf), 0);
    EXPECT_EQ(LoadStringA(fake(), 3, buf, sizeof buf), 0);
    EXPECT_EQ(LoadIconA(fake(), MAKEINTRESOURCEA(128)), nullptr);
    EXPECT_EQ(LoadBitmapA(fake(), MAKEINTRESOURCEA(129)), nullptr);
    HBITMAP intact = LoadBitmapA(fake(), MAKEINTRESOURCEA(130));
    EXPECT_NE(intact, nullptr);
    DeleteObject(intact);

    // Init data whose record runs past its end is refused as a whole.
    std::vector<w32::dlg::InitRecord> records;
    const w32::res::Entry* init = w32::res::Find(fake(), RT_DLGINIT, MAKEINTRESOURCEA(100));
    ASSERT_NE(init, nullptr);
    std::vector<BYTE> initCopy(init->data, init->data + init->size);
    EXPECT_FALSE(w32::dlg::ParseInitData(initCopy.data(), initCopy.size(), records));
    EXPECT_TRUE(records.empty());
    const w32::res::Entry* good = w32::res::Find(self(), RT_DLGINIT, MAKEINTRESOURCEA(100));
    ASSERT_NE(good, nullptr);
    std::vector<BYTE> goodCopy(good->data, good->data + good->size);
    ASSERT_TRUE(w32::dlg::ParseInitData(goodCopy.data(), goodCopy.size(), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, 1012);
    EXPECT_EQ(records[0].message, 0x0376);
    EXPECT_EQ(records[0].size, 8u);
    for (size_t n = 0; n < goodCopy.size(); ++n) {  // every cut stays inside the data
        std::vector<BYTE> part(goodCopy.begin(), goodCopy.begin() + long(n));
        w32::dlg::ParseInitData(part.data(), part.size(), records);
    }
}

}  // namespace
