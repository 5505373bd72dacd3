// Main window: start-up of the pages, page switching, the system-menu About entry, and the frame
// it draws itself over the system's one after every non-client paint, activation change and
// notification.
#include "app/MainDialog.h"

#include <algorithm>

#include "app/AboutBox.h"
#include "app/IniFile.h"

// The frame starts in the inactive colours until the first activation message sets m_bNcActive.
CMainDialog::CMainDialog(CWnd* pParent) : CDialog(IDD_MAIN, pParent), m_bNcActive(FALSE) {
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CMainDialog::~CMainDialog() = default;

void CMainDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Attaching the frame control here lets OnInitDialog read its rectangle to place the pages.
    DDX_Control(pDX, IDC_FRAME, m_wndFrame);
    DDX_Control(pDX, IDC_TAB_ABOUT, m_btnAbout);
    DDX_Control(pDX, IDC_TAB_SCREEN, m_btnScreen);
    DDX_Control(pDX, IDC_TAB_RGB, m_btnRgb);
    DDX_Control(pDX, IDC_TAB_PICKER, m_btnPicker);
}

// clang-format off
BEGIN_MESSAGE_MAP(CMainDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_SIZE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCACTIVATE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_BN_CLICKED(IDC_TAB_ABOUT, OnTabAbout)
    ON_BN_CLICKED(IDC_TAB_PICKER, OnTabPicker)
    ON_BN_CLICKED(IDC_TAB_RGB, OnTabRgb)
    ON_BN_CLICKED(IDC_TAB_SCREEN, OnTabScreen)
END_MESSAGE_MAP()
// clang-format on

BOOL CMainDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    // The About entry is added only when its string resource loads; OnSysCommand answers its
    // IDM_ABOUTBOX command.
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
    // All four pages are created at once as children and are later only shown or hidden.
    struct {
        CDialog* page;
        UINT id;
    } const pages[] = {
        {&m_pageTintora, IDD_PAGE_TINTORA},
        {&m_pageRgb, IDD_PAGE_RGB},
        {&m_pageAbout, IDD_PAGE_ABOUT},
        {&m_pageScreen, IDD_PAGE_SCREEN},
    };
    // For example, a frame at client (10,40)-(410,340) puts each page at (12,42) with size 394 by
    // 294.
    for (const auto& p : pages) {
        p.page->Create(p.id, this);
        p.page->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }

    // The screen page is shown first, to match the tab button selected above.
    OnTabScreen();

    // The key is read under the spelling "AllwaysTop"; any nonzero integer makes the window
    // topmost, and a missing file, key or empty value gives 0.
    CIniFile ini(GetSettingsFilePath());
    if (ini.ReadInt("TINTORA", "AllwaysTop", 0) != 0)
        SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    return TRUE;
}

void CMainDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits of system command values, so they are masked off before
    // the comparison.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutBox dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CMainDialog::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        // While minimized, the icon is drawn centred in the client area; a 32 by 32 area with a
        // 32-pixel icon gives x = (32 - 32 + 1) / 2 = 0.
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

// The same icon serves as the drag image of the minimized window.
HCURSOR CMainDialog::OnQueryDragIcon() {
    return (HCURSOR)m_hIcon;
}

BOOL CMainDialog::PreTranslateMessage(MSG* pMsg) {
    // Enter and Esc anywhere in the window or its pages neither close it nor press a button.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// Each tab handler hides every page and then shows one, so exactly one page is visible at a time.
void CMainDialog::HideAllPages() {
    m_pageTintora.ShowWindow(SW_HIDE);
    m_pageRgb.ShowWindow(SW_HIDE);
    m_pageScreen.ShowWindow(SW_HIDE);
    m_pageAbout.ShowWindow(SW_HIDE);
}

void CMainDialog::OnTabPicker() {
    HideAllPages();
    m_pageTintora.ShowWindow(SW_SHOW);
}

void CMainDialog::OnTabRgb() {
    HideAllPages();
    m_pageRgb.ShowWindow(SW_SHOW);
}

void CMainDialog::OnTabScreen() {
    HideAllPages();
    m_pageScreen.ShowWindow(SW_SHOW);
}

void CMainDialog::OnTabAbout() {
    HideAllPages();
    m_pageAbout.ShowWindow(SW_SHOW);
}

// ---- Self-drawn frame -------------------------------------------------------------------------

namespace {

// There are two colour sets, chosen by m_bNcActive. closeFillPaint fills the close box when the
// whole frame is drawn, and closeFillMouse fills it when the box is redrawn for a mouse action.
struct FrameColors {
    COLORREF bandTop, dotUpperLeft, dotLowerRight, outline, caption;
    COLORREF closeFillPaint, closeFillMouse, closeBorder, closeHover, closePressed, closeCross;
};

const FrameColors kActive = {RGB(204, 41, 0),    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(204, 41, 0),
                             RGB(255, 255, 255), RGB(238, 186, 173), RGB(255, 210, 210), RGB(204, 41, 0),
                             RGB(0, 255, 64),    RGB(0, 0, 0),       RGB(255, 255, 255)};
const FrameColors kInactive = {RGB(128, 128, 128), RGB(70, 70, 70),    RGB(255, 255, 255), RGB(88, 88, 88),
                               RGB(80, 80, 80),    RGB(200, 200, 200), RGB(200, 200, 200), RGB(80, 80, 80),
                               RGB(80, 80, 80),    RGB(80, 80, 80),    RGB(80, 80, 80)};

void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

}  // namespace

// The default processing runs first, so the self-drawn frame is painted over whatever the system
// has just drawn for these three messages. The handle checks skip drawing when no live window is
// attached.
LRESULT CMainDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = CDialog::WindowProc(message, wParam, lParam);
    if (m_hWnd != NULL && ::IsWindow(m_hWnd) &&
        (message == WM_NCPAINT || message == WM_NCACTIVATE || message == WM_NOTIFY)) {
        CDC* pDC = GetWindowDC();
        if (pDC != NULL) {
            DrawFrame(pDC);
            ReleaseDC(pDC);
        }
    }
    return lResult;
}

void CMainDialog::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Cut off the window's top pixel row; the window owns the region from here on.
    CRect rc;
    GetWindowRect(&rc);
    CRgn rgn;
    // The region starts at y = 1, so the top row is dropped. It reaches two pixels past the window
    // on the right and bottom, so no column or row is lost there. For example, a 300 by 200 window
    // gets (0,1)-(302,202).
    rgn.CreateRoundRectRgn(0, 1, rc.Width() + 2, rc.Height() + 2, 0, 0);
    // SetWindowRgn takes ownership of the region handle, so the CRgn is detached and will not
    // delete it.
    SetWindowRgn((HRGN)rgn.Detach(), TRUE);
}

void CMainDialog::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    // The default processing takes the standard frame off this smaller rectangle.
    lpncsp->rgrc[0].left += 1;
    lpncsp->rgrc[0].right -= 1;
    lpncsp->rgrc[0].bottom -= 1;
    lpncsp->rgrc[0].top += 5;
    CDialog::OnNcCalcSize(bCalcValidRects, lpncsp);
}

BOOL CMainDialog::OnNcActivate(BOOL bActive) {
    // The state is stored before the default processing, so the frame that WindowProc draws
    // afterwards already uses the new colours.
    m_bNcActive = bActive;
    return CDialog::OnNcActivate(bActive);
}

void CMainDialog::DrawCaptionBand(CDC* pDC, CRect rc) {
    const FrameColors& c = m_bNcActive ? kActive : kInactive;
    rc.OffsetRect(-1, -1);
    // The area is cleared with the same grey that the application sets as its dialog background.
    pDC->FillSolidRect(&rc, RGB(204, 204, 204));

    // The band ends at row 27 at most. For example, with a frame of 4 and a caption of 23,
    // rc.bottom is 31 and bandBottom becomes 27.
    const int bandBottom = std::min((int)rc.bottom, 27);
    CRect band(rc.left - 2, rc.top - 2, rc.right - 1, bandBottom - 1);
    const int bw = band.Width(), bh = band.Height();
    if (bw > 0 && bh > 0) {
        // The gradient from the top colour towards white, drawn off screen and copied in one go.
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(pDC, bw, bh);
        CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
        auto shade = [&](int i) {
            // Each channel moves from the top colour towards 255 by i/bh. For a red of 204 and bh
            // = 25, row 3 (i = 1) gives 206 and row 24 (i = 22) gives 248, so white is never quite
            // reached.
            auto channel = [&](int top) { return top + ((255 - top) * i) / bh; };
            return RGB(channel(GetRValue(c.bandTop)), channel(GetGValue(c.bandTop)),
                       channel(GetBValue(c.bandTop)));
        };
        // Rows 0 to 2 lie under the edges drawn later; they take the first shade.
        memDC.FillSolidRect(0, 0, bw, std::min(3, bh), shade(0));
        for (int y = 3; y < bh; ++y) memDC.FillSolidRect(0, y, bw, 1, shade(y - 2));
        pDC->BitBlt(0, 0, bw, bh, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOldBitmap);

        // A staggered grid of two-pixel dots with a pitch of 7.
        for (int a = 0; a < bw / 4; ++a)
            for (int j = 0; j < bh / 4; ++j) {
                // Even rows start at x = 7 and odd rows at x = 4, which staggers the dots by 3
                // pixels. Rows lie at y = 0, 7, 14 and so on, and dots outside the band are
                // skipped.
                int x = (j % 2 == 0) ? 7 * a + 7 : 7 * a + 4;
                int y = 7 * j;
                if (x < bw && y < bh) {
                    pDC->SetPixelV(x, y, c.dotUpperLeft);
                    pDC->SetPixelV(x + 1, y + 1, c.dotLowerRight);
                }
            }
    }

    // With the null brush, only outlines are drawn: one box around the caption and one around the
    // body, overlapping on the row at bandBottom - 2.
    CPen pen(PS_SOLID, 1, c.outline);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    CRect wr;
    GetWindowRect(&wr);
    pDC->Rectangle(rc.left, rc.top, wr.Width() - 3, bandBottom - 1);
    pDC->Rectangle(rc.left, bandBottom - 2, wr.Width() - 3, wr.Height() - 3);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

// The order matters: the band comes first, then the icon, then the edges over the band, then the
// title and close box on top.
void CMainDialog::DrawFrame(CDC* pDC) {
    if (m_hWnd == NULL) return;
    const FrameColors& c = m_bNcActive ? kActive : kInactive;
    CRect wr;
    GetWindowRect(&wr);
    const int W = wr.Width(), H = wr.Height();
    const int cxF = GetSystemMetrics(SM_CXFRAME), cyF = GetSystemMetrics(SM_CYFRAME);
    const int cyC = GetSystemMetrics(SM_CYCAPTION);
    const int cxI = GetSystemMetrics(SM_CXSMICON), cyI = GetSystemMetrics(SM_CYSMICON);

    DrawCaptionBand(pDC, CRect(cxF, cyF, W, cyC + cyF + 5));

    ::DrawIconEx(pDC->GetSafeHdc(), 8, cyF + 2, m_hIcon, cxI, cyI, 0, NULL, DI_NORMAL);

    // Edges: a thin outer line in the outline colour and a two-pixel white inner line.
    CPen penOuter(PS_SOLID, 1, c.outline);
    CPen penInner(PS_SOLID, 2, RGB(255, 255, 255));
    CPen* pOldPen = pDC->SelectObject(&penOuter);
    Line(pDC, 0, 0, 0, H);
    pDC->SelectObject(&penInner);
    Line(pDC, 2, 2, 2, H - 4);
    pDC->SelectObject(&penOuter);
    // The top outer line lies on row 1 because OnSize cut row 0 out of the window region.
    Line(pDC, 0, 1, W, 1);
    pDC->SelectObject(&penInner);
    Line(pDC, 2, 3, W - 2, 3);
    pDC->SelectObject(&penOuter);
    Line(pDC, W - 1, 1, W - 1, H);
    pDC->SelectObject(&penInner);
    Line(pDC, W - 2, 3, W - 2, H);
    pDC->SelectObject(&penOuter);
    Line(pDC, 0, H - 1, W, H - 1);
    pDC->SelectObject(&penInner);
    Line(pDC, 2, H - 2, W - 2, H - 2);
    pDC->SelectObject(pOldPen);

    // Title.
    CFont font;
    // The title font is 13 pixels high, 8 wide and bold (weight 700), in the named face.
    font.CreateFont(13, 8, 0, 0, 700, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColor = pDC->SetTextColor(c.caption);
    CFont* pOldFont = pDC->SelectObject(&font);
    CString title;
    GetWindowText(title);
    // The title runs from just after the icon to 4 small-icon heights short of the right edge; a
    // longer title ends in an ellipsis.
    CRect rcText(cxI + 8, 3, W - 4 - 4 * cyI, cyC + cyF - 1);
    pDC->DrawText(title, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);

    // Close box, normal look.
    const int L = W - 6 - cyI, T = cyF + 3;
    CBrush brush(c.closeFillPaint);
    CPen penBorder(PS_SOLID, 1, c.closeBorder);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pOldPen = pDC->SelectObject(&penBorder);
    pDC->Rectangle(L, T, L + 16, T + 16);
    CPen penCross(PS_SOLID, 2, c.closeCross);
    pDC->SelectObject(&penCross);
    Line(pDC, L + 4, T + 4, L + 11, T + 11);
    Line(pDC, L + 11, T + 4, L + 4, T + 11);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

// Non-client mouse messages carry screen coordinates, so the window-relative box is moved by the
// window's origin before the test. PtInRect excludes the right and bottom edges.
BOOL CMainDialog::CloseBoxHit(CPoint ptScreen) {
    CRect wr;
    GetWindowRect(&wr);
    const int cyF = GetSystemMetrics(SM_CYFRAME);
    CRect hit(wr.Width() - 22, cyF + 3, wr.Width() - 6, cyF + 18);
    hit.OffsetRect(wr.left, wr.top);
    return hit.PtInRect(ptScreen);
}

// The box is redrawn at once through a window DC of its own, without waiting for a paint. The next
// full frame drawing brings back the normal look with closeFillPaint.
void CMainDialog::DrawCloseBox(CloseLook look) {
    const FrameColors& c = m_bNcActive ? kActive : kInactive;
    COLORREF border = c.closeBorder, cross = c.closeCross;
    int width = 1;
    switch (look) {
        case kCloseNormal:
            break;
        case kCloseHovered:
            border = cross = c.closeHover;
            break;
        case kClosePressed:
            border = cross = c.closePressed;
            break;
        // Release uses the hover colour with a two-pixel border, unlike the one-pixel hover look.
        case kCloseReleased:
            border = cross = c.closeHover;
            width = 2;
            break;
    }
    CDC* pDC = GetWindowDC();
    if (pDC == NULL) return;
    CRect wr;
    GetWindowRect(&wr);
    const int W = wr.Width(), cyF = GetSystemMetrics(SM_CYFRAME);
    CBrush brush(c.closeFillMouse);
    CPen penBorder(PS_SOLID, width, border);
    CPen penCross(PS_SOLID, 2, cross);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&penBorder);
    pDC->Rectangle(W - 22, cyF + 3, W - 6, cyF + 19);
    pDC->SelectObject(&penCross);
    Line(pDC, W - 18, cyF + 7, W - 11, cyF + 14);
    Line(pDC, W - 11, cyF + 7, W - 18, cyF + 14);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    ReleaseDC(pDC);
}

void CMainDialog::OnNcMouseMove(UINT, CPoint point) {
    // Any move over the non-client area redraws the box, in the normal look when the pointer is
    // not on it.
    DrawCloseBox(CloseBoxHit(point) ? kCloseHovered : kCloseNormal);
}

// A press elsewhere keeps the default behaviour, such as dragging by the caption.
void CMainDialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if (CloseBoxHit(point))
        DrawCloseBox(kClosePressed);  // no default processing: no window move starts
    else
        CDialog::OnNcLButtonDown(nHitTest, point);
}

void CMainDialog::OnNcLButtonUp(UINT, CPoint point) {
    if (CloseBoxHit(point)) {
        DrawCloseBox(kCloseReleased);
        // OnOK ends the modal loop in CMainApp::InitInstance, which then ends the application. A
        // release off the box does nothing, since no default processing runs here.
        OnOK();
    }
}
