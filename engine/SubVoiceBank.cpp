#include "engine/SubVoiceBank.h"

#include "engine/FloatSine.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using Math = juce::MathConstants<double>;
using lanes::broadcast;
using lanes::Double4;
using lanes::DoubleMask4;
using lanes::Float4;
using lanes::Mask4;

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

VoiceBandPassDesign VoiceBandPassDesign::forPitch (float pitch, double sampleRate) noexcept
{
    const auto w = Math::twoPi * pitch / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * bandPassQ);
    const auto a0 = 1.0 + alpha;
    return { (float) (alpha / a0), (float) (-alpha / a0), (float) (-2.0 * std::cos (w) / a0), (float) ((1.0 - alpha) / a0) };
}

SubVoiceBank::SubVoiceBank()
{
    prepare (sampleRate);
}

void SubVoiceBank::prepare (double newSampleRate) noexcept
{
    vectorUnit = widestVectorUnit();
    sampleRate = newSampleRate;
    attack = onePoleCoefficient (sampleRate, envelopeAttackSeconds);
    release = onePoleCoefficient (sampleRate, envelopeReleaseSeconds);
    targetCoefficient = onePoleCoefficient (sampleRate, targetSmoothingSeconds);
    reset();
}

void SubVoiceBank::reset() noexcept
{
    bandPass.z1 = Float4 {};
    bandPass.z2 = Float4 {};
    designedPitches = Float4 {};
    envelopes = Float4 {};
    amplitudes = Float4 {};
    amplitudeSteps = Float4 {};
    pitches = Float4 {};
    smoothedTargets = Float4 {};
    targets = Float4 {};
    pitched = Mask4 {};
    flips = Mask4 {};
    armed = Mask4 {};
    phases = Double4 {};
    phaseIncrements = Double4 {};
    remainingCorrections = Double4 {};
    correctionSteps = Double4 {};
}

void SubVoiceBank::retune (int v, float pitch, float target) noexcept
{
    targets[v] = target;

    // Results change only at an analysis, but are handed over at every decimated step.
    if (pitch == pitches[v])
        return;

    pitches[v] = pitch;
    pitched[v] = pitch > 0.0f ? -1 : 0;
    phaseIncrements[v] = Math::pi * pitch / sampleRate;
    amplitudeSteps[v] = (float) (pitch / (2.0 * sampleRate));

    const float designed = designedPitches[v];

    if (designed > 0.0f && std::abs (pitch - designed) < redesignThreshold * designed)
        return;

    designedPitches[v] = pitch;
    const auto design = VoiceBandPassDesign::forPitch (pitch, sampleRate);
    bandPass.b0[v] = design.b0;
    bandPass.b2[v] = design.b2;
    bandPass.a1[v] = design.a1;
    bandPass.a2[v] = design.a2;
}

SubVoiceBank::Voice SubVoiceBank::getVoice (int v) const noexcept
{
    return { pitches[v], targets[v], amplitudes[v], envelopes[v], phases[v], designedPitches[v] };
}

SubVoiceBank::Tuning SubVoiceBank::getTuning() const noexcept
{
    return { { pitches[0], pitches[1], pitches[2] }, { targets[0], targets[1], targets[2] } };
}

template <bool withHarmonics, int samplesPerVector>
inline __attribute__ ((always_inline)) void SubVoiceBank::run (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept
{
    // Each stretch runs in two passes: the voices' state sample by sample, then the oscillators,
    // whose samples do not depend on each other, so that the processor overlaps their long chains
    // of arithmetic; where registers are wide enough, two samples share them.
    for (int start = 0; start < numSamples; start += maxStretch)
    {
        const auto length = std::min (maxStretch, numSamples - start);
        Stretch stretch;
        advanceState (detector + start, length, stretch);

        // The loop over the samples makes no calls, so that its values stay in registers; the
        // rare samples where a sine lies too near a boundary between two floats to be sure of its
        // rounding are done again afterwards with the library's sine.
        std::array<int, maxStretch> unsureSamples;
        auto numUnsure = 0;
        auto k = 0;

        if constexpr (samplesPerVector == 2)
        {
            const lanes::Mask8 pitchedTwice = __builtin_shufflevector (pitched, pitched, 0, 1, 2, 3, 0, 1, 2, 3);

            for (; k + 2 <= length; k += 2)
            {
                if (! sumOscillators<withHarmonics, lanes::Double8, false> (stretch, k, pitchedTwice, harmonicAmount, weightedSums + start, weights + start))
                {
                    unsureSamples[(size_t) numUnsure++] = k;
                    unsureSamples[(size_t) numUnsure++] = k + 1;
                }
            }
        }

        for (; k < length; ++k)
            if (! sumOscillators<withHarmonics, Double4, false> (stretch, k, pitched, harmonicAmount, weightedSums + start, weights + start))
                unsureSamples[(size_t) numUnsure++] = k;

        for (int i = 0; i < numUnsure; ++i)
            sumOscillators<withHarmonics, Double4, true> (stretch, unsureSamples[(size_t) i], pitched, harmonicAmount, weightedSums + start, weights + start);
    }
}

inline __attribute__ ((always_inline)) void SubVoiceBank::advanceState (const float* detector, int numSamples, Stretch& stretch) noexcept
{
    // The state is worked on in local copies, which the compiler keeps in registers.
    auto band = bandPass;
    auto envelope = envelopes;
    auto amplitude = amplitudes;
    auto smoothedTarget = smoothedTargets;
    auto armedForCrossing = armed;
    auto phase = phases;
    auto remaining = remainingCorrections;
    auto steps = correctionSteps;

    const auto attackLanes = broadcast (attack);
    const auto releaseLanes = broadcast (release);
    const auto one = broadcast (1.0f);
    const Float4 zero {};

    for (int k = 0; k < numSamples; ++k)
    {
        // Band-pass and its envelope; the target's smoothing and the gate it opens.
        const auto y = band.process (detector[k]);
        const auto rectified = lanes::absolute (y);
        envelope = envelope + (rectified - envelope) * (rectified > envelope ? attackLanes : releaseLanes);
        smoothedTarget = smoothedTarget + (targets - smoothedTarget) * targetCoefficient;
        const Float4 gate = smoothedTarget >= gateThreshold ? one : zero;

        // Positive-going crossings set a new phase correction.
        const Float4 threshold = crossingThresholdRatio * envelope;
        const Mask4 below = y < -threshold;
        const Mask4 crossing = pitched & armedForCrossing & ~below & (y > threshold);
        armedForCrossing = armedForCrossing | below;

        if (lanes::anyLane (crossing))
        {
            for (int v = 0; v < numVoices; ++v)
            {
                if (crossing[v] != 0)
                {
                    armedForCrossing[v] = 0;
                    const auto correction = aimAtCrossing (v, phase[v], amplitude[v]);
                    remaining[v] = correction.remaining;
                    steps[v] = correction.step;
                }
            }
        }

        // The phase advances by half the pitch and by the correction still due.
        const DoubleMask4 correcting = (remaining != 0.0) & (steps != 0.0);
        const Double4 fullStep = lanes::compareMagnitudes (steps, remaining).atLeast ? remaining : steps;
        const Double4 correction = correcting ? fullStep : Double4 {};
        remaining = remaining - correction;
        phase = phase + (phaseIncrements + correction);
        phase = phase > Math::twoPi ? phase - Math::twoPi : phase;

        amplitude = amplitude + lanes::clamp (gate - amplitude, -amplitudeSteps, amplitudeSteps);

        stretch.phases[k] = phase;
        stretch.amplitudes[k] = amplitude;
        stretch.envelopes[k] = envelope;
    }

    // Voices without a pitch keep their state untouched.
    bandPass.z1 = pitched ? band.z1 : bandPass.z1;
    bandPass.z2 = pitched ? band.z2 : bandPass.z2;
    envelopes = pitched ? envelope : envelopes;
    amplitudes = pitched ? amplitude : amplitudes;
    smoothedTargets = pitched ? smoothedTarget : smoothedTargets;
    armed = pitched ? armedForCrossing : armed;
    phases = phase;
    remainingCorrections = remaining;
    correctionSteps = steps;
}

template <bool withHarmonics, typename Doubles, bool withLibrarySine>
inline __attribute__ ((always_inline)) bool SubVoiceBank::sumOscillators (const Stretch& stretch,
                                                                          int first,
                                                                          const typename lanes::Widths<Doubles>::FloatMask& voicesPitched,
                                                                          float harmonicAmount,
                                                                          float* weightedSums,
                                                                          float* weights) const noexcept
{
    using Floats = typename lanes::Widths<Doubles>::Floats;
    using FloatMask = typename lanes::Widths<Doubles>::FloatMask;
    constexpr int samples = sizeof (Doubles) / sizeof (Double4);

    Doubles phase;
    Floats amplitude, envelope;
    std::memcpy (&phase, stretch.phases + first, sizeof (phase));
    std::memcpy (&amplitude, stretch.amplitudes + first, sizeof (amplitude));
    std::memcpy (&envelope, stretch.envelopes + first, sizeof (envelope));

    // Sines computed in double precision, used in single precision.
    FloatMask unsure {};

    const auto sineOf = [&] (const Doubles& approximation, const Doubles& x)
    {
        if constexpr (withLibrarySine)
        {
            return floatSine::roundedLikeTheLibrary (approximation, x, voicesPitched);
        }
        else
        {
            const auto rounded = floatSine::roundToFloat (approximation);
            unsure = unsure | (rounded.unsure & voicesPitched);
            return rounded;
        }
    };

    const auto sines = floatSine::sinCos (phase);
    auto output = sineOf (sines.sin, phase).value * amplitude;

    if constexpr (withHarmonics)
    {
        // sin 2x = 2 sin x cos x and sin 3x = sin x (3 - 4 sin^2 x).
        const auto secondHarmonic = sineOf (2.0 * sines.sin * sines.cos, 2.0 * phase).value;
        const auto thirdHarmonic = sineOf (sines.sin * (3.0 - 4.0 * sines.sin * sines.sin), 3.0 * phase).value;
        const auto harmonics = secondHarmonicWeight * secondHarmonic + thirdHarmonicWeight * thirdHarmonic;
        output = output + harmonics * amplitude * harmonicAmount;
    }

    const Floats zero {};
    const Floats weighted = voicesPitched ? output * envelope : zero;
    const Floats weight = voicesPitched ? envelope : zero;

    // Summed in voice order, from 0: the order in which one voice after the other would add. The
    // lanes of the sums hold, for each sample in turn, its weighted sum and its weight.
    if constexpr (samples == 1)
    {
        using Pair = float __attribute__ ((vector_size (8)));
        const Pair sums = ((Pair {} + __builtin_shufflevector (weighted, weight, 0, 4)) + __builtin_shufflevector (weighted, weight, 1, 5)) + __builtin_shufflevector (weighted, weight, 2, 6);
        weightedSums[first] = sums[0];
        weights[first] = sums[1];
    }
    else
    {
        const lanes::Float4 sums = ((lanes::Float4 {} + __builtin_shufflevector (weighted, weight, 0, 8, 4, 12)) + __builtin_shufflevector (weighted, weight, 1, 9, 5, 13))
                                   + __builtin_shufflevector (weighted, weight, 2, 10, 6, 14);
        weightedSums[first] = sums[0];
        weights[first] = sums[1];
        weightedSums[first + 1] = sums[2];
        weights[first + 1] = sums[3];
    }

    return ! lanes::anyLane (unsure);
}

void SubVoiceBank::process (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept
{
    switch (vectorUnit)
    {
        case VectorUnit::avx512:
            processWithAvx512 (detector, numSamples, harmonicAmount, weightedSums, weights);
            break;
        case VectorUnit::avx:
            processWithAvx (detector, numSamples, harmonicAmount, weightedSums, weights);
            break;
        case VectorUnit::sse2:
            processWithSse2 (detector, numSamples, harmonicAmount, weightedSums, weights);
            break;
    }
}

// One loop, compiled for each unit: with AVX it needs no register copies, with AVX-512 it has
// room in registers for all the voices' state.
void SubVoiceBank::processWithSse2 (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept
{
    if (harmonicAmount > 0.0f)
        run<true, 1> (detector, numSamples, harmonicAmount, weightedSums, weights);
    else
        run<false, 1> (detector, numSamples, harmonicAmount, weightedSums, weights);
}

__attribute__ ((target ("avx"))) void SubVoiceBank::processWithAvx (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept
{
    if (harmonicAmount > 0.0f)
        run<true, 1> (detector, numSamples, harmonicAmount, weightedSums, weights);
    else
        run<false, 1> (detector, numSamples, harmonicAmount, weightedSums, weights);
}

__attribute__ ((target ("avx512f,avx512vl"))) void SubVoiceBank::processWithAvx512 (const float* detector, int numSamples, float harmonicAmount, float* weightedSums, float* weights) noexcept
{
    if (harmonicAmount > 0.0f)
        run<true, 2> (detector, numSamples, harmonicAmount, weightedSums, weights);
    else
        run<false, 2> (detector, numSamples, harmonicAmount, weightedSums, weights);
}

SubVoiceBank::Correction SubVoiceBank::aimAtCrossing (int v, double phase, float amplitude) noexcept
{
    // Aim the phase at 0 and pi in turn, so that the sub, at half the input's frequency, meets
    // every second input period at the same phase.
    const auto aim = flips[v] != 0 ? Math::pi : 0.0;
    flips[v] = ~flips[v];

    auto error = aim - std::fmod (phase, Math::twoPi);

    while (error > Math::pi)
        error -= Math::twoPi;

    while (error < -Math::pi)
        error += Math::twoPi;

    const auto period = sampleRate / pitches[v];
    const auto cap = juce::degreesToRadians ((1.0 - amplitude) * extraCorrectionDegreesAtSilence + correctionDegreesAtFullAmplitude) / period;
    return { error, std::clamp (error / period, -cap, cap) };
}
