/*
 * Compares the FlxEase curves with a table of expected values at quarter steps, then uses the same
 * table to demand exact results at both ends. A new row is therefore covered by both loops. The
 * last test probes the elastic curves at points the quarter steps can't show.
 */
#include <gtest/gtest.h>

#include "tween/FlxEase.h"

namespace {
struct EaseCase
{
    const char* name;
    double (*fn)(double);
    double at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Values worked out from the curves' definitions, independently of the code.
const EaseCase cases[] = {
    {"linear", FlxEase::linear, {0, 0.25, 0.5, 0.75, 1}},
    {"quadOut", FlxEase::quadOut, {0, 0.4375, 0.75, 0.9375, 1}},
    {"cubeIn", FlxEase::cubeIn, {0, 0.015625, 0.125, 0.421875, 1}},
    {"cubeOut", FlxEase::cubeOut, {0, 0.578125, 0.875, 0.984375, 1}},
    {"cubeInOut", FlxEase::cubeInOut, {0, 0.0625, 0.5, 0.9375, 1}},
    {"circIn", FlxEase::circIn, {0, 0.0317541634481, 0.133974596216, 0.338562172234, 1}},
    {"circOut", FlxEase::circOut, {0, 0.661437827766, 0.866025403784, 0.968245836552, 1}},
    {"quartInOut", FlxEase::quartInOut, {0, 0.03125, 0.5, 0.96875, 1}},
    {"quintOut", FlxEase::quintOut, {0, 0.7626953125, 0.96875, 0.9990234375, 1}},
    {"quintInOut", FlxEase::quintInOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {"expoInOut", FlxEase::expoInOut, {0, 0.015625, 0.5, 0.984375, 1}},
    {"elasticOut", FlxEase::elasticOut, {0, 1.125, 1, 0.99609375, 1}},
    {"elasticInOut", FlxEase::elasticInOut, {0, 0, 0.5, 1, 1}},
    {"backIn", FlxEase::backIn, {0, -0.0641365625, -0.0876975, 0.1825903125, 1}},
    {"backInOut", FlxEase::backInOut, {0, -0.09968184375, 0.5, 1.09968184375, 1}},
    {"smoothStepIn", FlxEase::smoothStepIn, {0, 0.0859375, 0.3125, 0.6328125, 1}},
};
}  // namespace

TEST(FlxEase, EveryCurveAtQuarterSteps)
{
    const double ts[5] = {0, 0.25, 0.5, 0.75, 1};
    // The circle rows are rounded decimals, so an exact comparison would fail; 1e-9 is wider than
    // that rounding.
    for (const auto& c : cases)
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(c.fn(ts[i]), c.at[i], 1e-9) << c.name << " at t=" << ts[i];
}

TEST(FlxEase, EveryCurveHitsItsEndsExactly)
{
    // Tweens rely on eased progress 1 meaning "at the end value".
    for (const auto& c : cases) {
        // Compared without a tolerance: a curve ending at 0.9999999999 passes the table test but
        // fails here.
        EXPECT_EQ(c.fn(0.0), 0.0) << c.name;
        EXPECT_EQ(c.fn(1.0), 1.0) << c.name;
    }
}

TEST(FlxEase, ElasticCurvesOvershootBetweenTheirEnds)
{
    // The table row for this curve reads 0, 0, 0.5, 1, 1 and shows no overshoot. The two points
    // mirror each other: -0.125 is 1 - 1.125.
    EXPECT_NEAR(FlxEase::elasticInOut(0.6), 1.125, 1e-9);
    EXPECT_NEAR(FlxEase::elasticInOut(0.4), -0.125, 1e-9);
    EXPECT_GT(FlxEase::elasticOut(0.999), 0.99);
}
