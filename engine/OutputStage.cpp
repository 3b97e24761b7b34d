#include "engine/OutputStage.h"

#include "platform/JuceCompat.h"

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
    prepare (48000.0);
    reset ({});
}

void OutputStage::prepare (double sampleRate) noexcept
{
    subGain.reset (rampLengthSamples (sampleRate, subGainRampSeconds));
    outputGain.reset (rampLengthSamples (sampleRate, outputGainRampSeconds));
    clipAmount.reset (rampLengthSamples (sampleRate, clipAmountRampSeconds));
    power.reset (rampLengthSamples (sampleRate, powerRampSeconds));
}

void OutputStage::reset (const ParameterSnapshot& values) noexcept
{
    clipMemory.fill ({});
    logCoshMemo = {};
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
    jassert (chunk.getNumChannels() <= maxChannels);

    auto* const* channels = chunk.getArrayOfWritePointers();
    const auto numChannels = std::min (maxChannels, chunk.getNumChannels());
    auto peak = 0.0f;

    for (int k = 0; k < chunk.getNumSamples(); ++k)
    {
        const auto g = subGain.getNextValue();
        const auto o = outputGain.getNextValue();
        const auto q = clipAmount.getNextValue();
        const auto p = power.getNextValue();

        const auto s = g * sub[k];
        peak = std::max (peak, std::abs (s));

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][k];
            const auto y = subSolo ? s : x + s;
            channels[ch][k] = crossfade (x, clipAndGain (clipMemory[(size_t) ch], y, q, o), p);
        }
    }

    return peak;
}

float OutputStage::clipAndGain (ClipMemory& memory, float y, float clip, float gain) noexcept
{
    if (clip > 0.0f)
        return gain * (y + clip * (meanTanh (memory, y) - y));

    memory.remember (y);
    return gain * y;
}

float OutputStage::meanTanh (ClipMemory& memory, float y) noexcept
{
    // Antiderivative anti-aliasing: (F (y) - F (x)) / (y - x) with F = ln cosh.
    const auto d = y - memory.previousInput;

    if (! (std::abs (d) > smallestClipStep))
    {
        const auto midpoint = (y + memory.previousInput) / 2.0f;
        memory.remember (y);
        return std::tanh (midpoint);
    }

    if (! memory.antiderivativeKnown)
        memory.previousAntiderivative = antiderivative (memory.previousInput);

    const auto current = antiderivative (y);
    const auto mean = (current - memory.previousAntiderivative) / d;
    memory = { y, current, true };
    return mean;
}

float OutputStage::antiderivative (float y) noexcept
{
    const auto magnitude = std::abs (y);

    if (! (magnitude == logCoshMemo.magnitude))
        logCoshMemo = { magnitude, logCosh (magnitude) };

    return logCoshMemo.value;
}

float OutputStage::crossfade (float dry, float processed, float powerLevel) noexcept
{
    if (powerLevel >= 1.0f)
        return processed;

    if (powerLevel <= 0.0f)
        return dry;

    return dry + powerLevel * (processed - dry);
}
