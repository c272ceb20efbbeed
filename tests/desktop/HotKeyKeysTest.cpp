// Virtual-key codes of the hot key to X keysyms.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/GlobalHotKey.h"

namespace zelvane {
namespace {

// One row of the table: a virtual-key code and the X keysym KeysymForVirtualKey must give for it.
// The code is an int so character literals such as 'A' fit, and it is cast to std::uint8_t only at
// the call.
struct KeyCase {
    int vk;
    unsigned keysym;
};

// One or more codes from each range the mapping handles. Letters give the lowercase keysym, and
// the function keys run from 0x70 for F1 to 0x87 for F24 (0x87 - 0x70 = 23, the 24th key).
TEST(HotKeyKeys, MapsEachKindOfKey) {
    const KeyCase cases[] = {
        {'A', XK_a},
        {'W', XK_w},
        {'Z', XK_z},  // letters: the key, not the capital
        {'0', XK_0},
        {'9', XK_9},  // digits
        {0x70, XK_F1},
        {0x7B, XK_F12},
        {0x87, XK_F24},  // F1, F12, F24
        {0x60, XK_KP_0},
        {0x69, XK_KP_9},
        {0x6A, XK_KP_Multiply},
        {0x6B, XK_KP_Add},
        {0x6D, XK_KP_Subtract},
        {0x6E, XK_KP_Decimal},
        {0x6F, XK_KP_Divide},
        {0x25, XK_Left},
        {0x26, XK_Up},
        {0x27, XK_Right},
        {0x28, XK_Down},
        {0x21, XK_Prior},
        {0x22, XK_Next},
        {0x23, XK_End},
        {0x24, XK_Home},
        {0x2D, XK_Insert},
        {0x2E, XK_Delete},
        {0x08, XK_BackSpace},
        {0x09, XK_Tab},
        {0x0D, XK_Return},
        {0x1B, XK_Escape},
        {0x20, XK_space},
        {0x13, XK_Pause},
        {0x2C, XK_Print},
        {0xBA, XK_semicolon},
        {0xBB, XK_equal},
        {0xBC, XK_comma},
        {0xBD, XK_minus},
        {0xBE, XK_period},
        {0xBF, XK_slash},
        {0xC0, XK_grave},
        {0xDB, XK_bracketleft},
        {0xDC, XK_backslash},
        {0xDD, XK_bracketright},
        {0xDE, XK_apostrophe},
    };
    for (const KeyCase& c : cases) {
        // The code is printed in hex on failure, so a failing row can be found in the table.
        EXPECT_EQ(KeysymForVirtualKey(static_cast<std::uint8_t>(c.vk)), c.keysym)
            << "vk 0x" << std::hex << c.vk;
    }
}

// Zero is the answer for any code with no key, so a caller must test for it. 0x88 sits one past
// F24 at 0x87, and 0xFF is the top of the std::uint8_t range.
TEST(HotKeyKeys, CodesWithoutKeyGiveZero) {
    // Mouse buttons, modifiers themselves, gaps in the code table, F25 and up.
    for (int vk : {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x3A, 0x40, 0x5B, 0x88, 0xFF}) {
        EXPECT_EQ(KeysymForVirtualKey(static_cast<std::uint8_t>(vk)), 0u)
            << "vk 0x" << std::hex << vk;
    }
}

}  // namespace
}  // namespace zelvane
