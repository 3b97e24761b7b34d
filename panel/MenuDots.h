#pragma once

#include "panel/KeyboardFocusComponent.h"

namespace dorvan::hw
{
/** The three-dot options button, named "options". */
class MenuDots : public KeyboardFocusComponent<juce::Button>
{
public:
    MenuDots();

    /** The dots' colour: the dim label colour, brighter under the mouse and brightest while
        held down. */
    static juce::Colour dotColour (bool highlighted, bool down);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace dorvan::hw
