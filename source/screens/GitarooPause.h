#pragma once

#include "app/MusicBeatState.h"

class FlxSprite;

// The rare full-screen stand-in for the pause screen: a picture, a looping figure and two
// buttons. Left and right move the highlight; confirm replays the song or goes to the main menu.
// It leaves the run's statics as they are.
class GitarooPause : public MusicBeatState
{
public:
    GitarooPause() = default;

    FlxSprite* replayButton = nullptr;
    FlxSprite* cancelButton = nullptr;
    bool replaySelect = false;

    void create() override;
    void update(double elapsed) override;
    // Flips the highlight: frame 1 of "selected" on the lit button, frame 0 on the other.
    void changeThing();

    static const ReflectTable& classTable();
    const ReflectTable& reflectTable() const override { return classTable(); }
};
