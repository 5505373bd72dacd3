// Run-time classes, exceptions and the geometry classes.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../x11/process.h"

namespace {

// Dynamic only: it has run-time class information but no factory, which the creation test relies
// on.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    // Dynamically creatable, so both CreateObject and lookup by the name "CDog" work.
    DECLARE_DYNCREATE(CDog)
public:
    int m_nLegs = 4;
};
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CSpecialException : public CException {
public:
    // Sets the test's flag when destroyed, so the test can see exactly when the catcher deletes
    // it.
    explicit CSpecialException(bool* deleted) : m_deleted(deleted) {}
    ~CSpecialException() override { *m_deleted = true; }
    bool* m_deleted;
};

TEST(RuntimeClassTest, IsKindOfFollowsTheBaseChain) {
    CDog dog;
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(CWnd)));
    CAnimal animal;
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_STREQ("CDog", dog.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(CWnd().IsKindOf(RUNTIME_CLASS(CCmdTarget)));
}

TEST(RuntimeClassTest, DynamicCreationByClassAndByName) {
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CAnimal)->CreateObject());  // not dynamically creatable
    CObject* p = RUNTIME_CLASS(CDog)->CreateObject();
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CDog)));
    // The default member initializer ran, so CreateObject builds a fully constructed object.
    EXPECT_EQ(4, static_cast<CDog*>(p)->m_nLegs);
    delete p;
    EXPECT_EQ(RUNTIME_CLASS(CDog), CRuntimeClass::FromName("CDog"));
    // Lookup is by registered name, and an unknown name gives null.
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchClass"));
    CObject* q = CRuntimeClass::CreateObject("CDog");
    ASSERT_NE(nullptr, q);
    delete q;
}

TEST(ExceptionTest, ThrownByPointerAndDeletedByTheCatcher) {
    bool deleted = false;
    try {
        // Thrown by pointer: unwinding leaves the object alive, and the catcher owns it until
        // Delete.
        throw new CSpecialException(&deleted);
    } catch (CException* e) {
        EXPECT_FALSE(deleted);
        e->Delete();
    }
    EXPECT_TRUE(deleted);
}

TEST(ExceptionTest, MemoryExceptionIsStaticAndKnowsItsText) {
    CMemoryException* caught = nullptr;
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        caught = e;
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_STREQ("内存不足。", text);
        e->Delete();  // a static object: Delete leaves it alone
    }
    ASSERT_NE(nullptr, caught);
    // The object is still usable after Delete, which shows it was not freed.
    EXPECT_TRUE(caught->IsKindOf(RUNTIME_CLASS(CException)));
    CException plain;
    char text[8] = "x";
    // The base class has no text: it returns FALSE and leaves an empty string in the buffer.
    EXPECT_FALSE(plain.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ("", text);
}

TEST(GeometryTest, RectOperations) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    // Right and bottom edges are outside.
    EXPECT_TRUE(r.PtInRect(CPoint(109, 69)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 69)));
    EXPECT_FALSE(r.PtInRect(CPoint(109, 70)));
    CRect d = r;
    d.DeflateRect(2, 2, 4, 4);  // the page rectangle of the main window
    // Left and top move in by 2, right and bottom by 4: 10+2, 20+2, 110-4, 70-4.
    EXPECT_EQ(CRect(12, 22, 106, 66), d);
    d.InflateRect(1, 1);
    EXPECT_EQ(CRect(11, 21, 107, 67), d);
    d.OffsetRect(-11, -21);
    EXPECT_EQ(CRect(0, 0, 96, 46), d);
    // The midpoints are (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
    // The intersection keeps the overlap: its left edge comes from the second rectangle, the rest
    // from the first.
    EXPECT_EQ(CRect(50, 20, 110, 70), r & CRect(50, 0, 200, 200));
    LPRECT lp = r;
    EXPECT_EQ(10, lp->left);
    RECT raw = {1, 2, 3, 4};
    CRect fromRaw(raw);
    EXPECT_EQ(CSize(2, 2), fromRaw.Size());
    EXPECT_TRUE(CRect().IsRectEmpty());
    EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
    EXPECT_EQ(CPoint(7, 8), CPoint(5, 6) + CSize(2, 2));
    // MAKELPARAM stores -3 as the low word 0xFFFD, and CPoint sign-extends each word, so -3 comes
    // back.
    EXPECT_EQ(CPoint(-3, 7), CPoint(MAKELPARAM(-3, 7)));
}

TEST(EntryPointTest, RunsTheGlobalApplicationAndEndsWithItsExitCode) {
    const char* dir = std::getenv("TINTORA_BUILD_DIR");
    // Without the build directory the test fails instead of being skipped.
    ASSERT_NE(nullptr, dir);
    const xtest::RunResult r = xtest::Run({std::string(dir) + "/bin/afx_entry_probe"}, 30000);
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timedOut);
    // A status of 128 or more means the probe died from a signal numbered status - 128.
    ASSERT_LT(r.status, 128) << "ended by signal " << r.status - 128;
    EXPECT_EQ(3, r.status);  // InitInstance returned FALSE: ExitInstance's code
    // The application is named after the executable; no main window before InitInstance sets one.
    EXPECT_EQ("init afx_entry_probe main=0 inst=1\ndialog 2 main=0\nexit\n", r.out);
}

}  // namespace
