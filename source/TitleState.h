#pragma once

#include <string>
#include <vector>

#include "MusicBeatState.h"

class FlxText;

// The title screen. Until the menus are built it stands in for them: it says so, lists the songs
// of the free-play list that are open from the start, and plays the chosen one (up/down to
// choose, left/right for the difficulty, accept to play).
class TitleState : public MusicBeatState
{
public:
    void create() override;
    void update(double elapsed) override;
    FlxState* newInstance() const override { return new TitleState; }

    FlxText* notice = nullptr;
    FlxText* songList = nullptr;
    std::vector<std::string> songs;
    int curSelected = 0;
    int curDifficulty = 1;

    // Loads the chosen chart and switches to the play state; a chart that cannot be loaded is
    // named on screen and the title stays.
    void playSelected();

private:
    void refreshList();
};
