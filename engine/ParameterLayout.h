#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The fifteen parameters in their fixed order: the processor's parameter order, which the
    preset code and the saved state rely on. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
