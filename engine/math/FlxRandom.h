#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// FlxG.random: a seedable pseudo-random source. It starts from a fresh seed each run; the same
// seed gives the same sequence on every machine, so tests seed it with resetInitialSeed and get
// repeatable runs. Not for secrets.
//
// `int`, `float` and `bool` are keywords here, so those draws carry a trailing underscore.
class FlxRandom
{
public:
    FlxRandom();

    // Restarts the sequence from `seed`.
    void resetInitialSeed(uint32_t seed);
    // Restarts from a fresh seed taken from the system and returns it.
    uint32_t resetInitialSeed();
    uint32_t initialSeed() const { return seed; }

    // Uniform whole number in [min, max], both included; the bounds may come in either order.
    int int_(int min = 0, int max = 2147483647);
    // Uniform number in [min, max); min when the range is empty.
    double float_(double min = 0, double max = 1);
    // True with `chance` percent: float_(0, 100) < chance.
    bool bool_(double chance = 50);

    // A uniform pick; `fallback` when the list is empty.
    template <class T>
    T getObject(const std::vector<T>& items, T fallback = T{})
    {
        if (items.empty()) return fallback;
        return items[static_cast<size_t>(int_(0, static_cast<int>(items.size()) - 1))];
    }

private:
    uint32_t seed = 1;
    uint64_t state = 0;
    uint64_t inc = 0;
    uint32_t next();
};
