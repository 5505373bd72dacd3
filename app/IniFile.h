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
    // Stores key=value, making the file's folder first when it is missing; throws CINIException
    // when the value could not be stored.
    void WriteString(CString strSection, CString strKey, CString strValue);
    // The value as atoi reads it; nDefault when there is no value (missing or empty).
    int ReadInt(CString strSection, CString strKey, int nDefault);
    void WriteInt(CString strSection, CString strKey, int nValue);

    CString m_strPath;
};

// The full path of a file in the folder of the running executable; empty when the executable's
// path cannot be had (then there is no such file: reads give defaults, writes fail).
CString GetPathBesideExecutable(LPCTSTR pszFileName);
// The settings file, built afresh for each use: "cset.ini" beside the executable when it exists
// there or that folder is writable; otherwise "tintora/cset.ini" in the user's application data
// folder ($XDG_CONFIG_HOME or ~/.config). Empty when the executable's path cannot be had.
CString GetSettingsFilePath();
