#pragma once

#include <cstdint>

// FlxG.random. (Being built: see math/ owner.)
class FlxRandom
{
public:
    void resetInitialSeed(uint32_t seed) { state = seed; }

private:
    uint32_t state = 1;
};
