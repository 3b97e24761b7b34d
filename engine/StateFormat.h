#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The saved state: JUCE's binary XML blob ("VC2!", 32-bit length, one line of XML, a 0 byte)
    whose root "DORVAN" carries "stateVersion" and the parameter state's "PARAMETERS" tree. */
namespace StateFormat
{
extern const juce::Identifier rootType;
extern const juce::Identifier versionProperty;
constexpr int currentVersion = 1;

/** Replaces the contents of destination with the blob of the current parameter values. */
void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination);

/** Installs the parameter values of a blob. A blob that is not one of ours, or that holds no
    parameter tree, changes nothing; returns whether the state was installed. */
bool restore (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);
} // namespace StateFormat
