/*
 * Tests drawGlassPlate and drawGlassBezel by drawing into a Canvas whose RecordingRenderer logs
 * each fill and gradient with its colour and bounds. Operations are then counted by exact colour,
 * to see which layers the pressed and highlight flags add, drop or recolour. One test reads the
 * drawn pixels, and one checks that a near-empty area still yields finite outlines that do not
 * fold back over it.
 */
#include "ui_kit/GlassDrawing.h"

#include "RecordingGraphics.h"

#include <gtest/gtest.h>

using tamble4::glass::drawGlassBezel;
using tamble4::glass::drawGlassPlate;

namespace
{
const juce::Colour accent { 0xFFFF4A2B };
const juce::Colour accent2 { 0xFFFF7861 };
const juce::Colour black = juce::Colours::black;
const juce::Colour white = juce::Colours::white;
// An 80 x 24 area with a 10 px margin on every side of the 100 x 44 canvases.
const juce::Rectangle<float> area { 10.0f, 10.0f, 80.0f, 24.0f };
} // namespace

// Pressed, the plate drops its black shadow, halves its outline alpha from 0.6 to 0.3, starts its
// body gradient darker instead of brighter, dims its white sheen and gains one dark accent
// gradient.
TEST (GlassPlate, PressedPlateLosesItsShadowAndDimsItsOutline)
{
    for (const bool down : { false, true })
    {
        SCOPED_TRACE (down ? "down" : "up");
        Canvas canvas (100, 44);
        drawGlassPlate (canvas.g, area, accent, accent2, 12.0f, down);
        const auto& r = canvas.renderer;

        EXPECT_EQ (r.fillsIn (black.withAlpha (0.22f)).size(), down ? 0u : 1u);
        EXPECT_EQ (r.fillsIn (accent.withAlpha (0.22f)).size(), 1u);
        EXPECT_EQ (r.fillsIn (accent2.brighter (0.35f).withAlpha (down ? 0.3f : 0.6f)).size(), 1u);
        EXPECT_EQ (r.gradientsFrom (down ? accent2.darker (0.08f) : accent2.brighter (0.18f)).size(), 1u);
        EXPECT_EQ (r.gradientsFrom (white.withAlpha (down ? 0.18f : 0.42f)).size(), 1u);
        EXPECT_EQ (r.gradientsFrom (accent.darker (0.62f).withAlpha ((juce::uint8) 107)).size(), down ? 1u : 0u);
    }
}

// Pressed, the bezel loses both black shadows, swaps its 0.11 white fill for a fainter one and
// gains a dark top gradient; its outline fill is drawn in both states.
TEST (GlassBezel, PressedBezelHasNoShadowsAndADarkTopShade)
{
    for (const bool down : { false, true })
    {
        SCOPED_TRACE (down ? "down" : "up");
        Canvas canvas (100, 44);
        drawGlassBezel (canvas.g, area, 12.0f, false, down);
        const auto& r = canvas.renderer;

        EXPECT_EQ (r.fillsIn (black.withAlpha ((juce::uint8) 66)).size(), down ? 0u : 1u);
        EXPECT_EQ (r.fillsIn (black.withAlpha ((juce::uint8) 26)).size(), down ? 0u : 1u);
        EXPECT_EQ (r.gradientsFrom (black.withAlpha ((juce::uint8) 76)).size(), down ? 1u : 0u);
        EXPECT_EQ (r.fillsIn (white.withAlpha ((juce::uint8) 13)).size(), down ? 1u : 0u);
        EXPECT_EQ (r.fillsIn (white.withAlpha (0.11f)).size(), down ? 0u : 1u);
        EXPECT_EQ (r.fillsIn (juce::Colour (0xFF272C35).withAlpha ((juce::uint8) 242)).size(), 1u);
    }
}

TEST (GlassBezel, HighlightBrightensTheTopAndItsLine)
{
    Canvas canvas (100, 44);
    drawGlassBezel (canvas.g, area, 12.0f, true, false);

    EXPECT_EQ (canvas.renderer.gradientsFrom (juce::Colour (0xFF242933).brighter (0.07f)).size(), 1u);
    EXPECT_EQ (canvas.renderer.fillsIn (white.withAlpha (0.16f)).size(), 1u);
    EXPECT_EQ (canvas.renderer.gradientsFrom (white.withAlpha (0.07f)).size(), 1u);
}

TEST (GlassPlate, LitBodyInTheAccentsAgainstTheDarkBezel)
{
    Canvas plate (100, 44), bezel (100, 44);
    drawGlassPlate (plate.g, area, accent, accent2, 12.0f, false);
    drawGlassBezel (bezel.g, area, 12.0f, false, false);

    // The point (50, 24) lies inside area, so it reads the plate body, which must be opaque and
    // red-dominant, while the bezel at the same point must be opaque and dark.
    const auto lit = plate.image.getPixelAt (50, 24);
    EXPECT_EQ (lit.getAlpha(), 255);
    EXPECT_GT (lit.getRed(), 200);
    EXPECT_LT (lit.getBlue(), 110);

    const auto unlit = bezel.image.getPixelAt (50, 24);
    EXPECT_EQ (unlit.getAlpha(), 255);
    EXPECT_LT (unlit.getBrightness(), 0.2f);
}

TEST (GlassDrawing, ShrunkOutlinesOfTinyAreasStayAtZeroSize)
{
    // A 1 x 0 area: the outlines inset by 0.9 (plate) and 0.4 (bezel) would have negative sizes;
    // limited to 0 they sit at the inset corner instead of folding back over the area.
    const juce::Rectangle<float> tiny { 10.0f, 10.0f, 0.5f, 0.0f };

    Canvas plate (30, 30);
    drawGlassPlate (plate.g, tiny, accent, accent2, 5.0f, false);
    const auto plateOutline = plate.renderer.fillsIn (accent2.brighter (0.35f).withAlpha (0.6f));
    ASSERT_EQ (plateOutline.size(), 1u);
    // Inset by 0.9 from the corner at (10, 10), a zero-size outline is centred at (10.9, 10.9).
    EXPECT_NEAR (plateOutline[0].bounds.getCentreX(), 10.9f, 0.05f);
    EXPECT_NEAR (plateOutline[0].bounds.getCentreY(), 10.9f, 0.05f);

    Canvas bezel (30, 30);
    drawGlassBezel (bezel.g, tiny, 5.0f, false, false);
    const auto bezelOutline = bezel.renderer.fillsIn (juce::Colour (0xFF272C35).withAlpha ((juce::uint8) 242));
    ASSERT_EQ (bezelOutline.size(), 1u);
    EXPECT_NEAR (bezelOutline[0].bounds.getCentreX(), 10.4f, 0.05f);

    // Every plate operation must have finite bounds and either be empty or lie within a box
    // reaching 5 px around the tiny area, so no layer spreads far outside it.
    for (const auto& operation : plate.renderer.operations)
    {
        EXPECT_TRUE (std::isfinite (operation.bounds.getX()) && std::isfinite (operation.bounds.getWidth()));
        EXPECT_TRUE (juce::Rectangle<float> (5.0f, 5.0f, 12.0f, 12.0f).contains (operation.bounds) || operation.bounds.isEmpty());
    }
}
