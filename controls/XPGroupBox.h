// CXPGroupBox: group boxes with an etched frame and a title set into it.
// Until its own drawing is built it is the framework's CButton, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CXPGroupBox : public CButton {};
