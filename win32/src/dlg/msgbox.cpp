// The message box: a modal dialog built from an in-memory template, with the platform's own
// Chinese button texts and icons.
//
// The template only lists the controls; the layout is made in WM_INITDIALOG, in pixels, once the
// text has been measured with the dialog's font: the text wraps at a width tied to the screen, the
// icon sits at the top left, the buttons are centred in a row below, and the box is sized to fit
// and centred over its owner (or the screen).
#include "dlg/dialog_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using w32::dlg::TemplateWriter;

// The id shared by the template's text item and Layout, which finds that control through it to
// move it.
const int kTextId = 0xFFFF;
const int kIconId = 20;

struct Button {
    int id;
    const char* text;
};

// Lives on MessageBoxA's stack; its address is the init parameter, which BoxProc keeps in
// DWLP_USER. It stays valid because RunModal returns only after the dialog is destroyed.
struct BoxInfo {
    std::string text;
    UINT type = 0;
    std::vector<Button> buttons;
    int defaultIndex = 0;
    LPCSTR icon = nullptr;
};

// The vector's order is the left-to-right button order and the index that MB_DEFBUTTON bits
// select; an unknown type falls back to a single OK.
std::vector<Button> ButtonsOf(UINT type) {
    static const char* ok = "确定";
    static const char* cancel = "取消";
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, ok}, {IDCANCEL, cancel}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, cancel}};
        case MB_YESNO:
            return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "重试(&R)"}, {IDCANCEL, cancel}};
        default:
            return {{IDOK, ok}};
    }
}

// Null means the box has no icon control, and the text moves left to take its place.
LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return IDI_HAND;
        case MB_ICONQUESTION:
            return IDI_QUESTION;
        case MB_ICONEXCLAMATION:
            return IDI_EXCLAMATION;
        case MB_ICONASTERISK:
            return IDI_ASTERISK;
        default:
            return nullptr;
    }
}

// Measures wrapped text in the dialog's font.
SIZE MeasureText(HFONT font, const std::string& text, int maxWidth) {
    SIZE size{0, 0};
    // If no DC can be made the size stays 0x0, and Layout then falls back to a text height of 12.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return size;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // The height starts at 0; DT_CALCRECT sets the bottom to the wrapped height and narrows the
    // right edge to the widest line.
    RECT rc{0, 0, maxWidth, 0};
    DrawTextA(dc, text.c_str(), int(text.size()), &rc,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    return size;
}

void Layout(HWND hDlg, const BoxInfo& info) {
    const int margin = 12;
    HFONT font = (HFONT)SendMessageA(hDlg, WM_GETFONT, 0, 0);
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    // A 1024-pixel screen gives 1024*5/8 - 80 = 560 pixels of wrap width; it is never below 120.
    int maxText = std::max(120, screenW * 5 / 8 - 80);
    SIZE text = MeasureText(font, info.text, maxText);
    if (text.cy <= 0) text.cy = 12;

    // 50x14 dialog units mapped to pixels are the smallest button size; a button is widened to its
    // text width plus 16 when that is larger.
    RECT unit{0, 0, 50, 14};
    MapDialogRect(hDlg, &unit);
    int bw = unit.right, bh = unit.bottom;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        for (const auto& b : info.buttons) {
            SIZE s{};
            GetTextExtentPoint32A(dc, b.text, int(std::strlen(b.text)), &s);
            bw = std::max(bw, int(s.cx) + 16);
        }
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    const int gap = 6;
    int n = int(info.buttons.size());
    // For example, three buttons 75 pixels wide give 3*75 + 2*6 = 237 pixels.
    int rowW = n * bw + (n - 1) * gap;

    bool icon = info.icon != nullptr;
    // With an icon the text starts at 12+32+12 = 56 pixels, otherwise at 16.
    int textLeft = icon ? margin + 32 + margin : margin + 4;
    int textTop = margin;
    // Text shorter than the icon is centred on it: a height of 16 puts its top at 12 + 8 = 20.
    if (icon && text.cy < 32) textTop = margin + (32 - text.cy) / 2;
    int contentBottom = std::max(icon ? margin + 32 : 0, int(textTop + text.cy));
    int buttonsTop = contentBottom + 14;
    // The box is as wide as the larger of the text block with its margins and the button row with
    // its margins.
    int clientW = std::max(int(textLeft + text.cx + margin + 4), rowW + 2 * margin);
    int clientH = buttonsTop + bh + margin;

    // No repaint is asked for; the final SetWindowPos sizes the whole box afterwards.
    if (icon) MoveWindow(GetDlgItem(hDlg, kIconId), margin, margin, 32, 32, FALSE);
    MoveWindow(GetDlgItem(hDlg, kTextId), textLeft, textTop, text.cx, text.cy, FALSE);
    int x = (clientW - rowW) / 2;
    for (const auto& b : info.buttons) {
        MoveWindow(GetDlgItem(hDlg, b.id), x, buttonsTop, bw, bh, FALSE);
        x += bw + gap;
    }

    RECT wr{0, 0, clientW, clientH};
    AdjustWindowRectEx(&wr, DWORD(GetWindowLongA(hDlg, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(hDlg, GWL_EXSTYLE)));
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    RECT ref{0, 0, screenW, screenH};
    HWND owner = GetWindow(hDlg, 4 /* GW_OWNER */);
    // A hidden or minimised owner is ignored, and the box is centred on the screen.
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &ref);
    int left = ref.left + ((ref.right - ref.left) - w) / 2;
    int top = ref.top + ((ref.bottom - ref.top) - h) / 2;
    // Clamped to the screen; a box wider than the screen ends up at 0, because the max is applied
    // last.
    left = std::max(0, std::min(left, screenW - w));
    top = std::max(0, std::min(top, screenH - h));
    SetWindowPos(hDlg, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_INITDIALOG stores the info, sets the icon, lays out, sets the default button and focus, and
// returns FALSE because the focus is already set; WM_COMMAND ends the dialog.
INT_PTR CALLBACK BoxProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto* info = reinterpret_cast<BoxInfo*>(lp);
            SetWindowLongPtrA(hDlg, DWLP_USER, lp);
            if (info->icon) {
                if (HICON icon = LoadIconA(nullptr, info->icon))
                    SendDlgItemMessageA(hDlg, kIconId, STM_SETICON, (WPARAM)icon, 0);
            }
            Layout(hDlg, *info);
            // MessageBoxA has already limited defaultIndex to the button count, so the index is in
            // range.
            int defId = info->buttons[size_t(info->defaultIndex)].id;
            SendMessageA(hDlg, DM_SETDEFID, WPARAM(defId), 0);
            w32::dlg::SetDialogFocus(hDlg, GetDlgItem(hDlg, defId));
            // Beeps with the icon bits; a box without an icon passes 0.
            MessageBeep(info->type & MB_ICONMASK);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: {
            auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtrA(hDlg, DWLP_USER));
            if (!info) return FALSE;
            int id = LOWORD(wp);
            // Any of the box's own buttons ends the dialog, with that button's id as the result.
            for (const auto& b : info->buttons)
                if (b.id == id) {
                    EndDialog(hDlg, id);
                    return TRUE;
                }
            // Esc and the close box: a box with a single OK button ends with IDOK; without a Cancel
            // button the others stay open.
            if (id == IDCANCEL && info->buttons.size() == 1 && info->buttons[0].id == IDOK) {
                EndDialog(hDlg, IDOK);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    BoxInfo info;
    info.text = lpText ? lpText : "";
    info.type = uType;
    info.buttons = ButtonsOf(uType);
    info.icon = IconOf(uType);
    // The default-button bits shifted by 8 give an index: MB_DEFBUTTON2 (0x100) selects 1. An
    // index past the last button falls back to 0, as MB_DEFBUTTON3 does on OK/Cancel.
    int def = int((uType & MB_DEFMASK) >> 8);
    info.defaultIndex = def < int(info.buttons.size()) ? def : 0;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_NOIDLEMSG;
    DWORD exStyle = WS_EX_DLGMODALFRAME;
    if (uType & (MB_TOPMOST | MB_SYSTEMMODAL)) exStyle |= WS_EX_TOPMOST;
    TemplateWriter w;
    // The header's position and size only stand until Layout replaces them in pixels; a null
    // caption becomes the platform's default title.
    w.Header(style, exStyle, 0, 0, 100, 50, lpCaption ? lpCaption : "错误", 9, "宋体");
    if (info.icon) w.Item(WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 21, 21, kIconId, 0x0082, "");
    w.Item(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 10, 10, DWORD(kTextId), 0x0082,
           info.text.c_str());
    for (size_t i = 0; i < info.buttons.size(); ++i) {
        // WS_GROUP on the first button makes all the buttons one arrow-key group, separate from
        // the text item, which starts its own group.
        DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        bs |= int(i) == info.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        w.Item(bs, 0, 0, 0, 50, 14, DWORD(info.buttons[i].id), 0x0080, info.buttons[i].text);
    }
    // The top-level ancestor becomes the owner, so the whole window, not only a child of it, is
    // disabled while the box runs.
    HWND owner = hWnd ? GetAncestor(hWnd, GA_ROOT) : nullptr;
    HWND hDlg = w32::dlg::CreateFromTemplate(w32::res::PlatformModule(), w.Data(), w.Size(), owner, BoxProc,
                                             reinterpret_cast<LPARAM>(&info), true, nullptr, 0);
    if (!hDlg) return 0;
    INT_PTR r = w32::dlg::RunModal(hDlg, owner);
    // A result of 0 or less from the modal loop comes back as 0.
    return r > 0 ? int(r) : 0;
}
