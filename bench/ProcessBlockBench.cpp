#include "engine/DorvanAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

// processBlock at 48 kHz stereo on a sine bass line; reports the realtime factor (seconds of
// audio processed per second of processing).
void processBlockAtBlockSize (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;
    DorvanAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = (float) (0.5 * std::sin (phase));
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 55.0 / sampleRate, juce::MathConstants<double>::twoPi);
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }
        state.ResumeTiming();

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                     benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (processBlockAtBlockSize)->Arg (64)->Arg (512);

BENCHMARK_MAIN();
