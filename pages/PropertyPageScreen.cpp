// Screen pick page.
//
// Two failures are handled beyond the plain road of a pick, so that the main window never stays
// hidden with no way back: when the keyboard hook cannot be installed the main window comes back
// at once with a message, and the magnifier is not shown; when the pixel under the cursor cannot
// be read (a point outside every display) the texts keep their previous colour and the window
// comes back as after any pick.
#include "pages/PropertyPageScreen.h"

#include "app/IniFile.h"
#include "color/ColorText.h"
#include "grabhook.h"

IMPLEMENT_DYNCREATE(CPropertyPageScreen, CPropertyPage)

// The advertisement page of the maker's web site, shown in the web pane.
static const char kAdUrl[] = "http://www.tintora.example/ad/tintora.php";

CPropertyPageScreen::CPropertyPageScreen() : CPropertyPage(IDD_PAGE_SCREEN) {}

CPropertyPageScreen::~CPropertyPageScreen() = default;

void CPropertyPageScreen::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_RGB_SCREEN, m_editRgb);
    DDX_Control(pDX, IDC_EDIT_HTML, m_editHtml);
    DDX_Control(pDX, IDC_PAGE_HELP, m_btnHelp);
    DDX_Control(pDX, IDC_TOPMOST, m_chkTopMost);
    DDX_Control(pDX, IDC_START_PICK, m_btnPick);
    DDX_Control(pDX, IDC_GROUP_1011, m_grpSettings);
    DDX_Control(pDX, IDC_GROUP_1010, m_grpPick);
    DDX_Control(pDX, IDC_GROUP_HINT, m_grpHint);
    DDX_Control(pDX, IDC_BROWSER, m_wndBrowser);
}

// clang-format off
BEGIN_MESSAGE_MAP(CPropertyPageScreen, CPropertyPage)
    ON_BN_CLICKED(IDC_START_PICK, OnStartPick)
    ON_MESSAGE(WM_PICK_KEY, OnPickKey)
    ON_BN_CLICKED(IDC_TOPMOST, OnAlwaysOnTop)
    ON_BN_CLICKED(IDC_PAGE_HELP, OnPageHelp)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()
// clang-format on

BOOL CPropertyPageScreen::OnInitDialog() {
    CPropertyPage::OnInitDialog();

    m_dlgMagnifier.Create(IDD_MAGNIFIER, NULL);
    m_dlgMagnifier.ShowWindow(SW_HIDE);

    CIniFile ini(GetSettingsFilePath());
    m_chkTopMost.m_bChecked = ini.ReadInt("TINTORA", "AllwaysTop", 0) != 0 ? 1 : 0;
    return TRUE;
}

void CPropertyPageScreen::OnStartPick() {
    CWnd* pMain = GetParent();
    pMain->ShowWindow(SW_HIDE);
    if (!InstallHOOK(GetSafeHwnd())) {
        // Without the hook no Ctrl press would ever bring the window back.
        pMain->ShowWindow(SW_SHOW);
        pMain->SetForegroundWindow();
        pMain->MessageBox("无法监视键盘，不能从屏幕取色。", "屏幕取色器", MB_OK | MB_ICONSTOP);
        return;
    }
    m_dlgMagnifier.ShowWindow(SW_SHOW);
}

LRESULT CPropertyPageScreen::OnPickKey(WPARAM, LPARAM) {
    CPoint pt;
    GetCursorPos(&pt);
    // The magnifier is still visible here, so a pick over it takes its own picture's colour.
    HDC hdcScreen = CreateDCA("DISPLAY", NULL, NULL, NULL);
    COLORREF color = GetPixel(hdcScreen, pt.x, pt.y);
    if (color != CLR_INVALID) ShowColorTexts(m_editHtml.GetSafeHwnd(), m_editRgb.GetSafeHwnd(), color);
    DeleteDC(hdcScreen);

    CWnd* pMain = GetParent();
    pMain->ShowWindow(SW_SHOW);
    pMain->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    pMain->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pMain->SetForegroundWindow();
    UninstallHOOK();
    m_dlgMagnifier.ShowWindow(SW_HIDE);
    return 0;
}

void CPropertyPageScreen::OnAlwaysOnTop() {
    // The check box has already flipped its flag. The write comes first: when it throws, the box
    // takes its old state back and the exception goes on to the framework, which reports it; the
    // z-order stays as it was, so box and window always agree.
    CIniFile ini(GetSettingsFilePath());
    try {
        ini.WriteInt("TINTORA", "AllwaysTop", m_chkTopMost.m_bChecked ? 1 : 0);
    } catch (CException*) {
        m_chkTopMost.m_bChecked = !m_chkTopMost.m_bChecked;
        m_chkTopMost.InvalidateRect(NULL, TRUE);
        throw;
    }
    if (m_chkTopMost.m_bChecked)
        GetParent()->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    else
        GetParent()->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CPropertyPageScreen::OnPageHelp() {}

void CPropertyPageScreen::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPropertyPage::OnShowWindow(bShow, nStatus);
    // Without a bound control (none on the system) the pane simply stays empty.
    if (bShow == TRUE && m_wndBrowser.GetSafeHwnd()) {
        // Reloaded on every showing; the control keeps its defaults for the other arguments.
        VARIANT empty;
        VariantInit(&empty);
        empty.vt = VT_EMPTY;
        m_wndBrowser.Navigate(kAdUrl, &empty, &empty, &empty, &empty);
    }
}
