// CObject and run-time class information, the framework's exceptions, and CCmdTarget with the
// message-map tables that CWnd and CWinApp dispatch through.
#pragma once

#include <windows.h>

#define AFX_MSG_CALL
#define PASCAL
#define AFXAPI
#define AFX_CDECL
#ifndef afx_msg
#define afx_msg
#endif

class CObject;

// Run-time class information: one static record per class, linked to its base class.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();  // NULL for classes that are not dynamically creatable
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // Looks up a class by name among all classes declared with IMPLEMENT_DYNAMIC/DYNCREATE.
    static const CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
};

// Registers a run-time class under its name (one static object per IMPLEMENT_* use).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)               \
public:                                           \
    static const CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* PASCAL CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                               \
    const CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name),       \
                                                         wSchema, pfnNew, RUNTIME_CLASS(base_class_name)}; \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                              \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                                   \
        return RUNTIME_CLASS(class_name);                                                                  \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* PASCAL class_name::CreateObject() {         \
        return new class_name;                           \
    }                                                    \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

class CObject {
public:
    static const CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Exceptions are thrown by pointer to a heap object and deleted by whoever catches them, with
// Delete(): `catch (CException* e) { ...; e->Delete(); }`.
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    // Frees a heap exception; does nothing for a static one (m_bAutoDelete FALSE).
    void Delete();
    // The text of the error, if the exception has one. The base class has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL);
    // Shows the error text in a message box, or string nMessageID when there is no text.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE, UINT nResourceID = 0)
        : CException(bAutoDelete), m_nResourceID(nResourceID) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) override;

protected:
    UINT m_nResourceID;
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete, UINT nResourceID)
        : CSimpleException(bAutoDelete, nResourceID) {}
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
};

// A quiet exception: the user has already been told; the per-message handler shows nothing.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() : CSimpleException(TRUE, 0) {}
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();

// ---------------------------------------------------------------------------------------------
// Message maps.
//
// Each entry carries a small thunk generated by its ON_* macro inside the class's own message map
// (so it may reach protected handlers). The thunk unpacks WPARAM/LPARAM for the handler's
// documented signature; the macro binds the handler through a member pointer of exactly that
// signature, so an entry whose handler has another signature does not compile.

class CCmdTarget;

struct AFX_MSGMAP_ENTRY;
// Returns TRUE when the message counts as handled; *pResult receives the message result.
typedef BOOL (*AFX_PMSG)(CCmdTarget* pTarget, const AFX_MSGMAP_ENTRY* pEntry, WPARAM wParam, LPARAM lParam,
                         LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message (or WM_REFLECT_BASE + message for reflected entries)
    UINT nCode;     // control notification code, for WM_COMMAND and WM_NOTIFY entries
    UINT nID;       // first control id (0 for plain window messages)
    UINT nLastID;   // last control id of a range
    AFX_PMSG pfn;   // NULL marks the end of the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {      \
        return GetThisMessageMap();                          \
    }                                                        \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() { \
        typedef theClass ThisClass;                          \
        typedef baseClass TheBaseClass;                      \
        (void)sizeof(ThisClass*);                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    { 0, 0, 0, 0, NULL }                                                                          \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    // Routes a command (nCode 0 or a notification code) through this object's message map.
    // For WM_COMMAND entries pExtra is NULL; for WM_NOTIFY entries it is the NMHDR* and
    // pResult the notification result.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult);
    virtual const AFX_MSGMAP* GetMessageMap() const;

    static const AFX_MSGMAP* PASCAL GetThisMessageMap();

    // Finds the first entry (walking base maps) for a message, notification code and id.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID);
};
