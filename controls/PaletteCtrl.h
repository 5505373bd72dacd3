// CPaletteCtrl: the colour chooser's palette of 12 greys and 216 colours.
// Until its own drawing is built it is the framework's CWnd, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CPaletteCtrl : public CWnd {};
