#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorvan::hw
{
/** The keyboard focus ring of the toggles and the options dots: a thin rounded outline just
    inside the control's bounds (of size 0 for a control under 2 x 2 pixels). */
void drawControlFocusRing (juce::Graphics& g, juce::Rectangle<int> bounds);

/** The colour of the panel's focus rings. */
inline const juce::Colour focusRingColour { 0xFFD6D3CC };
} // namespace dorvan::hw
