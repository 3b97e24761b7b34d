#include "panel/PanelRandom.h"

#include <algorithm>

namespace dorvan::hw
{
uint32_t PanelRandom::nextBits() noexcept
{
    constexpr uint64_t multiplier = 0x5DEECE66D, increment = 11;
    state = (state * multiplier + increment) & stateMask;
    return (uint32_t) (state >> 16);
}

float PanelRandom::nextFloat() noexcept
{
    // 32 bits do not fit a float's mantissa: the conversion can round up to 1, which the
    // limit keeps out.
    return std::min ((float) nextBits() * 0x1p-32f, largestFloat);
}

float valueNoiseHash (int64_t n, uint64_t seed) noexcept
{
    const auto a = seed * 668265263u + (uint64_t) n * 374761393u;
    const auto x = (a ^ (a >> 13)) * (uint64_t) -942239;
    return (float) ((x >> 8) & 0xFFFF) / 65535.0f;
}
} // namespace dorvan::hw
