// CINIException: a settings file that could not be written. Thrown by pointer in the framework's
// manner; nothing catches it by type, so the framework's per-message handler reports it.
#pragma once

#include <afxwin.h>

class CINIException : public CException {
    DECLARE_DYNAMIC(CINIException)
public:
    CINIException() = default;
};
