// Settings file access and the path rule for files beside the executable.
#include "app/IniFile.h"

#include "app/INIException.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

CIniFile::CIniFile(CString strPath) : m_strPath(strPath) {}

CIniFile::~CIniFile() = default;

CString CIniFile::ReadString(CString strSection, CString strKey, CString strDefault) {
    // A cut value comes back as size - 1 characters: grow the buffer until it fits.
    DWORD size = 256;
    std::vector<char> buf;
    for (;;) {
        buf.assign(size, '\0');
        DWORD n = GetPrivateProfileStringA(strSection, strKey, strDefault, buf.data(), size, m_strPath);
        if (n != size - 1) break;
        size += 256;
    }
    return CString(buf.data());
}

void CIniFile::WriteString(CString strSection, CString strKey, CString strValue) {
    if (!WritePrivateProfileStringA(strSection, strKey, strValue, m_strPath)) throw new CINIException;
}

int CIniFile::ReadInt(CString strSection, CString strKey, int nDefault) {
    CString value = ReadString(strSection, strKey, "");
    if (value.IsEmpty()) return nDefault;
    return atoi(value);
}

void CIniFile::WriteInt(CString strSection, CString strKey, int nValue) {
    char text[16];
    snprintf(text, sizeof text, "%d", nValue);
    WriteString(strSection, strKey, text);
}

CString GetPathBesideExecutable(LPCTSTR pszFileName) {
    // The documented buffer is MAX_PATH; a longer path would come back cut and name another
    // folder, so the buffer grows until the whole path fits.
    std::vector<char> buf(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(NULL, buf.data(), (DWORD)buf.size());
        if (n < buf.size()) break;
        buf.assign(buf.size() * 2, '\0');
    }
    CString path;
    path.Format("%s", buf.data());
    // ReverseFind walks multibyte characters, so no byte inside one is taken for the separator.
    int sep = path.ReverseFind('/');
    return path.Left(sep < 0 ? 0 : sep) + "/" + pszFileName;
}

CString GetSettingsFilePath() {
    return GetPathBesideExecutable("cset.ini");
}
