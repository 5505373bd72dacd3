// The colour dialog (ChooseColorA).
//
// One modal dialog from the platform's template DLG_CHOOSECOLOR, which lays out the full form; the
// small form is the same window cut to the left part, with the right-hand controls hidden and
// disabled so that the keyboard skips them. The dialog holds one current colour, kept both as RGB
// and as HLS: whatever the user changes (a cell, the spectrum, the luminance bar, an edit box) is
// the source, the other form is derived from it, and RGB typed into the boxes is never rounded
// through HLS. OK returns the current colour and copies the custom colours back; anything else
// leaves the caller's structure as it was.
//
// The basic and custom grids, the spectrum, the luminance bar and the sample are windows of the
// private class "W32ColorPart"; they find the dialog's state through their parent's DWLP_USER.
#include "comdlg/colormath.h"
#include "ctl/ctl_common.h"
#include "res/resources.h"

#include "../../res/colordlg.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace w32::comdlg;

// Error code of the last ChooseColorA call on this thread. Each call resets it to 0, so a cancel
// leaves 0. CommDlgExtendedError returns it.
thread_local DWORD t_lastError = 0;

// Controls of the right-hand part, which are shown and enabled only in the full form. SetFullForm
// walks this list, so a control added to the right part of the template must also be listed here,
// or it stays visible and reachable by keyboard in the small form.
const int kRightIds[] = {IDC_CC_SPECTRUM,     IDC_CC_LUMBAR,      IDC_CC_SAMPLE, IDC_CC_SAMPLE_LEFT,
                         IDC_CC_SAMPLE_RIGHT, IDC_CC_HUE_LABEL,   IDC_CC_HUE,    IDC_CC_SAT_LABEL,
                         IDC_CC_SAT,          IDC_CC_LUM_LABEL,   IDC_CC_LUM,    IDC_CC_RED_LABEL,
                         IDC_CC_RED,          IDC_CC_GREEN_LABEL, IDC_CC_GREEN,  IDC_CC_BLUE_LABEL,
                         IDC_CC_BLUE,         IDC_CC_ADD};

// kBasic and kCustom also index ColorDlg::cursor, so they must stay 0 and 1. kNone appears only in
// selGrid, while no cell is selected.
enum GridKind { kNone = -1, kBasic = 0, kCustom = 1 };

// State of one dialog run. It lives on ChooseColorA's stack for the whole modal loop, and the
// dialog and its parts reach it through DWLP_USER.
struct ColorDlg {
    // The caller's structure: read in InitDialog, written only by EndWithOk.
    LPCHOOSECOLORA cc = nullptr;
    LPCCHOOKPROC hook = nullptr;
    // Working copy of the caller's custom colours. EndWithOk copies it back; every other path
    // drops it.
    COLORREF custom[16] = {};
    // Always stored with the top byte cleared, so comparisons with cells and with rgbResult
    // compare colour only.
    COLORREF rgb = 0;
    Hls hls;
    // Cell drawn with the black frame. It stays kNone when the start colour matches no cell, and
    // editing the colour later does not clear it.
    int selGrid = kNone;
    int selIndex = 0;
    int cursor[2] = {0, 0};  // keyboard position in each grid
    int nextCustom = 0;      // where "add to custom colours" stores
    bool full = false;
    // A counter rather than a flag, so that nested writes (ShowRgb inside ReadClamped's caller)
    // cannot clear the guard early; EN_CHANGE is ignored while it is above 0.
    int updating = 0;  // > 0 while the dialog writes its own edit boxes
    // Outer window widths in pixels, measured once in InitDialog. Only the width changes between
    // the two forms.
    int smallWidth = 0, fullWidth = 0;
    // Cached DIB section of the spectrum, rebuilt only when the inner size changes and freed on
    // WM_DESTROY.
    HBITMAP spectrum = nullptr;
    int spectrumW = 0, spectrumH = 0;
    // Registered message ids. RegisterWindowMessageA yields 0 on failure, which is why the dialog
    // procedure checks setRgbMsg against 0 and the help button checks helpMsg.
    UINT setRgbMsg = 0, colorOkMsg = 0, helpMsg = 0;
};

// Null until WM_INITDIALOG stores the pointer; parts that paint before then get null and PartProc
// only validates them.
ColorDlg* DlgState(HWND hDlg) {
    return reinterpret_cast<ColorDlg*>(GetWindowLongPtrA(hDlg, DWLP_USER));
}

// index must lie in the grid's range: 0..47 for basic, 0..15 for custom. Custom values come back
// unmasked, so callers mask them.
COLORREF GridColor(const ColorDlg* st, int grid, int index) {
    return grid == kBasic ? kBasicColors[index] : st->custom[index];
}

// Any part that is not the basic grid gets the custom layout, so this is called only for the two
// grid parts. Cell sizes come from the current client size at each call.
Grid GridOf(HWND part) {
    RECT rc;
    GetClientRect(part, &rc);
    int id = GetDlgCtrlID(part);
    if (id == IDC_CC_BASIC) return Grid{kBasicCols, kBasicRows, int(rc.right), int(rc.bottom)};
    return Grid{kCustomCols, kCustomRows, int(rc.right), int(rc.bottom)};
}

// The area inside a part's 2-pixel sunken border.
RECT InnerOf(const RECT& r) {
    return RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

// The luminance bar's part: the bar on the left, the arrow's lane on the right.
const int kArrowLane = 9;
// The bar never gets narrower than 4 pixels, so its inner area never has negative width. Example:
// a client 40 wide gives the bar 0..31 and the arrow lane 31..40.
RECT LumBarRect(HWND part) {
    RECT rc;
    GetClientRect(part, &rc);
    return RECT{0, 0, std::max(LONG(4), LONG(rc.right - kArrowLane)), rc.bottom};
}

// A missing item is skipped silently.
void InvalidateItem(HWND hDlg, int id) {
    if (HWND h = GetDlgItem(hDlg, id)) InvalidateRect(h, nullptr, TRUE);
}

void SetNumber(HWND hDlg, int id, int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    SetDlgItemTextA(hDlg, id, buf);
}

// Bracketing with updating keeps the EN_CHANGE these writes cause from reaching OnEditChange and
// re-deriving the colour from the boxes.
void ShowRgb(HWND hDlg, ColorDlg* st) {
    ++st->updating;
    SetNumber(hDlg, IDC_CC_RED, GetRValue(st->rgb));
    SetNumber(hDlg, IDC_CC_GREEN, GetGValue(st->rgb));
    SetNumber(hDlg, IDC_CC_BLUE, GetBValue(st->rgb));
    --st->updating;
}

// Same guard as ShowRgb, for the three HLS boxes.
void ShowHls(HWND hDlg, ColorDlg* st) {
    ++st->updating;
    SetNumber(hDlg, IDC_CC_HUE, st->hls.h);
    SetNumber(hDlg, IDC_CC_SAT, st->hls.s);
    SetNumber(hDlg, IDC_CC_LUM, st->hls.l);
    --st->updating;
}

// The grids are not repainted here; only a selection change (SelectCell) affects them.
void RepaintColourViews(HWND hDlg) {
    InvalidateItem(hDlg, IDC_CC_SPECTRUM);
    InvalidateItem(hDlg, IDC_CC_LUMBAR);
    InvalidateItem(hDlg, IDC_CC_SAMPLE);
}

// A new current colour given as RGB: the HLS view follows.
void SetCurrentRgb(HWND hDlg, ColorDlg* st, COLORREF c) {
    // Masking makes a caller's value with a nonzero top byte compare equal to the cell of the same
    // colour.
    st->rgb = c & 0x00FFFFFF;
    st->hls = RgbToHls(st->rgb);
    ShowRgb(hDlg, st);
    ShowHls(hDlg, st);
    RepaintColourViews(hDlg);
}

// A new current colour given as HLS: the RGB view follows; the HLS values stay as given.
void SetCurrentHls(HWND hDlg, ColorDlg* st, Hls v, bool showHlsToo) {
    // HLS is stored as given rather than recomputed from the rounded RGB, so the cross, the arrow
    // and the boxes do not jump by a rounding step. showHlsToo is false when the user typed HLS,
    // whose boxes already hold what ReadClamped read and normalised.
    st->hls = v;
    st->rgb = HlsToRgb(v);
    ShowRgb(hDlg, st);
    if (showHlsToo) ShowHls(hDlg, st);
    RepaintColourViews(hDlg);
}

// Selecting moves the keyboard cursor too. A custom cell also becomes the next target of Add, so
// Add overwrites the chosen cell. Both grids repaint because the frame may move from one grid to
// the other.
void SelectCell(HWND hDlg, ColorDlg* st, int grid, int index) {
    st->selGrid = grid;
    st->selIndex = index;
    st->cursor[grid] = index;
    if (grid == kCustom) st->nextCustom = index;
    InvalidateItem(hDlg, IDC_CC_BASIC);
    InvalidateItem(hDlg, IDC_CC_CUSTOM);
    SetCurrentRgb(hDlg, st, GridColor(st, grid, index));
}

// Selects the cell that holds exactly `c`, basic colours first; false when none does.
bool SelectColour(HWND hDlg, ColorDlg* st, COLORREF c) {
    // c must already be masked: basic entries carry no top byte. For a colour in both grids, the
    // basic cell wins.
    for (int i = 0; i < kBasicCols * kBasicRows; ++i)
        if (kBasicColors[i] == c) {
            SelectCell(hDlg, st, kBasic, i);
            return true;
        }
    for (int i = 0; i < 16; ++i)
        if ((st->custom[i] & 0x00FFFFFF) == c) {
            SelectCell(hDlg, st, kCustom, i);
            return true;
        }
    return false;
}

// SW_SHOWNA shows the controls without activating them. Height and top stay; only the width
// changes, and the left edge moves so the window fits the primary screen width, never past 0.
// Example: screen 1024, width 600, left 600 gives left 424.
void SetFullForm(HWND hDlg, ColorDlg* st, bool full) {
    st->full = full;
    for (int id : kRightIds)
        if (HWND h = GetDlgItem(hDlg, id)) {
            EnableWindow(h, full);
            ShowWindow(h, full ? SW_SHOWNA : SW_HIDE);
        }
    RECT wr;
    GetWindowRect(hDlg, &wr);
    int w = full ? st->fullWidth : st->smallWidth;
    int h = wr.bottom - wr.top;
    int left = wr.left, top = wr.top;
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    if (left + w > screenW) left = std::max(0, screenW - w);
    SetWindowPos(hDlg, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads an edit box as a number in [0, max]. An empty box counts as 0 and is left empty so that
// the user can type over it; anything else that is not the clamped number is rewritten.
int ReadClamped(HWND hDlg, ColorDlg* st, int id, int max) {
    // Digits accumulate with a cap of 100000, so long input cannot overflow, and non-digits are
    // dropped. Example: "3x00" with max 255 reads 300, is not clean, and is rewritten "255". "007"
    // is rewritten "7" because it differs from its normal form.
    char buf[32] = "";
    GetDlgItemTextA(hDlg, id, buf, sizeof buf);
    if (!buf[0]) return 0;
    long v = 0;
    bool clean = true;
    for (const char* p = buf; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            v = std::min(100000L, v * 10 + (*p - '0'));
        else
            clean = false;
    }
    int value = int(std::min<long>(v, max));
    char norm[16];
    std::snprintf(norm, sizeof norm, "%d", value);
    if (!clean || v > max || std::strcmp(norm, buf) != 0) {
        ++st->updating;
        HWND edit = GetDlgItem(hDlg, id);
        SetWindowTextA(edit, norm);
        // After a rewrite the caret goes to the end, so typing continues after the number.
        SendMessageA(edit, EM_SETSEL, WPARAM(std::strlen(norm)), LPARAM(std::strlen(norm)));
        --st->updating;
    }
    return value;
}

// All three boxes of the changed group are read, so the colour comes from the complete triple. The
// RGB path rewrites only the HLS boxes, leaving the typed RGB text as it is.
void OnEditChange(HWND hDlg, ColorDlg* st, int id) {
    switch (id) {
        case IDC_CC_RED:
        case IDC_CC_GREEN:
        case IDC_CC_BLUE: {
            int r = ReadClamped(hDlg, st, IDC_CC_RED, kRgbMax);
            int g = ReadClamped(hDlg, st, IDC_CC_GREEN, kRgbMax);
            int b = ReadClamped(hDlg, st, IDC_CC_BLUE, kRgbMax);
            st->rgb = RGB(r, g, b);
            st->hls = RgbToHls(st->rgb);
            ShowHls(hDlg, st);
            RepaintColourViews(hDlg);
            break;
        }
        case IDC_CC_HUE:
        case IDC_CC_SAT:
        case IDC_CC_LUM: {
            Hls v;
            v.h = ReadClamped(hDlg, st, IDC_CC_HUE, kHueMax);
            v.s = ReadClamped(hDlg, st, IDC_CC_SAT, kHlsMax);
            v.l = ReadClamped(hDlg, st, IDC_CC_LUM, kHlsMax);
            SetCurrentHls(hDlg, st, v, false);
            break;
        }
        default:
            break;
    }
}

// Stores at nextCustom, then advances cyclically: after 15 comes 0. The caller's array is
// untouched until OK.
void AddToCustom(HWND hDlg, ColorDlg* st) {
    int i = st->nextCustom;
    st->custom[i] = st->rgb;
    st->nextCustom = (i + 1) % 16;
    InvalidateItem(hDlg, IDC_CC_CUSTOM);
}

// ---------------------------------------------------------------------------------------------
// Painting of the parts.

void Fill(HDC dc, const RECT& r, COLORREF c) {
    w32::ctl::FillSolid(dc, r, c);
}

// Each cell holds a sunken swatch 3 pixels inside it. The selected cell gets a black frame 1 pixel
// inside the cell. The focus rectangle is drawn on the cursor cell only while the part has focus,
// which is why PartProc repaints on focus changes.
void PaintGrid(HWND part, HDC dc, ColorDlg* st, int grid) {
    RECT rc;
    GetClientRect(part, &rc);
    Fill(dc, rc, GetSysColor(COLOR_BTNFACE));
    Grid g = GridOf(part);
    int n = g.cols * g.rows;
    bool focused = GetFocus() == part;
    for (int i = 0; i < n; ++i) {
        RECT cell = g.Cell(i);
        RECT swatch{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
        DrawEdge(dc, &swatch, EDGE_SUNKEN, BF_RECT);
        Fill(dc, InnerOf(swatch), GridColor(st, grid, i) & 0x00FFFFFF);
        if (st->selGrid == grid && st->selIndex == i) {
            RECT frame{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            FrameRect(dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }
        if (focused && st->cursor[grid] == i) DrawFocusRect(dc, &cell);
    }
}

// The negative height makes a top-down DIB, so row y starts at y * w. Each pixel takes its hue
// from x and its saturation from y, at luminance 120 (kHlsMax / 2), stored blue-low for 32-bit
// BI_RGB. On failure spectrum stays null and PaintSpectrum skips the blit.
void EnsureSpectrum(HDC dc, ColorDlg* st, int w, int h) {
    if (st->spectrum && st->spectrumW == w && st->spectrumH == h) return;
    if (st->spectrum) DeleteObject(st->spectrum);
    st->spectrum = nullptr;
    if (w <= 0 || h <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) {
        if (bmp) DeleteObject(bmp);
        return;
    }
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y) {
        int sat = YToLevel(y, h);
        for (int x = 0; x < w; ++x) {
            COLORREF c = HlsToRgb(Hls{XToHue(x, w), kHlsMax / 2, sat});
            px[size_t(y) * size_t(w) + size_t(x)] =
                DWORD(GetBValue(c)) | DWORD(GetGValue(c)) << 8 | DWORD(GetRValue(c)) << 16;
        }
    }
    st->spectrum = bmp;
    st->spectrumW = w;
    st->spectrumH = h;
}

// The arms are 7 pixels long and 3 thick, and leave a gap around the centre. The clip keeps the
// cross off the border near the edges; SaveDC and RestoreDC undo the clip.
void PaintSpectrum(HWND part, HDC dc, ColorDlg* st) {
    RECT rc;
    GetClientRect(part, &rc);
    RECT edge = rc;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    RECT in = InnerOf(rc);
    int w = in.right - in.left, h = in.bottom - in.top;
    EnsureSpectrum(dc, st, w, h);
    if (st->spectrum) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, st->spectrum);
        BitBlt(dc, in.left, in.top, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    // The cross: four black arms around the current hue and saturation, open in the middle.
    int cx = in.left + HueToX(st->hls.h, w), cy = in.top + LevelToY(st->hls.s, h);
    int save = SaveDC(dc);
    IntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
    const COLORREF black = RGB(0, 0, 0);
    Fill(dc, RECT{cx - 10, cy - 1, cx - 3, cy + 2}, black);
    Fill(dc, RECT{cx + 4, cy - 1, cx + 11, cy + 2}, black);
    Fill(dc, RECT{cx - 1, cy - 10, cx + 2, cy - 3}, black);
    Fill(dc, RECT{cx - 1, cy + 4, cx + 2, cy + 11}, black);
    RestoreDC(dc, save);
}

// Each row is one line of the current hue and saturation at the luminance of that row, 240 at the
// top.
void PaintLumBar(HWND part, HDC dc, ColorDlg* st) {
    RECT rc;
    GetClientRect(part, &rc);
    Fill(dc, rc, GetSysColor(COLOR_BTNFACE));
    RECT bar = LumBarRect(part);
    RECT edge = bar;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    RECT in = InnerOf(bar);
    int h = in.bottom - in.top;
    for (int y = 0; y < h; ++y) {
        Hls v{st->hls.h, YToLevel(y, h), st->hls.s};
        Fill(dc, RECT{in.left, in.top + y, in.right, in.top + y + 1}, HlsToRgb(v));
    }
    // The arrow points at the current luminance from the lane right of the bar.
    int y = in.top + LevelToY(st->hls.l, h);
    // The triangle's tip is one pixel right of the bar and its base is at the right edge; the
    // half-height equals the width. Example: client right 40, bar right 31: tip at 32, base at 39,
    // spanning y - 7 to y + 7.
    int x0 = bar.right + 1, x1 = rc.right - 1;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    POINT tri[3] = {{x0, y}, {x1, y - (x1 - x0)}, {x1, y + (x1 - x0)}};
    Polygon(dc, tri, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void PaintSample(HWND part, HDC dc, ColorDlg* st) {
    RECT rc;
    GetClientRect(part, &rc);
    RECT edge = rc;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    RECT in = InnerOf(rc);
    // Left the colour itself, right the nearest solid colour: on this display they are the same.
    int mid = (in.left + in.right) / 2;
    Fill(dc, RECT{in.left, in.top, mid, in.bottom}, st->rgb);
    Fill(dc, RECT{mid, in.top, in.right, in.bottom}, st->rgb);
}

// The point is taken relative to the inner area. XToHue and YToLevel clamp it, so a drag outside
// the part gives edge values. Luminance stays unchanged.
void TrackSpectrum(HWND part, HWND hDlg, ColorDlg* st, POINT pt) {
    RECT rc;
    GetClientRect(part, &rc);
    RECT in = InnerOf(rc);
    Hls v = st->hls;
    v.h = XToHue(pt.x - in.left, in.right - in.left);
    v.s = YToLevel(pt.y - in.top, in.bottom - in.top);
    SetCurrentHls(hDlg, st, v, true);
}

// Only luminance follows the pointer; hue and saturation stay.
void TrackLum(HWND part, HWND hDlg, ColorDlg* st, POINT pt) {
    RECT in = InnerOf(LumBarRect(part));
    Hls v = st->hls;
    v.l = YToLevel(pt.y - in.top, in.bottom - in.top);
    SetCurrentHls(hDlg, st, v, true);
}

// The part's role comes from its control id.
LRESULT CALLBACK PartProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    HWND hDlg = GetParent(hwnd);
    ColorDlg* st = hDlg ? DlgState(hDlg) : nullptr;
    int id = GetDlgCtrlID(hwnd);
    int grid = id == IDC_CC_BASIC ? kBasic : id == IDC_CC_CUSTOM ? kCustom : kNone;
    // Until DWLP_USER is set, WM_PAINT only validates, so no repaint loop starts.
    if (!st) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    switch (msg) {
        case WM_GETDLGCODE:
            // Grids want the arrow keys, so the dialog manager does not take them for moving
            // focus.
            return grid != kNone ? DLGC_WANTARROWS : 0;
        case WM_ERASEBKGND:
            // Every paint routine covers the whole client area, so erasing would only flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (grid != kNone)
                PaintGrid(hwnd, dc, st, grid);
            else if (id == IDC_CC_SPECTRUM)
                PaintSpectrum(hwnd, dc, st);
            else if (id == IDC_CC_LUMBAR)
                PaintLumBar(hwnd, dc, st);
            else if (id == IDC_CC_SAMPLE)
                PaintSample(hwnd, dc, st);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The short casts sign-extend, so positions left of or above the part during capture
            // come out negative and get clamped.
            POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
            if (grid != kNone) {
                SetFocus(hwnd);
                int i = GridOf(hwnd).HitTest(pt);
                if (i >= 0) SelectCell(hDlg, st, grid, i);
            } else if (id == IDC_CC_SPECTRUM) {
                // The capture keeps a drag tracked after the pointer leaves the part.
                SetCapture(hwnd);
                TrackSpectrum(hwnd, hDlg, st, pt);
            } else if (id == IDC_CC_LUMBAR) {
                SetCapture(hwnd);
                TrackLum(hwnd, hDlg, st, pt);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (GetCapture() == hwnd && (wp & MK_LBUTTON)) {
                POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
                if (id == IDC_CC_SPECTRUM) TrackSpectrum(hwnd, hDlg, st, pt);
                if (id == IDC_CC_LUMBAR) TrackLum(hwnd, hDlg, st, pt);
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        // Space selects the cursor cell. Arrow keys, Home and End move the cursor and select at
        // once; Grid::Move clamps at the edges.
        case WM_KEYDOWN:
            if (grid != kNone) {
                UINT vk = UINT(wp);
                if (vk == VK_SPACE) {
                    SelectCell(hDlg, st, grid, st->cursor[grid]);
                    return 0;
                }
                if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
                    vk == VK_END) {
                    SelectCell(hDlg, st, grid, GridOf(hwnd).Move(st->cursor[grid], vk));
                    return 0;
                }
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The static object registers the class when the module loads, before any dialog exists. With
// CS_DBLCLKS, a quick second click arrives as WM_LBUTTONDBLCLK, which PartProc treats as a press.
struct PartRegistrar {
    PartRegistrar() { w32::ctl::RegisterControlClass("W32ColorPart", PartProc, CS_DBLCLKS); }
} partRegistrar;

// ---------------------------------------------------------------------------------------------
// The dialog procedure.

void InitDialog(HWND hDlg, ColorDlg* st) {
    LPCHOOSECOLORA cc = st->cc;
    // Copies 16 COLORREFs (64 bytes) from the caller; ChooseColorA has already refused a null
    // lpCustColors.
    std::memcpy(st->custom, cc->lpCustColors, sizeof st->custom);
    st->setRgbMsg = RegisterWindowMessageA(SETRGBSTRINGA);
    st->colorOkMsg = RegisterWindowMessageA(COLOROKSTRINGA);
    st->helpMsg = RegisterWindowMessageA(HELPMSGSTRINGA);

    RECT wr, cr;
    GetWindowRect(hDlg, &wr);
    GetClientRect(hDlg, &cr);
    RECT small{0, 0, CC_SMALL_WIDTH, 0};
    MapDialogRect(hDlg, &small);
    st->fullWidth = wr.right - wr.left;
    // The small width is the full width minus the client area to the right of CC_SMALL_WIDTH
    // dialog units, so the frame is kept. Example: outer 600, client 592, small edge 300 gives
    // 308.
    st->smallWidth = st->fullWidth - (cr.right - small.right);

    for (int id : {IDC_CC_HUE, IDC_CC_SAT, IDC_CC_LUM, IDC_CC_RED, IDC_CC_GREEN, IDC_CC_BLUE})
        SendDlgItemMessageA(hDlg, id, EM_LIMITTEXT, 3, 0);
    if (!(cc->Flags & CC_SHOWHELP)) {
        HWND help = GetDlgItem(hDlg, IDC_CC_HELP);
        EnableWindow(help, FALSE);
        ShowWindow(help, SW_HIDE);
    }
    bool full = (cc->Flags & CC_FULLOPEN) != 0;
    // Define stays disabled when the full form is already open or is forbidden.
    if (full || (cc->Flags & CC_PREVENTFULLOPEN)) EnableWindow(GetDlgItem(hDlg, IDC_CC_DEFINE), FALSE);

    COLORREF start = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
    // With CC_RGBINIT and a matching cell, SelectColour sets both the selection and the colour.
    // Otherwise only the colour is set and no cell is framed, even for black.
    if (!(cc->Flags & CC_RGBINIT) || !SelectColour(hDlg, st, start)) SetCurrentRgb(hDlg, st, start);
    // Runs last, after every box and view holds the start colour.
    SetFullForm(hDlg, st, full);
}

void EndWithOk(HWND hDlg, ColorDlg* st) {
    LPCHOOSECOLORA cc = st->cc;
    COLORREF before = cc->rgbResult;
    // rgbResult is set before the hook runs, so the hook reads the proposed colour through cc.
    cc->rgbResult = st->rgb;
    // A hook may refuse the colour; the caller's structure then keeps its old value.
    if (st->hook && st->hook(hDlg, st->colorOkMsg, 0, (LPARAM)cc)) {
        cc->rgbResult = before;
        return;
    }
    std::memcpy(cc->lpCustColors, st->custom, sizeof st->custom);
    EndDialog(hDlg, IDOK);
}

INT_PTR CALLBACK ColorDlgProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* st = reinterpret_cast<ColorDlg*>(lp);
        // The pointer is stored before InitDialog, because InitDialog's writes cause EN_CHANGE and
        // repaints that look the state up.
        SetWindowLongPtrA(hDlg, DWLP_USER, lp);
        InitDialog(hDlg, st);
        // The hook gets the caller's structure as lParam, and its answer is returned for
        // WM_INITDIALOG.
        if (st->hook) return st->hook(hDlg, msg, wp, (LPARAM)st->cc) ? TRUE : FALSE;
        return TRUE;
    }
    ColorDlg* st = DlgState(hDlg);
    if (!st) return FALSE;
    // For other messages the hook sees the message first; nonzero means handled, and the dialog
    // does nothing more.
    if (st->hook && msg != WM_NCDESTROY && st->hook(hDlg, msg, wp, lp)) return TRUE;

    // The second test stops a message id of 0 (failed registration) from matching.
    if (msg == st->setRgbMsg && msg) {
        COLORREF c = COLORREF(lp) & 0x00FFFFFF;
        if (!SelectColour(hDlg, st, c)) SetCurrentRgb(hDlg, st, c);
        return TRUE;
    }
    switch (msg) {
        case WM_COMMAND: {
            int id = LOWORD(wp), code = HIWORD(wp);
            switch (id) {
                case IDOK:
                    EndWithOk(hDlg, st);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(hDlg, IDCANCEL);
                    return TRUE;
                case IDC_CC_DEFINE:
                    if (!st->full && !(st->cc->Flags & CC_PREVENTFULLOPEN)) {
                        SetFullForm(hDlg, st, true);
                        HWND define = GetDlgItem(hDlg, IDC_CC_DEFINE);
                        // Focus moves to the hue box before Define is disabled, so a focused
                        // Define does not leave the dialog without a focus.
                        SendMessageA(hDlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(hDlg, IDC_CC_HUE), TRUE);
                        EnableWindow(define, FALSE);
                    }
                    return TRUE;
                case IDC_CC_ADD:
                    // Add acts only in the full form.
                    if (st->full) AddToCustom(hDlg, st);
                    return TRUE;
                case IDC_CC_HELP:
                    if (st->cc->hwndOwner && st->helpMsg)
                        SendMessageA(st->cc->hwndOwner, st->helpMsg, (WPARAM)hDlg, (LPARAM)st->cc);
                    return TRUE;
                default:
                    // Edit changes the dialog made itself are skipped. FALSE lets the default
                    // handling run.
                    if (code == EN_CHANGE && !st->updating) OnEditChange(hDlg, st, id);
                    return FALSE;
            }
        }
        case WM_DESTROY:
            // st dies when ChooseColorA returns, so the bitmap must be freed here.
            if (st->spectrum) DeleteObject(st->spectrum);
            st->spectrum = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

// Returns TRUE only for OK. Cancel returns FALSE with error 0; each early failure sets its own
// CDERR code.
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc) {
    t_lastError = 0;
    if (!lpcc) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (lpcc->lStructSize != sizeof(CHOOSECOLORA)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The custom colours are read and written back; without them there is nothing safe to do.
    if (!lpcc->lpCustColors) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (lpcc->hwndOwner && !IsWindow(lpcc->hwndOwner)) {
        t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // st stays valid for the whole modal DialogBoxParamA call, which the dialog's DWLP_USER relies
    // on.
    ColorDlg st;
    st.cc = lpcc;
    // Hooks see the dialog's messages first; templates of the caller are not supported and the
    // platform's own template is used instead.
    if ((lpcc->Flags & CC_ENABLEHOOK) && lpcc->lpfnHook) st.hook = lpcc->lpfnHook;
    HMODULE module = w32::res::PlatformModule();
    // Checking first turns a missing template into CDERR_LOADRESFAILURE rather than a generic -1.
    if (!module || !FindResourceA(module, MAKEINTRESOURCEA(DLG_CHOOSECOLOR), RT_DIALOG)) {
        t_lastError = CDERR_LOADRESFAILURE;
        return FALSE;
    }
    INT_PTR r = DialogBoxParamA(module, MAKEINTRESOURCEA(DLG_CHOOSECOLOR), lpcc->hwndOwner, ColorDlgProc,
                                reinterpret_cast<LPARAM>(&st));
    // DialogBoxParamA returns -1 when the dialog could not be created.
    if (r == -1) {
        t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    return r == IDOK;
}

// Per thread: reports the last ChooseColorA call on the calling thread only.
DWORD WINAPI CommDlgExtendedError(void) {
    return t_lastError;
}
