// CMainApp: the application object. It runs the main window as a modal dialog inside its start-up
// routine and ends when that window closes; there is no message loop of its own.
#pragma once

#include <afxwin.h>

class CMainApp : public CWinApp {
public:
    CMainApp();
    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};

extern CMainApp theApp;
