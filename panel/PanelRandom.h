#pragma once

#include <cstdint>

namespace dorvan::hw
{
/** The pseudo-random generator of the panel's brushed texture and screw angles: a 48-bit
    linear congruential generator, so that a seed always gives the same detail. */
class PanelRandom
{
public:
    /** The seed is the state before the first draw. */
    explicit PanelRandom (uint64_t seed) noexcept :
        state (seed & stateMask) {}

    /** Advances the state and returns its upper 32 bits. */
    uint32_t nextBits() noexcept;

    /** Advances the state and returns a number in [0, 1). */
    float nextFloat() noexcept;

    /** The largest value nextFloat returns. */
    static constexpr float largestFloat = 0.99999988f;

private:
    static constexpr uint64_t stateMask = (uint64_t (1) << 48) - 1;
    uint64_t state;
};

/** A hash of a lattice index under a seed into [0, 1], for the value noise of the brushed
    grain. */
float valueNoiseHash (int64_t n, uint64_t seed) noexcept;
} // namespace dorvan::hw
