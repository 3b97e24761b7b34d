/*
 * Checks the processor's fixed traits and how prepareToPlay and processBlock behave. Some tests
 * cover the accepted bus layouts, the reported names and the defaults. Others cover the rate
 * constants that prepareToPlay derives through the engine's decimation plan at common sample
 * rates. The rest cover buffer sizes taken from the block size and the scope ring: processBlock
 * writes each block's mono sum into it, drainScope empties it through readScope, and prepareToPlay
 * clears it.
 */
#include "engine/DorvanAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Set = juce::AudioChannelSet;

// One input and one output bus, the shape checkBusesLayoutSupported is asked about.
juce::AudioProcessor::BusesLayout layoutOf (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

std::vector<float> drainScope (DorvanAudioProcessor& processor)
{
    // Asks for as many samples as the ring can hold; readScope returns how many it gave, and the
    // vector is cut to that count.
    std::vector<float> samples ((size_t) processor.getScopeCapacity());
    samples.resize ((size_t) processor.readScope (samples.data(), (int) samples.size()));
    return samples;
}

void processOnce (DorvanAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    // An empty MIDI buffer, since the processor neither accepts nor produces MIDI.
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

TEST (Processor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    struct Case
    {
        Set input, output;
        bool accepted;
    };

    // Only equal mono or equal stereo pairs are accepted; a mismatch, more than two channels or a
    // disabled bus on either side is refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
    };

    DorvanAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (Processor, HasItsFixedTraits)
{
    DorvanAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Dorvan Subharmonic Synthesizer");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Any index, even -1 or ones past the single program, gives an empty name.
    for (const auto index : { -1, 0, 1, 7 })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty());

    // Before prepareToPlay the processor reports two channels each way and a 48000 Hz rate.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getCurrentSampleRate(), 48000.0);
}

TEST (Processor, CreatesAnEditor)
{
    DorvanAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (editor, nullptr);
}

struct RateCase
{
    double sampleRate;
    int decimation;
    double internalRate;
    // ramp20ms and ramp15ms are the lengths rampLengthSamples gives for 0.020 s and 0.015 s at
    // sampleRate.
    int minLag, maxLag, ramp20ms, ramp15ms;
};

class PrepareAtRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (PrepareAtRate, DerivesEveryRateConstant)
{
    const auto& c = GetParam();
    DorvanAudioProcessor processor;
    processor.prepareToPlay (c.sampleRate, 512);

    const auto& plan = processor.getEngine().getDecimationPlan();
    EXPECT_EQ (processor.getCurrentSampleRate(), c.sampleRate);
    EXPECT_EQ (processor.getEngine().getSampleRate(), c.sampleRate);
    EXPECT_EQ (plan.decimation, c.decimation);
    EXPECT_DOUBLE_EQ (plan.internalRate, c.internalRate);
    EXPECT_EQ (plan.minLag, c.minLag);
    EXPECT_EQ (plan.maxLag, c.maxLag);
    // Lengths round down: 44100 × 0.015 = 661.5 gives 661, and 22050 × 0.015 = 330.75 gives 330.
    EXPECT_EQ (rampLengthSamples (c.sampleRate, 0.020), c.ramp20ms);
    EXPECT_EQ (rampLengthSamples (c.sampleRate, 0.015), c.ramp15ms);
}

// In each row internalRate is sampleRate divided by decimation, for example 44100 / 7 = 6300 and
// 88200 / 15 = 5880; each case is named by its rate, such as 48000Hz.
INSTANTIATE_TEST_SUITE_P (CommonRates,
                          PrepareAtRate,
                          ::testing::Values (RateCase { 22050, 4, 5512.5, 13, 220, 441, 330 },
                                             RateCase { 44100, 7, 6300, 15, 252, 882, 661 },
                                             RateCase { 48000, 8, 6000, 15, 240, 960, 720 },
                                             RateCase { 88200, 15, 5880, 14, 235, 1764, 1323 },
                                             RateCase { 96000, 16, 6000, 15, 240, 1920, 1440 },
                                             RateCase { 192000, 32, 6000, 15, 240, 3840, 2880 }),
                          [] (const auto& testCase)
                          { return std::to_string ((int) testCase.param.sampleRate) + "Hz"; });

TEST (Processor, LowRatesStillDecimateByAtLeastOne)
{
    // At 2000 Hz the factor does not fall below one, so the internal rate equals the input rate.
    const auto plan = DecimationPlan::forSampleRate (2000.0);
    EXPECT_EQ (plan.decimation, 1);
    EXPECT_DOUBLE_EQ (plan.internalRate, 2000.0);
}

TEST (Processor, SizesItsBuffersFromTheBlockSize)
{
    struct Case
    {
        double sampleRate;
        int blockSize, scopeCapacity, scratch, chunk;
    };

    // The rows agree with a scope capacity of four times the block size but at least 16384 (4 ×
    // 4097 = 16388), a scratch of at least 512, and a chunk equal to the block size but at least
    // 1.
    const Case cases[] = {
        { 48000, 512, 16384, 512, 512 },
        { 44100, 8192, 32768, 8192, 8192 },
        { 48000, 64, 16384, 512, 64 },
        { 96000, 4097, 16388, 4097, 4097 },
        { 48000, 0, 16384, 512, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        DorvanAudioProcessor processor;
        processor.prepareToPlay (c.sampleRate, c.blockSize);
        EXPECT_EQ (processor.getScopeCapacity(), c.scopeCapacity);
        EXPECT_EQ (processor.getScopeSamplesReady(), 0);
        EXPECT_EQ (processor.getMonoScratchSize(), c.scratch);
        EXPECT_EQ (processor.getEngine().getChunkLength(), c.chunk);
    }
}

TEST (Processor, ABlockLongerThanAZeroBlockSizeIsProcessed)
{
    DorvanAudioProcessor processor;
    // A block size of 0 still leaves a 512-sample scratch, so a 64-sample block reaches the scope
    // in full.
    processor.prepareToPlay (48000, 0);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processOnce (processor, buffer);
    EXPECT_EQ (drainScope (processor).size(), 64u);
}

TEST (Processor, SecondPrepareEmptiesTheScopeRing)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (48000, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    processOnce (processor, buffer);
    ASSERT_EQ (processor.getScopeSamplesReady(), 512);

    // Preparing again, even at the same rate and size, discards the 512 samples still unread.
    processor.prepareToPlay (48000, 512);
    EXPECT_EQ (processor.getScopeSamplesReady(), 0);
}

TEST (Processor, ScopeReceivesTheMonoSumAsDelivered)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (48000, 4);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    juce::AudioBuffer<float> buffer (2, 4);
    const float left[] = { 1.0f, -0.5f, nan, inf };
    const float right[] = { 0.0f, 0.25f, 0.0f, 0.0f };
    buffer.copyFrom (0, 0, left, 4);
    buffer.copyFrom (1, 0, right, 4);
    processOnce (processor, buffer);

    // Each sample is (left + right) / 2 with no clean-up: (1 + 0) / 2 = 0.5, (-0.5 + 0.25) / 2 =
    // -0.125, NaN stays NaN and infinity stays infinity.
    const auto scope = drainScope (processor);
    ASSERT_EQ (scope.size(), 4u);
    EXPECT_EQ (scope[0], 0.5f);
    EXPECT_EQ (scope[1], -0.125f);
    EXPECT_TRUE (std::isnan (scope[2]));
    EXPECT_EQ (scope[3], inf);
}

TEST (Processor, MonoBufferUsesChannelZeroForBothHalves)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (48000, 3);

    juce::AudioBuffer<float> buffer (1, 3);
    const float mono[] = { 0.25f, -1.0f, 0.5f };
    buffer.copyFrom (0, 0, mono, 3);
    // With one channel the same samples stand for left and right, so (x + x) / 2 gives back x.
    processOnce (processor, buffer);

    EXPECT_EQ (drainScope (processor), (std::vector<float> { 0.25f, -1.0f, 0.5f }));
}

TEST (Processor, ScopeTakesAtMostTheScratchAndNeverOverwritesUnreadSamples)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (48000, 512);

    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.clear();
    // Only the first 512 samples of the 2048-sample block reach the scope, the size of the
    // scratch.
    processOnce (processor, buffer);
    EXPECT_EQ (processor.getScopeSamplesReady(), 512);

    // Forty blocks of 512, each filled with its block number, offer 20480 samples on top of the
    // 512 held, more than the 16384-sample ring can take.
    for (int block = 0; block < 40; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), (float) block, 512);

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 512);
        processOnce (processor, view);
    }

    // A full ring holds capacity - 1 samples; the oldest ones survive.
    const auto scope = drainScope (processor);
    ASSERT_EQ ((int) scope.size(), processor.getScopeCapacity() - 1);
    // The first 512 samples are zeros from the long block, then 512 zeros from block 0, so block
    // 1's ones begin at index 1024.
    EXPECT_EQ (scope.front(), 0.0f);
    EXPECT_EQ (scope[512], 0.0f);
    EXPECT_EQ (scope[1024], 1.0f);
}

TEST (Processor, EmptyBlockWritesNothingToTheScope)
{
    DorvanAudioProcessor processor;
    processor.prepareToPlay (48000, 512);

    juce::AudioBuffer<float> buffer (2, 0);
    processOnce (processor, buffer);
    // A zero-length block leaves the scope empty and the sub peak at 0.
    EXPECT_EQ (processor.getScopeSamplesReady(), 0);
    EXPECT_EQ (processor.getSubPeak(), 0.0f);
}
