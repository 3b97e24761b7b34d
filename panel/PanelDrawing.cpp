/*
 * Paints the panel's pieces straight onto the given context with layered fills, strokes and
 * gradients. All randomness comes from the caller's seeds. Grain rows hash each row with
 * valueNoiseHash, scratches and blotches draw from one PanelRandom sequence in a fixed order, and
 * each screw seeds its own generator. The image helpers scale pictures about an anchor or undo a
 * cache's device scale.
 */
#include "panel/PanelDrawing.h"

#include "panel/PanelRandom.h"

#include <cmath>

namespace dorvan::hw
{
namespace
{
const juce::Colour white { 0xFFFFFFFF };
const juce::Colour black { 0xFF000000 };
const juce::Colour transparent { 0x00000000 };

/** One octave of the grain: value noise over rows, smoothly interpolated between lattice
        points `period` rows apart, in [-1, 1]. */
float grainNoise (int row, float period, uint64_t seed)
{
    const auto t = (float) row / period;
    const auto k = std::floor (t);
    const auto f = t - k;
    // This is the smoothstep of f. For row 4 with a period of 3: t = 1.333, k = 1, f = 0.333 and e
    // = 0.259, so the result lies about a quarter of the way from lattice point 1 to lattice point
    // 2.
    const auto e = f * f * (3.0f - 2.0f * f);
    // valueNoiseHash gives a value in [0, 1], which this maps to [−1, 1].
    const auto a = 2.0f * valueNoiseHash ((int64_t) k, seed) - 1.0f;
    const auto b = 2.0f * valueNoiseHash ((int64_t) k + 1, seed) - 1.0f;
    return a + (b - a) * e;
}

void drawGrainRows (juce::Graphics& g, juce::Rectangle<float> area, uint64_t seed, float intensity)
{
    constexpr float coarsePeriod = 3.0f, finePeriod = 17.0f;
    constexpr uint64_t fineSeedOffset = 7;
    constexpr float strength = 0.013f, faintest = 0.0015f;

    // Rows are counted in the context's own coordinates, so the grain stays fixed to the context,
    // not to the area's top.
    const auto firstRow = (int) area.getY(), endRow = (int) area.getBottom();
    for (int row = firstRow; row < endRow; ++row)
    {
        // The weights add up to 1, which keeps the mix within [−1, 1].
        const auto n = 0.6f * grainNoise (row, coarsePeriod, seed) + 0.4f * grainNoise (row, finePeriod, seed + fineSeedOffset);
        const auto alpha = strength * intensity * std::abs (n);
        // At an intensity of 1.4, the strongest alpha is 0.0182, so rows with |n| below about
        // 0.082 are skipped without a fill.
        if (alpha < faintest)
            continue;
        // The sign of the noise chooses a light row or a dark row.
        g.setColour ((n > 0.0f ? white : black).withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (area.getX(), (float) row, area.getWidth(), 1.0f));
    }
}

void drawScratches (juce::Graphics& g, juce::Rectangle<float> area, PanelRandom& random, float intensity)
{
    constexpr int scratches = 40;
    for (int i = 0; i < scratches; ++i)
    {
        // Each scratch takes four numbers from the sequence in this order, so reordering these
        // lines changes every scratch and blotch that follows.
        const auto sy = area.getY() + random.nextFloat() * area.getHeight();
        const auto sx = area.getX() + 0.25f * random.nextFloat() * area.getWidth();
        const auto length = (0.5f + 0.5f * random.nextFloat()) * area.getWidth();
        const auto alpha = (0.008f + 0.01f * random.nextFloat()) * intensity;
        g.setColour (white.withAlpha (alpha));
        // A scratch starts in the left quarter of the area and is cut off at the area's right
        // edge.
        g.fillRect (juce::Rectangle<float> (sx, sy, std::min (area.getRight() - sx, length), 1.0f));
    }
}

void drawBlotches (juce::Graphics& g, juce::Rectangle<float> area, PanelRandom& random)
{
    constexpr int blotches = 18;
    constexpr uint32_t whiteBit = 1u << 30;
    for (int i = 0; i < blotches; ++i)
    {
        const auto cx = area.getX() + random.nextFloat() * area.getWidth();
        const auto cy = area.getY() + random.nextFloat() * area.getHeight();
        const auto r = (0.05f + 0.13f * random.nextFloat()) * area.getWidth();
        // Bit 30 of the raw bits chooses a white blotch or a black one.
        const auto colour = (random.nextBits() & whiteBit) != 0 ? white : black;
        const auto alpha = 0.008f * random.nextFloat();
        // The gradient's radius is the distance to (cx + r, cy + r), which is r√2. The ellipse
        // therefore ends at about 29% of the centre alpha rather than at full transparency.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (alpha), cx, cy, transparent, cx + r, cy + r, true));
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    }
}

juce::Path screwBar (float r, float angle, juce::Point<float> centre)
{
    juce::Path bar;
    // The bar is 1.7r long and 0.28r thick, centred on the origin, so the rotation turns it about
    // its middle.
    bar.addRoundedRectangle (-0.85f * r, -0.14f * r, 1.7f * r, 0.28f * r, 0.1f * r);
    bar.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    return bar;
}
} // namespace

void drawBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, uint64_t seed, float intensity)
{
    g.setColour (base);
    g.fillRect (area);

    // A vertical light runs from white at alpha 10 at the top, through alpha 2 at 35%, to black at
    // alpha 15 at the bottom.
    juce::ColourGradient topLight (white.withAlpha ((juce::uint8) 10), area.getX(), area.getY(), black.withAlpha ((juce::uint8) 15), area.getX(), area.getBottom(), false);
    topLight.addColour (0.35, white.withAlpha ((juce::uint8) 2));
    g.setGradientFill (topLight);
    g.fillRect (area);

    // The grain uses the seed directly, while the generator below starts from the same seed.
    drawGrainRows (g, area, seed, intensity);

    // Scratches and blotches share one sequence, in that order.
    PanelRandom random (seed);
    drawScratches (g, area, random, intensity);
    drawBlotches (g, area, random);
}

void drawRaisedEdges (juce::Graphics& g, juce::Rectangle<float> area, float strength)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (white.withAlpha (0.22f * strength));
    // These are one-pixel lines inside the area, with strength scaling every alpha. The top and
    // left are lit, and the bottom and right are darker.
    g.fillRect (juce::Rectangle<float> (x, y, w, 1.0f));
    g.setColour (white.withAlpha (0.10f * strength));
    g.fillRect (juce::Rectangle<float> (x, y, 1.0f, h));
    g.setColour (black.withAlpha (0.55f * strength));
    g.fillRect (juce::Rectangle<float> (x, y + h - 1.0f, w, 1.0f));
    g.setColour (black.withAlpha (0.35f * strength));
    g.fillRect (juce::Rectangle<float> (x + w - 1.0f, y, 1.0f, h));
}

void drawGrooveDivider (juce::Graphics& g, float x, float top, float bottom)
{
    const auto height = bottom - top;
    // The shadow fades from x to transparent five pixels to the left.
    g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 36), x, top, transparent, x - 5.0f, top, false));
    g.fillRect (juce::Rectangle<float> (x - 5.0f, top, 5.0f, height));
    g.setColour (black.withAlpha ((juce::uint8) 140));
    // A dark line at x with a faint light line at x + 1 gives the cut.
    g.fillRect (juce::Rectangle<float> (x, top, 1.0f, height));
    g.setColour (white.withAlpha ((juce::uint8) 26));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, top, 1.0f, height));
}

void drawInsetWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float strength)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (black.withAlpha (0.55f * strength));
    // The half-pixel inset puts the one-pixel stroke on pixel centres inside the area.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), cornerSize, 1.0f);

    // The shade covers the top 22% of the recess.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.5f * strength), x, y, transparent, x, y + 0.22f * h, false));
    g.fillRoundedRectangle (area, cornerSize);

    g.setColour (white.withAlpha (0.16f * strength));
    // The lip lies one row below the area, inset by cornerSize at each end.
    g.fillRect (juce::Rectangle<float> (x + cornerSize, y + h, w - 2.0f * cornerSize, 1.0f));
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float r, uint64_t seed)
{
    constexpr uint64_t seedMultiplier = 2654435761u, seedOffset = 97;
    constexpr auto pi = juce::MathConstants<float>::pi;
    // The cross's angle falls in [0, π) and comes from a generator of its own, so the screws do
    // not disturb any other sequence.
    const auto angle = PanelRandom (seed * seedMultiplier + seedOffset).nextFloat() * pi;
    const auto cx = centre.x, cy = centre.y;

    g.setColour (black.withAlpha ((juce::uint8) 71));
    // A drop shadow is offset 0.35r down and to the right.
    g.fillEllipse (cx - r + 0.35f * 0.5f * r, cy - r + 0.35f * 0.866f * r, 2.1f * r, 2.1f * r);

    g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 115), cx, cy, transparent, cx + 1.5f * r, cy + 1.5f * r, true));
    g.fillEllipse (cx - 1.35f * r, cy - 1.28f * r, 2.8f * r, 2.8f * r);

    g.setColour (black.withAlpha ((juce::uint8) 140));
    // Two dark rings form the rim of the counterbore.
    g.drawEllipse (cx - 1.12f * r, cy - 1.12f * r, 2.24f * r, 2.24f * r, 1.0f);
    g.setColour (black.withAlpha ((juce::uint8) 89));
    g.drawEllipse (cx - 1.02f * r, cy - 1.02f * r, 2.04f * r, 2.04f * r, 1.0f);

    // The head is lit from its upper left by a radial gradient.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFB9BCC0), cx - 0.45f * r, cy - 0.5f * r, juce::Colour (0xFF54585E), cx + 0.8f * r, cy + 0.9f * r, true));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (black.withAlpha ((juce::uint8) 184));
    // The bar is drawn at the angle and again a quarter turn later, which forms the cross.
    g.fillPath (screwBar (r, angle, centre));
    g.fillPath (screwBar (r, angle + 0.5f * pi, centre));

    g.setColour (white.withAlpha ((juce::uint8) 89));
    // Two pale ellipses give a highlight on the upper left of the head.
    g.fillEllipse (cx - 0.52f * r, cy - 0.64f * r, 0.45f * r, 0.24f * r);
    g.setColour (white.withAlpha ((juce::uint8) 31));
    g.fillEllipse (cx - 0.7f * r, cy - 0.75f * r, 0.9f * r, 0.55f * r);
}

void drawPillRecess (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF030404), x, y, juce::Colour (0xFF0A0B0D), x, y + h, false));
    // A corner radius of half the height makes the ends semicircular.
    g.fillRoundedRectangle (area, h / 2.0f);

    g.setColour (black.withAlpha ((juce::uint8) 166));
    g.drawRoundedRectangle (x, y - 0.5f, w, h, h / 2.0f, 1.0f);

    g.setColour (white.withAlpha ((juce::uint8) 56));
    // The lip is 1.2 pixels tall at the bottom and inset by 2 pixels at each side.
    g.fillRoundedRectangle (x + 2.0f, y + h - 1.4f, w - 4.0f, 1.2f, 0.6f);
}

void drawPanelSection (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, uint64_t seed, bool seamOnRight)
{
    constexpr float sectionIntensity = 1.4f;
    drawBrushedPanel (g, area, base, seed, sectionIntensity);

    // For example, a section at x = 0 with a width of 100 and a seam on the right gets its dark
    // line at 99 and its light line at 100. With the seam on the left, the dark line is at 0 and
    // the light line at −1.
    const auto dark = seamOnRight ? area.getRight() - 1.0f : area.getX();
    const auto light = seamOnRight ? area.getRight() : area.getX() - 1.0f;
    g.setColour (black.withAlpha ((juce::uint8) 140));
    g.fillRect (juce::Rectangle<float> (dark, area.getY(), 1.0f, area.getHeight()));
    g.setColour (white.withAlpha ((juce::uint8) 18));
    g.fillRect (juce::Rectangle<float> (light, area.getY(), 1.0f, area.getHeight()));
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Font font, juce::Rectangle<float> area, juce::Justification justification, juce::Colour face, bool darkPanel)
{
    // On a dark panel the under-pass would only smudge small text.
    constexpr float smallestUnderPassHeight = 15.0f;
    g.setFont (font);

    // On a light panel, the under-pass is white at half alpha. On a dark panel, it is the face
    // colour at alpha 15, and only for fonts at least 15 pixels tall.
    if (! darkPanel)
    {
        g.setColour (white.withAlpha ((juce::uint8) 128));
        g.drawText (text, area.translated (0.0f, 1.0f), justification, true);
    }
    else if (font.getHeight() >= smallestUnderPassHeight)
    {
        g.setColour (face.withAlpha ((juce::uint8) 15));
        g.drawText (text, area.translated (0.0f, 1.0f), justification, true);
    }

    // The face is drawn last so that it covers the under-pass.
    g.setColour (face.withAlpha ((juce::uint8) 235));
    g.drawText (text, area, justification, true);
}

void drawImageCentred (juce::Graphics& g, const juce::Image& image, juce::Point<float> anchorPoint, float sourceLength, float targetLength, float anchorX, float anchorY)
{
    if (! image.isValid())
        return;

    // The quality is set before the clip and length checks, so the context keeps it even when
    // nothing is drawn.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (g.isClipEmpty() || sourceLength <= 0.0f)
        return;

    // For example, a 400 × 400 image with a sourceLength of 200, a targetLength of 50, anchor
    // (0.5, 0.5) and an anchor point of (20, 20) gives k = 0.25. The translation is then 20 − 50 =
    // −30, so the image spans −30 to 70.
    const auto k = targetLength / sourceLength;
    const auto width = (float) image.getWidth(), height = (float) image.getHeight();
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale (k).translated (anchorPoint.x - anchorX * width * k,
                                                                         anchorPoint.y - anchorY * height * k));
}

void drawCachedImage (juce::Graphics& g, const juce::Image& image, float scale)
{
    if (! image.isValid())
        return;
    // An image rendered at scale 2 and 800 pixels wide is drawn 400 units wide.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
} // namespace dorvan::hw
