/*
 * Runs fixed test signals through a fresh DorvanAudioProcessor block by block and folds each
 * block's output channels, plus the sub peak after that block, into one running 64-bit hash that
 * must equal a frozen value. goldenHashOf does this for one case, applying scheduled parameter
 * changes at block starts. The parameterised suite repeats every case with the vector unit limited
 * to SSE2, AVX or AVX-512, and VectorUnitLimit lifts that limit again when the test ends. Two more
 * tests check that the hash repeats and that every unit this processor has gives the SSE2 hash.
 */
#include "TestSignals.h"

#include "engine/VectorUnit.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <vector>

using namespace testSignals;

// The engine's output, frozen bit for bit: hashes of the output samples and the sub peaks of
// fixed signals through fixed settings, rates and block sizes. Any change to how the engine
// computes, an optimisation above all, must reproduce them exactly. They hold for x86-64 with
// glibc's mathematical functions, which the audio path calls.

namespace
{
// A parameter change scheduled at a sample position. It takes effect at the first block start at
// or after atSample, so with 128-sample blocks a change at 24000 lands at 24064.
struct Change
{
    int atSample;
    const char* id;
    float value;
};

struct GoldenCase
{
    const char* name;
    std::function<std::vector<float> (double sampleRate, int numSamples)> signal;
    double seconds;
    std::vector<Change> changes; // changes at sample 0 come before prepareToPlay
    double sampleRate;
    int blockSize;
    int numChannels;
    // Expected result of goldenHashOf; a failure prints the computed value in the same literal
    // form, ready to paste here.
    uint64_t hash;
};

// With an odd numSamples the 110 Hz half takes the extra sample, so the total always equals
// numSamples.
std::vector<float> octaveJump (double sampleRate, int numSamples)
{
    return concatenate (sine (55.0, sampleRate, numSamples / 2), sine (110.0, sampleRate, numSamples - numSamples / 2));
}

const std::vector<Change> resonanceAndClip { { 0, "resonance", 0.8f }, { 0, "clip", 0.5f } };

const GoldenCase goldenCases[] = {
    { "bass line, defaults", bassLine, 1.5, {}, 48000, 512, 2, 0xc2e3a9387b0ca780ull },
    { "bass line, resonance and clip", bassLine, 1.5, resonanceAndClip, 48000, 64, 2, 0xad6c195017468383ull },
    { "three voices, defaults", threeVoiceBassLine, 2.5, {}, 48000, 64, 2, 0x28e968d15c70bc7eull },
    { "three voices, resonance and clip", threeVoiceBassLine, 2.5, resonanceAndClip, 48000, 512, 2, 0x6e97a81548c8c2c9ull },
    { "three voices, everything up, 44.1 kHz", threeVoiceBassLine, 2.5, { { 0, "resonance", 1.0f }, { 0, "clip", 1.0f }, { 0, "output", -6.0f }, { 0, "blend", 0.8f } }, 44100, 100, 2, 0x3c88cd55e38cacccull },
    { "bass line, light resonance, 96 kHz", bassLine, 1.5, { { 0, "resonance", 0.3f }, { 0, "clip", 0.2f } }, 96000, 480, 2, 0x8a9b112a925c6902ull },
    { "bass line, override and solo", bassLine, 1.5, { { 0, "overrideOn", 1.0f }, { 0, "overrideFreq", 41.2f }, { 0, "subSolo", 1.0f } }, 48000, 256, 2, 0x9bd7c6045c729fc9ull },
    { "octave jump, 192 kHz", octaveJump, 2.0, {}, 192000, 1024, 2, 0x8a00801a546ea472ull },
    { "bass line, chip 2 off, low detect, 88.2 kHz", bassLine, 1.5, { { 0, "chip2On", 0.0f }, { 0, "detect", 180.0f } }, 88200, 333, 2, 0xf52336041e63b080ull },
    { "three voices, automation", threeVoiceBassLine, 2.5, { { 24000, "blend", 1.0f }, { 36000, "clip", 0.7f }, { 48000, "resonance", 0.6f }, { 60000, "power", 0.0f }, { 72000, "power", 1.0f }, { 84000, "subSolo", 1.0f }, { 96000, "chip1On", 0.0f }, { 100000, "output", 6.0f } }, 48000, 128, 2, 0x16f70c3890a9541bull },
    { "bass line, mono, resonance and clip", bassLine, 1.5, resonanceAndClip, 48000, 64, 1, 0x794391ff4e02c8bbull },
};

uint64_t goldenHashOf (const GoldenCase& c)
{
    // Truncates toward zero; 2.5 s at 44.1 kHz gives 110250 samples, and the last block may be
    // shorter than blockSize.
    const auto numSamples = (int) (c.seconds * c.sampleRate);
    const auto input = c.signal (c.sampleRate, numSamples);

    DorvanAudioProcessor processor;
    auto nextChange = c.changes.begin();

    // Advances one shared iterator, so each change is applied once. It stops at the first later
    // change, so the list must be in ascending atSample order.
    const auto applyChangesUpTo = [&] (int position)
    {
        for (; nextChange != c.changes.end() && nextChange->atSample <= position; ++nextChange)
            setParameter (processor, nextChange->id, nextChange->value);
    };

    // Changes at sample 0 must reach the processor before prepareToPlay; the loop's call at start
    // 0 then finds none left.
    applyChangesUpTo (0);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    juce::AudioBuffer<float> buffer (c.numChannels, c.blockSize);
    juce::MidiBuffer midi;
    // Seeds the chain with the hash of no bytes so that every run starts from the same value.
    uint64_t hash = hashBytes (nullptr, 0);

    for (int start = 0; start < numSamples; start += c.blockSize)
    {
        applyChangesUpTo (start);
        const auto length = std::min (c.blockSize, numSamples - start);
        // Wraps the buffer's channel pointers with only length samples, so the final short block
        // is processed without allocating.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), c.numChannels, length);

        // The same mono input goes to every channel, overwriting the previous block's output.
        for (int ch = 0; ch < c.numChannels; ++ch)
            block.copyFrom (ch, 0, input.data() + start, length);

        processor.processBlock (block, midi);

        for (int ch = 0; ch < c.numChannels; ++ch)
            hash = hashBytes (block.getReadPointer (ch), sizeof (float) * (size_t) length, hash);

        // Hashing the peak too makes a change in the reported sub peak alter the result even when
        // the audio is identical.
        const auto peak = processor.getSubPeak();
        hash = hashBytes (&peak, sizeof (peak), hash);
    }

    return hash;
}
} // namespace

/** Restores the widest vector unit when a test that limited it ends. */
struct VectorUnitLimit
{
    explicit VectorUnitLimit (VectorUnit widest) { limitVectorUnit (widest); }
    // Restores the widest limit; the guard's scope sets how long a limit lasts, one unit per loop
    // pass below.
    ~VectorUnitLimit() { limitVectorUnit (VectorUnit::avx512); }
};

class GoldenOutput : public ::testing::TestWithParam<VectorUnit>
{
};

TEST_P (GoldenOutput, TheEngineReproducesItsFrozenOutputBitForBit)
{
#if ! (defined(__x86_64__) && defined(__GLIBC__))
    GTEST_SKIP() << "the frozen outputs were computed with glibc on x86-64";
#endif

    const VectorUnitLimit limit (GetParam());

    // The limit only narrows, so a processor without the requested unit reports a narrower one and
    // the test is skipped.
    if (widestVectorUnit() != GetParam())
        GTEST_SKIP() << "this processor lacks the vector unit";

    for (const auto& c : goldenCases)
    {
        const auto hash = goldenHashOf (c);
        char text[32];
        std::snprintf (text, sizeof (text), "0x%016" PRIx64 "ull", hash);
        EXPECT_EQ (hash, c.hash) << c.name << ": " << text;
    }
}

std::string nameOfUnit (const ::testing::TestParamInfo<VectorUnit>& info)
{
    switch (info.param)
    {
        case VectorUnit::sse2:
            return "SSE2";
        case VectorUnit::avx:
            return "AVX";
        case VectorUnit::avx512:
            return "AVX512";
    }

    // Reached only for a value outside the three enumerators handled above.
    return {};
}

INSTANTIATE_TEST_SUITE_P (EveryVectorUnit,
                          GoldenOutput,
                          ::testing::Values (VectorUnit::sse2, VectorUnit::avx, VectorUnit::avx512),
                          nameOfUnit);

TEST (GoldenHash, IsDeterministic)
{
    EXPECT_EQ (goldenHashOf (goldenCases[1]), goldenHashOf (goldenCases[1]));
}

TEST (GoldenHash, IsTheSameOnEveryVectorUnitOfThisProcessor)
{
    // Also where the frozen outputs do not apply: each unit's code must compute what the others
    // compute.
    for (const auto& c : goldenCases)
    {
        // SSE2 comes first in the list below, so each wider unit that is present is compared with
        // its hash.
        uint64_t hashOnSse2 = 0;

        for (const auto unit : { VectorUnit::sse2, VectorUnit::avx, VectorUnit::avx512 })
        {
            const VectorUnitLimit limit (unit);

            if (widestVectorUnit() != unit)
                continue;

            const auto hash = goldenHashOf (c);

            if (unit == VectorUnit::sse2)
                hashOnSse2 = hash;
            else
                EXPECT_EQ (hash, hashOnSse2) << c.name << " on unit " << (int) unit;
        }
    }
}
