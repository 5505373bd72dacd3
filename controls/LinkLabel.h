// CLinkLabel: a static text that opens a web address, mail address or file.
// Until its own drawing is built it is the framework's CStatic, bound to its dialog item the same way,
// so the template's standard control shows and works unchanged.
#pragma once

#include <afxwin.h>

class CLinkLabel : public CStatic {};
