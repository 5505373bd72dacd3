// Pure conversions of the X11 driver (see x11_convert.h).
#include "backend/x11/x11_convert.h"

#include <X11/keysym.h>

#include "win32/messages.h"

namespace w32::x11 {
namespace {

constexpr unsigned kVkOem102 = 0xE2;  // the extra key left of Z on 102-key keyboards

struct KeyName {
    unsigned long keysym;
    unsigned vk;
};

// Keys whose symbol does not follow from a range below.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Print, VK_SNAPSHOT},
    {XK_Menu, VK_APPS},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
    {XK_Clear, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_Shift_L, VK_LSHIFT},
    {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL},
    {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},
    {XK_Meta_L, VK_LMENU},
    {XK_Meta_R, VK_RMENU},
    {XK_ISO_Level3_Shift, VK_RMENU},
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
    {XK_less, kVkOem102},
};

}  // namespace

unsigned KeysymToVk(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + unsigned(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + unsigned(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + unsigned(keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + unsigned(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + unsigned(keysym - XK_F1);
    for (const KeyName& k : kKeys)
        if (k.keysym == keysym) return k.vk;
    return 0;
}

unsigned GenericVk(unsigned vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return vk;
    }
}

static uint8_t ReverseBits(uint8_t b) {
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

bool CursorMasksToXBitmaps(int width, int height, const std::vector<uint8_t>& andMask,
                           const std::vector<uint8_t>& xorMask, std::vector<uint8_t>& source,
                           std::vector<uint8_t>& mask) {
    if (width <= 0 || height <= 0) return false;
    const size_t winRow = size_t((width + 15) / 16) * 2;
    const size_t xRow = size_t((width + 7) / 8);
    if (andMask.size() < winRow * height || xorMask.size() < winRow * height) return false;
    source.assign(xRow * height, 0);
    mask.assign(xRow * height, 0);
    for (int y = 0; y < height; ++y) {
        for (size_t b = 0; b < xRow; ++b) {
            const uint8_t a = andMask[y * winRow + b];
            const uint8_t x = xorMask[y * winRow + b];
            // An invert pixel (both bits set) cannot be shown: leave it out of the mask.
            const uint8_t visible = uint8_t(~a);
            mask[y * xRow + b] = ReverseBits(visible);
            source[y * xRow + b] = ReverseBits(uint8_t(x & visible));
        }
    }
    return true;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (!ok) {
            out += char(c);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out += cp <= 0xFF ? char(cp) : '?';
        i += len;
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

IRect PrimaryMonitor(const std::vector<Monitor>& monitors, int rootWidth, int rootHeight) {
    const Monitor* pick = nullptr;
    for (const Monitor& m : monitors) {
        if (m.width <= 0 || m.height <= 0) continue;
        if (!pick || (m.primary && !pick->primary)) pick = &m;
    }
    if (!pick) return IRect{0, 0, rootWidth, rootHeight};
    return IRect{pick->x, pick->y, pick->x + pick->width, pick->y + pick->height};
}

}  // namespace w32::x11
