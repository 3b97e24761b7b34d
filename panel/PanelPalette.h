#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace dorvan::hw
{
/** The front panel's constant colours. */
struct PanelPalette
{
    juce::Colour panel; // base colour of the brushed panel
    std::array<juce::Colour, 2> text; // bright labels; dim labels, legends and the menu dots
    juce::Colour glass; // the screen's glass
    bool darkPanel; // every label and legend is engraved as on a dark panel
};

inline const PanelPalette kPanelPalette { juce::Colour (0xFF17181B),
                                          { juce::Colour (0xFFE8E6E0), juce::Colour (0xFF9B9891) },
                                          juce::Colour (0xFF07080A),
                                          true };
} // namespace dorvan::hw
