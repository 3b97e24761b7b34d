#pragma once

#include "engine/Lanes.h"

#include <array>
#include <cmath>
#include <cstdint>

/** Sines of oscillator phases rounded to single precision, bit for bit as (float) std::sin gives
    them, mostly without calling it, four or eight lanes at a time.

    A table and short polynomials give the sine in double precision to within 1e-13, harmonics
    included. The C library's sine is within one unit in the last place of a double, so when the
    approximation lies farther than a tolerance of 2^-38 from every boundary between two floats,
    both round to the same float. The rare values nearer a boundary take std::sin itself. */
namespace floatSine
{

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

template <typename Doubles>
struct SinCos
{
    Doubles sin, cos;
};

/** sin and cos of x for |x| < 64, to within 2e-15, in four or eight lanes. With x = k h + r,
    h = 2 pi / tableSize and |r| <= h / 2: k times the 38-bit head of h is exact and so is its
    difference with x (they lie within a factor of two of each other), so r carries only the
    error of the tail of h; the series of r stop where the terms left out are below 1e-17. */
template <typename Doubles>
DORVAN_LANES_INLINE SinCos<Doubles> sinCos (const Doubles& x) noexcept
{
    constexpr double pointsPerRadian = tableSize / 6.283185307179586476925;
    constexpr double stepHead = 0x1.921fb54440000p-6; // 2 pi / tableSize, first 38 bits
    constexpr double stepTail = 0x1.68c234c4c6629p-45; // the rest

    // Adding 1.5 * 2^52 rounds to an integer, which then sits in the low bits of the mantissa.
    constexpr double roundingShift = 0x1.8p52;

    const Doubles shifted = x * pointsPerRadian + roundingShift;
    const Doubles k = shifted - roundingShift;
    const Doubles r = (x - k * stepHead) - k * stepTail;
    const Doubles r2 = r * r;
    const Doubles sinR = r + r * r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0));
    const Doubles cosR = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0)));

    const auto index = (typename lanes::Widths<Doubles>::DoubleMask) shifted & (tableSize - 1);
    Doubles sinK, cosK;

    for (size_t lane = 0; lane < sizeof (Doubles) / sizeof (double); ++lane)
    {
        const auto& point = table[(size_t) index[lane]];
        sinK[lane] = point.sin;
        cosK[lane] = point.cos;
    }

    return { sinK * cosR + cosK * sinR, cosK * cosR - sinK * sinR };
}

/** Approximations of sin x rounded to float, and the lanes where the C library's sine might
    round to another float: those whose approximation lies within the tolerance of a boundary.
    (A wrapper, so that no function returns a vector wider than its unit's registers.) */
template <typename Doubles>
struct Rounded
{
    typename lanes::Widths<Doubles>::Floats value;
    typename lanes::Widths<Doubles>::FloatMask unsure;
};

template <typename Doubles>
DORVAN_LANES_INLINE Rounded<Doubles> roundToFloat (const Doubles& approximation) noexcept
{
    using Floats = typename lanes::Widths<Doubles>::Floats;
    const auto low = __builtin_convertvector(approximation - tolerance, Floats);
    const auto high = __builtin_convertvector(approximation + tolerance, Floats);
    return { low, low != high };
}

/** Approximations of sin x, rounded to float exactly as the C library's sine of x would be, in
    the lanes that are wanted; the others are left as they round. */
template <typename Doubles>
DORVAN_LANES_INLINE Rounded<Doubles> roundedLikeTheLibrary (const Doubles& approximation, const Doubles& x, const typename lanes::Widths<Doubles>::FloatMask& wanted) noexcept
{
    auto result = roundToFloat (approximation);
    const auto unsure = wanted & result.unsure;

    if (lanes::anyLane (unsure))
        for (size_t lane = 0; lane < sizeof (Doubles) / sizeof (double); ++lane)
            if (unsure[lane] != 0)
                result.value[lane] = (float) std::sin (x[lane]);

    result.unsure = typename lanes::Widths<Doubles>::FloatMask {};
    return result;
}
} // namespace floatSine
