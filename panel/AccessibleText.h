#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorvan::hw
{
/** Gives a control its accessible title and, when one is given, its description (an empty
    description keeps the one the control had). */
void setAccessibleText (juce::Component& component, const juce::String& title, const juce::String& description);
} // namespace dorvan::hw
