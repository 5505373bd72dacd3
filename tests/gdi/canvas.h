// Test fixtures for GDI: a tiny top-down DIB selected into a memory DC, drawn pictures compared
// with ASCII maps, and a guard that proves a block of drawing leaked no GDI object.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gditest {

struct Canvas {
    Canvas(int w, int h, COLORREF background = RGB(10, 20, 30));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(COLORREF c);
    COLORREF At(int x, int y) const;  // straight from the bits, as COLORREF
    void Set(int x, int y, COLORREF c);
    // The picture as text, one string per row: each pixel becomes the character its colour has in
    // `legend`, or '?' for a colour not in it.
    std::vector<std::string> Picture(const std::map<COLORREF, char>& legend) const;

    int w, h;
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;  // 0x00RRGGBB, top-down
    COLORREF bg;
};

// Compares a picture with the expected rows and prints both on mismatch.
::testing::AssertionResult PictureIs(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected);

// Live object counts by kind, compared when the guard ends.
class LeakGuard {
public:
    LeakGuard();
    ~LeakGuard();

private:
    std::vector<DWORD> before_;
};

std::string ScreenshotPath(const std::string& name);

}  // namespace gditest
