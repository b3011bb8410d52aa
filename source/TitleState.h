#pragma once

#include "MusicBeatState.h"

class FlxText;

// The title screen. Until the menus are built it only says that the game has started.
class TitleState : public MusicBeatState
{
public:
    void create() override;
    FlxState* newInstance() const override { return new TitleState; }

    FlxText* notice = nullptr;
};
