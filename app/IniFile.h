// CIniFile: one reading or writing of an INI file through the private-profile functions. It holds
// only the path: every call goes to the file anew, and a write failure throws CINIException.
#pragma once

#include <afxwin.h>

class CIniFile {
public:
    explicit CIniFile(CString strPath);
    virtual ~CIniFile();

    // The key's value, or strDefault when the file, the section or the key is missing. Values of
    // any length are read whole.
    CString ReadString(CString strSection, CString strKey, CString strDefault);
    void WriteString(CString strSection, CString strKey, CString strValue);
    // The value as atoi reads it; nDefault when there is no value (missing or empty).
    int ReadInt(CString strSection, CString strKey, int nDefault);
    void WriteInt(CString strSection, CString strKey, int nValue);

    CString m_strPath;
};

// The full path of a file in the folder of the running executable.
CString GetPathBesideExecutable(LPCTSTR pszFileName);
// The settings file, "cset.ini" beside the executable; built afresh for each use.
CString GetSettingsFilePath();
