#pragma once

// Translation of SDL keyboard events into FlxKey codes (no SDL header needed to call it).
//
// Letters, digits and punctuation follow the keycode, so they honour the keyboard layout; a
// keycode with no FlxKey (a letter of another alphabet, say) falls back to the key at that
// position on a US layout, so every physical key can still be bound. The keypad follows the
// scancode whatever NumLock says. Left and right SHIFT, CONTROL and ALT share one code each.
// Returns FlxKey::NONE (-1) for keys the table lacks.
int flxKeyFromSdl(int sdlKeycode, int sdlScancode);

// The typed character of a key for key events: lower case unless shifted (caps lock flips
// letters; US shift pairs for digits and punctuation), keypad characters by scancode, 0 for keys
// that type nothing (ENTER and TAB included); a layout's own character (its keycode) as its
// code point. `shift` and `capsLock` are the modifier state.
int flxCharCodeFromSdl(int sdlKeycode, int sdlScancode, bool shift, bool capsLock);
