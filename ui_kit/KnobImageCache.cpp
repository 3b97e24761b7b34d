/*
 * Renders shaded knob bodies into images and keeps recent ones for reuse. knobColourKey rounds the
 * accent to a coarse grid, so nearby accents share one key. renderKnobImage pads the canvas for
 * the shadow and draws in logical units under a scale transform, in layers: shadow, body, rims,
 * then light arcs. KnobImageCache::get finds the slot for a diameter and re-renders it when the
 * key or scale differs. It stamps the slot with a rising clock, and slotFor reads that clock to
 * pick the least recently used slot for a new diameter.
 */
#include "ui_kit/KnobImageCache.h"

#include "ui_kit/GlassPalette.h"

#include "platform/JuceCompat.h"

#include <cmath>

namespace tamble4::glass
{
namespace
{
constexpr float hueSteps = 24.0f;
constexpr float toneSteps = 16.0f;

// Rounds to the nearest multiple of 1/steps: a hue of 0.51 with 24 steps gives round(12.24) = 12,
// so 0.5; values near 1 can round up to exactly 1.
float quantised (float value, float steps)
{
    return std::round (value * steps) / steps;
}

juce::Path arc (float cx, float cy, float radius, float fromRadians, float toRadians)
{
    juce::Path path;
    // JUCE measures the angles clockwise from twelve o'clock, so 0 is the top and pi the bottom;
    // each arc starts a new sub-path.
    path.addCentredArc (cx, cy, radius, radius, 0.0f, fromRadians, toRadians, true);
    return path;
}

juce::PathStrokeType roundedStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void drawShadow (juce::Graphics& g, float m, float radius, int pad)
{
    const auto black = juce::Colours::black;
    // The shadow sits 11% of the radius lower and reaches 0.9 of the padding past the body: for d
    // = 40, pad is 12 and shadowRadius is 20 + 10.8 = 30.8.
    const juce::Point<float> centre (m, m + 0.11f * radius);
    const auto shadowRadius = radius + 0.9f * (float) pad;

    // A radial gradient, dark at the offset centre and transparent at shadowRadius; the three
    // stops make the fall-off steep near the body and long at the edge.
    juce::ColourGradient shadow (black.withAlpha ((juce::uint8) 122), centre, black.withAlpha ((juce::uint8) 0), centre.translated (shadowRadius, 0.0f), true);
    shadow.addColour (0.6, black.withAlpha ((juce::uint8) 82));
    shadow.addColour (0.78, black.withAlpha ((juce::uint8) 33));
    shadow.addColour (0.91, black.withAlpha ((juce::uint8) 10));

    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (2.0f * shadowRadius, 2.0f * shadowRadius).withCentre (centre));
}

void drawBody (juce::Graphics& g, juce::Rectangle<float> body)
{
    const auto m = body.getCentreX();
    // A top-to-bottom gradient from a brightened upper colour to a darkened panel colour, with a
    // middle stop just below halfway.
    juce::ColourGradient gradient (palette::upperBody.brighter (0.1f), m, body.getY(), palette::panel.darker (0.16f), m, body.getBottom(), false);
    gradient.addColour (0.52, palette::upperBody.darker (0.03f));
    g.setGradientFill (gradient);
    g.fillEllipse (body);

    // The saved state restores the clip when the function returns, so the circular clip for the
    // gloss does not cut the rims and arcs drawn after it.
    const juce::Graphics::ScopedSaveState insideBody (g);
    juce::Path circle;
    circle.addEllipse (body);
    g.reduceClipRegion (circle);

    const auto glossHeight = juce::jmax (0.0f, 0.42f * body.getWidth());
    const auto white = juce::Colours::white;
    g.setGradientFill (juce::ColourGradient::vertical (white.withAlpha ((juce::uint8) 17), body.getY(), white.withAlpha ((juce::uint8) 0), body.getY() + glossHeight));
    g.fillRect (body.withHeight (glossHeight));
}

void drawRims (juce::Graphics& g, juce::Rectangle<float> body)
{
    const auto radius = body.getWidth() / 2.0f;
    // A dark inner ring inset by 5.5% of the radius, never thinner than 1 pixel; the outer rim is
    // inset half a pixel so its 1.1-pixel stroke stays on the body.
    const auto inset = 0.055f * radius;
    const auto diameter = body.getWidth();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 26));
    g.drawEllipse (body.getX() + inset, body.getY() + inset, juce::jmax (0.0f, diameter - 2.0f * inset), juce::jmax (0.0f, diameter - 2.0f * inset), juce::jmax (1.0f, 0.11f * radius));

    g.setColour (palette::rim.withAlpha ((juce::uint8) 242));
    g.drawEllipse (body.getX() + 0.5f, body.getY() + 0.5f, juce::jmax (0.0f, diameter - 1.0f), juce::jmax (0.0f, diameter - 1.0f), 1.1f);
}

void drawLightArcs (juce::Graphics& g, float m, float radius, juce::Colour key)
{
    // The lower part of the rim, centred on six o'clock, in shade.
    constexpr float lowerHalfAngle = 1.15f;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 87));
    g.strokePath (arc (m, m, radius - 0.8f, juce::MathConstants<float>::pi - lowerHalfAngle, juce::MathConstants<float>::pi + lowerHalfAngle), roundedStroke (1.2f));

    // The upper part catches the light, faintly tinted by the accent.
    const juce::Colour tint (key.getHue(), 0.16f * key.getSaturation(), juce::jlimit (0.0f, 1.0f, 0.55f + 0.4f * key.getBrightness()), (juce::uint8) 255);

    // Three strokes centred on twelve o'clock, from wide, thick and faint to narrow, thin and
    // brighter; drawn in this order, they stack into a highlight that is brightest at the top.
    const struct
    {
        float halfAngle, thickness, alpha;
    } highlights[] = { { 1.45f, 1.6f, 0.12f }, { 1.15f, 1.3f, 0.3f }, { 0.8f, 1.0f, 0.6f } };

    for (const auto& highlight : highlights)
    {
        g.setColour (tint.withAlpha (highlight.alpha));
        g.strokePath (arc (m, m, radius - 1.0f, -highlight.halfAngle, highlight.halfAngle), roundedStroke (highlight.thickness));
    }
}
} // namespace

// Hue, saturation and brightness are each quantised and alpha forced to 255, so the key depends
// only on the grid cell of the accent.
int32_t knobColourKey (juce::Colour accent)
{
    const juce::Colour key (quantised (accent.getHue(), hueSteps),
                            quantised (accent.getSaturation(), toneSteps),
                            quantised (accent.getBrightness(), toneSteps),
                            (juce::uint8) 255);
    return (int32_t) key.getARGB();
}

juce::Image renderKnobImage (int diameter, float scale, int32_t colourKey)
{
    constexpr int smallestDiameter = 8;
    // Diameters below 8, zero and negative ones included, are drawn at 8.
    const auto d = (float) juce::jmax (smallestDiameter, diameter);
    const auto radius = d / 2.0f;
    // The padding is 30% of the diameter, rounded up: d = 40 gives pad 12, size 64, and at scale 2
    // an image of 128 pixels per side.
    const auto pad = (int) std::ceil (0.3f * d);
    const auto size = d + 2.0f * (float) pad;
    const auto pixels = juce::jmax (1, (int) std::ceil (size * scale));

    // The image starts cleared to transparent; after the transform, all drawing below uses logical
    // coordinates.
    juce::Image image (juce::Image::ARGB, pixels, pixels, true, juce::NativeImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto m = size / 2.0f;
    const auto body = juce::Rectangle<float> (d, d).withCentre ({ m, m });

    drawShadow (g, m, radius, pad);
    drawBody (g, body);
    drawRims (g, body);
    // The tint is taken from the quantised key, not the caller's accent, so every accent that
    // shares a key gets identical pixels.
    drawLightArcs (g, m, radius, juce::Colour ((juce::uint32) colourKey));
    return image;
}

const juce::Image& KnobImageCache::get (int diameter, float scale, juce::Colour accent)
{
    // Negative diameters are stored as 0; rendering still receives the raw value and lifts it to
    // the minimum size.
    const auto requested = (uint32_t) juce::jmax (0, diameter);
    const auto key = knobColourKey (accent);
    auto& slot = slotFor (requested);

    // Because slotFor returns the diameter's own slot, a miss overwrites that slot, so each
    // diameter holds only its latest scale and accent.
    const auto hit = slot.diameter == requested && slot.colourKey == key && compat::approximatelyEqual (slot.scale, scale);

    if (! hit)
        slot = { requested, key, renderKnobImage (diameter, scale, key), scale, 0 };

    // The clock rises on every call, hit or miss, which gives the least-recently-used choice in
    // slotFor a strict order.
    slot.lastUse = ++clock;
    return slot.image;
}

KnobImageCacheEntry& KnobImageCache::slotFor (uint32_t diameter)
{
    // An exact diameter match is reused first; otherwise min_element returns the first slot with
    // the smallest lastUse.
    for (auto& slot : slots)
        if (slot.diameter == diameter)
            return slot;

    // Empty slots have lastUse 0, so they fill in order before anything is evicted.
    return *std::min_element (slots.begin(), slots.end(), [] (const auto& a, const auto& b)
                              { return a.lastUse < b.lastUse; });
}
} // namespace tamble4::glass
