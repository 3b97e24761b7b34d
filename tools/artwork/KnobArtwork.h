#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Where the knob sits in its square picture, in fractions of the picture's side: the drawing
    code places the frames by these figures. */
struct KnobFraming
{
    static constexpr float bodyRadius = 0.3301f;
    static constexpr float centreX = 0.5f;
    static constexpr float centreY = 0.48524f;
    static constexpr float pointerTip = 1.09f; // in body radii
    static constexpr float travelDegrees = 270.0f;
};

/** Frame `frame` of a strip of lastFrame + 1 frames of the knob: a machined, black anodised
    knob with a knurled skirt, a diamond-cut chamfer round a spun top, and a pointer nose with a
    white index line, turned from 135 degrees left of twelve o'clock (frame 0) to 135 degrees
    right (the last frame). */
juce::Image renderKnobFrame (int pictureSize, int frame, int lastFrame);
} // namespace artwork
