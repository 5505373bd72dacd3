// Dialog item helpers: text, numbers, messages and button checks by control id.
#include "dlg/dialog_internal.h"

#include <cstdio>

// Clears the buffer before anything else, so a missing control still leaves an empty string
// whenever there is room for one.
UINT WINAPI GetDlgItemTextA(HWND hDlg, int id, LPSTR buf, int cchMax) {
    if (buf && cchMax > 0) buf[0] = 0;
    HWND c = GetDlgItem(hDlg, id);
    if (!c || !buf || cchMax <= 0) return 0;
    return UINT(GetWindowTextA(c, buf, cchMax));
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int id, LPCSTR text) {
    HWND c = GetDlgItem(hDlg, id);
    return c ? SetWindowTextA(c, text) : FALSE;
}

// Every failure returns 0 with `translated` left FALSE; only the two success paths set it to TRUE.
UINT WINAPI GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL bSigned) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(hDlg, id);
    if (!c) return 0;
    char text[64];
    int len = GetWindowTextLengthA(c);
    // Text of 64 characters or more is rejected outright rather than cut to fit the buffer.
    if (len >= int(sizeof text)) return 0;  // longer than any number that fits
    GetWindowTextA(c, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        if (negative && !bSigned) return 0;
        ++p;
    }
    // At least one digit must follow the optional sign, so "-", "" and "abc" all fail.
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + unsigned(*p - '0');
        // Checked after each digit so `v` stays far below the 64-bit limit; any value above
        // 4294967295 fails even when unsigned.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (bSigned) {
        // The negative bound is one larger: "-2147483648" passes (v = 0x80000000), while
        // "2147483648" fails.
        if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return 0;
        if (translated) *translated = TRUE;
        // Negation goes through long long and then wraps to 32 bits: "-5" returns 0xFFFFFFFB.
        return negative ? UINT(-static_cast<long long>(v)) : UINT(v);
    }
    if (translated) *translated = TRUE;
    return UINT(v);
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL bSigned) {
    char text[16];
    // The signed form reads the bits as int, so 0xFFFFFFFF prints "-1"; 16 bytes hold
    // "-2147483648" with its terminator.
    if (bSigned)
        std::snprintf(text, sizeof text, "%d", int(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(hDlg, id, text);
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
    HWND c = GetDlgItem(hDlg, id);
    return c ? SendMessageA(c, msg, wp, lp) : 0;
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int id, UINT check) {
    HWND c = GetDlgItem(hDlg, id);
    if (!c) return FALSE;
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int id) {
    HWND c = GetDlgItem(hDlg, id);
    return c ? UINT(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

// Ids in the range that have no control are skipped; a `check` outside the range unchecks every
// button. The result is always TRUE.
BOOL WINAPI CheckRadioButton(HWND hDlg, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND c = GetDlgItem(hDlg, id))
            SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
