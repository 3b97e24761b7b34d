/*
 * Draws the focus ring, inset one pixel.
 */
#include "panel/ControlFocusRing.h"

namespace dorvan::hw
{
void drawControlFocusRing (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour (focusRingColour);
    // The inset on both sides takes 2 off each size, floored at 0: a 20 x 10 control draws 18 x 8.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) std::max (0, bounds.getWidth() - 2), (float) std::max (0, bounds.getHeight() - 2), 3.0f, 1.0f);
}
} // namespace dorvan::hw
