// The WebBrowser control: a window of the class named by its class id, driven through
// WM_W32_DISPATCH like every ActiveX control of this platform.
//
// Navigate (dispatch id 104) shows a loading notice at once and starts a Fetch off the UI thread
// (a moment later, see kStartTimer);
// the fetch posts its end to the window, which then shows the page's text or, when the page could
// not be loaded, a notice with the address. Only http and https addresses are fetched. A newer
// Navigate or the window's destruction cancels the fetch in flight. The text shown is the window
// text, so WM_GETTEXT reads what the pane shows. LocationURL (211) and Busy (212) can be read.
#include <oleauto.h>
#include <windows.h>

#include "base/ascii.h"
#include "ctl/ctl_common.h"
#include "web/fetch.h"

#include <memory>
#include <string>

namespace w32::web {
namespace {

const char kClassId[] = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
const char kLoading[] = "正在打开网页...";
const char kFailure[] = "无法显示此网页。";

constexpr DISPID kDispNavigate = 104;
constexpr DISPID kDispLocationURL = 211;
constexpr DISPID kDispBusy = 212;

// Posted by a Fetch when it is done; wParam is the fetch's serial number.
constexpr UINT kFetchDone = WM_USER + 0x100;

// The fetch starts this long after Navigate, from a timer: a timer comes after painting, and
// starting the fetch program would otherwise compete with the first paint of the window that
// shows the pane.
constexpr UINT_PTR kStartTimer = 1;
constexpr UINT kStartDelayMs = 50;

// The pane draws this much of a long page at most; the rest would lie below its bottom anyway.
constexpr size_t kMaxDrawnBytes = 4096;

struct BrowserState {
    std::string url;
    std::unique_ptr<Fetch> fetch;
    bool starting = false;  // the start timer runs
    WPARAM serial = 0;
    HFONT font = nullptr;
};

// Serial numbers are unique in the process, so a late message never matches a newer fetch, even
// in another window that got the same handle.
WPARAM NextSerial() {
    static WPARAM serial = 0;
    return ++serial;
}

std::string Utf8(const WCHAR* s, int len) {
    if (!s || len <= 0) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, s, len, nullptr, 0, nullptr, nullptr);
    std::string r(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s, len, r.data(), n, nullptr, nullptr);
    return r;
}

BSTR Bstr(const std::string& s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    BSTR b = SysAllocStringLen(nullptr, UINT(n > 0 ? n : 0));
    if (b && n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), b, n);
    return b;
}

bool IsWebAddress(const std::string& url) {
    std::string lower = AsciiLower(url.substr(0, 8));
    size_t scheme = lower.compare(0, 7, "http://") == 0 ? 7 : lower.compare(0, 8, "https://") == 0 ? 8 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

void Show(HWND hwnd, const std::string& text) {
    DefWindowProcA(hwnd, WM_SETTEXT, 0, (LPARAM)text.c_str());
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Navigate(HWND hwnd, BrowserState* st, std::string url) {
    st->fetch.reset();
    st->starting = false;
    KillTimer(hwnd, kStartTimer);
    st->url = std::move(url);
    if (st->url == "about:blank") {
        Show(hwnd, "");
    } else if (!IsWebAddress(st->url)) {
        Show(hwnd, std::string(kFailure) + "\n\n" + st->url);
    } else {
        Show(hwnd, kLoading);
        st->serial = NextSerial();
        st->starting = SetTimer(hwnd, kStartTimer, kStartDelayMs, nullptr) != 0;
        if (!st->starting) st->fetch = std::make_unique<Fetch>(hwnd, kFetchDone, st->serial, st->url);
    }
}

HRESULT Dispatch(HWND hwnd, BrowserState* st, W32DISPATCHPARAMS* p) {
    if (p->dispid == kDispNavigate && (p->wFlags & DISPATCH_METHOD)) {
        if (p->cArgs < 1 || p->cArgs > 5 || !p->rgvarg) return DISP_E_BADPARAMCOUNT;
        VARIANT* a = &p->rgvarg[0];
        if (a->vt == (VT_BYREF | VT_VARIANT) && a->pvarVal) a = a->pvarVal;
        BSTR b;
        if (a->vt == VT_BSTR)
            b = a->bstrVal;
        else if (a->vt == (VT_BYREF | VT_BSTR) && a->pbstrVal)
            b = *a->pbstrVal;
        else
            return DISP_E_TYPEMISMATCH;
        Navigate(hwnd, st, Utf8(b, (int)SysStringLen(b)));
        return S_OK;
    }
    if ((p->dispid == kDispLocationURL || p->dispid == kDispBusy) && (p->wFlags & DISPATCH_PROPERTYGET)) {
        if (p->pvarResult) {
            VariantClear(p->pvarResult);
            if (p->dispid == kDispLocationURL) {
                p->pvarResult->vt = VT_BSTR;
                p->pvarResult->bstrVal = Bstr(st->url);
            } else {
                p->pvarResult->vt = VT_BOOL;
                p->pvarResult->boolVal = st->fetch || st->starting ? VARIANT_TRUE : VARIANT_FALSE;
            }
        }
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

void Paint(HWND hwnd, BrowserState* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    ctl::FillSolid(dc, rc, RGB(255, 255, 255));
    HBRUSH border = CreateSolidBrush(RGB(128, 128, 128));
    FrameRect(dc, &rc, border);
    DeleteObject(border);

    int len = GetWindowTextLengthA(hwnd);
    std::string text(size_t(len) + 1, '\0');
    text.resize(size_t(GetWindowTextA(hwnd, text.data(), len + 1)));
    if (text.size() > kMaxDrawnBytes) {
        size_t cut = kMaxDrawnBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }

    HFONT font = st->font;
    if (!font) font = (HFONT)SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0);
    HGDIOBJ oldFont = SelectObject(dc, ctl::FontOrDefault(font));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    RECT inner = {rc.left + 4, rc.top + 3, rc.right - 4, rc.bottom - 3};
    DrawTextA(dc, text.c_str(), (int)text.size(), &inner, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_TOP);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT BrowserMessage(HWND hwnd, BrowserState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_W32_DISPATCH: {
            auto* p = reinterpret_cast<W32DISPATCHPARAMS*>(lp);
            if (!p) return 0;
            p->hr = Dispatch(hwnd, st, p);
            return W32_DISPATCH_HANDLED;
        }
        case kFetchDone:
            if (st->fetch && wp == st->serial) {
                FetchResult r = st->fetch->Take();
                st->fetch.reset();
                Show(hwnd, r.ok ? r.text : std::string(kFailure) + "\n\n" + st->url);
            }
            return 0;
        case WM_TIMER:
            if (wp != kStartTimer) return DefWindowProcA(hwnd, msg, wp, lp);
            KillTimer(hwnd, kStartTimer);
            if (st->starting) {
                st->starting = false;
                st->fetch = std::make_unique<Fetch>(hwnd, kFetchDone, st->serial, st->url);
            }
            return 0;
        case WM_SETFONT:
            return ctl::SetFontAndRedraw(hwnd, st->font, wp, lp);
        case WM_GETFONT:
            return (LRESULT)st->font;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole pane
        case WM_PAINT:
            Paint(hwnd, st);
            return 0;
        case WM_DESTROY:
            st->starting = false;
            KillTimer(hwnd, kStartTimer);
            st->fetch.reset();
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK BrowserProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return ctl::RunWithState<BrowserState>(hwnd, msg, wp, lp, IDC_ARROW, BrowserMessage);
}

struct Registrar {
    Registrar() { ctl::RegisterControlClass(kClassId, BrowserProc, CS_HREDRAW | CS_VREDRAW); }
} registrar;

}  // namespace
}  // namespace w32::web
