#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamble4::glass
{
/** The lit glass plate of a control that is on: a gradient body in the two accents with gloss,
    a reflection at the bottom, a glow and (unless pressed) a drop shadow. */
void drawGlassPlate (juce::Graphics& g,
                     juce::Rectangle<float> area,
                     juce::Colour accent,
                     juce::Colour accent2,
                     float cornerRadius,
                     bool down);

/** The unlit glass bezel of a control that is off: a dark body, a faint top highlight (a dark
    top shade when pressed) and (unless pressed) two shadows. */
void drawGlassBezel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, bool highlighted, bool down);
} // namespace tamble4::glass
