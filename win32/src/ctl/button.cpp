// The "Button" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons.
//
// A press takes the focus and the mouse capture and shows the button pushed while the pointer is
// inside; the release inside sends BN_CLICKED. Space does the same from the keyboard. Owner-drawn
// buttons are painted by the parent through WM_DRAWITEM: the whole button from WM_PAINT
// (ODA_DRAWENTIRE), and at once on a change of the pushed state (ODA_SELECT) or of the focus
// (ODA_FOCUS), as the documented control does.
#include "ctl/ctl_common.h"

#include <algorithm>
#include <string>

namespace w32::ctl {
namespace {

// Per-button state that ButtonProc hands to ButtonMessage.
struct ButtonState {
    // A BST_* value, meaningful only for the check and radio types.
    UINT check = BST_UNCHECKED;
    bool pushed = false;  // drawn pushed in (BST_PUSHED)
    bool focus = false;
    bool mouseTrack = false;  // left button went down on us and we hold the capture
    bool spaceTrack = false;  // space went down while focused
    HFONT font = nullptr;
    // Stored only: replacing it returns the old handle without destroying it.
    HANDLE image = nullptr;  // BM_SETIMAGE
};

UINT Type(HWND hwnd) {
    return Style(hwnd) & BS_TYPEMASK;
}

// Types that keep a check state. The others answer BST_UNCHECKED to BM_GETCHECK and ignore
// BM_SETCHECK.
bool IsCheckType(UINT t) {
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE ||
           t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

bool IsRadio(UINT t) {
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

bool Notifies(HWND hwnd) {
    return (Style(hwnd) & BS_NOTIFY) != 0;
}

// itemState combines the pushed, focus and enabled states. Without a parent nothing is sent.
void SendDrawItem(HWND hwnd, ButtonState* st, HDC hdc, UINT action) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID(hwnd);
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState = (st->pushed ? ODS_SELECTED : 0) | (st->focus ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    GetClientRect(hwnd, &dis.rcItem);
    HWND parent = GetParent(hwnd);
    if (parent) {
        // Owner-drawn buttons are the ones that take the parent's WM_CTLCOLORBTN answer: its text
        // and background colours stay in the DC the owner draws on. Its brush paints nothing here,
        // so what the owner leaves unpainted keeps the button's previous picture.
        CtlColor(hwnd, hdc, WM_CTLCOLORBTN, COLOR_BTNFACE);
        SendMessageA(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    }
}

// Owner-drawn buttons are told at once what changed; the others repaint.
void Refresh(HWND hwnd, ButtonState* st, UINT action) {
    if (Type(hwnd) == BS_OWNERDRAW) {
        // Hidden owner-drawn buttons get no immediate draw. The other types invalidate without
        // erasing, because their paint covers the background.
        if (!IsWindowVisible(hwnd)) return;
        HDC hdc = GetDC(hwnd);
        if (hdc) {
            HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
            SendDrawItem(hwnd, st, hdc, action);
            SelectObject(hdc, oldFont);
            ReleaseDC(hwnd, hdc);
        }
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void SetPushed(HWND hwnd, ButtonState* st, bool pushed) {
    // No-op when unchanged, so repeated mouse moves inside the button neither redraw nor notify
    // again.
    if (st->pushed == pushed) return;
    st->pushed = pushed;
    if (Notifies(hwnd)) {
        NotifyParent(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
        // After the notification, st would dangle if the handler destroyed the button, so nothing
        // more is done.
        if (!IsWindow(hwnd)) return;  // the parent destroyed us
    }
    Refresh(hwnd, st, ODA_SELECT);
}

// The release of a complete click: automatic check boxes and radio buttons change state, then the
// parent hears BN_CLICKED.
void Activate(HWND hwnd, ButtonState* st) {
    UINT t = Type(hwnd);
    if (t == BS_AUTOCHECKBOX) {
        SendMessageA(hwnd, BM_SETCHECK, st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (t == BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate, then back to unchecked.
        SendMessageA(hwnd, BM_SETCHECK, (st->check + 1) % 3, 0);
    } else if (t == BS_AUTORADIOBUTTON) {
        // Uncheck the other automatic radio buttons of the group, then check this one.
        HWND parent = GetParent(hwnd);
        if (parent) {
            // The group starts at the nearest earlier sibling with WS_GROUP, or at the first
            // sibling, and ends before the next WS_GROUP.
            HWND first = hwnd;
            while (!(Style(first) & WS_GROUP)) {
                HWND prev = GetWindow(first, GW_HWNDPREV);
                if (!prev) break;
                first = prev;
            }
            for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
                if (w != first && (Style(w) & WS_GROUP)) break;
                if (w != hwnd && (Style(w) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && IsClass(w, "Button"))
                    SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    // BN_CLICKED comes last, after the check states are updated, so the parent reads the new
    // state.
    NotifyParent(hwnd, BN_CLICKED);
}

// BS_CENTER is BS_LEFT | BS_RIGHT, so the mask yields left, right, centre or neither, and neither
// uses defaultHorz. Multiline text wraps and is not centred vertically.
UINT TextFormat(HWND hwnd, UINT defaultHorz) {
    DWORD style = Style(hwnd);
    UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    switch (style & BS_CENTER) {
        case BS_LEFT:
            fmt |= DT_LEFT;
            break;
        case BS_RIGHT:
            fmt |= DT_RIGHT;
            break;
        case BS_CENTER:
            fmt |= DT_CENTER;
            break;
        default:
            fmt |= defaultHorz;
            break;
    }
    return fmt;
}

std::string WindowText(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    // One extra byte for the terminator; the string is then trimmed to the count copied, or empty
    // on failure.
    std::string s(n > 0 ? n + 1 : 1, '\0');
    int got = GetWindowTextA(hwnd, s.data(), (int)s.size());
    s.resize(got > 0 ? got : 0);
    return s;
}

// Text in the button's colours, or embossed grey when the button is disabled.
void DrawLabel(HDC hdc, HWND hwnd, const std::string& text, RECT r, UINT fmt) {
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    // Disabled text is drawn twice: in highlight colour offset by 1,1, then in grey.
    if (!IsWindowEnabled(hwnd)) {
        COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT shadow = r;
        OffsetRect(&shadow, 1, 1);
        DrawTextA(hdc, text.c_str(), (int)text.size(), &shadow, fmt);
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(hdc, text.c_str(), (int)text.size(), &r, fmt);
        SetTextColor(hdc, old);
    } else {
        DrawTextA(hdc, text.c_str(), (int)text.size(), &r, fmt);
    }
    SetBkMode(hdc, oldMode);
}

// The rectangle the label occupies inside `area`, for the focus frame.
RECT LabelRect(HDC hdc, const std::string& text, const RECT& area, UINT fmt) {
    RECT calc = area;
    DrawTextA(hdc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : (int)text.size(), &calc,
              (fmt & ~(DT_VCENTER | DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    int w = calc.right - calc.left, h = calc.bottom - calc.top;
    RECT r = area;
    if (fmt & DT_CENTER)
        r.left = area.left + (area.right - area.left - w) / 2;
    else if (fmt & DT_RIGHT)
        r.left = area.right - w;
    r.right = r.left + w;
    if (fmt & DT_VCENTER) r.top = area.top + (area.bottom - area.top - h) / 2;
    r.bottom = r.top + h;
    return r;
}

void PaintPush(HWND hwnd, ButtonState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORBTN, COLOR_BTNFACE);
    FillRect(hdc, &rc, br);
    RECT face = rc;
    bool isDefault = Type(hwnd) == BS_DEFPUSHBUTTON;
    // The default button gets an extra black frame and a face 1 pixel smaller.
    if (isDefault) {
        FrameRect(hdc, &face, (HBRUSH)GetStockObject(BLACK_BRUSH));
        InflateRect(&face, -1, -1);
    }
    FillRect(hdc, &face, GetSysColorBrush(COLOR_BTNFACE));
    // A pushed default button shows only a shadow frame; other pushed buttons show a sunken edge.
    // Pushed content shifts by 1,1.
    if (st->pushed) {
        if (isDefault)
            FrameRect(hdc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        else
            DrawEdge(hdc, &face, EDGE_SUNKEN, BF_RECT);
    } else {
        DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT);
    }
    RECT content = face;
    InflateRect(&content, -2, -2);
    if (st->pushed) OffsetRect(&content, 1, 1);
    DWORD style = Style(hwnd);
    if ((style & BS_ICON) && st->image) {
        // The icon is centred as a 32 x 32 image.
        int x = content.left + (content.right - content.left - 32) / 2;
        int y = content.top + (content.bottom - content.top - 32) / 2;
        DrawIconEx(hdc, x, y, (HICON)st->image, 0, 0, 0, nullptr, DI_NORMAL);
    } else {
        HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
        std::string text = WindowText(hwnd);
        DrawLabel(hdc, hwnd, text, content, TextFormat(hwnd, DT_CENTER));
        SelectObject(hdc, oldFont);
    }
    if (st->focus) {
        RECT f = face;
        // The focus frame is drawn 3 pixels inside the face.
        InflateRect(&f, -3, -3);
        DrawFocusRect(hdc, &f);
    }
}

void DrawCheckMark(HDC hdc, int x, int y, COLORREF color) {
    // Three strokes one pixel apart make the classic 3-pixel-thick tick in a 13 x 13 box.
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    for (int i = 0; i < 3; ++i) {
        MoveToEx(hdc, x + 3, y + 5 + i, nullptr);
        LineTo(hdc, x + 5, y + 7 + i);
        LineTo(hdc, x + 10, y + 2 + i);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void PaintCheck(HWND hwnd, ButtonState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    FillRect(hdc, &rc, br);
    DWORD style = Style(hwnd);
    UINT t = style & BS_TYPEMASK;
    const int box = 13;
    bool leftText = (style & BS_LEFTTEXT) != 0;
    int bx = leftText ? rc.right - box : rc.left;
    // The 13-pixel box is centred vertically unless BS_TOP; BS_LEFTTEXT moves it to the right
    // edge.
    int by = rc.top + (rc.bottom - rc.top - box) / 2;
    if (style & BS_TOP) by = rc.top;
    RECT boxRc = {bx, by, bx + box, by + box};
    bool enabled = IsWindowEnabled(hwnd);
    // The inside uses the face colour while pushed or disabled.
    COLORREF inside = (st->pushed || !enabled) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    if (IsRadio(t)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HBRUSH fill = CreateSolidBrush(inside);
        HGDIOBJ op = SelectObject(hdc, pen), ob = SelectObject(hdc, fill);
        Ellipse(hdc, boxRc.left, boxRc.top, boxRc.right - 1, boxRc.bottom - 1);
        SelectObject(hdc, ob);
        DeleteObject(fill);
        if (st->check) {
            COLORREF c = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
            HBRUSH dot = CreateSolidBrush(c);
            HPEN dotPen = CreatePen(PS_SOLID, 1, c);
            SelectObject(hdc, dot);
            SelectObject(hdc, dotPen);
            // The checked dot is 5 pixels across, centred in the circle.
            Ellipse(hdc, boxRc.left + 4, boxRc.top + 4, boxRc.left + 9, boxRc.top + 9);
            SelectObject(hdc, ob);
            SelectObject(hdc, pen);
            DeleteObject(dot);
            DeleteObject(dotPen);
        }
        SelectObject(hdc, op);
        DeleteObject(pen);
    } else {
        FillSolid(hdc, boxRc, inside);
        DrawEdge(hdc, &boxRc, EDGE_SUNKEN, BF_RECT);
        if (st->check == BST_CHECKED)
            DrawCheckMark(hdc, bx, by, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        else if (st->check == BST_INDETERMINATE)
            DrawCheckMark(hdc, bx, by, GetSysColor(COLOR_BTNSHADOW));
    }
    RECT textRc = rc;
    if (leftText)
        textRc.right = bx - 4;
    else
        textRc.left = bx + box + 4;
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
    std::string text = WindowText(hwnd);
    UINT fmt = TextFormat(hwnd, DT_LEFT);
    DrawLabel(hdc, hwnd, text, textRc, fmt);
    if (st->focus) {
        // The focus frame surrounds the measured label, 1 pixel larger and clipped to the client
        // area.
        RECT f = LabelRect(hdc, text, textRc, fmt);
        InflateRect(&f, 1, 1);
        IntersectRect(&f, &f, &rc);
        DrawFocusRect(hdc, &f);
    }
    SelectObject(hdc, oldFont);
}

void PaintGroup(HWND hwnd, ButtonState* st, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH br = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    std::string text = WindowText(hwnd);
    RECT frame = rc;
    // The frame starts half a text line down, so its top edge runs through the label.
    frame.top += tm.tmHeight / 2;
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        RECT tr = {rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
        RECT calc = tr;
        DrawTextA(hdc, text.c_str(), (int)text.size(), &calc, DT_SINGLELINE | DT_CALCRECT);
        RECT back = {tr.left - 1, tr.top, std::min<LONG>(calc.right + 1, tr.right), tr.bottom};
        // Only the label strip is filled with the control-colour brush, breaking the frame line
        // behind the text.
        FillRect(hdc, &back, br);
        DrawLabel(hdc, hwnd, text, tr, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    SelectObject(hdc, oldFont);
}

void Paint(HWND hwnd, ButtonState* st, HDC hdc) {
    switch (Type(hwnd)) {
        case BS_OWNERDRAW: {
            HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
            SendDrawItem(hwnd, st, hdc, ODA_DRAWENTIRE);
            SelectObject(hdc, oldFont);
            break;
        }
        case BS_GROUPBOX:
            PaintGroup(hwnd, st, hdc);
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            PaintCheck(hwnd, st, hdc);
            break;
        // Push, default push and any unlisted type are painted as push buttons.
        default:
            PaintPush(hwnd, st, hdc);
            break;
    }
}

// Tells the dialog manager how to treat the button: default or non-default push for Enter, radio
// for arrow-key group moves, and a group box as static, so it never takes focus.
LRESULT GetDlgCode(HWND hwnd) {
    switch (Type(hwnd)) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
    }
}

void EndTracking(HWND hwnd, ButtonState* st) {
    st->mouseTrack = false;
    st->spaceTrack = false;
    SetPushed(hwnd, st, false);
}

LRESULT ButtonMessage(HWND hwnd, ButtonState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE:
            return GetDlgCode(hwnd);
        case WM_NCHITTEST:
            // Group boxes pass hit tests through to the windows beneath them.
            if (Type(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintWith(hwnd, st, Paint);
        case WM_SETFONT:
            return SetFontAndRedraw(hwnd, st->font, wp, lp);
        case WM_GETFONT:
            return (LRESULT)st->font;
        case WM_SETTEXT:
        case WM_ENABLE: {
            LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
            // Repaints after the default handling has stored the new text or enabled state.
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_LBUTTONDBLCLK: {
            UINT t = Type(hwnd);
            // These types report BN_DOUBLECLICKED instead of a press; the rest treat the second
            // click as an ordinary press.
            if (Notifies(hwnd) || IsRadio(t) || t == BS_OWNERDRAW || t == BS_USERBUTTON) {
                NotifyParent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        }
        case WM_LBUTTONDOWN:
            if (Type(hwnd) == BS_GROUPBOX) return 0;
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!IsWindow(hwnd)) return 0;  // destroyed by the parent on the focus notification
            SetCapture(hwnd);
            st->mouseTrack = true;
            SetPushed(hwnd, st, true);
            return 0;  // nothing may touch the state after a notification: the parent may destroy us
        case WM_MOUSEMOVE:
            // The pushed look follows whether the pointer is inside: leaving unpushes, coming back
            // pushes again.
            if (st->mouseTrack && GetCapture() == hwnd) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
                SetPushed(hwnd, st, PtInRect(&rc, pt) != FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            // The button is unpushed and the capture released before Activate, so the parent's
            // BN_CLICKED handler sees a released button. A release outside sends no click.
            if (!st->mouseTrack) return 0;
            RECT rc;
            GetClientRect(hwnd, &rc);
            POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            bool inside = PtInRect(&rc, pt) != FALSE;
            st->mouseTrack = false;
            SetPushed(hwnd, st, false);
            if (GetCapture() == hwnd) ReleaseCapture();
            if (inside) Activate(hwnd, st);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window taking the capture cancels the press without a click.
            if (st->mouseTrack && (HWND)lp != hwnd) EndTracking(hwnd, st);
            return 0;
        case WM_KEYDOWN:
            if (wp == VK_SPACE && Type(hwnd) != BS_GROUPBOX) {
                // Autorepeat is ignored while Space is held, and so is Space during a mouse press.
                if (!st->spaceTrack && !st->mouseTrack) {
                    st->spaceTrack = true;
                    SetPushed(hwnd, st, true);
                }
                return 0;
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_KEYUP:
            if (wp == VK_SPACE && st->spaceTrack) {
                st->spaceTrack = false;
                SetPushed(hwnd, st, false);
                Activate(hwnd, st);
                return 0;
            }
            return DefWindowProcA(hwnd, msg, wp, lp);
        case WM_SETFOCUS:
            // The focus flag is set before the redraw, so the new picture shows it.
            st->focus = true;
            Refresh(hwnd, st, ODA_FOCUS);
            if (Notifies(hwnd)) NotifyParent(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            st->focus = false;
            if (st->mouseTrack && GetCapture() == hwnd) ReleaseCapture();
            if (st->mouseTrack || st->spaceTrack) EndTracking(hwnd, st);
            Refresh(hwnd, st, ODA_FOCUS);
            if (Notifies(hwnd)) NotifyParent(hwnd, BN_KILLFOCUS);
            return 0;
        case BM_GETCHECK:
            return IsCheckType(Type(hwnd)) ? st->check : BST_UNCHECKED;
        // Values are normalised: indeterminate becomes checked unless the type is 3-state, and
        // anything above 2 becomes checked (5 gives BST_CHECKED). The tab-stop rule runs even when
        // the value is unchanged.
        case BM_SETCHECK: {
            UINT t = Type(hwnd);
            if (!IsCheckType(t)) return 0;
            UINT v = (UINT)wp;
            if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
            if (v > BST_INDETERMINATE) v = BST_CHECKED;
            if (v != st->check) {
                st->check = v;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            // A checked radio button becomes the group's tab stop.
            if (IsRadio(t)) {
                DWORD style = Style(hwnd);
                DWORD want = v ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
                if (want != style) SetWindowLongA(hwnd, GWL_STYLE, (LONG)want);
            }
            return 0;
        }
        case BM_GETSTATE:
            return (IsCheckType(Type(hwnd)) ? st->check : 0) | (st->pushed ? BST_PUSHED : 0) |
                   (st->focus ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(hwnd, st, wp != 0);
            return 0;
        case BM_CLICK: {
            // As a user's click: press and release at the client origin.
            if (!IsWindowEnabled(hwnd)) return 0;
            SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
            return 0;
        }
        case BM_SETSTYLE: {
            DWORD style = Style(hwnd);
            // Only the type bits are replaced; a nonzero lp asks for a redraw.
            DWORD want = (style & ~(DWORD)BS_TYPEMASK) | ((DWORD)wp & BS_TYPEMASK);
            if (want != style) SetWindowLongA(hwnd, GWL_STYLE, (LONG)want);
            if (lp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case BM_GETIMAGE:
            return (LRESULT)st->image;
        case BM_SETIMAGE: {
            HANDLE old = st->image;
            st->image = (HANDLE)lp;
            InvalidateRect(hwnd, nullptr, TRUE);
            return (LRESULT)old;
        }
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return RunWithState<ButtonState>(hwnd, msg, wp, lp, IDC_ARROW, ButtonMessage);
}

struct Registrar {
    // CS_HREDRAW and CS_VREDRAW repaint the whole button on resize, because labels and boxes are
    // placed relative to its size.
    Registrar() { RegisterControlClass("Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW); }
} registrar;

}  // namespace
}  // namespace w32::ctl
