// CXPEdit: the pages' edit boxes with a flat etched border.
// Until its own drawing is built it is the framework's CEdit, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CXPEdit : public CEdit {};
