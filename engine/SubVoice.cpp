#include "engine/SubVoice.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
using Math = juce::MathConstants<double>;

constexpr double bandPassQ = 4.0;
constexpr float redesignThreshold = 0.005f; // relative pitch move that redesigns the band-pass

constexpr double envelopeAttackSeconds = 0.005;
constexpr double envelopeReleaseSeconds = 0.08;
constexpr double targetSmoothingSeconds = 0.03;
constexpr float gateThreshold = 0.5f;

// A crossing counts once the band has gone below -T and then rises above +T, with T a quarter of
// the band's envelope: hysteresis against noise near zero.
constexpr float crossingThresholdRatio = 0.25f;

// The phase is pulled by at most 10 degrees per input period at full amplitude, and up to 80
// degrees while the voice is silent, so that a fading-in voice locks quickly.
constexpr double correctionDegreesAtFullAmplitude = 10.0;
constexpr double extraCorrectionDegreesAtSilence = 70.0;

// Weights of the second and third harmonics that the resonance adds.
constexpr float secondHarmonicWeight = 0.5f;
constexpr float thirdHarmonicWeight = 0.3f;
} // namespace

void SubVoice::BandPass::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void SubVoice::BandPass::reset() noexcept
{
    designedPitch = 0.0f;
    z1 = 0.0f;
    z2 = 0.0f;
}

void SubVoice::BandPass::retune (float pitch) noexcept
{
    if (designedPitch > 0.0f && std::abs (pitch - designedPitch) < redesignThreshold * designedPitch)
        return;

    designedPitch = pitch;

    const auto w = Math::twoPi * pitch / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * bandPassQ);
    const auto a0 = 1.0 + alpha;
    b0 = (float) (alpha / a0);
    b2 = (float) (-alpha / a0);
    a1 = (float) (-2.0 * std::cos (w) / a0);
    a2 = (float) ((1.0 - alpha) / a0);
}

SubVoice::SubVoice()
{
    prepare (sampleRate);
}

void SubVoice::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    envelope.setTimes (sampleRate, envelopeAttackSeconds, envelopeReleaseSeconds);
    targetCoefficient = onePoleCoefficient (sampleRate, targetSmoothingSeconds);
    bandPass.prepare (sampleRate);
    reset();
}

void SubVoice::reset() noexcept
{
    phase = 0.0;
    remainingCorrection = 0.0;
    correctionStep = 0.0;
    envelope.reset();
    amplitude = 0.0f;
    gate = 0.0f;
    pitch = 0.0f;
    smoothedTarget = 0.0f;
    target = 0.0f;
    flip = false;
    armed = false;
    bandPass.reset();
}

void SubVoice::retune (float newPitch, float newTarget) noexcept
{
    pitch = newPitch;
    target = newTarget;
    bandPass.retune (newPitch);
}

float SubVoice::process (float detectorSample, float harmonicAmount) noexcept
{
    const auto band = bandPass.process (detectorSample);
    envelope.process (std::abs (band));

    smoothedTarget += (target - smoothedTarget) * targetCoefficient;
    gate = smoothedTarget >= gateThreshold ? 1.0f : 0.0f;

    // The sub runs at half the pitch.
    const auto increment = Math::pi * pitch / sampleRate;

    followCrossings (band);

    phase += increment + takeCorrection();

    if (phase > Math::twoPi)
        phase -= Math::twoPi;

    // The amplitude moves between 0 and 1 in one period of the sub.
    const auto slope = (float) (pitch / (2.0 * sampleRate));
    amplitude += std::clamp (gate - amplitude, -slope, slope);

    return oscillatorOutput (harmonicAmount);
}

void SubVoice::followCrossings (float band) noexcept
{
    const auto threshold = crossingThresholdRatio * envelope.value;

    if (band < -threshold)
    {
        armed = true;
        return;
    }

    if (! (armed && band > threshold))
        return;

    // A positive-going crossing: aim the phase at 0 and pi in turn, so that the sub, at half the
    // input's frequency, meets every second input period at the same phase.
    armed = false;
    const auto aim = flip ? Math::pi : 0.0;
    flip = ! flip;

    auto error = aim - std::fmod (phase, Math::twoPi);

    while (error > Math::pi)
        error -= Math::twoPi;

    while (error < -Math::pi)
        error += Math::twoPi;

    const auto period = sampleRate / pitch;
    const auto cap = juce::degreesToRadians ((1.0 - amplitude) * extraCorrectionDegreesAtSilence + correctionDegreesAtFullAmplitude) / period;
    remainingCorrection = error;
    correctionStep = std::clamp (error / period, -cap, cap);
}

double SubVoice::takeCorrection() noexcept
{
    if (remainingCorrection == 0.0 || correctionStep == 0.0)
        return 0.0;

    const auto correction = std::abs (correctionStep) >= std::abs (remainingCorrection) ? remainingCorrection : correctionStep;
    remainingCorrection -= correction;
    return correction;
}

float SubVoice::oscillatorOutput (float harmonicAmount) const noexcept
{
    auto output = (float) std::sin (phase) * amplitude;

    if (harmonicAmount > 0.0f)
    {
        const auto harmonics = secondHarmonicWeight * (float) std::sin (2.0 * phase) + thirdHarmonicWeight * (float) std::sin (3.0 * phase);
        output += harmonics * amplitude * harmonicAmount;
    }

    return output;
}
