#pragma once

#include "engine/Lanes.h"

#include <array>
#include <cmath>
#include <cstdint>

/** Sines of oscillator phases rounded to single precision, bit for bit as (float) std::sin gives
    them, mostly without calling it, four lanes at a time.

    A table and short polynomials give the sine in double precision to within 1e-13, harmonics
    included. The C library's sine is within one unit in the last place of a double, so when the
    approximation lies farther than a tolerance of 2^-38 from every boundary between two floats,
    both round to the same float. The rare values nearer a boundary take std::sin itself. */
namespace floatSine
{
using lanes::Double4;
using lanes::Float4;
using lanes::Mask4;

/** Approximations closer than this to a boundary between two floats take the library's sine. */
inline constexpr double tolerance = 0x1p-38;

inline constexpr int tableSize = 256;

/** sin and cos at the tableSize points k * 2 pi / tableSize of a turn, side by side, so that one
    load fetches both. */
struct alignas (16) TablePoint
{
    double sin, cos;
};

using Table = std::array<TablePoint, tableSize>;

extern const Table table;

struct SinCos
{
    Double4 sin, cos;
};

/** sin and cos of x for |x| < 64, to within 2e-15. With x = k h + r, h = 2 pi / tableSize and
    |r| <= h / 2: k times the 38-bit head of h is exact and so is its difference with x (they lie
    within a factor of two of each other), so r carries only the error of the tail of h; the
    series of r stop where the terms left out are below 1e-17. */
DORVAN_LANES_INLINE SinCos sinCos (const Double4& x) noexcept
{
    constexpr double pointsPerRadian = tableSize / 6.283185307179586476925;
    constexpr double stepHead = 0x1.921fb54440000p-6; // 2 pi / tableSize, first 38 bits
    constexpr double stepTail = 0x1.68c234c4c6629p-45; // the rest

    // Adding 1.5 * 2^52 rounds to an integer, which then sits in the low bits of the mantissa.
    constexpr double roundingShift = 0x1.8p52;

    const Double4 shifted = x * pointsPerRadian + roundingShift;
    const Double4 k = shifted - roundingShift;
    const Double4 r = (x - k * stepHead) - k * stepTail;
    const Double4 r2 = r * r;
    const Double4 sinR = r + r * r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0));
    const Double4 cosR = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0)));

    const auto index = (lanes::DoubleMask4) shifted & (tableSize - 1);
    const auto& p0 = table[(size_t) index[0]];
    const auto& p1 = table[(size_t) index[1]];
    const auto& p2 = table[(size_t) index[2]];
    const auto& p3 = table[(size_t) index[3]];
    const Double4 sinK { p0.sin, p1.sin, p2.sin, p3.sin };
    const Double4 cosK { p0.cos, p1.cos, p2.cos, p3.cos };
    return { sinK * cosR + cosK * sinR, cosK * cosR - sinK * sinR };
}

/** Approximations of sin x in four lanes, rounded to float exactly as the C library's sine of x
    would be, in the lanes that are wanted; the others are left as they round. */
DORVAN_LANES_INLINE Float4 roundedLikeTheLibrary (const Double4& approximation, const Double4& x, Mask4 wanted) noexcept
{
    const auto low = lanes::toFloat (approximation - tolerance);
    const auto high = lanes::toFloat (approximation + tolerance);
    const auto unsure = lanes::laneBits (wanted & ~(low == high));

    if (unsure == 0)
        return low;

    auto result = low;

    for (int lane = 0; lane < 4; ++lane)
        if ((unsure >> lane) & 1)
            result[lane] = (float) std::sin (x[lane]);

    return result;
}
} // namespace floatSine
