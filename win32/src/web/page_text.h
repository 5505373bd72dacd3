// The text of a fetched page, as the WebBrowser control shows it: the body decoded to UTF-8 and
// the HTML reduced to plain lines. Pure functions, no window.
#pragma once

#include <string>
#include <string_view>

namespace w32::web {

// The charset a page declares, lower-cased: the "charset=" of its Content-Type header or else of
// a <meta> tag near the start of the body; "" when neither says.
std::string DeclaredCharset(std::string_view contentType, std::string_view body);

// The body as UTF-8. GB2312, GBK and GB18030 (and their aliases) are read as GB18030, Latin-1 and
// windows-1252 as windows-1252; anything else as UTF-8. Bytes that do not decode become U+FFFD.
std::string DecodeToUtf8(std::string_view body, std::string_view charset);

// The readable text of an HTML document in UTF-8: tags removed, the contents of <head>, <script>,
// <style> and <template> dropped, character references decoded, block elements turned into line
// breaks ("\n"; at most one empty line in a row) and runs of blanks collapsed to one space.
std::string HtmlToText(std::string_view html);

}  // namespace w32::web
