#include "engine/OutputStage.h"

#include "platform/JuceCompat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float blendExponent = 1.7f;
constexpr float minusInfinityDb = -100.0f;

constexpr double subGainRampSeconds = 0.020;
constexpr double outputGainRampSeconds = 0.020;
constexpr double clipAmountRampSeconds = 0.020;
constexpr double powerRampSeconds = 0.015;

// Below this step between two samples the antiderivative quotient loses its precision, and the
// clip takes tanh of the midpoint instead.
constexpr float smallestClipStep = 1e-4f;

constexpr float ln2 = 0.693147180559945309f;
} // namespace

int rampLengthSamples (double sampleRate, double seconds) noexcept
{
    return (int) std::floor (sampleRate * seconds);
}

float OutputStage::subGainFor (float blend) noexcept
{
    return std::pow (blend, blendExponent);
}

float OutputStage::outputGainFor (float outputDecibels) noexcept
{
    return juce::Decibels::decibelsToGain (outputDecibels, minusInfinityDb);
}

float OutputStage::logCosh (float y) noexcept
{
    // Written so that exp never overflows: ln cosh y = |y| + ln (1 + e^(-2|y|)) - ln 2.
    const auto magnitude = std::abs (y);
    return magnitude + std::log1p (std::exp (-2.0f * magnitude)) - ln2;
}

OutputStage::OutputStage()
{
    prepare (48000.0, 1);
    reset ({});
}

void OutputStage::prepare (double sampleRate, int maxChunkLength)
{
    rows.setSize (numRows, std::max (1, maxChunkLength));

    subGain.reset (rampLengthSamples (sampleRate, subGainRampSeconds));
    outputGain.reset (rampLengthSamples (sampleRate, outputGainRampSeconds));
    clipAmount.reset (rampLengthSamples (sampleRate, clipAmountRampSeconds));
    power.reset (rampLengthSamples (sampleRate, powerRampSeconds));
}

void OutputStage::reset (const ParameterSnapshot& values) noexcept
{
    clipMemory.fill ({});
    subGain.setCurrentAndTargetValue (subGainFor (values.blend));
    outputGain.setCurrentAndTargetValue (outputGainFor (values.output));
    clipAmount.setCurrentAndTargetValue (values.clip);
    power.setCurrentAndTargetValue (powerFor (values.power));
}

void OutputStage::setTargets (const ParameterSnapshot& values) noexcept
{
    compat::setTargetValue (subGain, subGainFor (values.blend));
    compat::setTargetValue (outputGain, outputGainFor (values.output));
    compat::setTargetValue (clipAmount, values.clip);
    compat::setTargetValue (power, powerFor (values.power));
}

float OutputStage::process (juce::AudioBuffer<float>& chunk, const float* sub, bool subSolo) noexcept
{
    jassert (chunk.getNumChannels() <= maxChannels && chunk.getNumSamples() <= rows.getNumSamples());

    // Per sample and channel the stage takes the smoothed controls, the input y, the clip with
    // its antiderivatives, the output gain and the crossfade, in this order. The antiderivatives
    // of the whole chunk are worked out in one pass between the others: each depends on its own
    // sample alone, so their library calls overlap instead of waiting one for the other.
    const auto peak = advanceControls (sub, subSolo, chunk);
    workOutAntiderivatives (std::min (maxChannels, chunk.getNumChannels()), chunk.getNumSamples());
    clipGainAndCrossfade (chunk);
    return peak;
}

float OutputStage::advanceControls (const float* sub, bool subSolo, const juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = std::min (maxChannels, chunk.getNumChannels());
    auto* subGains = rows.getWritePointer (subGainRow);

    // Each smoothed value advances once per sample, in this order; one that is not ramping holds
    // its target throughout.
    fillRow (subGain, subGains, numSamples);
    fillRow (outputGain, rows.getWritePointer (outputGainRow), numSamples);
    fillRow (clipAmount, rows.getWritePointer (clipRow), numSamples);
    fillRow (power, rows.getWritePointer (powerRow), numSamples);

    auto peak = 0.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        const auto s = subGains[k] * sub[k];
        peak = std::max (peak, std::abs (s));

        for (int ch = 0; ch < numChannels; ++ch)
            rows.getWritePointer (firstInputRow + ch)[k] = subSolo ? s : chunk.getReadPointer (ch)[k] + s;
    }

    return peak;
}

void OutputStage::fillRow (juce::SmoothedValue<float>& value, float* row, int numSamples) noexcept
{
    if (! value.isSmoothing())
    {
        std::fill (row, row + numSamples, value.getTargetValue());
        return;
    }

    for (int k = 0; k < numSamples; ++k)
        row[k] = value.getNextValue();
}

void OutputStage::workOutAntiderivatives (int numChannels, int numSamples) noexcept
{
    // Wherever the clip is on for a sample or for the next one, which takes this one as its
    // previous input. A second channel that carries the same magnitude, as a mono source gives,
    // shares the first one's.
    const auto* clips = rows.getReadPointer (clipRow);
    const auto* firstInputs = rows.getReadPointer (firstInputRow);
    auto* firstAntiderivatives = rows.getWritePointer (firstAntiderivativeRow);

    for (int k = 0; k < numSamples; ++k)
    {
        if (! (clips[k] > 0.0f || (k + 1 < numSamples && clips[k + 1] > 0.0f)))
            continue;

        firstAntiderivatives[k] = logCosh (firstInputs[k]);

        for (int ch = 1; ch < numChannels; ++ch)
        {
            const auto y = rows.getReadPointer (firstInputRow + ch)[k];
            rows.getWritePointer (firstAntiderivativeRow + ch)[k] = std::abs (y) == std::abs (firstInputs[k]) ? firstAntiderivatives[k] : logCosh (y);
        }
    }
}

void OutputStage::clipGainAndCrossfade (juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto* outputGains = rows.getReadPointer (outputGainRow);
    const auto* clips = rows.getReadPointer (clipRow);
    const auto* powers = rows.getReadPointer (powerRow);

    if (numSamples == 0)
        return;

    for (int ch = 0; ch < std::min (maxChannels, chunk.getNumChannels()); ++ch)
    {
        const auto* inputs = rows.getReadPointer (firstInputRow + ch);
        const auto* antiderivatives = rows.getReadPointer (firstAntiderivativeRow + ch);
        auto* samples = chunk.getWritePointer (ch);
        auto previous = clipMemory[(size_t) ch].previousInput;

        for (int k = 0; k < numSamples; ++k)
        {
            const auto y = inputs[k];
            const auto o = outputGains[k];
            const auto q = clips[k];
            auto out = o * y;

            if (q > 0.0f)
            {
                // Antiderivative anti-aliasing: (F (y) - F (x)) / (y - x) with F = ln cosh, or
                // tanh of the midpoint where the quotient would lose its precision.
                const auto d = y - previous;
                const auto meanTanh = std::abs (d) > smallestClipStep
                                          ? (antiderivatives[k] - (k == 0 ? previousAntiderivative (ch) : antiderivatives[k - 1])) / d
                                          : std::tanh ((y + previous) / 2.0f);
                out = o * (y + q * (meanTanh - y));
            }

            samples[k] = crossfade (samples[k], out, powers[k]);
            previous = y;
        }

        // The last antiderivative was worked out when the clip was on for the last sample.
        clipMemory[(size_t) ch] = { inputs[numSamples - 1], antiderivatives[numSamples - 1], clips[numSamples - 1] > 0.0f };
    }
}

float OutputStage::previousAntiderivative (int channel) noexcept
{
    auto& memory = clipMemory[(size_t) channel];

    if (! memory.antiderivativeKnown)
    {
        memory.previousAntiderivative = logCosh (memory.previousInput);
        memory.antiderivativeKnown = true;
    }

    return memory.previousAntiderivative;
}

float OutputStage::crossfade (float dry, float processed, float powerLevel) noexcept
{
    if (powerLevel >= 1.0f)
        return processed;

    if (powerLevel <= 0.0f)
        return dry;

    return dry + powerLevel * (processed - dry);
}
