/*
 * Sets a component's accessible title, and its description only when that is not empty.
 */
#include "panel/AccessibleText.h"

namespace dorvan::hw
{
void setAccessibleText (juce::Component& component, const juce::String& title, const juce::String& description)
{
    component.setTitle (title);
    if (description.isNotEmpty())
        component.setDescription (description);
}
} // namespace dorvan::hw
