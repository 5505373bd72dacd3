// Run-time classes, exceptions, command targets and message-map lookup, and the framework's own
// string table.
#include <afxwin.h>

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Run-time classes.

namespace {
struct ClassNode {
    const CRuntimeClass* pClass;
    ClassNode* pNext;
};
ClassNode*& ClassList() {
    static ClassNode* head = nullptr;
    return head;
}
}  // namespace

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) {
    // Registration happens during static initialisation; the nodes live as long as the program.
    static_assert(sizeof(ClassNode) > 0);
    ClassNode* node = new ClassNode{pNewClass, ClassList()};
    ClassList() = node;
    static struct Cleanup {
        ~Cleanup() {
            for (ClassNode* n = ClassList(); n;) {
                ClassNode* next = n->pNext;
                delete n;
                n = next;
            }
            ClassList() = nullptr;
        }
    } cleanup;
}

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) return NULL;
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        e->Delete();
        return NULL;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return NULL;
    if (std::strcmp(lpszClassName, "CObject") == 0) return &CObject::classCObject;
    for (ClassNode* n = ClassList(); n; n = n->pNext)
        if (std::strcmp(n->pClass->m_lpszClassName, lpszClassName) == 0) return n->pClass;
    return NULL;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    const CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : NULL;
}

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL};

CRuntimeClass* CObject::GetRuntimeClass() const {
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// ---------------------------------------------------------------------------------------------
// Exceptions.

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    char text[512];
    UINT nHelpContext = 0;
    if (GetErrorMessage(text, sizeof(text), &nHelpContext)) return AfxMessageBox(text, nType, nHelpContext);
    if (nMessageID == 0) nMessageID = AFX_IDP_NO_ERROR_AVAILABLE;
    return AfxMessageBox(nMessageID, nType, nHelpContext);
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    *lpszError = '\0';
    if (m_nResourceID == 0) return FALSE;
    return AfxLoadString(m_nResourceID, lpszError, nMaxError) > 0;
}

CMemoryException::CMemoryException() : CSimpleException(TRUE, AFX_IDS_MEMORY_EXCEPTION) {}
CNotSupportedException::CNotSupportedException() : CSimpleException(TRUE, AFX_IDS_NOT_SUPPORTED_EXCEPTION) {}

void AfxThrowMemoryException() {
    // No allocation when memory has run out: one static object, never deleted.
    static CMemoryException s_memoryException(FALSE, AFX_IDS_MEMORY_EXCEPTION);
    throw static_cast<CMemoryException*>(&s_memoryException);
}

void AfxThrowNotSupportedException() {
    throw new CNotSupportedException;
}

void AfxThrowUserException() {
    throw new CUserException;
}

// ---------------------------------------------------------------------------------------------
// Command targets and message maps.

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, NULL}};
    static const AFX_MSGMAP map = {NULL, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode,
                                                     UINT nID) {
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn; ++e) {
            if (e->nMessage == nMsg && (WORD)e->nCode == (WORD)nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return NULL;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) {
    // nCode: the notification code in the low word; in the high word the message (0 for
    // WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + either for reflected notifications).
    UINT nMsg = HIWORD((DWORD)nCode);
    if (nMsg == 0) nMsg = WM_COMMAND;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), nMsg, LOWORD((DWORD)nCode), nID);
    if (!e) return FALSE;
    LRESULT dummy = 0;
    return e->pfn(this, e, (WPARAM)nID, (LPARAM)pExtra, pResult ? pResult : &dummy);
}

// ---------------------------------------------------------------------------------------------
// The framework's own strings. They are compiled in (rather than kept in a resource script)
// because the framework is a static library: a resource script would have to be linked and
// registered by every program separately, while this table is there in every program that links
// the framework. AfxLoadString tries the program's resources first, so an application can
// override any of these ids in its own string table.

namespace {
struct FrameworkString {
    UINT nID;
    const char* text;
};
const FrameworkString kFrameworkStrings[] = {
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "无法启动帮助。"},
    {AFX_IDP_INTERNAL_FAILURE, "内部应用程序出错。"},
    {AFX_IDP_COMMAND_FAILURE, "试图执行系统命令失败。"},
    {AFX_IDP_FAILED_MEMORY_ALLOC, "内存不足。"},
    {AFX_IDS_MEMORY_EXCEPTION, "内存不足。"},
    {AFX_IDS_NOT_SUPPORTED_EXCEPTION, "试图执行系统不支持的操作。"},
    {AFX_IDP_NO_ERROR_AVAILABLE, "发生了一个错误。"},
    {AFX_IDS_OLE_EXCEPTION, "OLE 控件操作失败。"},
};
}  // namespace

int AfxLoadString(UINT nID, LPTSTR pszBuf, UINT nMaxBuf) {
    if (!pszBuf || nMaxBuf == 0) return 0;
    int n = ::LoadStringA(AfxGetResourceHandle(), nID, pszBuf, (int)nMaxBuf);
    if (n > 0) return n;
    for (const FrameworkString& s : kFrameworkStrings) {
        if (s.nID == nID) {
            size_t len = std::min(std::strlen(s.text), (size_t)nMaxBuf - 1);
            // Never cut a multibyte character in two.
            while (len > 0 && len < std::strlen(s.text) && ((unsigned char)s.text[len] & 0xC0) == 0x80) --len;
            std::memcpy(pszBuf, s.text, len);
            pszBuf[len] = '\0';
            return (int)len;
        }
    }
    *pszBuf = '\0';
    return 0;
}
