#pragma once

#include "engine/ParameterSnapshot.h"
#include "engine/SubharmonicEngine.h"
#include "services/presets/Adapter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

/** The system's audio processor: it owns the parameter state, the DSP engine, the scope feed and
    the read-outs that the front panel polls. */
class DorvanAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numVoices = SubharmonicEngine::numVoices;
    static constexpr int minimumScopeCapacity = 16384;

    DorvanAudioProcessor();
    ~DorvanAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** What the user-preset menu needs of this processor: its identity, the parameters presets
        leave alone (the power switch and the live-performance controls), and change gestures
        around every preset load, so that a host records a load as one edit of each parameter. */
    quarle::presets::Adapter makeUserPresetAdapter();

    /** The parameters a preset holds: every parameter with an ID that is none of the excluded
        IDs (compared byte for byte), in processor order. */
    std::vector<juce::AudioProcessorParameterWithID*> getPresetParameters (const std::vector<std::string>& excludedIds) const;

    //==============================================================================
    // Read-outs for the panel: each is written whole by the audio thread at the end of a block
    // (the sample rate by prepareToPlay) and read without a lock.
    float getSubPeak() const noexcept { return subPeak.load (std::memory_order_relaxed); }
    float getVoiceSubFrequency (int voice) const noexcept { return voiceSubFrequency[(size_t) voice].load (std::memory_order_relaxed); }
    int getVoiceState (int voice) const noexcept { return voiceState[(size_t) voice].load (std::memory_order_relaxed); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load (std::memory_order_relaxed); }

    /** The consumer side of the scope ring of mono input samples; the spectrum screen is its
        only reader. Copies at most maxSamples of the oldest unread samples and returns how many. */
    int readScope (float* destination, int maxSamples) noexcept;
    int getScopeCapacity() const noexcept { return scopeFifo.getTotalSize(); }
    int getScopeSamplesReady() const noexcept { return scopeFifo.getNumReady(); }

    const SubharmonicEngine& getEngine() const noexcept { return engine; }
    int getMonoScratchSize() const noexcept { return (int) monoScratch.size(); }

    /** The fifteen parameters, reached by ID. */
    juce::AudioProcessorValueTreeState parameters;

private:
    struct RawParameters
    {
        std::atomic<float>* blend = nullptr;
        std::atomic<float>* detect = nullptr;
        std::atomic<float>* resonance = nullptr;
        std::atomic<float>* clip = nullptr;
        std::atomic<float>* output = nullptr;
        std::atomic<float>* power = nullptr;
        std::atomic<float>* overrideOn = nullptr;
        std::atomic<float>* overrideFreq = nullptr;
        std::atomic<float>* subSolo = nullptr;
        std::array<std::atomic<float>*, ParameterSnapshot::numChips> chipOn {};
    };

    RawParameters takeRawParameterPointers();
    ParameterSnapshot readSnapshot() const noexcept;
    void writeScope (const float* samples, int numSamples) noexcept;
    void publishReadouts (float blockSubPeak) noexcept;

    std::array<std::atomic<float>, numVoices> voiceSubFrequency {};
    std::array<std::atomic<int32_t>, numVoices> voiceState {};
    std::atomic<float> subPeak { 0.0f };
    juce::AbstractFifo scopeFifo { minimumScopeCapacity };
    std::vector<float> scopeBuffer;
    std::atomic<double> currentSampleRate { 48000.0 };
    const RawParameters raw;
    SubharmonicEngine engine;
    std::vector<float> monoScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DorvanAudioProcessor)
};
