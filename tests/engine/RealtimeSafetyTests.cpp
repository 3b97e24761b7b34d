/*
 * Checks that processBlock neither allocates, frees nor locks. countRealtimeViolations counts the
 * heap calls and locks made on the calling thread while a callable runs. The first test shows the
 * counter sees both kinds. The second drives the processor at several sample rates through every
 * on/off combination of the switches, with the continuous controls moving, on stereo, mono and
 * empty blocks longer than the prepared size, and sums the counts over all calls.
 */
#include "TestSignals.h"

#include "RealtimeViolations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

using testSupport::countRealtimeViolations;

namespace
{
// Keeps the compiler from removing an allocation that the code never uses.
void* volatile sink = nullptr;

const char* const switchIds[] = { "power", "overrideOn", "subSolo", "chip1On", "chip2On", "chip3On", "chip4On", "chip5On", "chip6On" };
// Nine switches give 1 << 9 = 512 combinations, one per bit pattern.
constexpr int numSwitchCombinations = 1 << std::size (switchIds);
} // namespace

TEST (RealtimeSafety, TheCounterSeesAllocationsAndLocks)
{
    const auto heap = countRealtimeViolations ([]
                                               {
                                                   sink = std::malloc (16);
                                                   std::free (sink);
                                                   auto* object = new std::vector<int> (1000);
                                                   sink = object;
                                                   delete object; });
    // malloc makes one, and new std::vector<int> (1000) makes two: the vector object and its
    // element storage.
    EXPECT_EQ (heap.allocations, 3u);
    EXPECT_EQ (heap.deallocations, 3u);
    EXPECT_EQ (heap.locks, 0u);

    std::mutex mutex;
    juce::CriticalSection section;
    const auto locks = countRealtimeViolations ([&]
                                                {
                                                    const std::lock_guard<std::mutex> guard (mutex);
                                                    const juce::ScopedLock scopedLock (section); });
    // One for the std::mutex and one for the juce::CriticalSection.
    EXPECT_EQ (locks.locks, 2u);
    EXPECT_FALSE (locks.allocations + locks.deallocations > 0);

    // Only the thread that asked is counted.
    EXPECT_FALSE (countRealtimeViolations ([] {}).any());
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    constexpr int preparedSize = 256;
    constexpr int blockSize = 4 * preparedSize + 17; // longer than prepared

    for (const auto sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        DorvanAudioProcessor processor;
        processor.prepareToPlay (sampleRate, preparedSize);

        const auto input = testSignals::bassLine (sampleRate, (int) sampleRate);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Read position into the input, wrapped by its size, so each block continues where the
        // last one stopped.
        size_t position = 0;
        testSupport::RealtimeViolations total;

        // Every combination of the switches, with the continuous controls moving too, on stereo and
        // mono blocks; the tracker analyses and the voices are reassigned all along.
        for (int combination = 0; combination < numSwitchCombinations; ++combination)
        {
            for (size_t s = 0; s < std::size (switchIds); ++s)
                testSignals::setParameter (processor, switchIds[s], (combination >> s) & 1 ? 1.0f : 0.0f);

            testSignals::setParameter (processor, "resonance", (float) (combination % 5) * 0.25f);
            testSignals::setParameter (processor, "clip", (float) (combination % 3) * 0.5f);
            testSignals::setParameter (processor, "detect", combination % 2 == 0 ? 350.0f : 180.0f);
            testSignals::setParameter (processor, "output", (float) (combination % 7) - 3.0f);

            // Every fourth combination runs a mono block, and combination 5 of every 16 runs an
            // empty one.
            const auto numChannels = combination % 4 == 3 ? 1 : 2;
            const auto length = combination % 16 == 5 ? 0 : blockSize;

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, input[(position + (size_t) i) % input.size()]);

            position += (size_t) length;
            // Wraps the buffer's own channel pointers, so no audio memory is allocated for the
            // block.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, length);

            const auto violations = countRealtimeViolations ([&]
                                                             { processor.processBlock (block, midi); });
            total.allocations += violations.allocations;
            total.deallocations += violations.deallocations;
            total.locks += violations.locks;
        }

        EXPECT_EQ (total.allocations, 0u);
        EXPECT_EQ (total.deallocations, 0u);
        EXPECT_EQ (total.locks, 0u);
        // A nonzero sub peak or voice frequency shows the engine ran, so the zero counts above do
        // not come from an idle processor.
        EXPECT_GT (processor.getSubPeak() + processor.getVoiceSubFrequency (0), 0.0f) << "the engine ran";
    }
}
