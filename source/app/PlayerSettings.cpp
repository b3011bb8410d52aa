/*
 * Creates and drops the two player slots. The function-local array in slot() owns the objects,
 * while player1 and player2 are plain pointers into it, so both must change together. Player two
 * comes into being only when init finds at least two active pads.
 */
#include "app/PlayerSettings.h"

#include "core/FlxG.h"
#include "core/Log.h"

PlayerSettings::PlayerSettings(int id, KeyboardScheme scheme) : id(id), controls("player" + std::to_string(id), scheme) {}

std::unique_ptr<PlayerSettings>& PlayerSettings::slot(int index)
{
    // Built on first use; index must be 0 or 1, as nothing checks it.
    static std::unique_ptr<PlayerSettings> slots[2];
    return slots[index];
}

void PlayerSettings::init()
{
    // An existing slot is kept, so a repeated init binds pads again without counting the player
    // twice.
    if (!player1) {
        slot(0) = std::make_unique<PlayerSettings>(0, KeyboardScheme::Solo);
        player1 = slot(0).get();
        ++numPlayers;
    }
    int n = FlxG::gamepads.numActiveGamepads();
    // A pad at an id other than 0 or 1 is traced and left unbound rather than ending the start-up.
    if (n >= 1) {
        if (!FlxG::gamepads.getByID(0))
            trace("Unexpected null gamepad. id:0");
        else
            player1->controls.addDefaultGamepad(0);
    }
    if (n >= 2) {
        if (!player2) {
            slot(1) = std::make_unique<PlayerSettings>(1, KeyboardScheme::None);
            player2 = slot(1).get();
            ++numPlayers;
        }
        if (!FlxG::gamepads.getByID(1))
            trace("Unexpected null gamepad. id:1");
        else
            player2->controls.addDefaultGamepad(1);
    }
}

void PlayerSettings::reset()
{
    // Cleared before the owners are, so neither pointer is left dangling.
    player1 = nullptr;
    player2 = nullptr;
    slot(0).reset();
    slot(1).reset();
    numPlayers = 0;
}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme)
{
    controls.setKeyboardScheme(scheme);
}
