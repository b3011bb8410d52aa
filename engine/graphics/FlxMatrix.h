#pragma once

#include <cmath>

#include "math/FlxPoint.h"

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// The building operations apply after what the matrix already does (translate, scale, rotate
// and concat all append), so a transform reads in the order it happens.
struct FlxMatrix
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    FlxMatrix() = default;
    FlxMatrix(double pa, double pb, double pc, double pd, double ptx, double pty)
        : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty)
    {
    }

    FlxMatrix& identity() { return *this = FlxMatrix(); }
    FlxMatrix& translate(double dx, double dy)
    {
        tx += dx;
        ty += dy;
        return *this;
    }
    FlxMatrix& scale(double sx, double sy)
    {
        a *= sx;
        c *= sx;
        tx *= sx;
        b *= sy;
        d *= sy;
        ty *= sy;
        return *this;
    }
    // Radians, clockwise on screen (y down).
    FlxMatrix& rotate(double radians)
    {
        double cs = std::cos(radians), sn = std::sin(radians);
        return concat(FlxMatrix(cs, sn, -sn, cs, 0, 0));
    }
    // This transform followed by `m`.
    FlxMatrix& concat(const FlxMatrix& m)
    {
        FlxMatrix r(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                    tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
        return *this = r;
    }
    // False (and unchanged) when the matrix is singular.
    bool invert()
    {
        double det = a * d - b * c;
        if (det == 0) return false;
        FlxMatrix r(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
        *this = r;
        return true;
    }
    FlxPoint transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};
