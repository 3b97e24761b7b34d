/*
 * Builds the plugin's parameter layout: nine named parameters from the shared ID and default
 * tables, then one on/off switch per generator slot, all added in a fixed order. Floats and
 * switches are made by two helpers that attach the same version hint to every ID.
 */
#include "engine/ParameterLayout.h"

#include "engine/ParameterDefaults.h"
#include "engine/ParameterIds.h"

namespace
{
constexpr int versionHint = 1;

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id,
                                                      const juce::String& name,
                                                      juce::NormalisableRange<float> range,
                                                      float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name, range, defaultValue);
}

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue);
}

// Frequencies use a skew of 0.5, so the middle of the control sits low in the range, where
// the ear is most sensitive.
constexpr float frequencySkew = 0.5f;
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Range = juce::NormalisableRange<float>;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Range arguments are start, end, step and skew; a skew of 1 keeps the control linear, so
    // Blend moves evenly from 0 to 1 in steps of 0.0001.
    layout.add (makeFloat (ParameterIds::blend, "Blend", Range (0.0f, 1.0f, 0.0001f, 1.0f), ParameterDefaults::blend));
    layout.add (makeFloat (ParameterIds::detect, "Detect", Range (100.0f, 500.0f, 0.1f, frequencySkew), ParameterDefaults::detect));
    layout.add (makeFloat (ParameterIds::resonance, "Resonance", Range (0.0f, 1.0f, 0.0001f, 1.0f), ParameterDefaults::resonance));
    layout.add (makeFloat (ParameterIds::clip, "Clip", Range (0.0f, 1.0f, 0.0001f, 1.0f), ParameterDefaults::clip));
    // Output runs from -12 to +12 dB in 0.01 dB steps; OutputStage turns it into a gain.
    layout.add (makeFloat (ParameterIds::output, "Output", Range (-12.0f, 12.0f, 0.01f, 1.0f), ParameterDefaults::output));
    layout.add (makeSwitch (ParameterIds::power, "Power", ParameterDefaults::power));
    layout.add (makeSwitch (ParameterIds::overrideOn, "Manual Override", ParameterDefaults::overrideOn));
    layout.add (makeFloat (ParameterIds::overrideFreq, "Override Freq", Range (20.0f, 120.0f, 0.1f, frequencySkew), ParameterDefaults::overrideFreq));
    layout.add (makeSwitch (ParameterIds::subSolo, "Sub Solo", ParameterDefaults::subSolo));

    // Slots 1 to 6 add chip1On to chip6On, each on by default, after the nine fixed parameters, so
    // the order of this list fixes every parameter's index.
    for (int slot = 1; slot <= ParameterIds::numChips; ++slot)
        layout.add (makeSwitch (ParameterIds::chip (slot), ParameterIds::chipName (slot), ParameterDefaults::chipOn));

    return layout;
}
