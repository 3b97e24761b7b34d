#pragma once

#include "engine/ButterworthLowPass4.h"
#include "engine/EnvelopeFollower.h"
#include "engine/OutputStage.h"
#include "engine/ParameterSnapshot.h"
#include "engine/PeakingFilter.h"
#include "engine/PitchTracker.h"
#include "engine/SubVoiceBank.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** What the panel shows of one voice. */
struct VoiceIndicator
{
    float subFrequencyHz = 0.0f; // half the voice's pitch
    float target = 0.0f;
    bool active = false; // amplitude above 0.1
};

/** The DSP engine: detector low-pass, decimated pitch tracker, three sub voices, resonance and
    the output stage. prepare() allocates and derives every rate constant; process() allocates
    nothing and carries all its state from chunk to chunk, so chunking does not change the audio. */
class SubharmonicEngine
{
public:
    static constexpr int numVoices = SubVoiceBank::numVoices;

    SubharmonicEngine();

    /** Derives every rate constant, sizes the sub buffer to the block size (the chunk length),
        and resets. */
    void prepare (double sampleRate, int blockSize);

    /** Clears all signal memory and snaps the smoothed output controls to the snapshot. */
    void reset() noexcept;

    /** Processes the first two channels of the buffer in place, in chunks of at most the prepared
        block size; returns the block's sub peak. */
    float process (juce::AudioBuffer<float>& buffer) noexcept;

    std::array<VoiceIndicator, numVoices> getVoiceIndicators() const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    DecimationPlan getDecimationPlan() const noexcept;
    int getChunkLength() const noexcept { return subBuffer.getNumSamples(); }
    const PitchTracker& getTracker() const noexcept { return tracker; }
    SubVoiceBank::Voice getVoice (int v) const noexcept { return voices.getVoice (v); }

    /** The values of the current block, written by the processor before process(). */
    ParameterSnapshot snapshot;

private:
    void setSampleRate (double newSampleRate);
    float processChunk (juce::AudioBuffer<float>& chunk) noexcept;
    void detect (const float* x0, const float* x1, float* detected, float* lowBandEnvelope, int numSamples) noexcept;
    void resetVoices() noexcept;
    void assignVoices() noexcept;
    void assignOverride() noexcept;
    void assignResults() noexcept;
    float targetFor (int voice, float confidence) const noexcept;

    double sampleRate = 48000.0;
    int decimation = 8;
    juce::AudioBuffer<float> subBuffer { 1, 1 };

    // The chunk's detector signal, its envelope and the voices' weighted sums, sample by sample.
    enum ScratchChannel
    {
        detectorChannel,
        lowBandEnvelopeChannel,
        weightedSumChannel,
        totalWeightChannel,
        numScratchChannels
    };

    juce::AudioBuffer<float> scratch { numScratchChannels, 1 };
    ButterworthLowPass4 detector;
    PitchTracker tracker;
    SubVoiceBank voices;
    EnvelopeFollower globalEnvelope;
    PeakingFilter peakFilter;
    OutputStage outputStage;
    int decimationCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubharmonicEngine)
};
