// CAboutBox: the About box of the system menu (template 100). OK closes it.
#pragma once

#include <afxwin.h>

#include "resource.h"

class CAboutBox : public CDialog {
public:
    CAboutBox();
    enum { IDD = IDD_ABOUTBOX };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
