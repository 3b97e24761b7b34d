#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testsupport
{
/** A processor of its own for interface tests, with a few ranged parameters of the kinds that
    controls meet: a plain fraction, a decibel range with a fine interval and a skewed frequency
    range. It processes nothing. */
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor();

    juce::AudioParameterFloat& mix; // 0 to 1, interval 0.0001, default 0.5
    juce::AudioParameterFloat& gain; // -24 to 12 dB, interval 0.01, default 0
    juce::AudioParameterFloat& frequency; // 100 to 500 Hz, interval 0.1, skew 0.5, default 350

    const juce::String getName() const override { return "Test processor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioParameterFloat& add (juce::String id, juce::String name, juce::NormalisableRange<float> range, float defaultValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestProcessor)
};
} // namespace testsupport
