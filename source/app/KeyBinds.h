#pragma once

// Defaults and repair of the saved bind keys, and whether a gamepad is in use.
class KeyBinds
{
public:
    static inline bool gamepad = false;

    // Writes the default of every missing bind key (with a trace line naming it) and replaces a
    // keypad name in the four direction keys. Does not flush.
    static void keyCheck();
    // Writes the nine defaults and reloads player one's bindings. Does not flush.
    static void resetBinds();
};
