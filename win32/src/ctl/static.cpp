// The "Static" class: text, frames, rectangles, icons and bitmaps.
//
// A static is transparent to the mouse (HTTRANSPARENT) unless it has SS_NOTIFY; then a press sends
// STN_CLICKED and a double-click STN_DBLCLK to the parent. Text statics fill their background with
// the brush the parent answers to WM_CTLCOLORSTATIC.
#include "ctl/ctl_common.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace w32::ctl {
namespace {

struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP ownBitmap = nullptr;  // loaded from the template; the control deletes it with itself
    // The template's bitmap before it is first needed: decoding it waits for the first paint or
    // STM_GETIMAGE (a picture on a page that is never shown costs nothing).
    HINSTANCE pendingModule = nullptr;
    std::string pendingName;  // "#123" or a name
};

// Returns the low style bits that pick the kind of static; painting and WM_CREATE's image loading
// both branch on this value.
UINT Type(HWND hwnd) {
    return Style(hwnd) & SS_TYPEMASK;
}

// The buffer is sized length + 1 for the terminator, then trimmed to the count actually copied, so
// the result never ends in a NUL. For example, text "Name" gives length 4, a buffer of 5, got 4
// and a string of size 4. Empty text or a failed read gives "".
std::string WindowText(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    std::string s(n > 0 ? n + 1 : 1, '\0');
    int got = GetWindowTextA(hwnd, s.data(), (int)s.size());
    s.resize(got > 0 ? got : 0);
    return s;
}

// A template names an icon or bitmap by its text: "#123" or a plain name.
LPCSTR ResourceName(const char* text) {
    // A null or empty name yields null, and WM_CREATE then loads no image at all.
    if (!text || !*text) return nullptr;
    if (text[0] == '#') {
        // "#123" becomes MAKEINTRESOURCEA(123). An id outside 1..0xFFFF, such as "#0" or "#70000",
        // or a non-digit after '#' (strtol then returns 0) falls through, and the whole text, '#'
        // included, is used as a string name.
        long id = strtol(text + 1, nullptr, 10);
        if (id > 0 && id < 0x10000) return MAKEINTRESOURCEA(id);
    }
    return text;
}

// Loads the template's bitmap if that is still to be done.
void LoadPending(StaticState* st) {
    if (st->pendingName.empty()) return;
    // The name is taken out and cleared before loading, so a load that fails is not retried on
    // every paint; pendingName is empty afterwards whatever the result.
    std::string name = std::move(st->pendingName);
    st->pendingName.clear();
    // When loading fails, bitmap stays null and PaintImage draws only the background.
    if (HBITMAP bmp = LoadBitmapA(st->pendingModule, ResourceName(name.c_str()))) {
        st->ownBitmap = bmp;
        st->bitmap = bmp;
    }
}

// The size a bitmap resource will have, read from its header; false when it has none.
bool BitmapResourceSize(HINSTANCE module, LPCSTR name, int& w, int& h) {
    // Only the header is read, without decoding the pixels, so WM_CREATE can size the control now
    // and still defer LoadBitmapA to LoadPending.
    HRSRC res = FindResourceA(module, name, RT_BITMAP);
    const void* data = res ? LockResource(LoadResource(module, res)) : nullptr;
    // The resource must hold at least one whole BITMAPINFOHEADER before it is copied out.
    if (!data || SizeofResource(module, res) < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER hdr;
    memcpy(&hdr, data, sizeof hdr);
    if (hdr.biSize < sizeof(BITMAPINFOHEADER) || hdr.biWidth <= 0 || hdr.biHeight == 0) return false;
    w = hdr.biWidth;
    // A negative biHeight marks top-down rows; the size is its absolute value, so -48 gives h =
    // 48.
    h = hdr.biHeight < 0 ? -hdr.biHeight : hdr.biHeight;
    return true;
}

void PaintText(HWND hwnd, StaticState* st, HDC hdc, const RECT& rc) {
    DWORD style = Style(hwnd);
    UINT t = style & SS_TYPEMASK;
    // The brush comes from the parent's WM_CTLCOLORSTATIC answer, with COLOR_BTNFACE passed as the
    // fallback. When no brush comes back, the background is left unfilled.
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    if (br) FillRect(hdc, &rc, br);
    UINT fmt = DT_EXPANDTABS;
    // Alignment follows the type. Centered and right text wrap at words, SS_LEFTNOWORDWRAP keeps
    // each line whole, and SS_SIMPLE draws one line. Every other text type, SS_LEFT included,
    // wraps left-aligned.
    switch (t) {
        case SS_CENTER:
            fmt |= DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            fmt |= DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_LEFTNOWORDWRAP:
            fmt |= DT_LEFT;
            break;
        case SS_SIMPLE:
            fmt |= DT_LEFT | DT_SINGLELINE;
            break;
        default:
            fmt |= DT_LEFT | DT_WORDBREAK;
            break;
    }
    if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
    // DT_VCENTER only takes effect together with DT_SINGLELINE, so centering turns the text into a
    // single, vertically centered line and drops word wrap.
    if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // The ellipsis bits form a field that is compared as a whole: only the exact SS_ENDELLIPSIS
    // value adds DT_END_ELLIPSIS, and the other ellipsis values add nothing.
    if ((style & SS_WORDELLIPSIS) == SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
    // Transparent mode keeps the brush fill visible behind the glyphs. Both the mode and the font
    // are restored below, so the DC is handed back as it came.
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    std::string text = WindowText(hwnd);
    RECT r = rc;
    // A disabled static draws its text in COLOR_GRAYTEXT and then restores the previous text
    // color.
    if (!IsWindowEnabled(hwnd)) {
        COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(hdc, text.c_str(), (int)text.size(), &r, fmt);
        SetTextColor(hdc, old);
    } else {
        DrawTextA(hdc, text.c_str(), (int)text.size(), &r, fmt);
    }
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, oldFont);
}

// An icon's own size, or the system icon size when it cannot be read.
void IconSize(HICON icon, int& w, int& h) {
    // These defaults are set first, so every early return or failed read below leaves the system
    // icon size in place.
    w = GetSystemMetrics(SM_CXICON);
    h = GetSystemMetrics(SM_CYICON);
    ICONINFO ii = {};
    if (!GetIconInfo(icon, &ii)) return;
    BITMAP bm = {};
    if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof(bm), &bm)) {
        w = bm.bmWidth;
        h = bm.bmHeight;
    } else if (ii.hbmMask && GetObjectA(ii.hbmMask, sizeof(bm), &bm)) {
        w = bm.bmWidth;
        h = bm.bmHeight / 2;
    }
    // GetIconInfo hands back bitmaps the caller must delete; without this, every paint and every
    // SetIcon would leak up to two GDI objects.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
}

void PaintImage(HWND hwnd, StaticState* st, HDC hdc, const RECT& rc) {
    DWORD style = Style(hwnd);
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    if (br) FillRect(hdc, &rc, br);
    bool center = (style & SS_CENTERIMAGE) != 0;
    if (Type(hwnd) == SS_ICON) {
        if (!st->icon) return;
        int w, h;
        IconSize(st->icon, w, h);
        // The client rect starts at 0,0, so a 100-pixel client and a 32-pixel icon give x = 34. An
        // image larger than the client gets a negative offset and is clipped on both sides.
        int x = center ? (rc.right - w) / 2 : 0;
        int y = center ? (rc.bottom - h) / 2 : 0;
        DrawIconEx(hdc, x, y, st->icon, w, h, 0, nullptr, DI_NORMAL);
        return;
    }
    // A template bitmap is decoded here, at the first paint of a bitmap static.
    LoadPending(st);
    if (!st->bitmap) return;
    BITMAP bm = {};
    if (!GetObjectA(st->bitmap, sizeof(bm), &bm)) return;
    // The bitmap is selected into a memory DC so that BitBlt can copy it at its own size; it is
    // never stretched.
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, st->bitmap);
    int x = center ? (rc.right - bm.bmWidth) / 2 : 0;
    int y = center ? (rc.bottom - bm.bmHeight) / 2 : 0;
    BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap is selected out before the memory DC is deleted, so st->bitmap is free to be
    // selected or deleted later.
    SelectObject(mem, old);
    DeleteDC(mem);
}

void Paint(HWND hwnd, StaticState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    UINT t = Type(hwnd);
    switch (t) {
        case SS_ICON:
        case SS_BITMAP:
            PaintImage(hwnd, st, hdc, rc);
            break;
        // The rectangle, frame and etched types ignore WM_CTLCOLORSTATIC and the text; they paint
        // straight from system colors. The frames and etched lines leave the interior untouched.
        case SS_BLACKRECT:
            FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
            break;
        case SS_GRAYRECT:
            FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
            break;
        case SS_WHITERECT:
            FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
            break;
        case SS_BLACKFRAME:
            FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
            break;
        case SS_GRAYFRAME:
            FrameRect(hdc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
            break;
        case SS_WHITEFRAME:
            FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
            break;
        case SS_ETCHEDFRAME:
            DrawEdge(hdc, &rc, EDGE_ETCHED, BF_RECT);
            break;
        case SS_ETCHEDHORZ:
            DrawEdge(hdc, &rc, EDGE_ETCHED, BF_TOP);
            break;
        case SS_ETCHEDVERT:
            DrawEdge(hdc, &rc, EDGE_ETCHED, BF_LEFT);
            break;
        // The parent draws an owner-draw static into this control's DC over the whole client rect.
        // Without a parent nothing is drawn. ODS_DISABLED is the only state ever reported.
        case SS_OWNERDRAW: {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = (UINT)GetDlgCtrlID(hwnd);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
            dis.hwndItem = hwnd;
            dis.hDC = hdc;
            dis.rcItem = rc;
            if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
            break;
        }
        // Every type not listed above, the text types among them, is painted as text.
        default:
            PaintText(hwnd, st, hdc, rc);
            break;
    }
}

// An icon static takes the size of its icon unless told to keep its own.
void FitToImage(HWND hwnd, int w, int h) {
    DWORD style = Style(hwnd);
    // SS_CENTERIMAGE or SS_REALSIZECONTROL keep the current size, and a zero or negative size is
    // ignored. Only the size changes; position and z-order stay as they are.
    if (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) return;
    if (w > 0 && h > 0) SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetIcon(HWND hwnd, StaticState* st, HICON icon) {
    // The previous icon is not destroyed; STM_SETICON and STM_SETIMAGE return it to their caller.
    st->icon = icon;
    if (icon) {
        int w, h;
        IconSize(icon, w, h);
        FitToImage(hwnd, w, h);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetBitmap(HWND hwnd, StaticState* st, HBITMAP bmp) {
    // Clearing pendingName keeps a template bitmap that was never loaded from replacing, at the
    // next paint, the bitmap set here.
    st->pendingName.clear();
    st->bitmap = bmp;
    BITMAP bm = {};
    if (bmp && GetObjectA(bmp, sizeof(bm), &bm)) FitToImage(hwnd, bm.bmWidth, bm.bmHeight);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT StaticMessage(HWND hwnd, StaticState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCDESTROY:
            // A bitmap handed back by STM_SETIMAGE belongs to whoever took it; the one still shown is ours.
            if (st->ownBitmap && st->ownBitmap == st->bitmap) DeleteObject(st->ownBitmap);
            return DefWindowProcA(hwnd, msg, wp, lp);
        // The window text from the template names the image to show.
        case WM_CREATE: {
            auto* cs = (CREATESTRUCTA*)lp;
            UINT t = (UINT)cs->style & SS_TYPEMASK;
            LPCSTR name = ResourceName(cs->lpszName);
            if (t == SS_ICON && name) {
                // An icon from LoadIconA is shown but never destroyed by the control.
                HICON icon = LoadIconA(cs->hInstance, name);
                if (icon) SetIcon(hwnd, st, icon);
            } else if (t == SS_BITMAP && name) {
                int w, h;
                // The control is sized from the header now, so layout is right before the first
                // paint. A missing resource leaves nothing pending, and the static then shows only
                // its background.
                if (BitmapResourceSize(cs->hInstance, name, w, h)) {
                    st->pendingModule = cs->hInstance;
                    st->pendingName =
                        IS_INTRESOURCE(name) ? "#" + std::to_string((uintptr_t)name) : std::string(name);
                    FitToImage(hwnd, w, h);
                }
            }
            return 0;
        }
        case WM_NCHITTEST:
            // Without SS_NOTIFY, hit testing passes to the window beneath, so this static never
            // sees the mouse.
            return (Style(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_ERASEBKGND:
            // Reports the background as erased; text and image painting fill their own background
            // during WM_PAINT.
            return 1;
        case WM_PAINT:
            return PaintWith(hwnd, st, Paint);
        case WM_LBUTTONDOWN:
        // Presses on the non-client area, such as a border, notify the parent as well.
        case WM_NCLBUTTONDOWN:
            if (Style(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK:
            if (Style(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
            return 0;
        case WM_ENABLE:
            // Repainting is needed because a disabled text static draws in gray.
            if (Style(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wp ? STN_ENABLE : STN_DISABLE);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETTEXT: {
            // The default handler stores the text first; PaintText then reads it back on the
            // repaint.
            LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:
            return SetFontAndRedraw(hwnd, st->font, wp, lp);
        case WM_GETFONT:
            return (LRESULT)st->font;
        case STM_SETICON: {
            HICON old = st->icon;
            SetIcon(hwnd, st, (HICON)wp);
            return (LRESULT)old;
        }
        case STM_GETICON:
            return (LRESULT)st->icon;
        case STM_SETIMAGE: {
            // Cursors are handled as icons, since HCURSOR and HICON are the same handle type.
            if (wp == IMAGE_ICON || wp == IMAGE_CURSOR) {
                HICON old = st->icon;
                SetIcon(hwnd, st, (HICON)lp);
                return (LRESULT)old;
            }
            if (wp == IMAGE_BITMAP) {
                // The pending load runs before the swap, so the handle returned as the old image
                // is the template's bitmap rather than null. From then on, ownBitmap is no longer
                // shown, so WM_NCDESTROY leaves it to whoever received it.
                LoadPending(st);
                HBITMAP old = st->bitmap;
                SetBitmap(hwnd, st, (HBITMAP)lp);
                return (LRESULT)old;
            }
            return 0;
        }
        case STM_GETIMAGE:
            // Any other image type returns 0.
            if (wp == IMAGE_ICON || wp == IMAGE_CURSOR) return (LRESULT)st->icon;
            if (wp == IMAGE_BITMAP) {
                LoadPending(st);
                return (LRESULT)st->bitmap;
            }
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return RunWithState<StaticState>(hwnd, msg, wp, lp, IDC_ARROW, StaticMessage);
}

struct Registrar {
    // Registers the class while static objects are initialized. CS_DBLCLKS is what makes
    // WM_LBUTTONDBLCLK, and so STN_DBLCLK, arrive. The redraw flags repaint the whole control on
    // resize, because centered and wrapped content moves.
    Registrar() { RegisterControlClass("Static", StaticProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW); }
} registrar;

}  // namespace
}  // namespace w32::ctl
