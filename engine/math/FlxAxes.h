#pragma once

// Which axes an operation (centring, motion) applies to.
enum class FlxAxes { NONE = 0, X = 1, Y = 2, XY = 3 };

constexpr bool hasX(FlxAxes a) { return (static_cast<int>(a) & 1) != 0; }
constexpr bool hasY(FlxAxes a) { return (static_cast<int>(a) & 2) != 0; }
