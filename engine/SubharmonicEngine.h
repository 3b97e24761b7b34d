#pragma once

#include "engine/ParameterSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The rate-dependent constants of the pitch tracker's decimated path. */
struct DecimationPlan
{
    int decimation = 8; // D: host samples per tracker sample
    double internalRate = 6000.0; // host rate / D
    int minLag = 15; // exclusive lower bound of the lag search
    int maxLag = 240; // largest lag, at most 254

    static DecimationPlan forSampleRate (double sampleRate) noexcept;
};

/** Length in samples of a linear smoothing ramp of the given duration: floor (sampleRate * seconds). */
int rampLengthSamples (double sampleRate, double seconds) noexcept;

struct VoiceIndicator
{
    float subFrequencyHz = 0.0f;
    float target = 0.0f;
    bool active = false;
};

/** The DSP engine: detector low-pass, decimated pitch tracker, three sub voices and the output
    stage. prepare() allocates and derives every rate constant; process() allocates nothing. */
class SubharmonicEngine
{
public:
    static constexpr int numVoices = 3;

    SubharmonicEngine();

    void prepare (double sampleRate, int blockSize);
    void reset() noexcept;

    /** Processes the buffer in place, in chunks of the prepared block size; returns the block's
        sub peak. */
    float process (juce::AudioBuffer<float>& buffer) noexcept;

    std::array<VoiceIndicator, numVoices> getVoiceIndicators() const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    const DecimationPlan& getDecimationPlan() const noexcept { return plan; }
    int getChunkLength() const noexcept { return subBuffer.getNumSamples(); }

    /** The values of the current block, written by the processor before process(). */
    ParameterSnapshot snapshot;

private:
    double sampleRate = 48000.0;
    DecimationPlan plan;
    juce::AudioBuffer<float> subBuffer { 1, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubharmonicEngine)
};
