// CMainDialog: the main window (template 102). It hosts the four pages inside its frame group box
// and switches between them with the four tab buttons; Enter and Esc never close it.
#pragma once

#include <afxwin.h>

#include "controls/XPGroupBox.h"
#include "controls/XPTabButton.h"
#include "pages/PropertyPageAbout.h"
#include "pages/PropertyPageRGB.h"
#include "pages/PropertyPageScreen.h"
#include "pages/PropertyPageTintora.h"
#include "resource.h"

class CMainDialog : public CDialog {
public:
    explicit CMainDialog(CWnd* pParent = NULL);
    ~CMainDialog() override;
    enum { IDD = IDD_MAIN };

    // Members in construction order: the frame, the tabs from right to left, the pages.
    CXPGroupBox m_wndFrame;
    CXPTabButton m_btnAbout;
    CXPTabButton m_btnScreen;
    CXPTabButton m_btnRgb;
    CXPTabButton m_btnPicker;
    CPropertyPageTintora m_pageTintora;
    CPropertyPageRGB m_pageRgb;
    CPropertyPageScreen m_pageScreen;
    CPropertyPageAbout m_pageAbout;

protected:
    HICON m_hIcon;
    BOOL m_bNcActive;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnTabAbout();
    afx_msg void OnTabPicker();
    afx_msg void OnTabRgb();
    afx_msg void OnTabScreen();
    DECLARE_MESSAGE_MAP()

    void HideAllPages();

    // The self-drawn frame: caption band, edges, icon, title and close box, painted over the
    // system's frame in window coordinates.
    void DrawFrame(CDC* pDC);
    void DrawCaptionBand(CDC* pDC, CRect rc);

private:
    enum CloseLook { kCloseNormal, kCloseHovered, kClosePressed, kCloseReleased };
    BOOL CloseBoxHit(CPoint ptScreen);
    void DrawCloseBox(CloseLook look);
};
