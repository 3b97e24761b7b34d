#include "engine/DorvanAudioProcessor.h"
#include "tests/engine/TestSignals.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;
constexpr double warmUpSeconds = 2.0;

// processBlock at 48 kHz stereo on a bass line that keeps three voices sounding. The realtime
// factor is seconds of audio processed per second of processing on one core. Copying the next
// input block into the buffer is timed too; it is a few nanoseconds of the block.
void processBlock (benchmark::State& state, std::vector<std::pair<const char*, float>> settings)
{
    const auto blockSize = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;
    DorvanAudioProcessor processor;

    for (const auto& [id, value] : settings)
        testSignals::setParameter (processor, id, value);

    processor.prepareToPlay (sampleRate, blockSize);

    // Four notes of one second each, a whole number of blocks long, played round and round.
    const auto length = (int) (4 * sampleRate) / blockSize * blockSize;
    const auto input = testSignals::threeVoiceBassLine (sampleRate, length);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    int64_t threeSounding = 0, blocks = 0;

    const auto processNextBlock = [&]
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input.data() + position, blockSize);

        position = (position + blockSize) % length;
        processor.processBlock (buffer, midi);
    };

    for (int i = 0; i < (int) (warmUpSeconds * sampleRate) / blockSize; ++i)
        processNextBlock();

    for (auto _ : state)
    {
        processNextBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Not timed: how often all three voices sounded, over one more pass of the bass line.
    for (int i = 0; i < length / blockSize; ++i, ++blocks)
    {
        processNextBlock();
        threeSounding += processor.getVoiceState (0) == 2 && processor.getVoiceState (1) == 2 && processor.getVoiceState (2) == 2;
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
    state.counters["threeVoices"] = (double) threeSounding / (double) blocks;
}
} // namespace

BENCHMARK_CAPTURE (processBlock, defaults, {})->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processBlock, resonanceAndClip, { { "resonance", 0.8f }, { "clip", 0.5f } })->Arg (64)->Arg (512);

BENCHMARK_MAIN();
