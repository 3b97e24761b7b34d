#pragma once

#include "engine/Biquad.h"

#include <array>
#include <cstdint>

/** What the resonance control does, derived once per chunk: a peak at the sub frequency of
    voice 0 that reaches its full 0.75 at resonance 0.55, and added harmonics above 0.45. */
struct ResonanceAmounts
{
    bool active = false;
    float peakAmount = 0.0f;
    float harmonicAmount = 0.0f;

    static ResonanceAmounts forResonance (float resonance) noexcept;
};

/** Peaking equaliser with Q 2 and a gain of 8 dB per unit of peak amount, on the sub signal.
    Designed in double precision, run in single precision; a redesign keeps the state. */
class PeakingFilter
{
public:
    void prepare (double sampleRate) noexcept;

    /** Clears the state and the design memory, so that the next update always redesigns. */
    void reset() noexcept;

    /** Redesigns when the resonance switches, the frequency moves by 1 % or the amount by 0.001. */
    void updateDesign (bool resonanceActive, float frequency, float peakAmount) noexcept;

    /** An inactive filter passes the sample and leaves its state alone. */
    float process (float x) noexcept { return active ? sections[0].process (x) : x; }

    /** Filters a block in place. */
    void process (float* samples, int numSamples) noexcept
    {
        if (active)
            processInCascade (sections, samples, numSamples);
    }

    bool isActive() const noexcept { return active; }

private:
    bool needsRedesign (bool resonanceActive, float frequency, float peakAmount) const noexcept;
    void design (float frequency, float peakAmount) noexcept;

    double sampleRate = 48000.0;
    bool active = false;
    std::array<Biquad, 1> sections;
    float lastFrequency = 0.0f;
    float lastAmount = 0.0f;
    int32_t lastActive = 0;
};
