// Link label. The static draws its own text; the label only answers the colour query (text colour
// by state, no background), gives the static an underlined copy of the dialog's font and resizes
// it to the text, so the clickable area is the text itself. Hover is tracked with the mouse
// capture: the first move over the label takes it, the first move outside releases it.
#include "controls/LinkLabel.h"

#include <shellapi.h>

#include <string>

namespace {

// The blank, tab and quote rules of the command-line splitter: an argument that holds none of
// them stays as it is; any other is quoted, with the backslashes before a quote doubled.
CString QuoteArgument(const CString& arg) {
    std::string a = (LPCTSTR)arg;
    if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, '\\');
    out += '"';
    return CString(out.c_str());
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
    ON_CONTROL_REFLECT(STN_CLICKED, OnClick)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()
// clang-format on

CLinkLabel::CLinkLabel()
    : m_clrNormal(RGB(0, 0, 238)),
      m_clrVisited(RGB(85, 26, 139)),
      m_clrHover(::GetSysColor(COLOR_HIGHLIGHT)),
      m_bHover(FALSE),
      m_bOpened(FALSE),
      m_bUseUnderline(TRUE),
      m_bFitToText(TRUE),
      m_hHandCursor(NULL) {}

CLinkLabel::~CLinkLabel() {
    if (m_tip.GetSafeHwnd()) m_tip.DestroyWindow();
    if (m_hHandCursor) ::DestroyCursor(m_hHandCursor);
}

void CLinkLabel::SetTarget(CString strTarget) {
    m_strTarget = strTarget;
    if (!::IsWindow(GetSafeHwnd())) return;
    FitToText();
    if (m_tip.GetSafeHwnd()) m_tip.UpdateTipText(m_strTarget, this, 1);
}

void CLinkLabel::MarkOpened(BOOL bOpened) {
    m_bOpened = bOpened;
    if (::IsWindow(GetSafeHwnd())) Invalidate(TRUE);
}

void CLinkLabel::PreSubclassWindow() {
    // A click must reach the owner as STN_CLICKED, which the framework reflects back here.
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)(GetStyle() | SS_NOTIFY));

    CString text;
    GetWindowText(text);
    if (m_strTarget.IsEmpty()) m_strTarget = text;
    if (text.IsEmpty()) SetWindowText(m_strTarget);

    // The dialog's font with the underline; a static without a font draws with the system font.
    HFONT hFont = (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
    if (!hFont) hFont = (HFONT)::GetStockObject(SYSTEM_FONT);
    LOGFONT lf = {};
    ::GetObjectA(hFont, sizeof(lf), &lf);
    lf.lfUnderline = (BYTE)m_bUseUnderline;
    m_fontLink.DeleteObject();
    m_fontLink.CreateFontIndirect(&lf);
    SetFont(&m_fontLink, TRUE);

    FitToText();
    LoadHandCursor();

    if (!m_tip.GetSafeHwnd()) {
        m_tip.Create(this, 0);
        CRect rc;
        GetClientRect(&rc);
        m_tip.AddTool(this, m_strTarget, &rc, 1);
    }

    CStatic::PreSubclassWindow();
}

BOOL CLinkLabel::PreTranslateMessage(MSG* pMsg) {
    if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

void CLinkLabel::FitToText() {
    if (!::IsWindow(GetSafeHwnd()) || !m_bFitToText) return;

    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(&rc);

    CString text;
    GetWindowText(text);
    CSize size;
    {
        CClientDC dc(this);
        CFont* pOld = m_fontLink.GetSafeHandle() ? dc.SelectObject(&m_fontLink) : NULL;
        size = dc.GetTextExtent(text);
        if (pOld) dc.SelectObject(pOld);
    }

    DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE) {
        int dy = (rc.Height() - size.cy) / 2;
        rc.top += dy;
        rc.bottom -= dy;
    } else {
        rc.bottom = rc.top + size.cy;
    }
    if (style & SS_CENTER) {
        int dx = (rc.Width() - size.cx) / 2;
        rc.left += dx;
        rc.right -= dx;
    } else if (style & SS_RIGHT) {
        rc.left = rc.right - size.cx;
    } else {
        rc.right = rc.left + size.cx;
    }
    SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
}

void CLinkLabel::LoadHandCursor() {
    if (m_hHandCursor) return;
    char dir[MAX_PATH] = {};
    UINT n = ::GetWindowsDirectoryA(dir, sizeof dir);
    if (n == 0 || n >= sizeof dir) return;
    CString path = dir;
    path += "/winhlp32.exe";
    HMODULE hModule = ::LoadLibraryA(path);
    if (!hModule) return;
    if (HCURSOR hCursor = ::LoadCursorA(hModule, MAKEINTRESOURCEA(106)))
        m_hHandCursor = (HCURSOR)::CopyIcon(hCursor);
    ::FreeLibrary(hModule);
}

BOOL CLinkLabel::OnSetCursor(CWnd*, UINT, UINT) {
    if (!m_hHandCursor) return FALSE;
    ::SetCursor(m_hHandCursor);
    return TRUE;
}

HBRUSH CLinkLabel::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(m_bHover ? m_clrHover : m_bOpened ? m_clrVisited : m_clrNormal);
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void CLinkLabel::OnMouseMove(UINT, CPoint point) {
    Default();
    if (m_bHover) {
        CRect rc;
        GetClientRect(&rc);
        if (!rc.PtInRect(point)) {
            m_bHover = FALSE;
            ::ReleaseCapture();
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        } else if (::GetCapture() != m_hWnd) {
            // Something took the capture while the mouse was over the label (a message box
            // opened by the click): take it back, or the label would never see the mouse leave.
            SetCapture();
        }
    } else {
        m_bHover = TRUE;
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetCapture();
    }
}

void CLinkLabel::OnClick() {
    int r = OpenTarget(m_strTarget, SW_SHOW);
    m_bOpened = r > 32;
    if (m_bOpened) {
        MarkOpened(TRUE);
    } else {
        ::MessageBeep(MB_ICONEXCLAMATION);
        ShowOpenError(r);
    }
}

int CLinkLabel::OpenTarget(CString strTarget, int nShowCmd) {
    int r = (int)(INT_PTR)::ShellExecuteA(NULL, "open", strTarget, NULL, NULL, nShowCmd);
    if (r > 32) return r;

    // The shell could not open it: hand it to the program registered for web pages.
    CString type;
    if (ReadRegDefault(HKEY_CLASSES_ROOT, ".htm", type) != ERROR_SUCCESS) return r;
    CString command;
    if (ReadRegDefault(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", command) != ERROR_SUCCESS)
        return r;
    CString line;
    if (!MakeHandlerCommand(command, strTarget, line)) return r;
    return (int)::WinExec(line, (UINT)nShowCmd);
}

BOOL CLinkLabel::MakeHandlerCommand(CString strCommand, CString strTarget, CString& strLine) {
    // A target that begins with '-' would reach the handler as one of its options.
    if (strTarget.Left(1) == "-") return FALSE;
    int cut = strCommand.Find("\"%1\"");
    if (cut < 0) cut = strCommand.Find("%1");
    if (cut >= 0) {
        // A placeholder inside a quoted argument (a shell's -c "browser %1") would put the target
        // inside that argument's text: such a command is refused.
        std::string head((LPCTSTR)strCommand.Left(cut));
        bool quoted = false;
        for (size_t i = 0; i < head.size(); ++i) {
            // Backslashes before a quote: an odd number makes it a plain quote character.
            size_t slashes = 0;
            for (; i < head.size() && head[i] == '\\'; ++i) ++slashes;
            if (i < head.size() && head[i] == '"' && slashes % 2 == 0) quoted = !quoted;
        }
        if (quoted) return FALSE;
        strCommand = strCommand.Left(cut);
    }
    // With nothing but blanks before the placeholder the target would become the program to run.
    if (std::string((LPCTSTR)strCommand).find_first_not_of(" \t") == std::string::npos) return FALSE;
    // The target is one argument whatever blanks or quotes it holds, so it can only ever be what
    // the handler opens.
    strLine = strCommand + " " + QuoteArgument(strTarget);
    return TRUE;
}

LONG CLinkLabel::ReadRegDefault(HKEY hKeyRoot, CString strSubKey, CString& strOut) {
    HKEY hKey = NULL;
    LONG err = ::RegOpenKeyExA(hKeyRoot, strSubKey, 0, KEY_QUERY_VALUE, &hKey);
    if (err != ERROR_SUCCESS) return err;
    char value[MAX_PATH] = {};
    LONG size = sizeof value;
    // A value that cannot be read (or is too long for the buffer) is a failure, not an empty text.
    err = ::RegQueryValueA(hKey, NULL, value, &size);
    ::RegCloseKey(hKey);
    if (err != ERROR_SUCCESS) return err;
    strOut = value;
    return ERROR_SUCCESS;
}

CString CLinkLabel::OpenErrorText(int nCode) {
    CString text;
    switch (nCode) {
        case 0:
            text = "The operating system is out\nof memory or resources.";
            break;
        case SE_ERR_FNF:
            text = "The specified file was not found.";
            break;
        case SE_ERR_PNF:
            text = "The specified path was not found.";
            break;
        case SE_ERR_ACCESSDENIED:
            text = "The operating system denied\naccess to the specified file.";
            break;
        case SE_ERR_OOM:
            text = "There was not enough memory to complete the operation.";
            break;
        case 11:
            text = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
            break;
        case SE_ERR_SHARE:
            text = "A sharing violation occurred. ";
            break;
        case SE_ERR_ASSOCINCOMPLETE:
            text = "The filename association is\nincomplete or invalid.";
            break;
        case SE_ERR_DDETIMEOUT:
            text = "The DDE transaction could not\nbe completed because the request timed out.";
            break;
        case SE_ERR_DDEFAIL:
            text = "The DDE transaction failed.";
            break;
        case SE_ERR_DDEBUSY:
            text =
                "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
                "processed.";
            break;
        case SE_ERR_NOASSOC:
            text = "There is no application associated\nwith the given filename extension.";
            break;
        case SE_ERR_DLLNOTFOUND:
            text = "The specified dynamic-link library was not found.";
            break;
        default:
            text.Format("Unknown Error (%d) occurred.", nCode);
            break;
    }
    return CString("Unable to open hyperlink:\n\n") + text;
}

void CLinkLabel::ShowOpenError(int nCode) {
    AfxMessageBox(OpenErrorText(nCode), MB_ICONEXCLAMATION);
}
