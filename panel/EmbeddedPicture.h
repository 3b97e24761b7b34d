#pragma once

#include <juce_graphics/juce_graphics.h>

namespace dorvan::hw
{
/** An embedded picture by resource name, decoded once per process and then kept by JUCE's
    image cache; null for a name that is not embedded. */
juce::Image embeddedPicture (const char* resourceName);
} // namespace dorvan::hw
