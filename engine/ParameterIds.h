#pragma once

#include <juce_core/juce_core.h>

// The IDs by which every part of the system reaches a parameter. They are built during static
// initialisation, before any processor exists, and live until the program exits.
namespace ParameterIds
{
extern const juce::String blend;
extern const juce::String detect;
extern const juce::String resonance;
extern const juce::String clip;
extern const juce::String output;
extern const juce::String power;
extern const juce::String overrideOn;
extern const juce::String overrideFreq;
extern const juce::String subSolo;

/** Number of generator-slot switches ("chip1On" to "chip6On"). */
constexpr int numChips = 6;

/** "chip" + slot + "On", for slot 1 to 6. */
juce::String chip (int slot);

/** "Chip " + slot, the display name of a generator-slot switch. */
juce::String chipName (int slot);
} // namespace ParameterIds
