#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Where the switch sits in its square picture, in fractions of the picture's side: the base
    is centred here, and both pictures share the framing so that only the lever moves. */
struct ToggleFraming
{
    static constexpr float centreX = 0.5f;
    static constexpr float centreY = 0.46512f;
    static constexpr float baseDiameter = 0.43f;
};

/** A chrome bat-handle toggle switch on a hex nut and washer, with its lever up or down. */
juce::Image renderToggle (int pictureSize, bool leverUp);
} // namespace artwork
