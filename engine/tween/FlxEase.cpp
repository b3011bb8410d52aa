/*
 * Stateless curves in closed form that turn linear progress into eased progress. The in-out forms
 * switch formula at t = 0.5, where both halves meet at 0.5. FlxTween::update calls the curve a
 * tween was given on each step past the delay except the last, where it uses 1 itself.
 */
#include "tween/FlxEase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double elasticPeriod = 0.4;
constexpr double backOvershoot = 1.70158;
}

double FlxEase::linear(double t)
{
    return t;
}

double FlxEase::quadOut(double t)
{
    return -t * (t - 2);
}

double FlxEase::cubeIn(double t)
{
    return t * t * t;
}

double FlxEase::cubeOut(double t)
{
    double u = t - 1;
    return 1 + u * u * u;
}

double FlxEase::cubeInOut(double t)
{
    if (t < 0.5) return 4 * t * t * t;
    double u = t - 1;
    return 1 + 4 * u * u * u;
}

double FlxEase::circIn(double t)
{
    // The clamp keeps a t slightly above 1 from putting a negative number under the root, which
    // would give NaN.
    return 1 - std::sqrt(std::max(0.0, 1 - t * t));
}

double FlxEase::circOut(double t)
{
    return std::sqrt(std::max(0.0, t * (2 - t)));
}

double FlxEase::quartInOut(double t)
{
    if (t < 0.5) return 8 * t * t * t * t;
    double u = t - 1;
    return 1 - 8 * u * u * u * u;
}

double FlxEase::quintOut(double t)
{
    double u = t - 1;
    return 1 + u * u * u * u * u;
}

double FlxEase::quintInOut(double t)
{
    if (t < 0.5) return 16 * t * t * t * t * t;
    double u = t - 1;
    return 1 + 16 * u * u * u * u * u;
}

double FlxEase::expoInOut(double t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 0.5) return std::pow(2.0, 20 * t - 10) / 2;
    return 1 - std::pow(2.0, 10 - 20 * t) / 2;
}

double FlxEase::elasticOut(double t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The quarter-period shift puts the sine at -1 for t = 0, so the sum starts at 0.
    return std::pow(2.0, -10 * t) * std::sin((t - elasticPeriod / 4) * (2 * std::numbers::pi) / elasticPeriod) + 1;
}

double FlxEase::elasticInOut(double t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    double u = 2 * t - 1;
    double wave = std::sin((u - elasticPeriod / 4) * (2 * std::numbers::pi) / elasticPeriod);
    if (u < 0) return -0.5 * std::pow(2.0, 10 * u) * wave;
    return 0.5 * std::pow(2.0, -10 * u) * wave + 1;
}

double FlxEase::backIn(double t)
{
    // (s + 1)t - s written so that t = 1 gives exactly 1.
    return t * t * (t + backOvershoot * (t - 1));
}

double FlxEase::backInOut(double t)
{
    constexpr double s = backOvershoot * 1.525;
    double u = t * 2;
    // t = 0.25 gives u = 0.5 and about -0.1, a dip below 0; t = 0.75 mirrors it at about 1.1.
    if (u < 1) return 0.5 * (u * u * (u + s * (u - 1)));
    u -= 2;
    return 0.5 * (u * u * (u + s * (u + 1)) + 2);
}

double FlxEase::smoothStepIn(double t)
{
    // t = 1 reaches u = 0.5, where the smooth step is 0.5, so doubling it ends at 1.
    double u = t / 2;
    return 2 * (u * u * (3 - 2 * u));
}
