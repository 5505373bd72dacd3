// Font objects: CreateFont*, the stock fonts and GetObjectA for fonts. A font object only keeps
// the caller's LOGFONTA; which face, strike and synthesised styles it stands for is decided when it
// is first used for text (face.cpp) and shared by every font with the same request.
#include "gdi/text/font.h"

#include <cstring>
#include <mutex>

namespace w32::gdi::text {
namespace {

// Copies a UTF-8 face name into a LOGFONTA field, cut at a character boundary so that the field
// never ends in half a character.
void CopyFaceName(char (&dst)[LF_FACESIZE], const char* src) {
    std::memset(dst, 0, sizeof dst);
    if (!src) return;
    size_t n = strnlen(src, LF_FACESIZE);
    if (n > LF_FACESIZE - 1) {
        n = LF_FACESIZE - 1;
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(dst, src, n);
}

struct StockSpec {
    int id;
    const char* face;
    BYTE charset;
    BYTE pitch;
};

// Every stock font is the 12 px Song face (character height 12), like the GUI font of a Chinese
// system; the fixed ones ask for fixed pitch, which that face's Latin half already has.
constexpr StockSpec kStock[] = {
    {DEFAULT_GUI_FONT, "宋体", GB2312_CHARSET, DEFAULT_PITCH | FF_DONTCARE},
    {SYSTEM_FONT, "System", GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {ANSI_VAR_FONT, "MS Sans Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {ANSI_FIXED_FONT, "Courier", ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {OEM_FIXED_FONT, "Terminal", OEM_CHARSET, FIXED_PITCH | FF_MODERN},
    {SYSTEM_FIXED_FONT, "Fixedsys", GB2312_CHARSET, FIXED_PITCH | FF_MODERN},
    {DEVICE_DEFAULT_FONT, "System", GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS},
};

std::mutex gStockMutex;
HGDIOBJ gStock[std::size(kStock)];

}  // namespace

HFONT StockFont(int stockId) {
    for (size_t i = 0; i < std::size(kStock); ++i) {
        if (kStock[i].id != stockId) continue;
        std::lock_guard lock(gStockMutex);
        // The table may have been cleared since (a test resetting the platform): recreate then.
        if (!gStock[i] || !Lookup<FontObject>(gStock[i])) {
            LOGFONTA lf{};
            lf.lfHeight = -12;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = kStock[i].charset;
            lf.lfPitchAndFamily = kStock[i].pitch;
            CopyFaceName(lf.lfFaceName, kStock[i].face);
            auto obj = std::make_unique<FontObject>(lf);
            obj->stock = true;
            gStock[i] = Insert(std::move(obj));
        }
        return static_cast<HFONT>(gStock[i]);
    }
    return nullptr;
}

int GetFontObject(HGDIOBJ h, int cb, LPVOID out) {
    FontObject* f = Lookup<FontObject>(h);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!out) return static_cast<int>(sizeof(LOGFONTA));
    if (cb <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(cb), sizeof(LOGFONTA));
    std::memcpy(out, &f->lf, n);
    return static_cast<int>(n);
}

}  // namespace w32::gdi::text

using namespace w32::gdi::text;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto obj = std::make_unique<FontObject>(*lplf);
    // The caller's name need not be terminated within the field.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lplf->lfFaceName, LF_FACESIZE);
    CopyFaceName(obj->lf.lfFaceName, face);
    return static_cast<HFONT>(w32::gdi::Insert(std::move(obj)));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                         LPCSTR pszFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = bItalic ? 1 : 0;
    lf.lfUnderline = bUnderline ? 1 : 0;
    lf.lfStrikeOut = bStrikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    CopyFaceName(lf.lfFaceName, pszFaceName);
    return CreateFontIndirectA(&lf);
}
