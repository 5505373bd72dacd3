// Start-up: the framework's switches, the application-wide dialog colours, then the main window.
#include "app/MainApp.h"

#include "app/CommandLine.h"
#include "app/MainDialog.h"

// clang-format off
BEGIN_MESSAGE_MAP(CMainApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()
// clang-format on

CMainApp::CMainApp() = default;

BOOL CMainApp::InitApplication() {
    // --help and --version answer and end the program before anything is set up; an unknown
    // argument is a usage error. Otherwise start-up goes on as ever.
    m_nOptionStatus = HandleCommandLine(__argc, __argv);
    return m_nOptionStatus < 0;
}

int CMainApp::ExitInstance() {
    return m_nOptionStatus >= 0 ? m_nOptionStatus : CWinApp::ExitInstance();
}

CMainApp theApp;

BOOL CMainApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    SetDialogBkColor(RGB(204, 204, 204), RGB(0, 0, 0));

    CMainDialog dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = NULL;
    // Returning FALSE ends the application without a message loop of its own.
    return FALSE;
}
