#include "engine/ButterworthLowPass4.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// The pole pairs of a fourth-order Butterworth response, as the quality factors of its two
// sections.
constexpr double stage1Q = 0.5411961;
constexpr double stage2Q = 1.30656296;

// Below this change in Hz a new cutoff is not worth a redesign.
constexpr float cutoffTolerance = 0.01f;

void designLowPassSection (Biquad& section, double cw, double sw, double q) noexcept
{
    const auto alpha = sw / (2.0 * q);
    const auto a0 = 1.0 + alpha;
    const auto b0 = ((1.0 - cw) / 2.0) / a0;
    section.setCoefficients (b0, (1.0 - cw) / a0, b0, -2.0 * cw / a0, (1.0 - alpha) / a0);
}
} // namespace

void ButterworthLowPass4::prepare (double newSampleRate, float initialCutoff) noexcept
{
    sampleRate = newSampleRate;
    setCutoff (initialCutoff, true);
    reset();
}

void ButterworthLowPass4::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
}

void ButterworthLowPass4::setCutoff (float frequency, bool force) noexcept
{
    if (! force && std::abs (frequency - cutoff) < cutoffTolerance)
        return;

    cutoff = frequency;
    design();
}

void ButterworthLowPass4::design() noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * cutoff / sampleRate;
    const auto cw = std::cos (w);
    const auto sw = std::sin (w);
    designLowPassSection (stages[0], cw, sw, stage1Q);
    designLowPassSection (stages[1], cw, sw, stage2Q);
}
