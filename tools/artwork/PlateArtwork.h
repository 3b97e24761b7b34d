#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Where a plate sits in its picture: its body is centred horizontally on row centreY, and the
    label is written on the face. Sizes in picture pixels. */
struct PlateFraming
{
    juce::Rectangle<int> picture;
    juce::Rectangle<int> face;
    int footprintWidth; // the body with its shadow fits in this width...
    static constexpr int footprintHeight = 100; // ...and this height, about the body's centre
    static constexpr int centreY = 82;

    static PlateFraming wide();
    static PlateFraming narrow();
};

enum class PlateState
{
    up, // released and off
    down, // pressed (the wide plate also shows this when on)
    lit // on
};

/** A push plate: a smoked, backlit acrylic cap with an indicator window, in a black anodised
    bezel. The label is not part of the picture; it is written on the face at run time. */
juce::Image renderPlate (const PlateFraming& framing, PlateState state);
} // namespace artwork
