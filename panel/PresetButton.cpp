#include "panel/PresetButton.h"

namespace dorvan::hw
{
void PresetButton::clicked()
{
    // A toggle button's click has just turned it on; a menu plate never stays lit.
    setToggleState (false, juce::dontSendNotification);
    if (onOpenMenu)
        onOpenMenu();
}
} // namespace dorvan::hw
