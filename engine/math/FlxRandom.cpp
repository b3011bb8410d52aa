/*
 * Generates the pseudo-random sequence and shapes it into whole numbers, fractions and chances.
 * Seeding sets state and inc together, and each draw then goes through next, which advances state,
 * so the order of draws decides the results.
 */
#include "math/FlxRandom.h"

#include <chrono>
#include <random>

// PCG32 (XSH RR): small, fast and with a well-studied output.
// Each run starts from a fresh seed; tests and the headless driver seed explicitly.
FlxRandom::FlxRandom()
{
    resetInitialSeed();
}

void FlxRandom::resetInitialSeed(uint32_t newSeed)
{
    seed = newSeed;
    state = 0;
    // The increment must be odd for the generator to reach its full period; seed 1 gives 3.
    inc = (static_cast<uint64_t>(newSeed) << 1) | 1u;
    next();
    state += 0x853c49e6748fea9bULL ^ newSeed;
    next();
}

uint32_t FlxRandom::resetInitialSeed()
{
    std::random_device device;
    uint32_t fresh = device() ^ static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    resetInitialSeed(fresh);
    return fresh;
}

uint32_t FlxRandom::next()
{
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int FlxRandom::int_(int min, int max)
{
    if (min > max) std::swap(min, max);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
    // The full int range holds 2^32 values, too many for the 32-bit range below, so one raw draw
    // is used.
    if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(min) + next());
    // Rejection keeps every value equally likely.
    uint32_t range = static_cast<uint32_t>(span);
    // For 6 values the limit is 4294967292; when range divides 2^32 it wraps to 0, meaning nothing
    // is rejected.
    uint32_t limit = static_cast<uint32_t>(0x100000000ull - (0x100000000ull % range));
    uint32_t r;
    do {
        r = next();
    } while (limit != 0 && r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + (r % range));
}

double FlxRandom::float_(double min, double max)
{
    if (!(max > min)) return min;
    // 53 random bits in [0, 1).
    uint64_t bits = (static_cast<uint64_t>(next()) << 21) ^ (next() >> 11);
    double unit = static_cast<double>(bits & ((1ull << 53) - 1)) / 9007199254740992.0;
    double v = min + unit * (max - min);
    // Rounding can lift the result to max, which must stay excluded.
    return v < max ? v : min;
}

bool FlxRandom::bool_(double chance)
{
    return float_(0, 100) < chance;
}
