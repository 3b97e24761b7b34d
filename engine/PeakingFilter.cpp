/*
 * Maps the resonance control to peak and harmonic amounts, and keeps one biquad designed as a
 * peaking equaliser at a given frequency. updateDesign compares each request with the last one and
 * redesigns only past the tolerances; reset fills the design memory with values no request can
 * match, so the first update after it always designs.
 */
#include "engine/PeakingFilter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float resonanceForFullPeak = 0.55f;
constexpr float maximumPeakAmount = 0.75f;
constexpr float harmonicsStart = 0.45f;
constexpr float harmonicsSpan = 0.55f;
constexpr float maximumHarmonicAmount = 0.8f;

constexpr double peakQ = 2.0;
constexpr double peakGainDbPerAmount = 8.0;

// Design memory before the first design: matches neither an active nor an inactive resonance,
// and no real amount.
constexpr int32_t noDesignYet = -1;
constexpr float noAmountYet = -1.0f;

// Changes smaller than these leave the design alone.
constexpr float frequencyTolerance = 0.01f; // relative, of at least 1 Hz
constexpr float amountTolerance = 0.001f;
} // namespace

ResonanceAmounts ResonanceAmounts::forResonance (float resonance) noexcept
{
    // Zero, negative and NaN resonance all give the inactive default. Resonance 0.55 gives peak
    // 0.75 and harmonics (0.55 - 0.45) / 0.55 * 0.8 ≈ 0.145.
    if (! (resonance > 0.0f))
        return {};

    return { true,
             std::min (resonance / resonanceForFullPeak, 1.0f) * maximumPeakAmount,
             std::max (0.0f, (resonance - harmonicsStart) / harmonicsSpan) * maximumHarmonicAmount };
}

void PeakingFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void PeakingFilter::reset() noexcept
{
    active = false;
    sections[0].reset();
    lastFrequency = 0.0f;
    lastAmount = noAmountYet;
    lastActive = noDesignYet;
}

void PeakingFilter::updateDesign (bool resonanceActive, float frequency, float peakAmount) noexcept
{
    if (! needsRedesign (resonanceActive, frequency, peakAmount))
        return;

    lastActive = resonanceActive ? 1 : 0;
    lastFrequency = frequency;
    lastAmount = peakAmount;
    // The design memory updates even when the filter stays inactive, so a repeated inactive
    // request is skipped.
    active = resonanceActive && frequency > 0.0f && peakAmount > 0.0f;

    if (active)
        design (frequency, peakAmount);
}

bool PeakingFilter::needsRedesign (bool resonanceActive, float frequency, float peakAmount) const noexcept
{
    // At a last frequency of 50 Hz a move under 0.5 Hz is ignored; the tolerance never drops below
    // 0.01 Hz.
    const auto unchanged = lastActive == (resonanceActive ? 1 : 0)
                           && std::abs (frequency - lastFrequency) < frequencyTolerance * std::max (1.0f, lastFrequency)
                           && std::abs (peakAmount - lastAmount) < amountTolerance;
    return ! unchanged;
}

void PeakingFilter::design (float frequency, float peakAmount) noexcept
{
    const auto gainDb = peakGainDbPerAmount * peakAmount;
    // Peak amount 0.75 gives 6 dB, so A = 10^(6/40) ≈ 1.41.
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * peakQ);
    const auto a0 = 1.0 + alpha / A;
    const auto b1 = -2.0 * std::cos (w) / a0;
    sections[0].setCoefficients ((1.0 + alpha * A) / a0, b1, (1.0 - alpha * A) / a0, b1, (1.0 - alpha / A) / a0);
}
