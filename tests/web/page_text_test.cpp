// The text a page shows: HTML reduced to lines, character references, declared charsets and the
// decoding of the body.
#include "web/page_text.h"

#include <gtest/gtest.h>

using namespace w32::web;

// The cases cover block elements turned into line breaks, whitespace runs folded to one space,
// script, style and head content dropped even when never closed, comments and declarations
// removed, character references decoded, and malformed references kept as written.
TEST(PageText, HtmlBecomesPlainLines) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<html><head><title>T</title><meta charset=utf-8></head><body><p>你好，世界</p></body></html>",
         "你好，世界"},
        {"<p>one</p><p>two</p>", "one\n\ntwo"},
        {"a<br>b<br><br><br>c", "a\nb\n\nc"},
        {"<div>x</div><div>y</div><ul><li>1</li><li>2</li></ul>", "x\ny\n\n1\n2"},
        {"<h1>Title</h1>body", "Title\n\nbody"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
        {"  lots \t of\r\n\n   blanks  ", "lots of blanks"},
        {"<b>bo</b><i>ld</i> <a href=\"x>y\">link</a>", "bold link"},
        {"x<script>document.write('<p>no</p>')</script>y", "xy"},
        {"x<SCRIPT type=\"a\">alert(1)</SCRIPT >y<style>p{color:red}</style>z", "xyz"},
        {"x<script>never closed <p>hidden", "x"},
        {"<head><title>gone</title>", ""},
        {"<head><title>gone</title><body>shown", "shown"},
        {"<!-- <p>comment</p> -->text<!DOCTYPE html><?xml x?>", "text"},
        {"&lt;b&gt; &amp; &quot;q&quot; &#20320;&#x597D; &copy;&nbsp;&mdash;", "<b> & \"q\" 你好 © —"},
        {"a &unknown; &#xZZ; & b < c", "a &unknown; &#xZZ; & b < c"},
        {"&#0;&#xD800;&#x110000;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", ""},
    };
    // Each output is compared whole, so leading and trailing whitespace must be gone; for example
    // "a<br>b<br><br><br>c" gives "a\nb\n\nc", so a run of breaks yields at most one blank line.
    for (const Case& c : cases) EXPECT_EQ(c.text, HtmlToText(c.html)) << c.html;
}

// The Content-Type header wins over a meta tag even when both are present; names come back
// lowercased and unquoted, and "charset=" in plain text is not a declaration.
TEST(PageText, CharsetComesFromTheHeaderElseFromAMetaTag) {
    EXPECT_EQ("gbk", DeclaredCharset("text/html; charset=GBK", "<meta charset=utf-8>"));
    EXPECT_EQ("gb2312", DeclaredCharset("text/html; Charset=\"gb2312\"", ""));
    EXPECT_EQ("gb2312", DeclaredCharset("text/html",
                                        "<html><head><META http-equiv=\"Content-Type\" "
                                        "content=\"text/html; charset=gb2312\"></head>"));
    EXPECT_EQ("utf-8", DeclaredCharset("", "<meta charset='UTF-8'>"));
    EXPECT_EQ("", DeclaredCharset("text/html", "<p>charset=gbk is only text</p>"));
    EXPECT_EQ("", DeclaredCharset("text/html", ""));
}

TEST(PageText, BodyIsDecodedToUtf8) {
    const std::string gbk = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7";  // 你好，世界
    // Every alias of the GBK family must decode the same bytes to the same text.
    for (const char* cs : {"gbk", "GB2312", "gb18030", "cp936"})
        EXPECT_EQ("你好，世界", DecodeToUtf8(gbk, cs)) << cs;
    EXPECT_EQ("caf\xC3\xA9", DecodeToUtf8("caf\xE9", "iso-8859-1"));
    // A leading UTF-8 byte order mark is dropped, and an empty charset (next line) is read as
    // UTF-8.
    EXPECT_EQ("你好", DecodeToUtf8("\xEF\xBB\xBF你好", "utf-8"));
    EXPECT_EQ("你好", DecodeToUtf8("你好", ""));
    // Broken input becomes U+FFFD: a stray byte, an overlong form, a surrogate, a cut-off tail.
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        DecodeToUtf8("a\xFF"
                     "b",
                     "utf-8"));
    // Each bad byte gives its own U+FFFD: two for the overlong pair, three for the encoded
    // surrogate, and two for the cut-off tail after "x".
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", DecodeToUtf8("\xC0\xAF", "utf-8"));
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", DecodeToUtf8("\xED\xA0\x80", ""));
    EXPECT_EQ("x\xEF\xBF\xBD\xEF\xBF\xBD", DecodeToUtf8("x\xE4\xBD", ""));
    // In GBK a lead byte with no trail byte at the end also becomes U+FFFD, after the complete
    // pair has decoded.
    EXPECT_EQ("\xE4\xBD\xA0\xEF\xBF\xBD", DecodeToUtf8("\xC4\xE3\xC4", "gbk"));
}

TEST(PageText, PagesOfUnclosedMarkupAreReadInOnePass) {
    // Each of these once cost a scan of the rest of the page per element.
    std::string heads, titles;
    // 40000 openers that never close: a scan to the end of the page for each one would be
    // quadratic, so these cases check that the converter passes once.
    for (int i = 0; i < 40000; ++i) {
        heads += "<head>";
        titles += "<title>";
    }
    EXPECT_EQ("x", HtmlToText(heads + "x"));
    EXPECT_EQ("x", HtmlToText(titles + "x"));
    // 200000 bare '&' with no reference name must all come through literally.
    EXPECT_EQ(std::string(200000, '&'), HtmlToText(std::string(200000, '&')));
}
