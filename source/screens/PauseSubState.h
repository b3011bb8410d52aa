#pragma once

#include <string>
#include <vector>

#include "app/MusicBeatState.h"
#include "audio/FlxSound.h"
#include "core/FlxGroup.h"

class Alphabet;
class FlxText;

// The overlay over a paused song: title and difficulty, quiet music, the menu "Resume",
// "Restart Song", "Exit to menu", and the song's extra timing offset, changed by one millisecond
// per left or right press, with the song's offset file renamed to match at every step.
//
// A failed rename never stops the screen: when the file named after the old value is gone, the
// folder's offset file (whatever its name) is renamed, or a new one created; any other failure is
// traced and the new value kept.
class PauseSubState : public MusicBeatSubstate
{
public:
    // The player character's screen position; unused.
    PauseSubState(double x, double y);

    FlxTypedGroup<Alphabet>* grpMenuShit = nullptr;
    std::vector<std::string> menuItems = {"Resume", "Restart Song", "Exit to menu"};
    int curSelected = 0;
    // Held by the engine's sound list.
    FlxWeak<FlxSound> pauseMusic;
    FlxText* perSongOffset = nullptr;
    bool offsetChanged = false;

    void update(double elapsed) override;
    void destroy() override;
    void changeSelection(int change = 0);

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }

    // The folder of the song's offset file, ending in "/".
    static std::string songDataFolder();
    // Moves the offset file of `folder` from the `from` name to the `to` name (see above).
    static void moveOffsetFile(const std::string& folder, double from, double to);
    static std::string offsetLine(double offset);

private:
    void buildMenu();
    void changeOffset(int step);
    void stopVideo();
};
