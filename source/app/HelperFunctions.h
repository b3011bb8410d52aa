#pragma once

class HelperFunctions
{
public:
    // Rounds half up to `precision` decimals: 0.125 -> 0.13, -0.375 -> -0.37, and with precision 0,
    // -2.5 -> -2. The scaled value is held as an int32 (clamped) before it is divided back.
    static double truncateFloat(double number, int precision);
    // Greatest common divisor; the remainder takes the sign of a.
    static int GCD(int a, int b);
};
