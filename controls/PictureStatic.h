// CPictureStatic: the About page's picture with a thin frame.
// Until its own drawing is built it is the framework's CStatic, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CPictureStatic : public CStatic {};
