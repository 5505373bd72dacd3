/*
 * Binds the About dialog to its template; it exchanges no control data and adds no message
 * handlers.
 */
#include "app/AboutBox.h"

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX) {}

void CAboutBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

// clang-format off
BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
END_MESSAGE_MAP()
// clang-format on
