// Colour text forms. A COLORREF is 0x00BBGGRR, so the HTML form lists the bytes in the reverse
// of their order in the value.
#include "color/ColorText.h"

CString FormatHtmlColor(COLORREF color) {
    CString text;
    text.Format("#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    text.MakeUpper();
    return text;
}

CString FormatRgbColor(COLORREF color) {
    CString text;
    text.Format("RGB(%d,%d,%d)", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

void ShowColorTexts(HWND hwndHtml, HWND hwndRgb, COLORREF color) {
    SetWindowTextA(hwndHtml, FormatHtmlColor(color));
    SetWindowTextA(hwndRgb, FormatRgbColor(color));
}
