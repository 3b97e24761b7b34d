#pragma once

#include <juce_graphics/juce_graphics.h>

/** The fixed colours of the glass look, shared by its drawing routines, the look-and-feel, the
    tooltips and the shortcut sheet. The accents are not here: they belong to each look-and-feel. */
namespace tamble4::glass::palette
{
inline const juce::Colour windowBackground { 0xFF050608 };
inline const juce::Colour ink { 0xFF0B0D11 }; // text on lit buttons and highlighted menu items
inline const juce::Colour linearTrack { 0xFF10141A };
inline const juce::Colour panel { 0xFF1B1F26 }; // editor, box and menu backgrounds; lower bodies
inline const juce::Colour upperBody { 0xFF242933 };
inline const juce::Colour rim { 0xFF272C35 }; // rims, outlines and the rotary track
inline const juce::Colour tick { 0xFF4E555F };
inline const juce::Colour muted { 0xFF79818C }; // combo arrow, captions and headings
inline const juce::Colour text { 0xFFC4CAD3 };
inline const juce::Colour brightText { 0xFFF2F5F8 }; // value text, pointers and focus rings

// The floating glass card of tooltips and the shortcut sheet: 0xFF14161C brightened by 0.05 at
// the top, 0xFF0B0D11 at the bottom, both at alpha 251, with a faint line along the top edge.
inline const juce::Colour cardTop { 0xFB1F2126 };
inline const juce::Colour cardBottom { 0xFB0B0D11 };
inline const juce::Colour cardHighlight { 0x0EF2F5F8 };
} // namespace tamble4::glass::palette
