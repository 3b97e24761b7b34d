/*
 * Paints the two glass surfaces of the kit's controls: a lit plate tinted by two accent colours
 * and an unlit bezel in fixed palette colours. Both routines stack layers in the same order. Drop
 * shadows go outside the body first, then a vertical gradient body. Gloss, shade and edge bands
 * follow, clipped to the rounded body, and a rim is stroked last. The helpers build the rounded
 * path, fill a gradient band anchored at the top, and grow or shrink a rectangle about its centre.
 * Both routines clamp the corner radius to half the height, so a short area becomes a pill.
 */
#include "ui_kit/GlassDrawing.h"

#include "ui_kit/GlassPalette.h"

#include <optional>
#include <utility>

namespace tamble4::glass
{
namespace
{
// The same path fills the body and then clips the later layers, so the clip matches the filled
// shape exactly.
juce::Path roundedBody (juce::Rectangle<float> area, float corner)
{
    juce::Path body;
    body.addRoundedRectangle (area, corner);
    return body;
}

/** A vertical gradient over the top `fraction` of the area (never a negative height), from
    `top` through an optional stop to `bottom`, filling that band. */
void fillTopBand (juce::Graphics& g,
                  juce::Rectangle<float> area,
                  float fraction,
                  juce::Colour top,
                  std::optional<std::pair<double, juce::Colour>> stop,
                  juce::Colour bottom)
{
    // A fraction of 0.55 on a 40-pixel-high area gives a 22-pixel band; a negative fraction or
    // height gives a zero-height band rather than a flipped rectangle.
    const auto bandHeight = juce::jmax (0.0f, fraction * area.getHeight());
    // The gradient runs from the area's top edge to the band's bottom edge, and only the band
    // itself is filled.
    juce::ColourGradient gradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getY() + bandHeight, false);

    // The stop's position is a proportion of the band height, from 0 to 1, not of the whole area.
    if (stop)
        gradient.addColour (stop->first, stop->second);

    g.setGradientFill (gradient);
    g.fillRect (area.withHeight (bandHeight));
}

// A positive amount expands every side, so width and height grow by twice the amount; a negative
// amount shrinks them. Neither goes below zero, so a 1-pixel-wide area shrunk by 0.9 becomes 0
// wide, not -0.8.
juce::Rectangle<float> grownBy (juce::Rectangle<float> area, float amount)
{
    return { area.getX() - amount,
             area.getY() - amount,
             juce::jmax (0.0f, area.getWidth() + 2.0f * amount),
             juce::jmax (0.0f, area.getHeight() + 2.0f * amount) };
}
} // namespace

void drawGlassPlate (juce::Graphics& g,
                     juce::Rectangle<float> area,
                     juce::Colour accent,
                     juce::Colour accent2,
                     float cornerRadius,
                     bool down)
{
    // Clamping keeps the rounded ends from overlapping: a 20-high area asked for radius 30 gets
    // 10.
    const auto corner = juce::jmin (area.getHeight() / 2.0f, cornerRadius);
    const auto white = juce::Colours::white;

    // Only a raised plate casts the shadow offset 1.1 pixels down; a pressed one is drawn without
    // it.
    if (! down)
    {
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillRoundedRectangle (area.translated (0.0f, 1.1f), corner);
    }

    // The glow is filled 1.8 pixels beyond the body, with the corner grown by the same amount so
    // its outline stays concentric with the body.
    g.setColour (accent.withAlpha (0.22f));
    g.fillRoundedRectangle (grownBy (area, 1.8f), corner + 1.8f);

    const auto body = roundedBody (area, corner);
    // Pressing darkens the top instead of brightening it and deepens the bottom, so the whole body
    // gets darker.
    const auto bodyTop = down ? accent2.darker (0.08f) : accent2.brighter (0.18f);
    const auto bodyBottom = down ? accent.darker (0.25f) : accent.darker (0.15f);
    g.setGradientFill (juce::ColourGradient::vertical (bodyTop, area.getY(), bodyBottom, area.getBottom()));
    g.fillPath (body);

    {
        // The scoped state restores the caller's clip when the block ends, so the clip to the body
        // limits only the gloss, reflection, edge and shade layers.
        const juce::Graphics::ScopedSaveState insideBody (g);
        g.reduceClipRegion (body);

        // Gloss over the top 55% is stronger when raised (0.42 through 0.22 at 38% of the band)
        // than when pressed (0.18 through 0.1).
        fillTopBand (g,
                     area,
                     0.55f,
                     white.withAlpha (down ? 0.18f : 0.42f),
                     std::pair { 0.38, white.withAlpha (down ? 0.1f : 0.22f) },
                     white.withAlpha (0.0f));

        // The reflection covers the bottom 24% of the height, transparent at its top and brightest
        // at the bottom edge.
        const auto reflectionTop = area.getBottom() - 0.24f * area.getHeight();
        g.setGradientFill (juce::ColourGradient::vertical (white.withAlpha ((juce::uint8) 0), reflectionTop, white.withAlpha ((juce::uint8) 46), area.getBottom()));
        g.fillRect (area.withTop (reflectionTop));

        // A dark 1.4-pixel line along the bottom edge; the clip rounds its ends to the corners.
        g.setColour (accent.darker (0.55f).withAlpha ((juce::uint8) 115));
        g.fillRect (area.withTop (area.getBottom() - 1.4f));

        // Only a pressed plate gets this inner top shade, drawn over the gloss so the top darkens.
        if (down)
        {
            const auto shade = accent.darker (0.62f);
            fillTopBand (g,
                         area,
                         0.48f,
                         shade.withAlpha ((juce::uint8) 107),
                         std::pair { 0.45, shade.withAlpha ((juce::uint8) 41) },
                         shade.withAlpha ((juce::uint8) 0));
        }
    }

    // The rim is inset 0.9 pixels with its corner reduced to match. It is drawn at half strength
    // when pressed.
    g.setColour (accent2.brighter (0.35f).withAlpha (down ? 0.3f : 0.6f));
    g.drawRoundedRectangle (grownBy (area, -0.9f), corner - 0.9f, 1.1f);
}

void drawGlassBezel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, bool highlighted, bool down)
{
    const auto corner = juce::jmin (area.getHeight() / 2.0f, cornerRadius);
    const auto body = roundedBody (area, corner);
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;

    // A raised bezel gets two shadows: a tight one 1.1 pixels down and a fainter one, 0.6 pixels
    // wider, 2 pixels down.
    if (! down)
    {
        g.setColour (black.withAlpha ((juce::uint8) 66));
        g.fillRoundedRectangle (area.translated (0.0f, 1.1f), corner);

        g.setColour (black.withAlpha ((juce::uint8) 26));
        g.fillRoundedRectangle (grownBy (area, 0.6f).translated (0.0f, 2.0f), corner + 0.6f);
    }

    // This shade is both the raised body's bottom colour and the pressed body's top colour, so
    // pressing moves the darker tone to the top.
    const auto pressed = palette::panel.darker (0.1f);
    // Hover only brightens the top of a raised body; a pressed body ignores highlighted.
    const auto bodyTop = down ? pressed : (highlighted ? palette::upperBody.brighter (0.07f) : palette::upperBody);
    const auto bodyBottom = down ? palette::panel.darker (0.02f) : pressed;
    g.setGradientFill (juce::ColourGradient::vertical (bodyTop, area.getY(), bodyBottom, area.getBottom()));
    g.fillPath (body);

    {
        const juce::Graphics::ScopedSaveState insideBody (g);
        g.reduceClipRegion (body);

        // Pressed gets a dark inner shade over the top 45% and a faint light line on the bottom
        // edge. Raised gets a top highlight line inset 1 pixel on each side and a faint gloss
        // band; both are a little stronger on hover.
        if (down)
        {
            fillTopBand (g,
                         area,
                         0.45f,
                         black.withAlpha ((juce::uint8) 76),
                         std::pair { 0.45, black.withAlpha ((juce::uint8) 31) },
                         black.withAlpha ((juce::uint8) 0));

            g.setColour (white.withAlpha ((juce::uint8) 13));
            g.fillRect (area.withTop (area.getBottom() - 1.2f));
        }
        else
        {
            g.setColour (white.withAlpha (highlighted ? 0.16f : 0.11f));
            g.fillRect (juce::Rectangle<float> (area.getX() + 1.0f, area.getY() + 0.8f, juce::jmax (0.0f, area.getWidth() - 2.0f), 1.0f));

            fillTopBand (g, area, 0.38f, white.withAlpha (highlighted ? 0.07f : 0.05f), std::nullopt, white.withAlpha (0.0f));
        }
    }

    // The rim is drawn after the clip is restored, 0.4 pixels in from the edge, over every other
    // layer.
    g.setColour (palette::rim.withAlpha ((juce::uint8) 242));
    g.drawRoundedRectangle (grownBy (area, -0.4f), corner - 0.4f, 1.0f);
}
} // namespace tamble4::glass
