/*
 * Builds the three float parameters with the ranges and defaults noted in the header and registers
 * each one with the processor as it is made.
 */
#include "tests/support/TestProcessor.h"

namespace testsupport
{
TestProcessor::TestProcessor() :
    mix (add ("mix", "Mix", { 0.0f, 1.0f, 0.0001f }, 0.5f)),
    gain (add ("gain", "Gain", { -24.0f, 12.0f, 0.01f }, 0.0f)),
    frequency (add ("frequency", "Frequency", { 100.0f, 500.0f, 0.1f, 0.5f }, 350.0f))
{
}

// Ownership passes to the processor through addParameter, so the returned reference lives as long
// as the processor. Each parameter's ID carries version hint 1.
juce::AudioParameterFloat& TestProcessor::add (juce::String id, juce::String name, juce::NormalisableRange<float> range, float defaultValue)
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue);
    auto& added = *parameter;
    addParameter (parameter.release());
    return added;
}
} // namespace testsupport
