/*
 * Defines each parameter ID string once, and builds the six generator-slot switch IDs and their
 * display names from a slot number.
 */
#include "engine/ParameterIds.h"

namespace ParameterIds
{
const juce::String blend { "blend" };
const juce::String detect { "detect" };
const juce::String resonance { "resonance" };
const juce::String clip { "clip" };
const juce::String output { "output" };
const juce::String power { "power" };
const juce::String overrideOn { "overrideOn" };
const juce::String overrideFreq { "overrideFreq" };
const juce::String subSolo { "subSolo" };

juce::String chip (int slot)
{
    // Slot 3 gives "chip3On".
    return "chip" + juce::String (slot) + "On";
}

juce::String chipName (int slot)
{
    return "Chip " + juce::String (slot);
}
} // namespace ParameterIds
