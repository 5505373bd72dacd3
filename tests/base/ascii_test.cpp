#include <gtest/gtest.h>

#include "base/ascii.h"

#include <string>

// Only 'A'-'Z' and 'a'-'z' fold: the neighbours of both ranges, bytes of UTF-8 sequences and
// Latin-1 letters stay apart, and order is by the lower-case byte values, unsigned.
TEST(Ascii, FoldsOnlyAsciiLettersAndOrdersByLowerCaseBytes) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of AsciiCompareNoCase(a, b)
    } cases[] = {
        {"Static", "STATIC", 0},
        {"#32770", "#32770", 0},
        {"", "", 0},
        {"@", "`", -1},                // just before 'A' and 'a'
        {"[", "{", -1},                // just after 'Z' and 'z': no folding by bit 5
        {"_", "A", -1},                // folded to lower case: 'a' (0x61) is after '_' (0x5F)
        {"abc", "ABCD", -1},           // a text before any longer text it starts
        {"z", "\x80", -1},             // bytes compare unsigned
        {"\xC9", "\xE9", -1},          // Latin-1 É and é: not letters here
        {"\xC3\x89", "\xC3\xA9", -1},  // UTF-8 É and é
        {"Zz", "zZ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        int r = w32::AsciiCompareNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.order);
        EXPECT_EQ(w32::AsciiCompareNoCase(c.b, c.a), -r);
        EXPECT_EQ(w32::AsciiEqualNoCase(c.a, c.b), c.order == 0);
    }

    EXPECT_TRUE(w32::AsciiStartsWithNoCase("Hello world", "hELLO"));
    EXPECT_FALSE(w32::AsciiStartsWithNoCase("Hell", "hello"));
    EXPECT_EQ(w32::AsciiLower(std::string("MiXeD-[@]-\xC3\x89")), "mixed-[@]-\xC3\x89");
    EXPECT_EQ(w32::AsciiUpper(std::string("MiXeD-{`}")), "MIXED-{`}");
    EXPECT_EQ(w32::AsciiUpper(std::u16string(u"rcdata-ｚé")), u"RCDATA-ｚé");
    EXPECT_EQ(w32::AsciiLower(int('Q')), int('q'));
    EXPECT_EQ(w32::AsciiLower(0x151), 0x151);  // a WM_CHAR code past the byte range
}
