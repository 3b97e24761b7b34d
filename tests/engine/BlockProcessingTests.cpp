/*
 * Drives DorvanAudioProcessor end to end through the shared test signal helpers. Each check builds
 * a processor, sets its parameters, prepares it and feeds a signal through it in blocks, then
 * compares the output, often bit for bit against a reference run. The tests show that block size,
 * channel count, a second prepare and switched-off chips leave the audio unchanged, and that
 * non-finite samples and parameter values never reach the output. They also show how power, sub
 * solo and the sub peak readout respond from one block to the next.
 */
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace testSignals;

namespace
{
constexpr double sampleRate = 48000.0;

// A named set of parameter values; an empty list means the processor's defaults. The name is used
// only as the trace label.
struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

const Setting defaults { "defaults", {} };
const Setting resonanceAndClip { "resonance 0.8, clip 0.5", { { "resonance", 0.8f }, { "clip", 0.5f } } };

// Applies the pairs in list order, so a later pair for the same id wins.
void apply (DorvanAudioProcessor& processor, const Setting& setting)
{
    for (const auto& [id, value] : setting.values)
        setParameter (processor, id, value);
}

// Parameters are set before prepareToPlay, so prepare starts from them (see the gain-snapping
// test). preparedSize and blockSize are separate, so a run can use blocks of a size other than the
// prepared one.
Run runWith (const Setting& setting, const std::vector<float>& input, int preparedSize, int blockSize, int numChannels = 2)
{
    DorvanAudioProcessor processor;
    apply (processor, setting);
    processor.prepareToPlay (sampleRate, preparedSize);
    return process (processor, input, blockSize, numChannels);
}
} // namespace

TEST (BlockProcessing, ChunkingDoesNotChangeTheAudio)
{
    const auto input = bassLine (sampleRate, 2 * (int) sampleRate);

    for (const auto* setting : { &defaults, &resonanceAndClip })
    {
        SCOPED_TRACE (setting->name);
        const auto reference = runWith (*setting, input, 512, 512);

        // 2048 is larger than the prepared 512, and 1000 and 37 are not multiples of 512, so the
        // block edges fall in different places than in the reference.
        for (const auto blockSize : { 2048, 1000, 37 })
        {
            const auto chunked = runWith (*setting, input, 512, blockSize);
            EXPECT_TRUE (bitIdentical (chunked.left, reference.left)) << blockSize;
            EXPECT_TRUE (bitIdentical (chunked.right, reference.right)) << blockSize;
        }
    }
}

TEST (BlockProcessing, NonFiniteInputBecomesZeroInTheOutputPath)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    auto input = bassLine (sampleRate, (int) sampleRate);
    // 47999 is the last sample of the 48000-sample input.
    const size_t badPositions[] = { 30000, 30001, 41234, 47999 };

    // Traced for i = 0 to 3: NaN at the first and third positions, +infinity at the second and
    // -infinity at the fourth.
    for (size_t i = 0; i < std::size (badPositions); ++i)
        input[badPositions[i]] = i % 2 == 0 ? nan : (i == 1 ? inf : -inf);

    // Power on: the bad samples reach neither the tracker nor the output.
    const auto powered = runWith (resonanceAndClip, input, 512, 512);

    for (const auto sample : powered.left)
        ASSERT_TRUE (std::isfinite (sample));

    // Power off: the output is the guarded input, so 0 where the input was not finite.
    DorvanAudioProcessor processor;
    setParameter (processor, "power", 0.0f);
    processor.prepareToPlay (sampleRate, 512);
    // A silent block runs first, so the compared run starts on a processor that is already
    // running.
    process (processor, std::vector<float> (512, 0.0f), 512);
    const auto bypassed = process (processor, input, 512);

    // Every sample is compared exactly, not only the ones near the bad positions.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (bypassed.left[i], std::isfinite (input[i]) ? input[i] : 0.0f) << i;
}

TEST (BlockProcessing, AMonoBufferWritesChannelZeroOnlyAndSoundsLikeEqualStereo)
{
    // 192 whole blocks of 512, so each copy below fills a full block.
    const auto input = bassLine (sampleRate, 192 * 512);
    const auto stereo = runWith (resonanceAndClip, input, 512, 512);

    DorvanAudioProcessor processor;
    apply (processor, resonanceAndClip);
    processor.prepareToPlay (sampleRate, 512);

    // A one-channel view of two channels of storage: the second must stay untouched.
    juce::AudioBuffer<float> storage (2, 512);
    juce::MidiBuffer midi;
    std::vector<float> mono;

    for (size_t start = 0; start < input.size(); start += 512)
    {
        storage.copyFrom (0, 0, input.data() + start, 512);
        // Refilled before every block with a marker value that any write to the second channel
        // would change.
        juce::FloatVectorOperations::fill (storage.getWritePointer (1), 12345.0f, 512);
        // The view uses storage's own channel pointers, so processing writes straight into channel
        // 0 of storage.
        juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), 1, 512);
        processor.processBlock (view, midi);

        mono.insert (mono.end(), storage.getReadPointer (0), storage.getReadPointer (0) + 512);

        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (storage.getSample (1, i), 12345.0f);
    }

    // The mono output must equal, bit for bit, the left channel of the stereo run over the same
    // input.
    EXPECT_TRUE (bitIdentical (mono, stereo.left));
}

TEST (BlockProcessing, ChipsFourToSixHaveNoEffectOnTheOutput)
{
    const auto input = bassLine (sampleRate, 2 * (int) sampleRate);

    for (const auto* setting : { &defaults, &resonanceAndClip })
    {
        SCOPED_TRACE (setting->name);
        auto off = *setting;
        // The three switches are added after the setting's own values, so the chips are turned off
        // on top of that setting.
        off.values.insert (off.values.end(), { { "chip4On", 0.0f }, { "chip5On", 0.0f }, { "chip6On", 0.0f } });

        const auto reference = runWith (*setting, input, 512, 512);
        const auto switchedOff = runWith (off, input, 512, 512);
        EXPECT_TRUE (bitIdentical (switchedOff.left, reference.left));
        EXPECT_TRUE (bitIdentical (switchedOff.right, reference.right));
    }
}

TEST (BlockProcessing, SecondPrepareClearsAllSignalMemory)
{
    const auto warmUp = bassLine (sampleRate, (int) sampleRate);
    const auto input = sine (55.0, sampleRate, (int) sampleRate);

    DorvanAudioProcessor used;
    used.prepareToPlay (sampleRate, 512);
    process (used, warmUp, 512);
    used.prepareToPlay (sampleRate, 512);
    // The second prepare also empties the scope readout.
    EXPECT_EQ (used.getScopeSamplesReady(), 0);

    const auto afterSecondPrepare = process (used, input, 512);
    // A processor that was never used, fed the same input, serves as the reference.
    const auto fresh = runWith (defaults, input, 512, 512);
    EXPECT_TRUE (bitIdentical (afterSecondPrepare.left, fresh.left));
}

TEST (BlockProcessing, PrepareSnapsTheGainsToTheLastBlocksParameters)
{
    const auto input = sine (55.0, sampleRate, (int) sampleRate / 2);

    // After a block at output -12 dB, a new prepare starts at -12 dB with no ramp: a 0.5 input
    // with blend 0 comes out at 0.5 * 0.2512 from the first sample.
    DorvanAudioProcessor processor;
    setParameter (processor, "output", -12.0f);
    setParameter (processor, "blend", 0.0f);
    processor.prepareToPlay (sampleRate, 512);
    process (processor, input, 512);
    processor.prepareToPlay (sampleRate, 512);

    // Only the first output sample is checked, which shows that the level starts at the target and
    // does not ramp toward it.
    const auto run = process (processor, std::vector<float> (16, 0.5f), 16);
    EXPECT_NEAR (run.left.front(), 0.5f * 0.2512f, 1e-4f);
}

TEST (BlockProcessing, NonFiniteParameterValuesNeverReachTheAudio)
{
    const auto input = bassLine (sampleRate, (int) sampleRate / 2);
    const auto reference = runWith (defaults, input, 512, 512);

    for (const auto* id : { "blend", "detect", "resonance", "clip", "output", "overrideFreq" })
    {
        for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE (juce::String (id) + " = " + juce::String (bad));
            DorvanAudioProcessor processor;
            // The bad value is written straight into the raw parameter before prepare, so both
            // prepare and processing see it.
            processor.parameters.getRawParameterValue (id)->store (bad);
            processor.prepareToPlay (sampleRate, 512);
            const auto run = process (processor, input, 512);

            // The engine takes the default in place of a value that is not finite.
            EXPECT_TRUE (bitIdentical (run.left, reference.left));
        }
    }
}

TEST (BlockProcessing, PowerOffPassesTheInputExactlyWhileTheSubKeepsRunning)
{
    const auto input = sine (55.0, sampleRate, 2 * (int) sampleRate);
    DorvanAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 480);
    // The first 48000 samples, one second or 100 blocks of 480, run with power on.
    process (processor, std::vector<float> (input.begin(), input.begin() + 48000), 480);

    setParameter (processor, "power", 0.0f);
    const std::vector<float> rest (input.begin() + 48000, input.end());
    const auto run = process (processor, rest, 480);

    // 15 ms is 720 samples: from there on the output is the input, bit for bit.
    EXPECT_NE (run.left[360], rest[360]);

    for (size_t i = 719; i < rest.size(); ++i)
        ASSERT_EQ (run.left[i], rest[i]) << i;

    // While bypassed, the sub still produces a peak and voice 0 stays in state 2.
    EXPECT_GT (run.subPeaks.back(), 0.05f);
    EXPECT_EQ (processor.getVoiceState (0), 2);
}

TEST (BlockProcessing, SubSoloSwitchesAtTheNextBlockWithoutARamp)
{
    DorvanAudioProcessor processor;
    setParameter (processor, "blend", 0.0f);
    processor.prepareToPlay (sampleRate, 256);
    const auto before = process (processor, std::vector<float> (256, 0.5f), 256);
    // With blend 0 and no solo, a constant 0.5 comes through exactly.
    EXPECT_EQ (before.left.back(), 0.5f);

    setParameter (processor, "subSolo", 1.0f);
    const auto after = process (processor, std::vector<float> (256, 0.5f), 256);

    // Every sample of the very next block is zero, so no sample sits part way down a ramp.
    for (const auto sample : after.left)
        ASSERT_EQ (sample, 0.0f);
}

TEST (BlockProcessing, SubPeakIsTheLargestGainedSubSampleOfTheBlock)
{
    DorvanAudioProcessor processor;
    // With sub solo and blend 1 the output is only the gained sub, so each block's peak can be
    // measured from the output itself.
    setParameter (processor, "subSolo", 1.0f);
    setParameter (processor, "blend", 1.0f);
    processor.prepareToPlay (sampleRate, 512);
    const auto run = process (processor, sine (55.0, sampleRate, (int) sampleRate), 512);

    for (size_t block = 0; block < run.subPeaks.size(); ++block)
    {
        auto largest = 0.0f;

        // 48000 samples make 93 full blocks and a last block of 384, so min keeps the last block's
        // range inside the output.
        for (size_t i = block * 512; i < std::min (run.left.size(), (block + 1) * 512); ++i)
            largest = std::max (largest, std::abs (run.left[i]));

        ASSERT_EQ (run.subPeaks[block], largest) << block;
    }

    EXPECT_GT (run.subPeaks.back(), 0.1f);
}

TEST (BlockProcessing, AnEmptyBlockZeroesTheSubPeakAndKeepsTheVoiceReadouts)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    process (processor, sine (55.0, sampleRate, (int) sampleRate), 512);
    const auto frequency = processor.getVoiceSubFrequency (0);
    ASSERT_GT (processor.getSubPeak(), 0.0f);
    ASSERT_EQ (processor.getVoiceState (0), 2);

    // Two channels and zero samples.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    // The peak is reset to zero, while the voice frequency and state keep their earlier values.
    EXPECT_EQ (processor.getSubPeak(), 0.0f);
    EXPECT_EQ (processor.getVoiceSubFrequency (0), frequency);
    EXPECT_EQ (processor.getVoiceState (0), 2);
}
