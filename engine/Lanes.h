#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

/** Four lanes of single and of double precision (GCC vector types: the compiler maps them onto
    the vector unit of the function that uses them, four doubles onto two SSE2 registers or one
    AVX register), with the few operations that the side-by-side voices need. Every operation is
    the IEEE operation of its scalar counterpart, lane by lane, so the lanes compute exactly what
    scalar code computes.

    Four doubles are passed by reference and used only in functions that are always inlined, so
    that no function has them in its calling convention. */
namespace lanes
{
using Float4 = float __attribute__ ((vector_size (16)));
using Mask4 = int32_t __attribute__ ((vector_size (16)));
using Double4 = double __attribute__ ((vector_size (32)));
using DoubleMask4 = int64_t __attribute__ ((vector_size (32)));

#define DORVAN_LANES_INLINE inline __attribute__ ((always_inline))

// Wider lanes, for code compiled for AVX and AVX-512: two samples of four voices side by side.
using Float8 = float __attribute__ ((vector_size (32)));
using Mask8 = int32_t __attribute__ ((vector_size (32)));
using Double8 = double __attribute__ ((vector_size (64)));
using DoubleMask8 = int64_t __attribute__ ((vector_size (64)));
using Float16 = float __attribute__ ((vector_size (64)));

/** The single-precision and mask types that go with a width of double lanes. */
template <typename Doubles>
struct Widths;

template <>
struct Widths<Double4>
{
    using Floats = Float4;
    using FloatMask = Mask4;
    using DoubleMask = DoubleMask4;
};

template <>
struct Widths<Double8>
{
    using Floats = Float8;
    using FloatMask = Mask8;
    using DoubleMask = DoubleMask8;
};

/** True when any lane of the mask is set. */
DORVAN_LANES_INLINE bool anyLane (const Mask4& mask) noexcept
{
    return _mm_movemask_ps ((__m128) mask) != 0;
}

DORVAN_LANES_INLINE bool anyLane (const Mask8& mask) noexcept
{
    return anyLane (__builtin_shufflevector (mask, mask, 0, 1, 2, 3) | __builtin_shufflevector (mask, mask, 4, 5, 6, 7));
}

/** Lanes from memory and back, at any alignment; a float is one lane. */
template <typename Lanes>
DORVAN_LANES_INLINE Lanes load (const float* source) noexcept
{
    Lanes result;
    std::memcpy (&result, source, sizeof (result));
    return result;
}

template <typename Lanes>
DORVAN_LANES_INLINE void store (float* destination, const Lanes& values) noexcept
{
    std::memcpy (destination, &values, sizeof (values));
}

/** Runs body (k, lanes) for the samples 0 to numSamples - 1: four at a time with a Float4 as
    lanes, then the rest one at a time with a float, so that a loop over a block is written once
    and the type of its second argument says how many samples it takes. */
template <typename Body>
DORVAN_LANES_INLINE void forEachSample (int numSamples, Body&& body) noexcept
{
    auto k = 0;

    for (; k + 4 <= numSamples; k += 4)
        body (k, Float4 {});

    for (; k < numSamples; ++k)
        body (k, 0.0f);
}

inline Float4 broadcast (float x) noexcept
{
    return Float4 { x, x, x, x };
}

/** std::abs: the sign bit cleared. */
inline Float4 absolute (Float4 x) noexcept
{
    return (Float4) ((Mask4) x & 0x7fffffff);
}

inline float absolute (float x) noexcept
{
    return std::abs (x);
}

/** Set where |a| >= |b|, lane by lane. */
struct MagnitudeComparison
{
    DoubleMask4 atLeast;
};

DORVAN_LANES_INLINE MagnitudeComparison compareMagnitudes (const Double4& a, const Double4& b) noexcept
{
    constexpr int64_t magnitudeBits = 0x7fffffffffffffff;
    return { (Double4) ((DoubleMask4) a & magnitudeBits) >= (Double4) ((DoubleMask4) b & magnitudeBits) };
}

/** std::clamp (v, low, high) for low <= high, with its result in every case (signed zeros and
    NaN included): max then min in the operand order of the SSE instructions. */
inline Float4 clamp (Float4 v, Float4 low, Float4 high) noexcept
{
    const Float4 atLeastLow = low > v ? low : v;
    return high < atLeastLow ? high : atLeastLow;
}

/** Four doubles rounded to four floats, as (float) does each. */
DORVAN_LANES_INLINE Float4 toFloat (const Double4& x) noexcept
{
    return __builtin_convertvector(x, Float4);
}
} // namespace lanes
