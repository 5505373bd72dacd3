// CXPListBox: the About page's list box with a flat etched border.
// Until its own drawing is built it is the framework's CListBox, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CXPListBox : public CListBox {};
