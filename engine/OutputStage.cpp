#include "engine/OutputStage.h"

#include "engine/Lanes.h"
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
    return logCoshOf (y, exponentialOf (y));
}

float OutputStage::exponentialOf (float y) noexcept
{
    return std::exp (-2.0f * std::abs (y));
}

float OutputStage::logCoshOf (float y, float exponential) noexcept
{
    // Written so that exp never overflows: ln cosh y = |y| + ln (1 + e^(-2|y|)) - ln 2.
    return std::abs (y) + std::log1p (exponential) - ln2;
}

OutputStage::OutputStage()
{
    prepare (48000.0, 1);
    reset ({});
}

void OutputStage::prepare (double sampleRate, int maxChunkLength)
{
    rows.setSize (numRows, std::max (1, maxChunkLength));
    rows.clear();

    for (int i = 0; i < numRows; ++i)
        rowPointers[(size_t) i] = rows.getWritePointer (i);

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
    // its antiderivatives, the output gain and the crossfade, in this order. Each runs over the
    // whole chunk in turn: only the clip looks back one sample, so the others take four samples
    // at a time, and the clip's library calls, each on its own sample, overlap.
    const auto numChannels = std::min (maxChannels, chunk.getNumChannels());
    const auto numSamples = chunk.getNumSamples();
    const auto peak = advanceControls (sub, subSolo, chunk);

    if (clipMayBeOn)
    {
        workOutAntiderivatives (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            workOutMeanTanh (ch, numSamples);
    }

    for (int ch = 0; ch < numChannels; ++ch)
    {
        gainAndCrossfade (chunk.getWritePointer (ch), ch, numSamples);
        rememberLastInput (ch, numSamples);
    }

    return peak;
}

float OutputStage::advanceControls (const float* sub, bool subSolo, const juce::AudioBuffer<float>& chunk) noexcept
{
    const auto numSamples = chunk.getNumSamples();
    const auto numChannels = std::min (maxChannels, chunk.getNumChannels());
    const auto* subGains = row (subGainRow);

    // The clip is off throughout unless it is ramping or aims above 0.
    clipMayBeOn = clipAmount.isSmoothing() || clipAmount.getTargetValue() > 0.0f;

    // Each smoothed value advances once per sample, in this order; one that is not ramping holds
    // its target throughout.
    fillRow (subGain, row (subGainRow), numSamples);
    fillRow (outputGain, row (outputGainRow), numSamples);
    fillRow (clipAmount, row (clipRow), numSamples);
    fillRow (power, row (powerRow), numSamples);

    // The peak of finite values is the same in any order, so four lanes keep four peaks.
    lanes::Float4 peaks {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* x = chunk.getReadPointer (ch);
        auto* inputs = row (firstInputRow + ch);

        lanes::forEachSample (numSamples,
                              [&] (int k, auto lanesTag)
                              {
                                  using Lanes = decltype (lanesTag);
                                  const auto s = lanes::load<Lanes> (subGains + k) * lanes::load<Lanes> (sub + k);
                                  lanes::store (inputs + k, subSolo ? s : lanes::load<Lanes> (x + k) + s);

                                  const lanes::Float4 magnitudes = lanes::Float4 {} + lanes::absolute (s);
                                  peaks = peaks < magnitudes ? magnitudes : peaks;
                              });
    }

    return std::max (std::max (peaks[0], peaks[1]), std::max (peaks[2], peaks[3]));
}

void OutputStage::fillRow (juce::SmoothedValue<float>& value, float* values, int numSamples) noexcept
{
    if (! value.isSmoothing())
    {
        std::fill (values, values + numSamples, value.getTargetValue());
        return;
    }

    for (int k = 0; k < numSamples; ++k)
        values[k] = value.getNextValue();
}

void OutputStage::workOutAntiderivatives (int numChannels, int numSamples) noexcept
{
    // Wherever the clip is on for a sample or for the next one, which takes this one as its
    // previous input.
    const auto* clips = row (clipRow);
    const auto needed = [clips, numSamples] (int k)
    { return clips[k] > 0.0f || (k + 1 < numSamples && clips[k + 1] > 0.0f); };

    // The first channel's in two loops, first the exponentials, then the logarithms: the library
    // calls of each loop do not wait for one another.
    const auto* firstInputs = row (firstInputRow);
    auto* firstAntiderivatives = row (firstAntiderivativeRow);

    for (int k = 0; k < numSamples; ++k)
        if (needed (k))
            firstAntiderivatives[k] = exponentialOf (firstInputs[k]);

    for (int k = 0; k < numSamples; ++k)
        if (needed (k))
            firstAntiderivatives[k] = logCoshOf (firstInputs[k], firstAntiderivatives[k]);

    // A second channel that carries the same magnitude, as a mono source gives, shares them.
    for (int ch = 1; ch < numChannels; ++ch)
    {
        const auto* inputs = row (firstInputRow + ch);
        auto* antiderivatives = row (firstAntiderivativeRow + ch);

        for (int k = 0; k < numSamples; ++k)
            if (needed (k))
                antiderivatives[k] = std::abs (inputs[k]) == std::abs (firstInputs[k]) ? firstAntiderivatives[k] : logCosh (inputs[k]);
    }
}

void OutputStage::workOutMeanTanh (int ch, int numSamples) noexcept
{
    const auto* clips = row (clipRow);
    const auto* inputs = row (firstInputRow + ch);
    const auto* antiderivatives = row (firstAntiderivativeRow + ch);
    auto* meanTanhs = row (firstMeanTanhRow + ch);

    // Antiderivative anti-aliasing: (F (y) - F (x)) / (y - x) with F = ln cosh, or tanh of the
    // midpoint where the quotient would lose its precision. The first sample looks back into the
    // memory.
    const auto meanTanhAt = [&] (int k)
    {
        const auto y = inputs[k];
        const auto previous = k == 0 ? clipMemory[(size_t) ch].previousInput : inputs[k - 1];
        const auto d = y - previous;
        return std::abs (d) > smallestClipStep ? (antiderivatives[k] - (k == 0 ? previousAntiderivative (ch) : antiderivatives[k - 1])) / d
                                               : std::tanh ((y + previous) / 2.0f);
    };

    if (numSamples > 0 && clips[0] > 0.0f)
        meanTanhs[0] = meanTanhAt (0);

    // The samples after the first four at a time: the quotient everywhere, used only where the
    // clip is on, and where it is on with too small a step, the rule above.
    auto k = 1;

    for (; k + 4 <= numSamples; k += 4)
    {
        using lanes::Float4;
        const auto d = lanes::load<Float4> (inputs + k) - lanes::load<Float4> (inputs + k - 1);
        lanes::store (meanTanhs + k, (lanes::load<Float4> (antiderivatives + k) - lanes::load<Float4> (antiderivatives + k - 1)) / d);

        const lanes::Mask4 stepTooSmall = (lanes::load<Float4> (clips + k) > 0.0f) & ~(lanes::absolute (d) > smallestClipStep);

        if (lanes::anyLane (stepTooSmall))
            for (int lane = 0; lane < 4; ++lane)
                if (stepTooSmall[lane] != 0)
                    meanTanhs[k + lane] = meanTanhAt (k + lane);
    }

    for (; k < numSamples; ++k)
        if (clips[k] > 0.0f)
            meanTanhs[k] = meanTanhAt (k);
}

void OutputStage::gainAndCrossfade (float* samples, int ch, int numSamples) noexcept
{
    const auto* outputGains = row (outputGainRow);
    const auto* clips = row (clipRow);
    const auto* powers = row (powerRow);
    const auto* inputs = row (firstInputRow + ch);
    const auto* meanTanhs = row (firstMeanTanhRow + ch);

    // Without the clip anywhere in the chunk its lanes are not even looked at.
    const auto withClip = clipMayBeOn;

    lanes::forEachSample (numSamples,
                          [&] (int k, auto lanesTag)
                          {
                              using Lanes = decltype (lanesTag);
                              const auto y = lanes::load<Lanes> (inputs + k);
                              const auto o = lanes::load<Lanes> (outputGains + k);
                              const auto p = lanes::load<Lanes> (powers + k);
                              const auto x = lanes::load<Lanes> (samples + k);
                              auto out = o * y;

                              if (withClip)
                              {
                                  const auto q = lanes::load<Lanes> (clips + k);
                                  const auto meanTanh = lanes::load<Lanes> (meanTanhs + k);
                                  out = q > 0.0f ? o * (y + q * (meanTanh - y)) : out;
                              }

                              // The power crossfade: the processed output, the dry input, or a
                              // mix of the two.
                              lanes::store (samples + k, p >= 1.0f ? out : (p <= 0.0f ? x : x + p * (out - x)));
                          });
}

void OutputStage::rememberLastInput (int ch, int numSamples) noexcept
{
    if (numSamples == 0)
        return;

    // The last antiderivative was worked out when the clip was on for the last sample.
    const auto last = numSamples - 1;
    const auto clipWasOn = clipMayBeOn && row (clipRow)[last] > 0.0f;
    clipMemory[(size_t) ch] = { row (firstInputRow + ch)[last], clipWasOn ? row (firstAntiderivativeRow + ch)[last] : 0.0f, clipWasOn };
}

float* OutputStage::row (int index) noexcept
{
    return rowPointers[(size_t) index];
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
