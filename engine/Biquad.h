#pragma once

#include <array>
#include <cstddef>

/** One second-order section in transposed direct form II, run in single precision. Designs are
    computed in double precision by their owners and stored here as float. */
struct Biquad
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    /** Takes coefficients already divided by a0. */
    void setCoefficients (double newB0, double newB1, double newB2, double newA1, double newA2) noexcept
    {
        b0 = (float) newB0;
        b1 = (float) newB1;
        b2 = (float) newB2;
        a1 = (float) newA1;
        a2 = (float) newA2;
    }

    void reset() noexcept
    {
        z1 = 0.0f;
        z2 = 0.0f;
    }

    float process (float x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** Runs biquads in cascade over a block in place, sample by sample, with their state held in
    locals: writes to the block could otherwise alias the state, which would then go through
    memory at every sample. */
template <size_t numSections>
void processInCascade (std::array<Biquad, numSections>& sections, float* samples, int numSamples) noexcept
{
    auto local = sections;

    for (int k = 0; k < numSamples; ++k)
    {
        auto x = samples[k];

        for (auto& section : local)
            x = section.process (x);

        samples[k] = x;
    }

    for (size_t i = 0; i < numSections; ++i)
    {
        sections[i].z1 = local[i].z1;
        sections[i].z2 = local[i].z2;
    }
}
