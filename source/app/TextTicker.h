#pragma once

#include <string>

class FlxText;

// A line too long for its room scrolls sideways as a ticker: it rests at its place, slides left
// until its end shows, rests again and starts over. A line that fits stays at its place; a new
// text starts from the beginning.
class TextTicker
{
public:
    // `homeX`: where the line stands when it fits; `room`: the width it may take.
    TextTicker(double homeX, double room) : homeX(homeX), room(room) {}

    static constexpr double rest = 1.5;    // seconds at each end
    static constexpr double speed = 90;    // pixels per second

    // Places `text` for this frame.
    void update(FlxText& text, double elapsed);
    // How far left a line `overflow` pixels too long stands `time` seconds into its cycle.
    static double shift(double overflow, double time);

private:
    double homeX, room;
    std::string shown;
    double time = 0;
};
