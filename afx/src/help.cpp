// CWinApp::OnHelp, the handler of the standard help command (ID_HELP): opens the program's help
// file (the executable's name with ".chm", beside it) with the desktop's viewer. Kept apart so
// that only programs that route ID_HELP link the shell.
#include <shellapi.h>

#include "afximpl.h"

void CWinApp::OnHelp() {
    WinHelp(0, 0);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    (void)dwData;
    (void)nCmd;
    // The help file beside the executable, opened by the desktop; a message when it cannot be.
    HINSTANCE h = ::ShellExecuteA(m_pMainWnd ? m_pMainWnd->m_hWnd : NULL, "open", m_pszHelpFilePath, NULL,
                                  NULL, SW_SHOWNORMAL);
    if ((INT_PTR)h <= 32) AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP, MB_OK | MB_ICONEXCLAMATION);
}
