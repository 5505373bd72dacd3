// Main window: start-up of the pages, page switching, the system-menu About entry.
#include "app/MainDialog.h"

#include "app/AboutBox.h"
#include "app/IniFile.h"

CMainDialog::CMainDialog(CWnd* pParent) : CDialog(IDD_MAIN, pParent), m_bNcActive(FALSE)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CMainDialog::~CMainDialog() = default;

void CMainDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FRAME, m_wndFrame);
    DDX_Control(pDX, IDC_TAB_ABOUT, m_btnAbout);
    DDX_Control(pDX, IDC_TAB_SCREEN, m_btnScreen);
    DDX_Control(pDX, IDC_TAB_RGB, m_btnRgb);
    DDX_Control(pDX, IDC_TAB_PICKER, m_btnPicker);
}

BEGIN_MESSAGE_MAP(CMainDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_TAB_ABOUT, OnTabAbout)
    ON_BN_CLICKED(IDC_TAB_PICKER, OnTabPicker)
    ON_BN_CLICKED(IDC_TAB_RGB, OnTabRgb)
    ON_BN_CLICKED(IDC_TAB_SCREEN, OnTabScreen)
END_MESSAGE_MAP()

BOOL CMainDialog::OnInitDialog()
{
    CDialog::OnInitDialog();

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != NULL) {
        CString strAbout;
        strAbout.LoadString(IDS_ABOUTBOX);
        if (!strAbout.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAbout);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_btnScreen.Select();

    // The pages cover the frame less 2 pixels at the left and top and 4 at the right and bottom.
    CRect rc;
    m_wndFrame.GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.left += 2;
    rc.top += 2;
    rc.right -= 4;
    rc.bottom -= 4;
    struct {
        CDialog* page;
        UINT id;
    } const pages[] = {
        {&m_pageTintora, IDD_PAGE_TINTORA},
        {&m_pageRgb, IDD_PAGE_RGB},
        {&m_pageAbout, IDD_PAGE_ABOUT},
        {&m_pageScreen, IDD_PAGE_SCREEN},
    };
    for (const auto& p : pages) {
        p.page->Create(p.id, this);
        p.page->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }

    OnTabScreen();

    CIniFile ini(GetSettingsFilePath());
    if (ini.ReadInt("TINTORA", "AllwaysTop", 0) != 0)
        SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    return TRUE;
}

void CMainDialog::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutBox dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CMainDialog::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
        int cxIcon = GetSystemMetrics(SM_CXICON);
        int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        int x = (rect.Width() - cxIcon + 1) / 2;
        int y = (rect.Height() - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CMainDialog::OnQueryDragIcon()
{
    return (HCURSOR)m_hIcon;
}

BOOL CMainDialog::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Esc anywhere in the window or its pages neither close it nor press a button.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CMainDialog::HideAllPages()
{
    m_pageTintora.ShowWindow(SW_HIDE);
    m_pageRgb.ShowWindow(SW_HIDE);
    m_pageScreen.ShowWindow(SW_HIDE);
    m_pageAbout.ShowWindow(SW_HIDE);
}

void CMainDialog::OnTabPicker()
{
    HideAllPages();
    m_pageTintora.ShowWindow(SW_SHOW);
}

void CMainDialog::OnTabRgb()
{
    HideAllPages();
    m_pageRgb.ShowWindow(SW_SHOW);
}

void CMainDialog::OnTabScreen()
{
    HideAllPages();
    m_pageScreen.ShowWindow(SW_SHOW);
}

void CMainDialog::OnTabAbout()
{
    HideAllPages();
    m_pageAbout.ShowWindow(SW_SHOW);
}
