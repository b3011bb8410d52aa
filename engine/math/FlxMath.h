#pragma once

// Small numeric helpers.
struct FlxMath
{
    // floor(v * 10^places + 0.5) / 10^places: halves round up, also for negative values.
    static double roundDecimal(double value, int places);
    // Maps `value` linearly from [start1, stop1] onto [start2, stop2] (not clamped). A zero-width
    // source range gives start2.
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
    static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }
    static double bound(double value, double min, double max)
    {
        double lower = value < min ? min : value;
        return lower > max ? max : lower;
    }
    static bool inBounds(double value, double min, double max) { return value >= min && value <= max; }
};
