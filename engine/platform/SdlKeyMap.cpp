/*
 * Turns the keycode and scancode of an SDL key event into a FlxKey code and into a typed
 * character. Both lookups ask the keypad table first. The key lookup then tries the keycode and
 * last the physical position, and the first answer other than NONE wins. The character lookup
 * never uses the position table: after the keypad it works from the keycode and the modifiers
 * alone. Nothing is remembered between calls, so they can come in any order.
 */
#include "platform/SdlKeyMap.h"

#include <SDL2/SDL_keyboard.h>

#include "input/FlxKey.h"

namespace {

// The keypad keeps its own codes with NumLock on or off, so it is read from the scancode.
int keypadFromScancode(int sc)
{
    switch (sc) {
    case SDL_SCANCODE_KP_0: return FlxKey::NUMPADZERO;
    case SDL_SCANCODE_KP_1: return FlxKey::NUMPADONE;
    case SDL_SCANCODE_KP_2: return FlxKey::NUMPADTWO;
    case SDL_SCANCODE_KP_3: return FlxKey::NUMPADTHREE;
    case SDL_SCANCODE_KP_4: return FlxKey::NUMPADFOUR;
    case SDL_SCANCODE_KP_5: return FlxKey::NUMPADFIVE;
    case SDL_SCANCODE_KP_6: return FlxKey::NUMPADSIX;
    case SDL_SCANCODE_KP_7: return FlxKey::NUMPADSEVEN;
    case SDL_SCANCODE_KP_8: return FlxKey::NUMPADEIGHT;
    case SDL_SCANCODE_KP_9: return FlxKey::NUMPADNINE;
    case SDL_SCANCODE_KP_MULTIPLY: return FlxKey::NUMPADMULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return FlxKey::NUMPADPLUS;
    case SDL_SCANCODE_KP_MINUS: return FlxKey::NUMPADMINUS;
    case SDL_SCANCODE_KP_PERIOD:
    case SDL_SCANCODE_KP_COMMA:  // the decimal key of some layouts
        return FlxKey::NUMPADPERIOD;
    case SDL_SCANCODE_KP_DIVIDE: return FlxKey::NUMPADSLASH;
    // Shares its code with the main Enter key, so callers of flxKeyFromSdl can't tell the two
    // apart.
    case SDL_SCANCODE_KP_ENTER: return FlxKey::ENTER;
    default: return FlxKey::NONE;
    }
}

int fromKeycode(int kc)
{
    // The range arithmetic relies on FlxKey's letters being consecutive: SDLK_c gives A + 2.
    if (kc >= SDLK_a && kc <= SDLK_z)
        return FlxKey::A + (kc - SDLK_a);
    if (kc >= SDLK_0 && kc <= SDLK_9)
        return FlxKey::ZERO + (kc - SDLK_0);
    // SDLK_F13 and above lie outside this run and have no case in either table, so they end as
    // NONE.
    if (kc >= SDLK_F1 && kc <= SDLK_F12)
        return FlxKey::F1 + (kc - SDLK_F1);
    switch (kc) {
    case SDLK_BACKSPACE: return FlxKey::BACKSPACE;
    case SDLK_TAB: return FlxKey::TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
        return FlxKey::ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return FlxKey::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return FlxKey::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return FlxKey::ALT;
    case SDLK_CAPSLOCK: return FlxKey::CAPSLOCK;
    case SDLK_ESCAPE: return FlxKey::ESCAPE;
    case SDLK_SPACE: return FlxKey::SPACE;
    case SDLK_PAGEUP: return FlxKey::PAGEUP;
    case SDLK_PAGEDOWN: return FlxKey::PAGEDOWN;
    case SDLK_END: return FlxKey::END;
    case SDLK_HOME: return FlxKey::HOME;
    case SDLK_LEFT: return FlxKey::LEFT;
    case SDLK_UP: return FlxKey::UP;
    case SDLK_RIGHT: return FlxKey::RIGHT;
    case SDLK_DOWN: return FlxKey::DOWN;
    case SDLK_INSERT: return FlxKey::INSERT;
    case SDLK_DELETE: return FlxKey::DELETE;
    case SDLK_PRINTSCREEN: return FlxKey::PRINTSCREEN;
    // Some layouts have a key whose own keycode is the shifted symbol of a US pair, so both
    // symbols of a pair lead to one code.
    case SDLK_SEMICOLON:
    case SDLK_COLON:
        return FlxKey::SEMICOLON;
    case SDLK_EQUALS:
    case SDLK_PLUS:
        return FlxKey::PLUS;
    case SDLK_COMMA:
    case SDLK_LESS:
        return FlxKey::COMMA;
    case SDLK_MINUS:
    case SDLK_UNDERSCORE:
        return FlxKey::MINUS;
    case SDLK_PERIOD:
    case SDLK_GREATER:
        return FlxKey::PERIOD;
    case SDLK_SLASH:
    case SDLK_QUESTION:
        return FlxKey::SLASH;
    case SDLK_BACKQUOTE: return FlxKey::GRAVEACCENT;
    case SDLK_LEFTBRACKET: return FlxKey::LBRACKET;
    case SDLK_BACKSLASH: return FlxKey::BACKSLASH;
    case SDLK_RIGHTBRACKET: return FlxKey::RBRACKET;
    case SDLK_QUOTE:
    case SDLK_QUOTEDBL:
        return FlxKey::QUOTE;
    default: return FlxKey::NONE;
    }
}

// A US layout's meaning of a physical position, for keycodes the table lacks.
int fromScancode(int sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return FlxKey::A + (sc - SDL_SCANCODE_A);
    // SDL's scancodes place 0 after 9, unlike its keycodes, so the run starts at 1 (position 5
    // gives ONE + 4) and 0 has its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return FlxKey::ONE + (sc - SDL_SCANCODE_1);
    switch (sc) {
    case SDL_SCANCODE_0: return FlxKey::ZERO;
    case SDL_SCANCODE_MINUS: return FlxKey::MINUS;
    case SDL_SCANCODE_EQUALS: return FlxKey::PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return FlxKey::LBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return FlxKey::RBRACKET;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
        return FlxKey::BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return FlxKey::SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return FlxKey::QUOTE;
    case SDL_SCANCODE_GRAVE:
    case SDL_SCANCODE_NONUSBACKSLASH:
        return FlxKey::GRAVEACCENT;
    case SDL_SCANCODE_COMMA: return FlxKey::COMMA;
    case SDL_SCANCODE_PERIOD: return FlxKey::PERIOD;
    case SDL_SCANCODE_SLASH: return FlxKey::SLASH;
    default: return FlxKey::NONE;
    }
}

}  // namespace

int flxKeyFromSdl(int sdlKeycode, int sdlScancode)
{
    // Neither of the other two tables has keypad entries, so without this step the keypad would
    // give NONE.
    int code = keypadFromScancode(sdlScancode);
    if (code != FlxKey::NONE)
        return code;
    // On a French layout the key at the US Q position sends SDLK_a and gives A. Asking the
    // position first would give Q.
    code = fromKeycode(sdlKeycode);
    if (code != FlxKey::NONE)
        return code;
    // A Cyrillic letter at the US A position has no entry by keycode, so it becomes A here.
    return fromScancode(sdlScancode);
}

int flxCharCodeFromSdl(int sdlKeycode, int sdlScancode, bool shift, bool capsLock)
{
    switch (keypadFromScancode(sdlScancode)) {
    case FlxKey::NUMPADMULTIPLY: return '*';
    case FlxKey::NUMPADPLUS: return '+';
    case FlxKey::NUMPADMINUS: return '-';
    case FlxKey::NUMPADPERIOD: return '.';
    case FlxKey::NUMPADSLASH: return '/';
    // Needs its own case, or the digit arithmetic in the default would run on it.
    case FlxKey::ENTER: return 0;
    case FlxKey::NONE: break;
    // Just the ten keypad digits get here, and their codes must be consecutive: NUMPADSEVEN gives
    // '0' + 7, which is '7'. A new non-digit key in keypadFromScancode needs a case above.
    default: return '0' + (keypadFromScancode(sdlScancode) - FlxKey::NUMPADZERO);
    }
    // Shift and caps lock cancel each other: either one alone gives 'A', both together 'a'.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return (shift != capsLock) ? sdlKeycode - SDLK_a + 'A' : sdlKeycode;
    if (sdlKeycode == SDLK_SPACE)
        return ' ';
    // Keycodes with SDLK_SCANCODE_MASK set, such as the arrows, stand for keys without a character
    // and drop to the range check below.
    if (sdlKeycode >= 160 && sdlKeycode < SDLK_SCANCODE_MASK) {
        // A layout's own character (its keycode is the code point); Latin-1 letters shift.
        bool latinLower = sdlKeycode >= 0xE0 && sdlKeycode <= 0xFE && sdlKeycode != 0xF7;
        // 0xE9 (é) becomes 0xC9 (É). 0xF7 is the division sign, not a letter, and 0xFF has its
        // capital outside Latin-1, so both stay as they are.
        return (latinLower && shift != capsLock) ? sdlKeycode - 0x20 : sdlKeycode;
    }
    if (sdlKeycode < 33 || sdlKeycode > 126)
        return 0;  // control keys and keys without a character
    if (!shift)
        return sdlKeycode;
    // The two strings pair up by index and must stay equal in length: '7' at index 6 gives '&'.
    static const char from[] = "1234567890-=[]\\;',./`";
    static const char to[] = "!@#$%^&*()_+{}|:\"<>?~";
    for (int i = 0; from[i]; ++i) {
        if (from[i] == sdlKeycode)
            return to[i];
    }
    // A symbol with no pair, such as a colon on a key of its own, is returned unchanged even with
    // shift.
    return sdlKeycode;
}
