#pragma once

#include <emmintrin.h>

#include <cstdint>

/** Four single-precision lanes and pairs of double-precision lanes (GCC vector types, which the
    compiler maps onto SSE2), with the few operations that the side-by-side voices need. Every
    operation is the IEEE operation of its scalar counterpart, lane by lane, so the lanes compute
    exactly what scalar code computes. */
namespace lanes
{
using Float4 = float __attribute__ ((vector_size (16)));
using Mask4 = int32_t __attribute__ ((vector_size (16)));
using Double2 = double __attribute__ ((vector_size (16)));
using Mask2 = int64_t __attribute__ ((vector_size (16)));

// Wider float lanes, only for code compiled for AVX and AVX-512.
using Float8 = float __attribute__ ((vector_size (32)));
using Float16 = float __attribute__ ((vector_size (64)));

inline Float4 broadcast (float x) noexcept
{
    return Float4 { x, x, x, x };
}

inline Double2 broadcast (double x) noexcept
{
    return Double2 { x, x };
}

/** std::abs: the sign bit cleared. */
inline Float4 absolute (Float4 x) noexcept
{
    return (Float4) ((Mask4) x & 0x7fffffff);
}

inline Double2 absolute (Double2 x) noexcept
{
    return (Double2) ((Mask2) x & 0x7fffffffffffffff);
}

/** std::clamp (v, low, high) for low <= high, with its result in every case (signed zeros and
    NaN included): max then min in the operand order of the SSE instructions. */
inline Float4 clamp (Float4 v, Float4 low, Float4 high) noexcept
{
    const Float4 atLeastLow = low > v ? low : v;
    return high < atLeastLow ? high : atLeastLow;
}

/** Two pairs of doubles rounded to four floats, as (float) does each. */
inline Float4 toFloat (Double2 first, Double2 second) noexcept
{
    return (Float4) _mm_movelh_ps (_mm_cvtpd_ps ((__m128d) first), _mm_cvtpd_ps ((__m128d) second));
}

/** Bit n set when lane n of the mask is set. */
inline int laneBits (Mask4 mask) noexcept
{
    return _mm_movemask_ps ((__m128) mask);
}
} // namespace lanes
