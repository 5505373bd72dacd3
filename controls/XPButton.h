// CXPButton: the pages' owner-drawn push buttons.
// Until its own drawing is built it is the framework's CButton, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CXPButton : public CButton {};
