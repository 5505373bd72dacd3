// A framework program for the entry-point test: the one global application object, whose
// InitInstance reports what the framework set up, runs a modal dialog that cancels itself, and
// returns FALSE; ExitInstance gives the exit code.
#include <afxwin.h>

#include <cstdio>

class CSelfCancellingDlg : public CDialog {
public:
    CSelfCancellingDlg() : CDialog(200) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
};

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        std::printf("init %s main=%d inst=%d\n", m_pszAppName, AfxGetMainWnd() != NULL,
                    AfxGetInstanceHandle() == ::GetModuleHandleA(NULL));
        CSelfCancellingDlg dlg;
        m_pMainWnd = &dlg;
        INT_PTR r = dlg.DoModal();
        // The main window was destroyed with the dialog: the application no longer points at it.
        std::printf("dialog %d main=%d\n", (int)r, m_pMainWnd != NULL);
        return FALSE;
    }
    int ExitInstance() override {
        std::printf("exit\n");
        std::fflush(stdout);
        return 3;
    }
};

CProbeApp theApp;
