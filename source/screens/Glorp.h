#pragma once

#include "app/MusicBeatState.h"

// The full-screen mascot picture the chart-editor key leads to in play; confirm starts the song
// again (back does nothing).
class Glorp : public MusicBeatState
{
public:
    Glorp() = default;

    void create() override;
    void update(double elapsed) override;
};
