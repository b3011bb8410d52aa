/*
 * Derives the line's position each frame from the time since its text last changed.
 */
#include "app/TextTicker.h"

#include <algorithm>
#include <cmath>

#include "graphics/FlxText.h"

double TextTicker::shift(double overflow, double time)
{
    if (overflow <= 0) return 0;
    const double slide = overflow / speed;
    // For 180 pixels over, the cycle lasts 5 s: 2.5 s gives 90, and 4 s is held at 180.
    const double phase = std::fmod(std::max(time, 0.0), 2 * rest + slide);
    if (phase < rest) return 0;
    return std::min((phase - rest) * speed, overflow);
}

void TextTicker::update(FlxText& text, double elapsed)
{
    if (text.text() != shown) {
        shown = text.text();
        time = 0;
    } else {
        time += elapsed;
    }
    text.x = homeX - shift(text.width - room, time);
}
