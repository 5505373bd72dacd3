// The two text forms of a colour. Expected values are the documented examples of the forms:
// "#" with red, green, blue as two upper-case hex digits each, and "RGB(r,g,b)" in decimal.
#include <gtest/gtest.h>

#include <string>

#include "color/ColorText.h"

TEST(ColorText, HtmlAndRgbForms) {
    struct Case {
        COLORREF color;
        const char* html;
        const char* rgb;
    } const cases[] = {
        {RGB(0, 0, 0), "#000000", "RGB(0,0,0)"},         {RGB(255, 255, 255), "#FFFFFF", "RGB(255,255,255)"},
        {RGB(10, 0, 5), "#0A0005", "RGB(10,0,5)"},    // leading zero only in the HTML form
        {RGB(0, 0, 255), "#0000FF", "RGB(0,0,255)"},  // blue last although it is the high byte
        {RGB(255, 128, 0), "#FF8000", "RGB(255,128,0)"}, {RGB(1, 2, 171), "#0102AB", "RGB(1,2,171)"},
        {0x00ABCDEF, "#EFCDAB", "RGB(239,205,171)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(FormatHtmlColor(c.color)), c.html);
        EXPECT_EQ(std::string(FormatRgbColor(c.color)), c.rgb);
    }
}
