// The program entry point of a framework application. It constructs nothing itself: the
// program's one global CWinApp object already exists; its InitInstance runs, and when it returns
// FALSE the process ends with the ExitInstance code (otherwise the application's message loop
// runs until WM_QUIT).
#include <afxwin.h>

#include <cstdio>

int main(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        std::fprintf(stderr, "%s: no application object\n", argc > 0 ? argv[0] : "program");
        return 1;
    }
    return pApp->RunApplication(argc, argv);
}
