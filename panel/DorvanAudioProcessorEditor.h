#pragma once

#include "panel/CornerResizerLnF.h"
#include "panel/Jewel.h"
#include "panel/PresetButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The window content of both deliverables: the hardware-style front panel. Its parts that
    only the editor uses are reached through it. */
class DorvanAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    using Jewel = dorvan::hw::Jewel;
    using PresetButton = dorvan::hw::PresetButton;
    using CornerResizerLnF = dorvan::hw::CornerResizerLnF;
};
