#include "TestSignals.h"

#include "engine/SubVoiceBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testSignals;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A processor that outputs the gained sub alone at full blend, so that the output is the sub. */
struct SubOnly
{
    DorvanAudioProcessor processor;

    SubOnly()
    {
        setParameter (processor, "subSolo", 1.0f);
        setParameter (processor, "blend", 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);
    }
};

/** Frequency of a signal from its positive-going zero crossings, interpolated. */
double frequencyOf (const std::vector<float>& signal, size_t from)
{
    std::vector<double> crossings;

    for (size_t i = from + 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
            crossings.push_back ((double) i - 1.0 + signal[i - 1] / (double) (signal[i - 1] - signal[i]));

    if (crossings.size() < 2)
        return 0.0;

    return sampleRate * (double) (crossings.size() - 1) / (crossings.back() - crossings.front());
}

double wrapped (double angle)
{
    return std::remainder (angle, twoPi);
}
} // namespace

TEST (SubVoice, ManualOverrideSoundsAtHalfTheOverrideFrequencyWhateverTheInput)
{
    SubOnly sub;
    setParameter (sub.processor, "overrideOn", 1.0f);
    setParameter (sub.processor, "overrideFreq", 55.0f);

    // The band's crossings at the input's own 80 Hz still pull the phase a little, so the sub is
    // near 27.5 Hz rather than exactly on it.
    const auto run = process (sub.processor, sine (80.0, sampleRate, 2 * (int) sampleRate), blockSize);
    EXPECT_NEAR (frequencyOf (run.left, (size_t) sampleRate), 27.5, 0.25);

    EXPECT_EQ (sub.processor.getVoiceSubFrequency (0), 27.5f);
    EXPECT_EQ (sub.processor.getVoiceState (0), 2);

    // The other voices fade out: they keep whatever pitch they had, with target 0.
    for (const auto v : { 1, 2 })
    {
        EXPECT_EQ (sub.processor.getEngine().getVoice (v).target, 0.0f);
        EXPECT_EQ (sub.processor.getEngine().getVoice (v).amplitude, 0.0f);
    }
}

TEST (SubVoice, TrackedPitchSoundsOneOctaveBelow)
{
    SubOnly sub;
    const auto run = process (sub.processor, sine (55.0, sampleRate, 2 * (int) sampleRate), blockSize);

    EXPECT_NEAR (frequencyOf (run.left, (size_t) sampleRate), 27.5, 0.05);
    EXPECT_NEAR (sub.processor.getVoiceSubFrequency (0), 27.5f, 0.1f);
    EXPECT_EQ (sub.processor.getVoiceState (0), 2);
    EXPECT_EQ (sub.processor.getVoiceState (1), 0);
    EXPECT_EQ (sub.processor.getVoiceState (2), 0);
}

TEST (SubVoice, PhaseLocksToTheInputAlternatingBetweenZeroAndPi)
{
    SubOnly sub;
    const auto input = sine (55.0, sampleRate, 3 * (int) sampleRate);
    const auto output = process (sub.processor, input, blockSize).left;

    // The sub's phase at each positive-going crossing of the input, from its value and slope.
    const auto omega = twoPi * 27.5 / sampleRate;
    std::vector<double> phases;

    for (size_t i = 2 * (size_t) sampleRate; i + 1 < input.size(); ++i)
    {
        if (input[i - 1] < 0.0f && input[i] >= 0.0f)
        {
            const auto value = (double) output[i];
            const auto slope = 0.5 * (double) (output[i + 1] - output[i - 1]) / omega;
            phases.push_back (std::atan2 (value, slope));
        }
    }

    ASSERT_GT (phases.size(), 40u);

    for (size_t k = 1; k < phases.size(); ++k)
        EXPECT_NEAR (wrapped (phases[k] - phases[k - 1] - juce::MathConstants<double>::pi), 0.0, 0.05) << k;

    // At 0 and pi, up to the delay of the detector path: its low-pass lags a 55 Hz input by about
    // 0.41 rad (0.21 rad of the sub), and the crossing threshold adds a little more.
    for (const auto phase : phases)
    {
        const auto lag = -0.5 * wrapped (2.0 * phase);
        EXPECT_GT (lag, 0.15) << phase;
        EXPECT_LT (lag, 0.45) << phase;
    }
}

TEST (SubVoice, ASwitchedOffChipStillTracksButFadesOutItsVoice)
{
    SubOnly sub;
    setParameter (sub.processor, "chip1On", 0.0f);
    const auto run = process (sub.processor, sine (55.0, sampleRate, (int) sampleRate), blockSize);

    const auto voice = sub.processor.getEngine().getVoice (0);
    EXPECT_NEAR (voice.pitch, 55.0f, 0.3f);
    EXPECT_GT (voice.envelope, 0.1f) << "its envelope still weights the mix";
    EXPECT_EQ (voice.amplitude, 0.0f);
    EXPECT_EQ (sub.processor.getVoiceState (0), 0);
    EXPECT_EQ (sub.processor.getSubPeak(), 0.0f);

    for (const auto sample : run.left)
        ASSERT_EQ (sample, 0.0f);
}

TEST (SubVoice, AmplitudeRisesOverOneSubPeriod)
{
    SubVoiceBank voices;
    voices.prepare (sampleRate);
    voices.retune (2, 100.0f, 1.0f);

    // The target is smoothed over 30 ms; the gate opens when it reaches one half, and from then
    // the amplitude needs 2 * rate / pitch = 960 samples.
    auto gateOpen = -1;
    auto full = -1;
    const float silence[1] = { 0.0f };
    float weightedSum, weight;

    for (int i = 0; i < 10000 && full < 0; ++i)
    {
        voices.process (silence, 1, 0.0f, &weightedSum, &weight);
        const auto amplitude = voices.getVoice (2).amplitude;

        if (gateOpen < 0 && amplitude > 0.0f)
            gateOpen = i;

        if (amplitude >= 1.0f)
            full = i;
    }

    ASSERT_GE (gateOpen, 0);
    EXPECT_NEAR (gateOpen, std::log (2.0) * 0.03 * sampleRate, 2.0);
    EXPECT_NEAR (full - gateOpen, 2.0 * sampleRate / 100.0 - 1.0, 1.0);

    // The other voices, never pitched, have not moved.
    for (const auto v : { 0, 1 })
        EXPECT_EQ (voices.getVoice (v).amplitude, 0.0f);
}

TEST (SubVoice, StartsSilentAtPhaseZeroWithNoPitchAfterPrepare)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    process (processor, sine (55.0, sampleRate, (int) sampleRate), blockSize);
    ASSERT_TRUE (processor.getEngine().getVoice (0).hasPitch());
    ASSERT_NE (processor.getEngine().getVoice (0).phase, 0.0);

    processor.prepareToPlay (sampleRate, blockSize);

    for (const auto v : { 0, 1, 2 })
    {
        const auto voice = processor.getEngine().getVoice (v);
        EXPECT_EQ (voice.pitch, 0.0f);
        EXPECT_EQ (voice.amplitude, 0.0f);
        EXPECT_EQ (voice.phase, 0.0);
        EXPECT_EQ (voice.envelope, 0.0f);
        EXPECT_EQ (voice.designedPitch, 0.0f);
    }
}
