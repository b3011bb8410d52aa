#pragma once

#include <functional>

// An easing curve: maps the linear progress t in [0, 1] onto the eased progress.
using EaseFunction = std::function<double(double)>;

// The easing curves. Every one gives exactly 0 at t = 0 and exactly 1 at t = 1 (the exponential
// and elastic curves would otherwise miss their ends by about 0.001); in between, the back and
// elastic curves overshoot.
struct FlxEase
{
    static double linear(double t);
    static double quadOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double quartInOut(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double expoInOut(double t);
    // Amplitude 1, period 0.4.
    static double elasticOut(double t);
    static double elasticInOut(double t);
    // Overshoot 1.70158 (1.70158 * 1.525 for the in-out form).
    static double backIn(double t);
    static double backInOut(double t);
    // The first half of a smooth step, stretched over the whole time.
    static double smoothStepIn(double t);
};
