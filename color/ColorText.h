// The two text forms of a colour that every page shows for copying: "#RRGGBB" and "RGB(r,g,b)".
#pragma once

#include <afx/afxstr.h>

// "#" and six upper-case hexadecimal digits, red first: RGB(255,128,0) gives "#FF8000".
CString FormatHtmlColor(COLORREF color);
// Decimal channels without blanks or leading zeros: RGB(255,128,0) gives "RGB(255,128,0)".
CString FormatRgbColor(COLORREF color);
// Replaces the text of the HTML box, then that of the RGB box, with the colour's two forms.
void ShowColorTexts(HWND hwndHtml, HWND hwndRgb, COLORREF color);
