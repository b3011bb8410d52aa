#pragma once

#include <string>
#include <vector>

#include "app/MusicBeatState.h"

class Boyfriend;
class FlxObject;

// The screen over a lost song: the player's death body where the player stood, the death sound
// and animation, then the game-over music with the loop animation restarted on every beat.
// Accept plays the confirm animation and a closing jingle, fades to black and restarts the song;
// back leaves for the story or free-play menu.
class GameOverSubstate : public MusicBeatSubstate
{
public:
    // The player character's position on the screen at the moment of death.
    GameOverSubstate(double x, double y);

    Boyfriend* bf = nullptr;
    FlxObject* camFollow = nullptr;
    // "-pixel" for the pixel-style player: appended to every sound and music key here.
    std::string stageSuffix;
    bool startVibin = false;
    bool isEnding = false;

    void update(double elapsed) override;
    void beatHit() override;
    // The retry sequence; only the first call acts.
    void endBullshit();

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
    // Creation by class name: (x, y).
    static GameOverSubstate* createInstance(const std::vector<Dynamic>& args);
};
