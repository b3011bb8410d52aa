#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/Controls.h"

// A player slot: an id and its input actions. Player one's set is what every screen reads.
class PlayerSettings
{
public:
    static inline PlayerSettings* player1 = nullptr;
    static inline PlayerSettings* player2 = nullptr;
    static inline int numPlayers = 0;
    static inline int numAvatars = 0;
    static inline std::vector<std::function<void(PlayerSettings*)>> onAvatarAdd;
    static inline std::vector<std::function<void(PlayerSettings*)>> onAvatarRemove;

    int id;
    Controls controls;

    PlayerSettings(int id, KeyboardScheme scheme);

    // Creates the slots and binds the default pad layouts of the active gamepads. A pad count
    // that disagrees with the pads at ids 0 and 1 is traced and that slot gets no default pad.
    static void init();
    // Drops both slots.
    static void reset();
    void setKeyboardScheme(KeyboardScheme scheme);

private:
    static std::unique_ptr<PlayerSettings>& slot(int index);
};
