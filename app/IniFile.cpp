// Settings file access, the path rule for files beside the executable and where the settings file is.
#include "app/IniFile.h"

#include "app/INIException.h"

#include <shlobj.h>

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
    // The file's folder is made on the first write (the per-user settings folder does not exist
    // before); whether that worked shows in the write itself.
    int sep = m_strPath.ReverseFind('/');
    if (sep > 0) SHCreateDirectoryExA(NULL, m_strPath.Left(sep), NULL);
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
        // No path at all: there is no folder to name, so there is no file either.
        if (n == 0) return CString();
        if (n < buf.size()) break;
        buf.assign(buf.size() * 2, '\0');
    }
    CString path;
    path.Format("%s", buf.data());
    // ReverseFind walks multibyte characters, so no byte inside one is taken for the separator.
    int sep = path.ReverseFind('/');
    if (sep < 0) return CString();
    return path.Left(sep) + "/" + pszFileName;
}

CString GetSettingsFilePath() {
    // A copy that keeps its settings beside itself (the file is there, or the folder can take it)
    // goes on doing so; an installed program, whose folder the user cannot write, keeps them in
    // the user's application data folder instead.
    CString strBeside = GetPathBesideExecutable("cset.ini");
    if (strBeside.IsEmpty()) return strBeside;
    if (GetFileAttributesA(strBeside) != INVALID_FILE_ATTRIBUTES) return strBeside;
    int sep = strBeside.ReverseFind('/');
    CString strFolder = sep > 0 ? strBeside.Left(sep) : CString("/");
    DWORD dwFolder = GetFileAttributesA(strFolder);
    if (dwFolder != INVALID_FILE_ATTRIBUTES && (dwFolder & FILE_ATTRIBUTE_DIRECTORY) &&
        !(dwFolder & FILE_ATTRIBUTE_READONLY))
        return strBeside;
    char szAppData[MAX_PATH];
    if (FAILED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szAppData)))
        return strBeside;  // no per-user folder: a write fails and is reported
    return CString(szAppData) + "/tintora/cset.ini";
}
