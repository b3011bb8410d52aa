#pragma once

class ConvertScore
{
public:
    // Points of an offset's judgement under the standard windows: sick 350, good 200, bad 0,
    // shit -300 (saved bot play outside a replay playback always gives 350).
    static int convertScore(double noteDiff);
};
