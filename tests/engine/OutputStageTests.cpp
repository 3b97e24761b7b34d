/*
 * Tests OutputStage through StageRun, which prepares the stage for 48 kHz and resets it to a
 * snapshot. Each run then sets targets from `values` and processes a stereo chunk of constant or
 * given input with a constant sub signal, keeping the returned sub peak. Tests edit `values`
 * between runs, so later targets ramp: gains linearly over 960 samples, the power crossfade over
 * 720. Checked are the sub gain curve, decibel gain, ramps spanning chunks, the clip as the mean
 * of tanh between samples via log cosh, sub solo and bypass.
 */
#include "engine/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// 20 ms and 15 ms at 48 kHz are 960 and 720 samples.
constexpr int ramp20ms = 960;
constexpr int ramp15ms = 720;
// Largest block given to prepare; no run here exceeds 2000 samples.
constexpr int longestRun = 4096;

/** An output stage with a stereo chunk of constant input and a constant sub signal. */
struct StageRun
{
    OutputStage stage;
    ParameterSnapshot values;

    explicit StageRun (ParameterSnapshot initial = {}) :
        values (initial)
    {
        stage.prepare (sampleRate, longestRun);
        // Resetting to the initial snapshot starts the stage at those targets with no ramp; only
        // later edits to values ramp.
        stage.reset (values);
    }

    /** Processes n samples of input x on both channels with the sub at s; returns channel 0. */
    std::vector<float> run (int n, float x, float s, bool subSolo = false)
    {
        return run (std::vector<float> ((size_t) n, x), s, subSolo);
    }

    std::vector<float> run (const std::vector<float>& input, float s, bool subSolo = false)
    {
        const auto n = (int) input.size();
        juce::AudioBuffer<float> chunk (2, n);
        chunk.copyFrom (0, 0, input.data(), n);
        chunk.copyFrom (1, 0, input.data(), n);
        const std::vector<float> sub ((size_t) n, s);
        // Targets are taken again before every chunk, so editing values between runs starts a ramp
        // at the next run.
        stage.setTargets (values);
        lastPeak = stage.process (chunk, sub.data(), subSolo);

        // Both channels get identical input and sub, so their outputs must agree bit for bit.
        EXPECT_EQ (0, std::memcmp (chunk.getReadPointer (0), chunk.getReadPointer (1), sizeof (float) * (size_t) n))
            << "both channels carry the same signal";
        return { chunk.getReadPointer (0), chunk.getReadPointer (0) + n };
    }

    float lastPeak = 0.0f;
};

// Builds a snapshot from the defaults with one edit applied by the lambda.
ParameterSnapshot with (std::function<void (ParameterSnapshot&)> change)
{
    ParameterSnapshot values;
    change (values);
    return values;
}
} // namespace

TEST (OutputStage, SubGainFollowsBlendToThePowerOf1Point7)
{
    struct Case
    {
        float blend, gain;
    };

    // With input 0 and sub 1 the output is the sub gain alone: 0.5^1.7 = 0.3078 and 0.25^1.7 =
    // 0.0947.
    for (const auto& c : { Case { 0.5f, 0.3078f }, Case { 1.0f, 1.0f }, Case { 0.25f, 0.0947f }, Case { 0.0f, 0.0f } })
    {
        StageRun stage (with ([&] (auto& v)
                              { v.blend = c.blend; }));
        const auto output = stage.run (4, 0.0f, 1.0f);
        EXPECT_NEAR (output.back(), c.gain, 1e-4f) << c.blend;
        EXPECT_NEAR (stage.lastPeak, c.gain, 1e-4f);
    }

    // Blend 0 silences the sub, and the input still passes.
    StageRun silent (with ([] (auto& v)
                           { v.blend = 0.0f; }));
    EXPECT_EQ (silent.run (4, 0.25f, 0.9f).back(), 0.25f);
    EXPECT_EQ (silent.lastPeak, 0.0f);
}

TEST (OutputStage, OutputGainFollowsDecibels)
{
    struct Case
    {
        float decibels, gain;
    };

    // Blend 0 removes the sub, so output is the input times 10^(dB/20): -12 dB gives 0.2512 and
    // +12 dB gives 3.981.
    for (const auto& c : { Case { -12.0f, 0.2512f }, Case { 12.0f, 3.981f }, Case { 0.0f, 1.0f }, Case { -6.0f, 0.5012f } })
    {
        StageRun stage (with ([&] (auto& v)
                              { v.output = c.decibels; v.blend = 0.0f; }));
        EXPECT_NEAR (stage.run (4, 1.0f, 0.0f).back(), c.gain, 1e-3f) << c.decibels;
    }

    // The bottom of the decibel scale maps to exact silence, while -99 dB still passes signal.
    EXPECT_EQ (OutputStage::outputGainFor (-100.0f), 0.0f);
    EXPECT_GT (OutputStage::outputGainFor (-99.0f), 0.0f);
}

TEST (OutputStage, GainChangesRampLinearlyOverTwentyMilliseconds)
{
    StageRun stage (with ([] (auto& v)
                          { v.blend = 0.0f; }));
    stage.values.output = -12.0f;
    const auto output = stage.run (ramp20ms + 100, 1.0f, 0.0f);
    const auto target = std::pow (10.0f, -12.0f / 20.0f);

    // Sample k sits at progress (k+1)/960, so index 479 is halfway, 1 + (0.2512 - 1) * 0.5 =
    // 0.6256, and index 959 reaches the target.
    for (const auto k : { 0, 1, 239, 479, 719, 958 })
        EXPECT_NEAR (output[(size_t) k], 1.0f + (target - 1.0f) * (float) (k + 1) / ramp20ms, 5e-5f) << k;

    for (const auto k : { ramp20ms - 1, ramp20ms, ramp20ms + 99 })
        EXPECT_EQ (output[(size_t) k], output.back()) << k;

    EXPECT_NEAR (output.back(), target, 1e-6f);
}

TEST (OutputStage, ARampRunsOnAcrossChunksWithTheSameTarget)
{
    StageRun stage (with ([] (auto& v)
                          { v.blend = 0.0f; }));
    stage.values.output = -12.0f;
    stage.run (480, 1.0f, 0.0f);

    const auto second = stage.run (480, 1.0f, 0.0f);
    const auto target = std::pow (10.0f, -12.0f / 20.0f);
    // The first sample of the second chunk is the 481st of the ramp, so a repeated target
    // continues the ramp rather than restarting it.
    EXPECT_NEAR (second.front(), 1.0f + (target - 1.0f) * 481.0f / ramp20ms, 5e-5f);
    EXPECT_NEAR (second.back(), target, 5e-5f);
}

TEST (OutputStage, ATargetThatDiffersOnlyByRoundingLeavesARunningRampAlone)
{
    // The clip amount is used as it is, so a target one step of float rounding away can be set.
    StageRun stage (with ([] (auto& v)
                          { v.blend = 0.0f; }));
    stage.run (16, 3.0f, 0.0f);
    stage.values.clip = 0.5f;
    stage.run (480, 3.0f, 0.0f);

    // 496 samples into a 960-sample ramp, a target one float step away is set; by the end of this
    // run the original ramp has finished.
    stage.values.clip = std::nextafter (0.5f, 1.0f);
    const auto output = stage.run (480, 3.0f, 0.0f);

    // A restarted ramp would still be short of its target here.
    EXPECT_NEAR (output.back(), 3.0f + 0.5f * (std::tanh (3.0f) - 3.0f), 1e-5f);
}

TEST (OutputStage, FullClipOnALargeSteadyInputGivesTanh)
{
    for (const auto level : { 2.0f, 3.0f, -4.0f })
    {
        StageRun stage (with ([] (auto& v)
                              { v.clip = 1.0f; v.blend = 0.0f; v.output = -6.0f; }));
        const auto output = stage.run (64, level, 0.0f);
        const auto o = std::pow (10.0f, -6.0f / 20.0f);
        // A steady input gives tanh of the level, scaled by 10^(-6/20) = 0.5012.
        EXPECT_NEAR (output.back(), o * std::tanh (level), 1e-5f) << level;
    }
}

TEST (OutputStage, ClipOnAMovingInputIsTheMeanOfTanhBetweenSamples)
{
    std::vector<float> input (2000);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (float) (3.0 * std::sin (0.01 * (double) i));

    StageRun stage (with ([] (auto& v)
                          { v.clip = 1.0f; v.blend = 0.0f; }));
    const auto output = stage.run (input, 0.0f);

    for (size_t i = 1; i < input.size(); ++i)
    {
        const auto a = (double) input[i - 1], b = (double) input[i];
        // Mean of tanh over [a, b] is (log cosh b - log cosh a) / (b - a); for nearly equal
        // samples tanh of the midpoint avoids the cancelling quotient.
        const auto exact = std::abs (b - a) > 1e-4 ? (std::log (std::cosh (b)) - std::log (std::cosh (a))) / (b - a) : std::tanh (0.5 * (a + b));
        ASSERT_NEAR (output[i], exact, 2e-3) << i;
    }
}

TEST (OutputStage, ClipZeroIsLinear)
{
    StageRun stage (with ([] (auto& v)
                          { v.output = 6.0f; v.blend = 1.0f; }));
    const auto o = OutputStage::outputGainFor (6.0f);

    for (const auto x : { 0.1f, -0.7f, 5.0f })
        EXPECT_EQ (stage.run (3, x, 0.25f).back(), o * (x + 0.25f));
}

TEST (OutputStage, SwitchingTheClipOnStartsFromTheMemoryOfTheLastInput)
{
    StageRun stage (with ([] (auto& v)
                          { v.blend = 0.0f; }));
    stage.run (16, 3.0f, 0.0f);

    // The clip ramps in; with the memory kept, a steady input takes the tanh branch from the
    // first sample on, instead of the quotient from a remembered 0.
    stage.values.clip = 1.0f;
    const auto output = stage.run (8, 3.0f, 0.0f);

    for (size_t k = 0; k < output.size(); ++k)
    {
        // Clip ramp progress after k + 1 samples of 960.
        const auto q = (float) (k + 1) / ramp20ms;
        EXPECT_NEAR (output[k], 3.0f + q * (std::tanh (3.0f) - 3.0f), 1e-5f) << k;
    }
}

TEST (OutputStage, SubSoloOutputsTheGainedSubAlone)
{
    StageRun stage (with ([] (auto& v)
                          { v.subSolo = true; v.blend = 1.0f; v.output = -6.0f; }));
    // In sub solo the 0.8 input is dropped and only the gained sub remains.
    EXPECT_NEAR (stage.run (4, 0.8f, 0.5f, true).back(), 0.5f * OutputStage::outputGainFor (-6.0f), 1e-6f);
}

TEST (OutputStage, PowerOffGivesTheInputExactlyAfterFifteenMilliseconds)
{
    std::vector<float> input (ramp15ms + 200);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.001f * (float) ((int) (i * 7919 % 1000) - 500);

    StageRun stage (with ([] (auto& v)
                          { v.clip = 0.5f; v.output = 3.0f; }));
    stage.values.power = false;
    const auto output = stage.run (input, 0.4f);

    // Halfway through the crossfade the processed signal is still mixed in.
    EXPECT_NE (output[(size_t) ramp15ms / 2], input[(size_t) ramp15ms / 2]);

    // From the 720th sample on, the output is the input bit for bit.
    for (size_t k = ramp15ms - 1; k < input.size(); ++k)
        ASSERT_EQ (output[k], input[k]) << k;

    // The sub keeps running behind the crossfade.
    EXPECT_NEAR (stage.lastPeak, 0.4f * OutputStage::subGainFor (0.5f), 1e-6f);
}

TEST (OutputStage, LogCoshIsTheAntiderivativeOfTanhWithoutOverflow)
{
    for (const auto y : { 0.0f, 0.01f, -0.5f, 1.0f, 3.0f, -8.0f, 20.0f })
        EXPECT_NEAR (OutputStage::logCosh (y), std::log (std::cosh ((double) y)), 1e-6) << y;

    // For large y, log cosh y approaches |y| - ln 2; at -3e38, where cosh overflows, the result
    // must stay finite.
    EXPECT_NEAR (OutputStage::logCosh (1000.0f), 1000.0f - std::log (2.0f), 1e-3f);
    EXPECT_TRUE (std::isfinite (OutputStage::logCosh (-3e38f)));
}
