/*
 * Tests the panel drawing primitives through a recording graphics context that both renders into
 * an image and logs each operation. Determinism is checked on pixels: the same seed must give
 * byte-identical images and a different seed a different one. Structure is checked on the log,
 * filtering operations by kind and then by height, position or colour. That picks out grain rows,
 * scratches, blotches, screw slots and text passes. The image placement helpers are checked
 * through the transforms they record.
 */
#include "RecordingContext.h"
#include "panel/PanelDrawing.h"
#include "panel/PanelPalette.h"

#include <gtest/gtest.h>

using namespace dorvan::hw;
using Kind = testsupport::RecordingContext::Operation::Kind;

namespace
{
// Off the origin, spanning x 10–310 and y 20–140, so grain and scratch positions must follow the
// area's position rather than start at 0.
const juce::Rectangle<float> panelArea { 10.0f, 20.0f, 300.0f, 120.0f };

/** Draws into a fresh image through a recording context. */
struct Recording
{
    juce::Image image;
    // Declared after image, so it is destroyed first, while the image it was built on still
    // exists.
    std::unique_ptr<testsupport::RecordingContext> context;

    template <typename Draw>
    Recording (int width, int height, Draw&& draw) :
        image (juce::Image::ARGB, width, height, true)
    {
        context = std::make_unique<testsupport::RecordingContext> (image);
        // The Graphics is scoped to the constructor, so all drawing is finished before any test
        // reads the image or the log.
        juce::Graphics g (*context);
        draw (g);
    }

    std::vector<testsupport::RecordingContext::Operation> of (Kind kind) const { return context->operationsOfKind (kind); }
};

// Compares raw bytes row by row, width × pixelStride bytes per line, reading both images at a's
// size. Both images must therefore share size and format; every caller passes two Recording images
// of equal size.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

/** The fills of one pixel-high rectangles spanning the area: the grain rows. */
std::vector<testsupport::RecordingContext::Operation> grainRows (const Recording& r, juce::Rectangle<float> area)
{
    // A fill counts as a grain row only when it is exactly one pixel high and matches the area's
    // left edge and width. A scratch spanning the whole width would also match, which
    // AnAreaWithinOneRowDrawsNoGrain allows for.
    std::vector<testsupport::RecordingContext::Operation> rows;
    for (const auto& op : r.of (Kind::fillRect))
        if (op.bounds.getHeight() == 1.0f && op.bounds.getX() == area.getX() && op.bounds.getWidth() == area.getWidth())
            rows.push_back (op);
    return rows;
}

/** Every primitive once, as the panel painting uses them. */
void drawSampler (juce::Graphics& g, uint64_t seed)
{
    // The seeded primitives get seed, seed + 1 and seed + 2, so changing the base seed changes all
    // three.
    drawBrushedPanel (g, { 0, 0, 400, 200 }, kPanelPalette.panel, seed, 1.0f);
    drawPanelSection (g, { 300, 0, 100, 200 }, juce::Colour (0xFF1D1E22), seed + 1, false);
    drawRaisedEdges (g, { 20, 20, 200, 60 }, 1.0f);
    drawGrooveDivider (g, 250, 10, 190);
    drawInsetWell (g, { 30, 100, 160, 60 }, 5.0f, 1.5f);
    drawPillRecess (g, { 210, 120, 70, 16 });
    drawScrew (g, { 360, 40 }, 7.0f, seed + 2);
    drawEngravedText (g, "BLEND", juce::Font (16.0f), { 20, 160, 120, 24 }, juce::Justification::centred, kPanelPalette.text[0], true);
}
} // namespace

TEST (PanelDrawing, EveryPaintReproducesTheSeededDetailExactly)
{
    const Recording first (400, 200, [] (auto& g)
                           { drawSampler (g, 7); });
    const Recording second (400, 200, [] (auto& g)
                            { drawSampler (g, 7); });
    // Two paints with seed 7 must match to the byte, so the seeded detail may depend only on the
    // seed and not on anything that differs between paints.
    EXPECT_TRUE (samePixels (first.image, second.image));

    const Recording otherSeed (400, 200, [] (auto& g)
                               { drawSampler (g, 8); });
    EXPECT_FALSE (samePixels (first.image, otherSeed.image));
}

TEST (PanelDrawing, SeedsZeroAndOneGiveDifferentTexturesAndScrewAngles)
{
    const Recording zero (320, 160, [] (auto& g)
                          { drawBrushedPanel (g, panelArea, kPanelPalette.panel, 0, 1.0f); });
    const Recording one (320, 160, [] (auto& g)
                         { drawBrushedPanel (g, panelArea, kPanelPalette.panel, 1, 1.0f); });
    EXPECT_FALSE (samePixels (zero.image, one.image));

    // Collects the bounds of paths filled in the slot colour, expecting two of them. Equal lists
    // for seed 0 twice and different lists for seeds 0 and 1 show that the slots follow the seed,
    // seed 0 included.
    const auto slotBars = [] (uint64_t seed)
    {
        const Recording r (40, 40, [seed] (auto& g)
                           { drawScrew (g, { 20, 20 }, 8.0f, seed); });
        // The cross is the two paths filled in the slot's colour.
        std::vector<juce::Rectangle<float>> bars;
        for (const auto& op : r.of (Kind::fillPath))
            if (op.fill.colour == juce::Colour (0xB8000000))
                bars.push_back (op.bounds);
        return bars;
    };
    ASSERT_EQ (slotBars (0).size(), 2u);
    EXPECT_EQ (slotBars (0), slotBars (0));
    EXPECT_NE (slotBars (0), slotBars (1));
}

TEST (PanelDrawing, GrainFollowsIntensityAndBlotchesDoNot)
{
    const Recording full (320, 160, [] (auto& g)
                          { drawBrushedPanel (g, panelArea, kPanelPalette.panel, 3, 1.0f); });
    const Recording none (320, 160, [] (auto& g)
                          { drawBrushedPanel (g, panelArea, kPanelPalette.panel, 3, 0.0f); });

    // With intensity 0 no grain row is drawn and every scratch is fully transparent.
    EXPECT_GT (grainRows (full, panelArea).size(), 20u);
    for (const auto& row : grainRows (none, panelArea))
        EXPECT_EQ (row.fill.colour.getAlpha(), 0) << row.bounds.toString();

    // The blotches (gradient-filled circles) are the same at any intensity.
    const auto blotches = [] (const Recording& r)
    {
        std::vector<std::pair<juce::Rectangle<float>, juce::FillType>> found;
        for (const auto& op : r.of (Kind::fillPath))
            if (op.fill.isGradient())
                found.push_back ({ op.bounds, op.fill });
        return found;
    };
    // Blotches are found as gradient-filled paths. Eighteen at full intensity, identical in bounds
    // and fill at intensity 0, show that intensity leaves them untouched.
    EXPECT_EQ (blotches (full).size(), 18u);
    EXPECT_EQ (blotches (full), blotches (none));
}

TEST (PanelDrawing, AnAreaWithinOneRowDrawsNoGrain)
{
    // 0.5 high and starting at 20.2, the area lies inside pixel row 20, which begins at 20.0,
    // before the area does, so no whole pixel row fits inside it.
    const juce::Rectangle<float> sliver { 10.0f, 20.2f, 300.0f, 0.5f };
    const Recording r (320, 40, [&] (auto& g)
                       { drawBrushedPanel (g, sliver, kPanelPalette.panel, 3, 5.0f); });
    const auto rows = grainRows (r, sliver);
    // Only the 40 scratches remain among the one-pixel-high fills.
    EXPECT_LE (rows.size(), 40u);
    for (const auto& row : rows)
        EXPECT_GE (row.bounds.getY(), sliver.getY()) << "a grain row would start at a whole row";
}

TEST (PanelDrawing, ScratchesAreCutAtTheRightEdge)
{
    // Over seeds 0–3, each one-pixel-high fill not starting at x = 10 is treated as a scratch.
    // Each must end at or before the right edge 310, within 1e-3, and at least one must end
    // exactly there, so scratches are cut at the edge rather than running past it.
    int cut = 0;
    for (uint64_t seed = 0; seed < 4; ++seed)
    {
        const Recording r (320, 160, [seed] (auto& g)
                           { drawBrushedPanel (g, panelArea, kPanelPalette.panel, seed, 1.0f); });
        for (const auto& op : r.of (Kind::fillRect))
        {
            if (op.bounds.getHeight() != 1.0f || op.bounds.getX() == panelArea.getX())
                continue; // a grain row, or a scratch starting at the very left
            EXPECT_LE (op.bounds.getRight(), panelArea.getRight() + 1.0e-3f);
            cut += std::abs (op.bounds.getRight() - panelArea.getRight()) < 1.0e-3f ? 1 : 0;
        }
    }
    EXPECT_GT (cut, 0) << "some scratch should have reached the edge";
}

TEST (PanelDrawing, EngravedTextUnderPassDependsOnThePanelAndTheSize)
{
    const auto face = juce::Colour (0xFFE8E6E0);
    // Collects the colour of each text pass in drawing order, the last being the face itself at
    // alpha 235.
    const auto passes = [&] (float height, bool darkPanel)
    {
        const Recording r (200, 40, [&] (auto& g)
                           { drawEngravedText (g, "CLIP", juce::Font (height), { 0, 0, 200, 40 }, juce::Justification::centred, face, darkPanel); });
        std::vector<juce::Colour> colours;
        for (const auto& fill : r.context->textPasses())
            colours.push_back (fill.colour);
        return colours;
    };

    // On a dark panel a 14-high label gets only the face pass, while at 15 an under-pass in the
    // face colour at alpha 15 comes first. On a light panel even a 10-high label gets a white
    // under-pass at alpha 0x80 first.
    EXPECT_EQ (passes (14.0f, true), (std::vector<juce::Colour> { face.withAlpha ((juce::uint8) 235) }));
    EXPECT_EQ (passes (15.0f, true), (std::vector<juce::Colour> { face.withAlpha ((juce::uint8) 15), face.withAlpha ((juce::uint8) 235) }));
    EXPECT_EQ (passes (10.0f, false), (std::vector<juce::Colour> { juce::Colour (0x80FFFFFF), face.withAlpha ((juce::uint8) 235) }));
}

TEST (PanelDrawing, ImageCentredPutsTheAnchorOnThePointAtTheTargetScale)
{
    const juce::Image picture (juce::Image::ARGB, 200, 100, true);
    const Recording r (300, 300, [&] (auto& g)
                       { drawImageCentred (g, picture, { 150.0f, 120.0f }, 0.5f * 200.0f, 40.0f, 0.25f, 0.75f); });

    const auto images = r.of (Kind::drawImage);
    ASSERT_EQ (images.size(), 1u);
    // 100 source pixels span 40: a scale of 0.4, with the point (50, 75) landing on (150, 120).
    auto x = 50.0f, y = 75.0f;
    // The transform must therefore translate by 150 − 50 × 0.4 = 130 and 120 − 75 × 0.4 = 90.
    images[0].transform.transformPoint (x, y);
    EXPECT_FLOAT_EQ (x, 150.0f);
    EXPECT_FLOAT_EQ (y, 120.0f);
    EXPECT_FLOAT_EQ (images[0].transform.mat00, 0.4f);
    EXPECT_FLOAT_EQ (images[0].transform.mat11, 0.4f);
    // Exactly one interpolation-quality change is recorded alongside the single image draw.
    EXPECT_EQ (r.of (Kind::setInterpolationQuality).size(), 1u);
}

TEST (PanelDrawing, NullImagesDrawNothingAndChangeNothing)
{
    const Recording r (100, 100, [] (auto& g)
                       {
                           // A default-constructed juce::Image is null. Neither helper may record
                           // anything for it, not even a state change such as interpolation
                           // quality or a transform.
                           drawImageCentred (g, {}, { 50.0f, 50.0f }, 10.0f, 20.0f, 0.5f, 0.5f);
                           drawCachedImage (g, {}, 2.0f); });
    EXPECT_TRUE (r.context->operations().empty());
}

TEST (PanelDrawing, CachedImageComesBackAtLogicalSize)
{
    juce::Image cache (juce::Image::ARGB, 200, 100, true);
    cache.clear (cache.getBounds(), juce::Colours::red);
    // A 200 × 100 cache at scale 2 must come back as 100 × 50 at the origin: pixel (99, 49) is
    // inside and red, while (101, 51) is outside and still transparent.
    const Recording r (150, 150, [&] (auto& g)
                       { drawCachedImage (g, cache, 2.0f); });

    const auto images = r.of (Kind::drawImage);
    ASSERT_EQ (images.size(), 1u);
    EXPECT_EQ (images[0].bounds.transformedBy (images[0].transform), juce::Rectangle<float> (0, 0, 100, 50));
    EXPECT_EQ (r.image.getPixelAt (99, 49), juce::Colours::red);
    EXPECT_EQ (r.image.getPixelAt (101, 51).getAlpha(), 0);
}

TEST (PanelDrawing, SectionSeamsLieOnTheirSide)
{
    // Paints a section from x 20 to 80 on a transparent image and reads row 20. The edge column on
    // the seam's side, 79 on the right or 20 on the left, must be darker than the middle column
    // 50. The column just outside it, 80 or 19, must have been painted at all, with brightness
    // above the 0 of an untouched pixel.
    const auto seamColumns = [] (bool seamOnRight)
    {
        const Recording r (100, 40, [&] (auto& g)
                           { drawPanelSection (g, { 20, 0, 60, 40 }, juce::Colour (0xFF303030), 5, seamOnRight); });
        const auto at = [&] (int x)
        { return r.image.getPixelAt (x, 20).getBrightness(); };
        const auto inside = at (50);
        return std::pair { at (seamOnRight ? 79 : 20) < inside, at (seamOnRight ? 80 : 19) > 0.0f };
    };
    // A dark line on the section's edge and a light one just outside it.
    EXPECT_EQ (seamColumns (true), (std::pair { true, true }));
    EXPECT_EQ (seamColumns (false), (std::pair { true, true }));
}
