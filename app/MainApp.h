// CMainApp: the application object. It runs the main window as a modal dialog inside its start-up
// routine and ends when that window closes; there is no message loop of its own. Before that, the
// command line is checked: --help and --version answer without opening any window.
#pragma once

#include <afxwin.h>

class CMainApp : public CWinApp {
public:
    CMainApp();
    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The status the command line ended the program with (-1: it runs).
    int m_nOptionStatus = -1;
};

extern CMainApp theApp;
