#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamble4::glass
{
/** The kit's one font factory: the default typeface at the given height, in the "Bold" or
    "Regular" style. Every widget of the kit draws its text with it. */
juce::Font uiFont (float height, bool bold);
} // namespace tamble4::glass
