#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** The power lamp's framing: a jewel in a round bezel centred in its square picture. */
struct JewelFraming
{
    static constexpr float bezelDiameter = 0.62f; // in picture widths
};

/** A faceted red jewel in a polished bezel, lit from behind or dark. */
juce::Image renderJewel (int pictureSize, bool lit);
} // namespace artwork
