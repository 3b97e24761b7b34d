#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** The drawing primitives the front panel is painted with. Each draws through the given
    context on the message thread and, with the same arguments, always produces the same pixels
    (the random detail comes from the caller's seeds), which is what lets the editor cache its
    panel. Unless said otherwise, each leaves the context's colour or fill changed and nothing
    else. */
namespace dorvan::hw
{
/** A brushed-metal texture: the base colour, a soft top light, row grain from two octaves of
    value noise, 40 fine scratches and 18 faint blotches. */
void drawBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, uint64_t seed, float intensity);

/** A light top and left edge and a dark bottom and right edge. */
void drawRaisedEdges (juce::Graphics& g, juce::Rectangle<float> area, float strength);

/** An engraved vertical seam at x, shaded on its left. */
void drawGrooveDivider (juce::Graphics& g, float x, float top, float bottom);

/** A recess: dark outline, shade under its top edge and a light lip below it. */
void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float strength);

/** A cross-head screw in its counterbore, the slot turned by an angle drawn from the seed. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, uint64_t seed);

/** A dark pill-shaped recess with a light lower lip. */
void drawPillRecess (juce::Graphics& g, juce::Rectangle<float> area);

/** A brushed section of the panel with a seam on its right or left edge; the seam's light
    line lies just outside the section. */
void drawPanelSection (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, uint64_t seed, bool seamOnRight);

/** Text engraved into the panel: a faint under-pass one pixel lower, then the face. Sets the
    context's font. */
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Rectangle<float> area, juce::Justification justification, juce::Colour face, bool darkPanel);

/** Draws an image so that sourceLength of it spans targetLength, with the image point at
    (anchorX, anchorY) of its size placed on anchorPoint, resampled at high quality (which the
    context keeps). Callers give sourceLength as a fraction of the image's width, so that the
    result does not depend on the picture's resolution. A null image draws nothing and changes
    nothing. */
void drawImageCentred (juce::Graphics& g, const juce::Image& image, juce::Point<float> anchorPoint, float sourceLength, float targetLength, float anchorX, float anchorY);

/** Draws an image rendered at `scale` device pixels per logical unit back at logical size. */
void drawCachedImage (juce::Graphics& g, const juce::Image& image, float scale);
} // namespace dorvan::hw
