#pragma once

#include "engine/Biquad.h"

#include <array>

/** Fourth-order Butterworth low-pass: two biquads in cascade, designed in double precision and
    run in single precision. It feeds the pitch tracker and the sub voices. */
class ButterworthLowPass4
{
public:
    /** Sets the rate, designs for the given cutoff unconditionally and clears the state. */
    void prepare (double sampleRate, float initialCutoff) noexcept;

    void reset() noexcept;

    /** Redesigns both stages for a new cutoff in Hz, keeping their state. Unless forced, a change
        of less than 0.01 Hz leaves the design alone. */
    void setCutoff (float frequency, bool force) noexcept;

    float process (float x) noexcept { return stages[1].process (stages[0].process (x)); }

    float getCutoff() const noexcept { return cutoff; }

private:
    void design() noexcept;

    std::array<Biquad, 2> stages; // the pole pair nearer the axis first
    double sampleRate = 48000.0;
    float cutoff = 350.0f;
};
