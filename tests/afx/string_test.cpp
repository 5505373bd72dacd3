// CString: formatting, multibyte-aware searching and case changes, buffers.
#include <afxwin.h>
#include <gtest/gtest.h>

namespace {

// Each case pairs the expected text with a CString formatted when the array is built, so a failure
// prints the expected text beside the actual one.
TEST(CStringTest, FormatFollowsPrintf) {
    struct Case {
        const char* expected;
        CString actual;
    };
    // Forwards any argument list to Format so that each case is built in one expression.
    auto fmt = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    const Case cases[] = {
        // The colour text forms of the application.
        {"#ff8000", fmt("#%02x%02x%02x", 255, 128, 0)},
        {"RGB(255,128,0)", fmt("RGB(%d,%d,%d)", 255, 128, 0)},
        {"007", fmt("%03d", 7)},
        {"-5|   ab|3.50", fmt("%d|%5s|%.2f", -5, "ab", 3.5)},
        // A CString argument is passed as its text.
        {"路径 /tmp/中文", fmt("%s %s", CString("路径"), "/tmp/中文")},
        {"", fmt("")},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.expected, (LPCTSTR)c.actual);
}

// 5000 'x' between two brackets gives 5002 characters, and the closing bracket sits at index 5001.
TEST(CStringTest, FormatLongerThanAnyFixedBuffer) {
    CString big('x', 5000);
    CString s;
    s.Format("[%s]", big);
    EXPECT_EQ(5002, s.GetLength());
    EXPECT_EQ('[', s[0]);
    EXPECT_EQ(']', s[5001]);
}

TEST(CStringTest, MakeUpperAndLowerChangeAsciiLettersOnly) {
    struct Case {
        const char* in;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"#ff80ab", "#FF80AB", "#ff80ab"},
        {"颜色abc值Def", "颜色ABC值DEF", "颜色abc值def"},
        {"ÄäÉé", "ÄäÉé", "ÄäÉé"},  // non-ASCII letters are left alone
        {"ｆｕｌｌ", "ｆｕｌｌ", "ｆｕｌｌ"},
        {"", "", ""},
    };
    // Separate copies let each case change from the same input, and the input is printed as the
    // failure label.
    for (const Case& c : cases) {
        CString u(c.in), l(c.in);
        u.MakeUpper();
        l.MakeLower();
        EXPECT_STREQ(c.upper, (LPCTSTR)u) << c.in;
        EXPECT_STREQ(c.lower, (LPCTSTR)l) << c.in;
    }
}

TEST(CStringTest, ReverseFindAndFindWalkCharacters) {
    struct Case {
        const char* text;
        char ch;
        int reverse;  // byte index of the last occurrence
        int first;
    };
    // Indexes count bytes: in "/home/用户/tintora" the two characters take bytes 6 to 11, so the
    // last '/' is at 12.
    const Case cases[] = {
        {"/home/用户/tintora", '/', 12, 0},    {"/home/用户/颜色工具/tintora", '/', 25, 0},
        {"C:\\程序\\Tintora.exe", '\\', 9, 2}, {"D:\\表\\x", '\\', 6, 2},  // 表 is 0xE8 0xA1 0xA8 in UTF-8
        {"没有分隔符", '/', -1, -1},           {"", '/', -1, -1},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(c.reverse, s.ReverseFind(c.ch)) << c.text;
        EXPECT_EQ(c.first, s.Find(c.ch)) << c.text;
    }
    // The path rule of the settings file: cut before the last separator, append the name.
    CString path("/opt/颜色/tintora");
    // "/opt/" is bytes 0 to 4 and 颜色 is bytes 5 to 10, so ReverseFind gives 11 and Left(11) keeps
    // "/opt/颜色".
    EXPECT_STREQ("/opt/颜色/cset.ini", (LPCTSTR)(path.Left(path.ReverseFind('/')) + "/cset.ini"));
}

TEST(CStringTest, FindNeverStopsInsideAMultibyteCharacter) {
    // A stray continuation byte searched for never matches inside a character.
    CString s("中a");  // E4 B8 AD 61
    // 0xB8 occurs only as the middle byte of 中, so the search finds nothing.
    EXPECT_EQ(-1, s.Find((TCHAR)0xB8));
    EXPECT_EQ(3, s.Find('a'));
    EXPECT_EQ(3, s.Find("a"));
    EXPECT_EQ(0, s.Find("中"));
    // Starting at byte 1 begins past the only 中.
    EXPECT_EQ(-1, s.Find("中", 1));
    // The result is the index of the first byte of 中.
    EXPECT_EQ(2, CString("ab中").FindOneOf("中x"));
}

TEST(CStringTest, PiecesAndComparison) {
    CString s("Tintora 颜色");
    // "Tintora " is 8 bytes and each of the two characters is 3 bytes, so Mid(8) starts at 颜 and
    // Right(3) is 色.
    EXPECT_EQ(14, s.GetLength());  // bytes
    EXPECT_STREQ("Tin", (LPCTSTR)s.Left(3));
    EXPECT_STREQ("颜色", (LPCTSTR)s.Mid(8));
    EXPECT_STREQ("tor", (LPCTSTR)s.Mid(3, 3));
    EXPECT_STREQ("色", (LPCTSTR)s.Right(3));
    // A start or count past the end is clamped: Mid gives an empty string and Left gives the whole
    // string.
    EXPECT_STREQ("", (LPCTSTR)s.Mid(100));
    EXPECT_STREQ("Tintora 颜色", (LPCTSTR)s.Left(100));
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE(CString("abc") != CString("abd"));
    EXPECT_TRUE(CString("abc") < CString("abd"));
    EXPECT_EQ(0, CString("HeLLo").CompareNoCase("hello"));
    CString cat = CString("a") + "b" + 'c' + CString("中");
    EXPECT_STREQ("abc中", (LPCTSTR)cat);
    cat += "!";
    EXPECT_EQ('!', cat.GetAt(cat.GetLength() - 1));
    // Reading past the end yields 0.
    EXPECT_EQ(0, cat.GetAt(100));
    CString e;
    EXPECT_TRUE(e.IsEmpty());
    cat.Empty();
    EXPECT_TRUE(cat.IsEmpty());
}

TEST(CStringTest, TrimReplaceRemove) {
    CString s("  \t颜色 值 \r\n");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_STREQ("颜色 值", (LPCTSTR)s);
    // Replace returns how many matches it changed.
    EXPECT_EQ(1, s.Replace(" ", "-"));
    EXPECT_STREQ("颜色-值", (LPCTSTR)s);
    CString r("a/b/c");
    EXPECT_EQ(2, r.Replace('/', '\\'));
    EXPECT_STREQ("a\\b\\c", (LPCTSTR)r);
    EXPECT_EQ(2, r.Remove('\\'));
    EXPECT_STREQ("abc", (LPCTSTR)r);
    CString x("xx中xx");
    x.TrimLeft('x');
    x.TrimRight("x");
    EXPECT_STREQ("中", (LPCTSTR)x);
    CString rev("ab中");
    // The bytes of 中 keep their order while the characters are reversed.
    rev.MakeReverse();
    EXPECT_STREQ("中ba", (LPCTSTR)rev);
}

TEST(CStringTest, GetBufferAndReleaseBuffer) {
    CString s("abc");
    // The buffer holds at least 260 bytes, and ReleaseBuffer() with no length takes the length up
    // to the first NUL.
    char* p = s.GetBuffer(260);
    std::strcpy(p, "/usr/bin/颜色");
    s.ReleaseBuffer();
    EXPECT_STREQ("/usr/bin/颜色", (LPCTSTR)s);
    EXPECT_EQ((int)std::strlen("/usr/bin/颜色"), s.GetLength());
    // GetBuffer(0) exposes the current text, so a NUL written at index 3 shortens it to 3 after
    // the release.
    p = s.GetBuffer(0);
    p[3] = '\0';
    s.ReleaseBuffer();
    EXPECT_STREQ("/us", (LPCTSTR)s);
    p = s.GetBufferSetLength(2);
    EXPECT_EQ('/', p[0]);
    s.ReleaseBuffer(2);
    EXPECT_STREQ("/u", (LPCTSTR)s);
}

TEST(CStringTest, Utf16RoundTripThroughBstr) {
    CString s("http://例子.cn/ad/tintora.php?a=1&b=😀");
    BSTR b = s.AllocSysString();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(u'例', b[7]);
    CString back((const WCHAR*)b);
    EXPECT_STREQ((LPCTSTR)s, (LPCTSTR)back);
    SysFreeString(b);
}

TEST(CStringTest, LoadStringFallsBackToTheFrameworkStrings) {
    CString s;
    EXPECT_TRUE(s.LoadString(AFX_IDP_INTERNAL_FAILURE));
    EXPECT_STREQ("内部应用程序出错。", (LPCTSTR)s);
    // An id with no string fails and empties the text that s held before.
    EXPECT_FALSE(s.LoadString(54321));
    EXPECT_TRUE(s.IsEmpty());
    char small[8];
    // A short buffer never ends in half a character.
    int n = AfxLoadString(AFX_IDP_INTERNAL_FAILURE, small, sizeof(small));
    // Eight bytes leave room for 7 characters of text: two 3-byte characters fill 6 bytes, and a
    // third would need 9.
    EXPECT_EQ(6, n);
    EXPECT_STREQ("内部", small);
}

}  // namespace
