/*
 * Draws the options button as three filled dots. Their colour follows hover and press, and a focus
 * ring is added while keyboard use has focused the button.
 */
#include "panel/MenuDots.h"

#include "panel/ControlFocusRing.h"
#include "panel/PanelPalette.h"

namespace dorvan::hw
{
MenuDots::MenuDots() :
    KeyboardFocusComponent<juce::Button> ("options") {}

juce::Colour MenuDots::dotColour (bool highlighted, bool down)
{
    return kPanelPalette.text[1].withAlpha (down ? 1.0f : (highlighted ? 0.95f : 0.8f));
}

void MenuDots::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Three dots in a row about the centre, 3.4 radii apart.
    constexpr float radiusShare = 0.085f, spacing = 3.4f;
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto r = radiusShare * height;

    g.setColour (dotColour (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse (width / 2.0f - r + spacing * r * (float) i, height / 2.0f - r, 2.0f * r, 2.0f * r);

    if (shouldDrawFocusRing())
        drawControlFocusRing (g, getLocalBounds());
}
} // namespace dorvan::hw
