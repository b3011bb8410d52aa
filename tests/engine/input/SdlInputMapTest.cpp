/*
 * Feeds SDL key codes, pad buttons and axes, and X server timestamps to the platform layer's free
 * functions and compares the results with the engine's own codes and clock values. The key
 * functions take both a keycode, which follows the user's layout, and a scancode, which names the
 * physical key. The table rows share no state, so they can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>

#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"
#include "platform/SdlKeyMap.h"
#include "platform/SdlPadMap.h"
#include "platform/ServerTime.h"

namespace {

TEST(SdlKeyMap, KeysTable)
{
    // The keycode decides for ordinary keys and the scancode for the keypad: SDLK_UP with
    // SDL_SCANCODE_KP_8 must give NUMPADEIGHT although the keycode is the arrow's. Looking at the
    // keycode first would confuse the two.
    struct Case { int keycode; int scancode; int expected; const char* what; };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, FlxKey::A, "letter"},
        // Layout-aware: an AZERTY "a" sits where US has "q".
        {SDLK_a, SDL_SCANCODE_Q, FlxKey::A, "AZERTY a"},
        {SDLK_z, SDL_SCANCODE_W, FlxKey::Z, "AZERTY z"},
        {SDLK_7, SDL_SCANCODE_7, FlxKey::SEVEN, "digit"},
        {SDLK_F2, SDL_SCANCODE_F2, FlxKey::F2, "function key"},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, FlxKey::LEFT, "arrow"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, FlxKey::ENTER, "enter"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, FlxKey::ESCAPE, "escape"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, FlxKey::BACKSPACE, "backspace"},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, FlxKey::SHIFT, "left shift"},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, FlxKey::SHIFT, "right shift"},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, FlxKey::CONTROL, "left control"},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, FlxKey::CONTROL, "right control"},
        {SDLK_LALT, SDL_SCANCODE_LALT, FlxKey::ALT, "left alt"},
        {SDLK_RALT, SDL_SCANCODE_RALT, FlxKey::ALT, "right alt"},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, FlxKey::SEMICOLON, "semicolon"},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, FlxKey::PLUS, "equals"},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, FlxKey::GRAVEACCENT, "grave"},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, FlxKey::QUOTE, "quote"},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, FlxKey::PRINTSCREEN, "print screen"},
        // The keypad by scancode, whatever the keycode says with NumLock off.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, FlxKey::NUMPADEIGHT, "keypad 8"},
        {SDLK_UP, SDL_SCANCODE_KP_8, FlxKey::NUMPADEIGHT, "keypad 8 without NumLock"},
        {SDLK_INSERT, SDL_SCANCODE_KP_0, FlxKey::NUMPADZERO, "keypad 0 without NumLock"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, FlxKey::ENTER, "keypad enter"},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, FlxKey::NUMPADSLASH, "keypad slash"},
        // A keycode with no code falls back to the US key at that place.
        {0xFC /* u with diaeresis */, SDL_SCANCODE_LEFTBRACKET, FlxKey::LBRACKET, "German u-umlaut"},
        {SDLK_MENU, SDL_SCANCODE_MENU, FlxKey::NONE, "menu key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flxKeyFromSdl(c.keycode, c.scancode), c.expected);
    }
}

TEST(SdlKeyMap, CharCodes)
{
    // On letters shift and caps act as an exclusive or: either alone turns 'r' into 'R', both
    // together give 'r' again. The expected value is a character code, with 0 for keys such as
    // Return, F1 and the arrows.
    struct Case { int keycode; int scancode; bool shift, caps; int expected; };
    // Shift on 0xFC gives 0xDC, the same step of 0x20 that separates 'r' (0x72) from 'R' (0x52),
    // so the case change has to reach beyond ASCII.
    const Case cases[] = {
        {SDLK_r, SDL_SCANCODE_R, false, false, 'r'},
        {SDLK_r, SDL_SCANCODE_R, true, false, 'R'},
        {SDLK_r, SDL_SCANCODE_R, false, true, 'R'},
        {SDLK_r, SDL_SCANCODE_R, true, true, 'r'},
        {SDLK_1, SDL_SCANCODE_1, true, false, '!'},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, true, false, '?'},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, false, false, ' '},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, false, false, '7'},
        {SDLK_HOME, SDL_SCANCODE_KP_7, false, false, '7'},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, false, false, '*'},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, false, 0},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, false, false, 0},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, false, false, 0},
        {SDLK_F1, SDL_SCANCODE_F1, false, false, 0},
        {0xFC, SDL_SCANCODE_LEFTBRACKET, false, false, 0xFC},  // a layout's own letter
        {0xFC, SDL_SCANCODE_LEFTBRACKET, true, false, 0xDC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keycode << " shift " << c.shift << " caps " << c.caps);
        EXPECT_EQ(flxCharCodeFromSdl(c.keycode, c.scancode, c.shift, c.caps), c.expected);
    }
}

TEST(SdlPadMap, ButtonsAndAxes)
{
    using ID = FlxGamepadInputID;
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_A), ID::A);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_B), ID::B);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_Y), ID::Y);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_START), ID::START);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_UP), ID::DPAD_UP);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), ID::DPAD_RIGHT);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), ID::LEFT_SHOULDER);
    // A button without an engine counterpart gives NONE, and so does SDL's invalid marker, which
    // is -1 and must not end up as a table index.
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_TOUCHPAD), ID::NONE);
    EXPECT_EQ(flxPadButtonFromSdl(SDL_CONTROLLER_BUTTON_INVALID), ID::NONE);

    EXPECT_EQ(flxPadAxisFromSdl(SDL_CONTROLLER_AXIS_LEFTY), ID::LEFT_STICK_Y);
    EXPECT_EQ(flxPadAxisFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), ID::RIGHT_TRIGGER);
    EXPECT_EQ(flxPadAxisFromSdl(SDL_CONTROLLER_AXIS_INVALID), ID::NONE);
    // The 16-bit range is lopsided, yet both ends must land on -1 and 1. Dividing by 32768
    // throughout would leave the positive end at about 0.99997, and dividing by 32767 would push
    // the negative end past -1.
    EXPECT_DOUBLE_EQ(flxPadAxisValueFromSdl(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1);
    EXPECT_DOUBLE_EQ(flxPadAxisValueFromSdl(SDL_CONTROLLER_AXIS_LEFTX, 32767), 1);
    EXPECT_DOUBLE_EQ(flxPadAxisValueFromSdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), 0);
    EXPECT_GT(flxPadAxisValueFromSdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000), 0.5);
}

// The X server's whole-millisecond stamp, moved onto the backend's clock (read at 50 s there, at
// 1000.0034 s of CLOCK_MONOTONIC): the middle of the server's millisecond, never after the read.
TEST(ServerTime, KeyStampsComeOntoTheBackendsClock)
{
    struct Case
    {
        uint32_t serverMs;
        double monotonic, expected;
        const char* what;
    };
    // First row: 1000.0034 s is 1000003.4 ms and the middle of the stamp's millisecond is
    // 1000000.5 ms, so the key came 2.9 ms before the read. In the second row the middle,
    // 1000003.5, would lie 0.1 ms after the read and is held at 50. In the wrap row the read is at
    // exactly 2^32 ms, whose low 32 bits are 0, and the stamp still counts as 5.5 ms earlier.
    const Case cases[] = {
        {1000000, 1000.0034, 50 - 0.0029, "3 ms before the read, in the middle of its millisecond"},
        {1000003, 1000.0034, 50, "taken in the read's own millisecond: not after the read"},
        {998000, 1000.0034, 50, "older than a second: another machine's clock"},
        {1000010, 1000.0034, 50, "after the read: another machine's clock"},
        {4294967290u, 4294967.2960, 50 - 0.0055, "across the wrap of the server's 32 bits"},
    };
    // The tolerance is one nanosecond; near 4.3 million seconds neighbouring doubles are already
    // about 0.93 ns apart.
    for (const Case& c : cases) EXPECT_NEAR(stampFromServerTime(c.serverMs, c.monotonic, 50), c.expected, 1e-9) << c.what;
}

}  // namespace
