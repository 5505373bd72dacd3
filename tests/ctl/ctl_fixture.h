// A parent window on the headless display that records what its controls tell it.
#pragma once

#include <commctrl.h>
#include <windows.h>

#include "harness/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ctltest {

// One message the parent received from a control.
struct Note {
    UINT msg = 0;        // WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM, WM_LBUTTONDOWN
    UINT code = 0;       // notification or scroll code; itemAction for WM_DRAWITEM
    int id = 0;          // control id
    int pos = 0;         // HIWORD of a scroll message; itemState for WM_DRAWITEM
    DWORD stage = 0;     // NM_CUSTOMDRAW
    DWORD_PTR spec = 0;  // NM_CUSTOMDRAW dwItemSpec
    RECT rc = {};        // NM_CUSTOMDRAW rc
};

class ControlsTest : public ::testing::Test {
public:
    static std::vector<Note>& log();
    // What the parent answers to NM_CUSTOMDRAW, by stage / by item.
    static LRESULT& prePaintAnswer();
    static LRESULT& itemAnswer(DWORD_PTR spec);
    // A control the parent destroys as soon as it hears anything from it.
    static HWND& destroyOnNotify();

protected:
    void SetUp() override;
    void TearDown() override;

    HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
               DWORD exStyle = 0);
    // Screen point of a client point of `hwnd`.
    static POINT Screen(HWND hwnd, int x, int y);
    static void Click(HWND hwnd, int x, int y);
    static void DoubleClick(HWND hwnd, int x, int y);
    static void Press(HWND hwnd, int x, int y);
    static void MoveTo(HWND hwnd, int x, int y);
    static void Release();
    static void Tap(UINT vk);
    static void Chord(std::initializer_list<UINT> vks);
    static void Idle() { w32::headless::RunUntilIdle(); }

    // Codes of the WM_COMMAND notes, in order.
    std::vector<UINT> Commands() const;
    std::vector<Note> Only(UINT msg) const;
    static std::string Text(HWND hwnd);
    void Clear() { log().clear(); }

    HWND parent_ = nullptr;
};

}  // namespace ctltest
