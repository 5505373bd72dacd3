// The web pane's page reader: charset detection, decoding and HTML to text, as the pane reads a
// fetched page. Input: a Content-Type header, then the body.
//
// Checks: every result is well-formed UTF-8 and bounded by its input (one byte never becomes more
// than one replacement character; markup only shrinks or turns into single line breaks).
#include "fuzz_util.h"
#include "web/page_text.h"

using namespace w32::web;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader in(data, size);
    std::string type = in.Str(80);
    std::string body = in.Rest();

    std::string charset = DeclaredCharset(type, body);
    for (char c : charset) fuzz::Check(!(c >= 'A' && c <= 'Z'), "a declared charset is lower case");

    std::string text = DecodeToUtf8(body, charset);
    fuzz::Check(fuzz::ValidUtf8(text), "decoded text is UTF-8");
    fuzz::Check(text.size() <= 3 * body.size(), "decoded text is at most three bytes per input byte");

    // Each charset the reader knows, whatever the page declares.
    for (const char* cs : {"utf-8", "gb2312", "gbk", "gb18030", "iso-8859-1", "windows-1252", "bogus"}) {
        std::string t = DecodeToUtf8(body, cs);
        fuzz::Check(fuzz::ValidUtf8(t), "decoded text is UTF-8");
        fuzz::Check(t.size() <= 3 * body.size(), "decoded text is at most three bytes per input byte");
    }

    std::string page = HtmlToText(text);
    fuzz::Check(fuzz::ValidUtf8(page), "page text is UTF-8");
    fuzz::Check(page.size() <= text.size() + 1, "page text is no longer than its markup");
    fuzz::Check(page.find("\n\n\n") == std::string::npos, "at most one empty line in a row");
    return 0;
}
