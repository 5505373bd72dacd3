// The X11 driver's pure conversions: key symbols, cursor masks, selection encodings.
#include "backend/x11/x11_convert.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "win32/messages.h"

using namespace w32::x11;

TEST(X11Convert, KeysymsToVirtualKeys) {
    // Expected codes: the documented virtual-key table.
    const struct {
        unsigned long keysym;
        unsigned vk;
    } cases[] = {
        {XK_a, 'A'},
        {XK_Z, 'Z'},
        {XK_0, '0'},
        {XK_9, '9'},
        {XK_F1, VK_F1},
        {XK_F12, VK_F12},
        {XK_F24, 0x87},
        {XK_Left, VK_LEFT},
        {XK_Up, VK_UP},
        {XK_Right, VK_RIGHT},
        {XK_Down, VK_DOWN},
        {XK_Home, VK_HOME},
        {XK_End, VK_END},
        {XK_Prior, VK_PRIOR},
        {XK_Next, VK_NEXT},
        {XK_Insert, VK_INSERT},
        {XK_Delete, VK_DELETE},
        {XK_BackSpace, VK_BACK},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},
        {XK_Shift_L, VK_LSHIFT},
        {XK_Shift_R, VK_RSHIFT},
        {XK_Control_L, VK_LCONTROL},
        {XK_Control_R, VK_RCONTROL},
        {XK_Alt_L, VK_LMENU},
        {XK_Alt_R, VK_RMENU},
        {XK_semicolon, VK_OEM_1},
        {XK_equal, VK_OEM_PLUS},
        {XK_comma, VK_OEM_COMMA},
        {XK_minus, VK_OEM_MINUS},
        {XK_period, VK_OEM_PERIOD},
        {XK_slash, VK_OEM_2},
        {XK_grave, VK_OEM_3},
        {XK_bracketleft, VK_OEM_4},
        {XK_backslash, VK_OEM_5},
        {XK_bracketright, VK_OEM_6},
        {XK_apostrophe, VK_OEM_7},
        {XK_KP_0, VK_NUMPAD0},
        {XK_KP_7, VK_NUMPAD0 + 7},
        {XK_KP_Home, VK_HOME},
        {XK_KP_Add, VK_ADD},
        {XK_Caps_Lock, VK_CAPITAL},
        {XK_Menu, VK_APPS},
        {XK_dead_acute, 0},
        {0x4e2d, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KeysymToVk(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11Convert, ModifierCodesFoldForWindowMessages) {
    EXPECT_EQ(GenericVk(VK_LSHIFT), unsigned(VK_SHIFT));
    EXPECT_EQ(GenericVk(VK_RCONTROL), unsigned(VK_CONTROL));
    EXPECT_EQ(GenericVk(VK_LMENU), unsigned(VK_MENU));
    EXPECT_EQ(GenericVk('A'), unsigned('A'));
}

TEST(X11Convert, CursorMasksBecomeXBitmaps) {
    // A 10 x 2 cursor (rows of 2 bytes: 10 bits padded to 16). Row 0, left to right:
    // transparent, black, white, invert, then white up to pixel 9. Row 1: all black.
    const std::vector<uint8_t> andMask = {0b10010000, 0b00000000, 0, 0, 0x00, 0x00, 0, 0};
    const std::vector<uint8_t> xorMask = {0b00111111, 0b11000000, 0, 0, 0x00, 0x00, 0, 0};
    std::vector<uint8_t> source, mask;
    ASSERT_TRUE(CursorMasksToXBitmaps(10, 2, andMask, xorMask, source, mask));
    ASSERT_EQ(source.size(), 4u);  // rows of 2 bytes, 8-bit padded
    // X bitmaps are least significant bit first: pixel 0 is bit 0.
    EXPECT_EQ(mask[0], 0b11110110);    // pixels 0 and 3 are left out (transparent, invert)
    EXPECT_EQ(source[0], 0b11110100);  // pixel 2 and 4..7 white; pixel 3 (invert) not drawn
    EXPECT_EQ(mask[1] & 0b11, 0b11);
    EXPECT_EQ(source[1] & 0b11, 0b11);
    EXPECT_EQ(mask[2], 0xFF);
    EXPECT_EQ(source[2], 0x00);
    EXPECT_FALSE(CursorMasksToXBitmaps(32, 32, andMask, xorMask, source, mask));  // masks too short
}

TEST(X11Convert, SelectionTextEncodings) {
    EXPECT_EQ(Utf8ToLatin1("#FF8000 caf\xC3\xA9 \xE8\x89\xB2"), "#FF8000 caf\xE9 ?");
    EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Utf8ToLatin1("a\xFF"
                           "b"),
              "a\xFF"
              "b");  // a stray byte passes as Latin-1
    EXPECT_EQ(Latin1ToUtf8(Utf8ToLatin1("RGB(255,128,0)")), "RGB(255,128,0)");
}

// The program's (0, 0) is the primary monitor's top-left: the monitor RandR marks primary wherever it
// lies on the root, else the first one; with none, the root's origin.
TEST(X11Convert, PrimaryMonitorPlacesTheProgramsOrigin) {
    const struct {
        const char* name;
        std::vector<Monitor> monitors;
        w32::IRect primary;
    } cases[] = {
        {"no monitors: the whole root", {}, {0, 0, 1280, 1024}},
        {"primary on the right", {{0, 0, 640, 1024, false}, {640, 0, 640, 1024, true}}, {640, 0, 1280, 1024}},
        {"primary below another",
         {{0, 0, 1280, 300, false}, {200, 300, 800, 724, true}},
         {200, 300, 1000, 1024}},
        {"none marked: the first",
         {{640, 0, 640, 1024, false}, {0, 0, 640, 1024, false}},
         {640, 0, 1280, 1024}},
        {"an empty monitor is skipped", {{0, 0, 0, 0, true}, {10, 20, 100, 50, false}}, {10, 20, 110, 70}},
    };
    for (const auto& c : cases) {
        const w32::IRect r = PrimaryMonitor(c.monitors, 1280, 1024);
        EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
                  std::tie(c.primary.left, c.primary.top, c.primary.right, c.primary.bottom))
            << c.name;
    }
}
