#pragma once

#include <string>

#include "graphics/FlxSpriteGroup.h"

// One week's banner on the story menu: the localised banner image, easing towards the slot given
// by `targetY` (0 the selected week) and blinking once its week is chosen.
class MenuItem : public FlxSpriteGroup
{
public:
    double targetY = 0;
    FlxSprite* week = nullptr;  // owned by the group
    int flashingInt = 0;
    bool isFlashing = false;
    // Blink period in frames; never below 1, even after a very long frame.
    int fakeFramerate = 1;

    MenuItem(double x, double y, int weekNum = 0);

    void startFlashing() { isFlashing = true; }
    void update(double elapsed) override;

    // "en/", "jp/" or "es/" for the saved display language; "" for any other value.
    static std::string languageFolder();
};
