#pragma once

#include "panel/KeyboardFocusComponent.h"

namespace dorvan::hw
{
/** The panel's photographic toggle switch (ENGAGE, POWER): the lever up when on, down when
    off. */
class HwToggleComponent : public KeyboardFocusComponent<juce::ToggleButton>
{
public:
    /** The embedded picture shown: the lever up when on ("toggle_up_png"), else down. */
    static const char* pictureName (bool on);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace dorvan::hw
