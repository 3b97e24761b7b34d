#include "engine/StateFormat.h"

#include <cmath>

namespace StateFormat
{
const juce::Identifier rootType { "DORVAN" };
const juce::Identifier versionProperty { "stateVersion" };

namespace
{
const juce::Identifier paramIdProperty { "id" };
const juce::Identifier paramValueProperty { "value" };

// A blob may carry "nan" or "inf" for a value, which JUCE would hand straight to the
// parameter and on to the audio. Such a value is replaced by the parameter's default.
void replaceNonFiniteValues (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& parameterTree)
{
    for (auto child : parameterTree)
    {
        if (! child.hasProperty (paramValueProperty))
            continue;

        const auto value = static_cast<double> (child.getProperty (paramValueProperty));

        if (std::isfinite (value) && std::isfinite (static_cast<float> (value)))
            continue;

        if (auto* parameter = parameters.getParameter (child.getProperty (paramIdProperty).toString()))
            child.setProperty (paramValueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else
            child.removeProperty (paramValueProperty, nullptr);
    }
}
} // namespace

void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination)
{
    juce::ValueTree root (rootType);
    root.setProperty (versionProperty, currentVersion, nullptr);
    root.appendChild (parameters.copyState(), nullptr);

    if (auto xml = root.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool restore (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (rootType.toString()))
        return false;

    // The version is written for future readers; this reader takes every version alike.
    auto parameterTree = juce::ValueTree::fromXml (*xml).getChildWithName (parameters.state.getType());

    if (! parameterTree.isValid())
        return false;

    replaceNonFiniteValues (parameters, parameterTree);
    parameters.replaceState (parameterTree);
    return true;
}
} // namespace StateFormat
