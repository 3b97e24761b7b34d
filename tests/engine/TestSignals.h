#pragma once

#include "engine/DorvanAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

// Signals, measurements and parameter helpers shared by the engine's tests.
namespace testSignals
{
inline constexpr double twoPi = juce::MathConstants<double>::twoPi;

inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, double amplitude = 0.5, double startPhase = 0.0)
{
    std::vector<float> samples ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = (float) (amplitude * std::sin (startPhase + twoPi * frequency * i / sampleRate));

    return samples;
}

inline std::vector<float> concatenate (std::vector<float> first, const std::vector<float>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

/** A bass line: notes of a fundamental with two harmonics, each note 0.25 s, gently enveloped,
    with a quiet deterministic noise floor. */
inline std::vector<float> bassLine (double sampleRate, int numSamples)
{
    const double notes[] = { 55.0, 55.0, 73.42, 41.2, 49.0, 61.74, 55.0, 82.41 };
    const auto noteLength = (int) (0.25 * sampleRate);
    juce::Random noise (1234);
    std::vector<float> samples ((size_t) numSamples);
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto note = notes[(size_t) ((i / noteLength) % (int) std::size (notes))];
        const auto inNote = (double) (i % noteLength) / noteLength;
        const auto envelope = 0.6 * std::min (1.0, inNote * 40.0) * (1.0 - 0.5 * inNote);
        phase = std::fmod (phase + twoPi * note / sampleRate, twoPi);
        const auto tone = std::sin (phase) + 0.4 * std::sin (2.0 * phase) + 0.2 * std::sin (3.0 * phase);
        samples[(size_t) i] = (float) (envelope * tone + 0.002 * (noise.nextDouble() - 0.5));
    }

    return samples;
}

/** A bass line that keeps three voices sounding: notes of 50, 56, 47 and 53 Hz, one second each,
    each a fundamental with an inharmonic partial at 3.8 times its frequency. */
inline std::vector<float> threeVoiceBassLine (double sampleRate, int numSamples)
{
    const double notes[] = { 50.0, 56.0, 47.0, 53.0 };
    constexpr double partialRatio = 3.8;
    std::vector<float> samples ((size_t) numSamples);
    double fundamental = 0.0, partial = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto note = notes[(size_t) ((i / (int) sampleRate) % (int) std::size (notes))];
        fundamental = std::fmod (fundamental + twoPi * note / sampleRate, twoPi);
        partial = std::fmod (partial + twoPi * note * partialRatio / sampleRate, twoPi);
        samples[(size_t) i] = (float) (0.4 * std::sin (fundamental) + 0.4 * std::sin (partial));
    }

    return samples;
}

/** Magnitude in dB at a frequency of a linear filter, from its impulse response. */
template <typename Filter>
double magnitudeDb (Filter&& process, double frequency, double sampleRate, int impulseLength)
{
    std::complex<double> response;

    for (int n = 0; n < impulseLength; ++n)
    {
        const auto h = (double) process (n == 0 ? 1.0f : 0.0f);
        response += h * std::polar (1.0, -twoPi * frequency * n / sampleRate);
    }

    return 20.0 * std::log10 (std::abs (response));
}

/** 64-bit FNV-1a over raw bytes. */
inline uint64_t hashBytes (const void* data, size_t size, uint64_t hash = 14695981039346656037ull)
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;

    return hash;
}

inline void setParameter (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (withId != nullptr && withId->paramID == id)
        {
            withId->setValueNotifyingHost (withId->convertTo0to1 (value));
            return;
        }
    }

    jassertfalse;
}

/** Runs a signal through the processor in blocks; both channels carry the signal. Returns the
    output of channel 0 (and of every channel when asked), block after block. */
struct Run
{
    std::vector<float> left, right;
    std::vector<float> subPeaks;
};

inline Run process (DorvanAudioProcessor& processor, const std::vector<float>& input, int blockSize, int numChannels = 2)
{
    Run run;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto length = (int) std::min ((size_t) blockSize, input.size() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, length);

        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, input.data() + start, length);

        processor.processBlock (block, midi);
        run.left.insert (run.left.end(), block.getReadPointer (0), block.getReadPointer (0) + length);
        run.right.insert (run.right.end(), block.getReadPointer (numChannels - 1), block.getReadPointer (numChannels - 1) + length);
        run.subPeaks.push_back (processor.getSubPeak());
    }

    return run;
}

inline bool bitIdentical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace testSignals
